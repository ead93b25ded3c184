#pragma once

// An input method for the test exe, which Wine lacks: the text entry's calls
// of ImmGetCompositionStringW and ImmNotifyIME are answered from the strings
// set here, and the fake sends the messages an input method sends, in the
// order Microsoft documents: WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION for
// each change (GCS_COMPSTR while composing; GCS_RESULTSTR when characters are
// given, with GCS_COMPSTR too while the rest is still composed), then
// WM_IME_ENDCOMPOSITION.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "import_redirect.h"

namespace test_ime {

struct State {
    HWND window = nullptr;  // where the messages go
    std::wstring composition;
    std::wstring result;
    bool composing = false;
    std::vector<DWORD> notified;  // the CPS_ actions asked for
};

inline State& state() {
    static State s;
    return s;
}

inline LONG WINAPI getCompositionString(HIMC, DWORD which, LPVOID buffer, DWORD bytes) {
    const std::wstring* text = which == GCS_COMPSTR     ? &state().composition
                               : which == GCS_RESULTSTR ? &state().result
                                                        : nullptr;
    if (!text) return 0;
    const DWORD size = static_cast<DWORD>(text->size() * sizeof(wchar_t));
    if (!buffer || bytes == 0) return static_cast<LONG>(size);
    const DWORD copied = std::min<DWORD>(size, bytes - bytes % sizeof(wchar_t));
    std::copy_n(text->data(), copied / sizeof(wchar_t), static_cast<wchar_t*>(buffer));
    return static_cast<LONG>(copied);
}

inline void end() {
    State& s = state();
    s.composition.clear();
    s.composing = false;
    ::SendMessageW(s.window, WM_IME_COMPOSITION, 0, 0);  // no GCS_ value: nothing composed
    ::SendMessageW(s.window, WM_IME_ENDCOMPOSITION, 0, 0);
}

// Completing hands the composition over as a result later, through the
// queue, as the edit control takes it by default; cancelling drops it at once.
inline BOOL WINAPI notifyIme(HIMC, DWORD action, DWORD index, DWORD) {
    State& s = state();
    if (action != NI_COMPOSITIONSTR) return TRUE;
    s.notified.push_back(index);
    if (!s.composing) return TRUE;
    if (index == CPS_CANCEL) end();
    if (index == CPS_COMPLETE) {
        s.result = s.composition;
        s.composition.clear();
        s.composing = false;
        ::PostMessageW(s.window, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
        ::PostMessageW(s.window, WM_IME_ENDCOMPOSITION, 0, 0);
    }
    return TRUE;
}

// Answers for the input method from construction to destruction, its
// messages going to `window`.
class Fake {
  public:
    explicit Fake(HWND window)
        : strings_("imm32.dll", "ImmGetCompositionStringW", &getCompositionString),
          notify_("imm32.dll", "ImmNotifyIME", &notifyIme) {
        state() = State{.window = window};
    }
    bool active() const { return strings_.active() && notify_.active(); }

    // The composition becomes `text`.
    void compose(const std::wstring& text) {
        State& s = state();
        if (!s.composing) ::SendMessageW(s.window, WM_IME_STARTCOMPOSITION, 0, 0);
        s.composing = true;
        s.composition = text;
        ::SendMessageW(s.window, WM_IME_COMPOSITION, text.empty() ? 0 : text.back(),
                       GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS);
    }
    // `given` becomes the result while `stillComposed` stays in composition.
    void give(const std::wstring& given, const std::wstring& stillComposed) {
        State& s = state();
        s.result = given;
        s.composition = stillComposed;
        LPARAM changed = GCS_RESULTSTR | GCS_RESULTCLAUSE;
        if (!stillComposed.empty()) changed |= GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS;
        ::SendMessageW(s.window, WM_IME_COMPOSITION, given.empty() ? 0 : given.back(), changed);
    }
    void end() { test_ime::end(); }
    const std::vector<DWORD>& notified() const { return state().notified; }

  private:
    test_imports::Redirect<decltype(&getCompositionString)> strings_;
    test_imports::Redirect<decltype(&notifyIme)> notify_;
};

}  // namespace test_ime
