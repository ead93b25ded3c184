/*
 * A thread owned by the object goes through the top-level windows, sleeping 20 ms between passes,
 * and sends IDOK to the visible dialogs of this process. Each dialog's text, owner and caption are
 * stored before it is dismissed, and answered() returns a copy of that record. Construction starts
 * the polling; destruction sets the stop flag and joins the thread. One mutex guards what both
 * threads touch.
 */
#pragma once

// Answers the message boxes this process shows, as a user pressing OK would,
// and keeps what each said, its caption and which window owned it.

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_screen {

class MessageBoxAnswerer {
  public:
    struct Answered {
        std::wstring text;
        HWND owner;
        std::wstring caption;
    };

    MessageBoxAnswerer() : thread_([this] { run(); }) {}
    ~MessageBoxAnswerer() {
        stop_ = true;
        thread_.join();
    }

    std::vector<Answered> answered() {
        std::lock_guard lock(mutex_);
        return answered_;
    }

  private:
    static BOOL CALLBACK answer(HWND hwnd, LPARAM self) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(hwnd, &process);
        wchar_t className[16] = {};
        ::GetClassNameW(hwnd, className, 16);
        if (process != ::GetCurrentProcessId() || !::IsWindowVisible(hwnd) ||
            std::wstring(className) != L"#32770")
            return TRUE;
        wchar_t text[1024] = {};
        ::GetDlgItemTextW(hwnd, 0xFFFF, text, 1024);
        wchar_t caption[256] = {};
        ::GetWindowTextW(hwnd, caption, 256);
        auto* answerer = reinterpret_cast<MessageBoxAnswerer*>(self);
        {
            // The lock ends before SendMessageW, which waits for the dialog's own thread; that
            // thread may itself be calling answered().
            std::lock_guard lock(answerer->mutex_);
            for (HWND seen : answerer->boxes_)
                if (seen == hwnd) return TRUE;  // answered, not yet gone
            answerer->boxes_.push_back(hwnd);
            answerer->answered_.push_back({text, ::GetWindow(hwnd, GW_OWNER), caption});
        }
        ::SendMessageW(hwnd, WM_COMMAND, IDOK, 0);
        return TRUE;
    }

    void run() {
        while (!stop_) {
            ::EnumWindows(answer, reinterpret_cast<LPARAM>(this));
            ::Sleep(20);
        }
    }

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Answered> answered_;
    std::vector<HWND> boxes_;
    // Declared last, so the members run() uses exist before the thread starts.
    std::thread thread_;
};

}  // namespace test_screen
