// Message boxes that the handlers open.

#include <string>

#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"
#include "texts/title.h"

using namespace win32;

namespace {

// The system names the two buttons in its own language; they are renamed as
// the box is shown, so the user reads the words of the question.
struct ButtonNames {
    std::wstring first;
    std::wstring second;
    HHOOK hook = nullptr;
};
// A hook procedure receives no context of its own, so the names reach it through this pointer. It
// points at a local of askQuestion and must be null again before that returns.
ButtonNames* namesInUse = nullptr;

LRESULT CALLBACK renameButtons(int code, WPARAM wParam, LPARAM lParam) noexcept {
    ButtonNames* names = namesInUse;
    if (code == HCBT_ACTIVATE && names) {
        HWND box = reinterpret_cast<HWND>(wParam);
        ::SetDlgItemTextW(box, IDYES, names->first.c_str());
        ::SetDlgItemTextW(box, IDNO, names->second.c_str());
        ::UnhookWindowsHookEx(names->hook);
        names->hook = nullptr;
        namesInUse = nullptr;
        return 0;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void showError(HWND owner, std::wstring_view message) {
    std::wstring text(message);
    ::MessageBoxW(owner, text.c_str(), texts::kProductTitle, MB_OK | MB_ICONERROR);
}

HWND ownerOf(const WindowForm& form) {
    OpenWindow* window = findWindow(form);
    return window ? window->hwnd() : nullptr;
}

}  // namespace

bool askQuestion(const WindowForm& window, std::wstring_view question, std::wstring_view first,
                 std::wstring_view second) {
    ButtonNames names{std::wstring(first), std::wstring(second)};
    names.hook = ::SetWindowsHookExW(WH_CBT, renameButtons, nullptr, ::GetCurrentThreadId());
    if (names.hook) namesInUse = &names;
    std::wstring text(question);
    int answer = ::MessageBoxW(ownerOf(window), text.c_str(), texts::kProductTitle,
                               MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (names.hook) ::UnhookWindowsHookEx(names.hook);
    namesInUse = nullptr;
    return answer == IDYES;
}

void showMessage(const WindowForm& window, std::wstring_view message) {
    showError(ownerOf(window), message);
}

void showMessage(WindowId owner, std::wstring_view message) {
    OpenWindow* window = owner ? findWindow(owner) : nullptr;
    showError(window ? window->hwnd() : nullptr, message);
}
