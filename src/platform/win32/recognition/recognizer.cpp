/*
 * Opens the system's text recognizer and reports either an engine with its size limit or what is
 * lacking. It asks for the class factory, then the limit, then an engine for the profile's
 * languages, and turns to the installed languages only if that call succeeds without an engine.
 */
#include "platform/win32/recognition/recognizer.h"

#include <string>

#include "platform/win32/recognition/windows_runtime.h"

namespace win32 {

namespace {

using winrt::ILanguage;
using winrt::IOcrEngine;
using winrt::IOcrEngineStatics;
using winrt::IVectorView;

// A failure gives an empty tag, which does not start with "zh", so such a language can still be
// taken as the first one but not as Chinese.
std::wstring tagOf(ILanguage* language) {
    winrt::unique_hstring tag;
    if (FAILED(language->get_LanguageTag(tag.put()))) return {};
    return winrt::textOf(tag.get());
}

// The first installed language whose tag starts with "zh", else the first:
// the Chinese recognizer reads English too.
HRESULT engineOfInstalledLanguage(IOcrEngineStatics& statics, unique_com<IOcrEngine>& engine) {
    unique_com<IVectorView<ILanguage>> languages;
    HRESULT result = statics.get_AvailableRecognizerLanguages(languages.put());
    if (FAILED(result)) return result;
    UINT32 count = 0;
    if (FAILED(result = languages->get_Size(&count))) return result;
    unique_com<ILanguage> chosen;
    for (UINT32 i = 0; i < count && !chosen; ++i) {
        unique_com<ILanguage> language;
        if (FAILED(languages->GetAt(i, language.put()))) continue;
        if (tagOf(language.get()).starts_with(L"zh")) chosen = std::move(language);
    }
    if (!chosen && count > 0 && FAILED(result = languages->GetAt(0, chosen.put()))) return result;
    // Success with no engine set tells openRecognizer that no language is installed, as distinct
    // from an error.
    if (!chosen) return S_OK;
    return statics.TryCreateFromLanguage(chosen.get(), engine.put());
}

}  // namespace

Recognizer openRecognizer() {
    Recognizer recognizer;
    unique_com<IOcrEngineStatics> statics;
    HRESULT result = winrt::activationFactory(winrt::kOcrEngineClass,
                                              winrt::iidOf<IOcrEngineStatics>, statics.putVoid());
    if (FAILED(result)) {
        // Not registered, or registered without its file: this Windows has none.
        const bool absent = result == REGDB_E_CLASSNOTREG || result == CLASS_E_CLASSNOTAVAILABLE ||
                            result == HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) ||
                            result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        recognizer.lack = RecognizerLack::noRecognizer;
        // For an absent recognizer the error stays S_OK, so callers can tell an older system from
        // a broken one.
        if (!absent) recognizer.error = result;
        return recognizer;
    }
    UINT32 maxDimension = 0;
    // A limit of 0 would allow no bitmap at all, so it counts as a failure even when the call
    // succeeded.
    if (FAILED(result = statics->get_MaxImageDimension(&maxDimension)) || maxDimension == 0) {
        recognizer.lack = RecognizerLack::noRecognizer;
        recognizer.error = FAILED(result) ? result : E_UNEXPECTED;
        return recognizer;
    }
    recognizer.maxDimension = maxDimension;
    result = statics->TryCreateFromUserProfileLanguages(recognizer.engine.put());
    if (SUCCEEDED(result) && !recognizer.engine)
        result = engineOfInstalledLanguage(*statics.get(), recognizer.engine);
    // The engine pointer decides, not the HRESULT, since success without an engine also ends here.
    if (!recognizer.engine) {
        recognizer.lack = RecognizerLack::noLanguage;
        if (FAILED(result)) recognizer.error = result;
    }
    return recognizer;
}

}  // namespace win32
