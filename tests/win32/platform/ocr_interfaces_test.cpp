// The generic runtime interfaces' IIDs are not in any metadata file: each is
// the SHA-1 of its signature, under the Windows Runtime's namespace GUID. Checked
// here from the signatures, so that a wrong IID (which would make every call
// fail with E_NOINTERFACE on Windows alone) shows under Wine too.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/recognition/ocr_interfaces.h"

#include <wincrypt.h>

namespace {

using namespace win32::winrt;

// The system's own SHA-1.
std::array<std::uint8_t, 20> sha1(const std::vector<std::uint8_t>& message) {
    std::array<std::uint8_t, 20> digest{};
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    // CryptGetHashParam takes this as the room in the buffer and writes back how much it stored;
    // SHA-1 fills exactly 20 bytes.
    DWORD size = digest.size();
    // Each call needs what the one before it made, so the chain stops at the first failure; a
    // handle not reached stays 0, which the clean-up below tests for.
    const bool made =
        ::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
        ::CryptCreateHash(provider, CALG_SHA1, 0, 0, &hash) &&
        ::CryptHashData(hash, message.data(), static_cast<DWORD>(message.size()), 0) &&
        ::CryptGetHashParam(hash, HP_HASHVAL, digest.data(), &size, 0);
    // The error is read before the handles are released, since those calls may replace it.
    EXPECT_TRUE(made) << ::GetLastError();
    if (hash) ::CryptDestroyHash(hash);
    if (provider) ::CryptReleaseContext(provider, 0);
    return digest;
}

std::string text(const GUID& guid) {
    // Braces, hyphens and 32 hex digits make 38 characters, 39 with the terminator.
    char buffer[40];
    // Lower case matters: this text is hashed as part of a signature, and upper-case digits would
    // give another digest.
    std::snprintf(buffer, sizeof buffer, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return buffer;
}

// The parameterized-interface rule: SHA-1 over the namespace GUID's bytes and
// the signature, the first 16 bytes read as a big-endian GUID of version 5.
GUID parameterizedIid(const std::string& signature) {
    std::vector<std::uint8_t> message = {0x11, 0xf4, 0x7a, 0xd5, 0x7b, 0x73, 0x42, 0xc0,
                                         0xab, 0xae, 0x87, 0x8b, 0x1e, 0x16, 0xad, 0xee};
    message.insert(message.end(), signature.begin(), signature.end());
    const auto h = sha1(message);
    GUID guid{};
    // Built by value with h[0] on top, so the machine's byte order plays no part. h[0] is widened
    // to unsigned first, as an int shifted left by 24 could reach its sign bit.
    guid.Data1 = std::uint32_t{h[0]} << 24 | h[1] << 16 | h[2] << 8 | h[3];
    guid.Data2 = static_cast<unsigned short>(h[4] << 8 | h[5]);
    // The version takes the top four bits: 0xABCD becomes 0x5BCD.
    guid.Data3 = static_cast<unsigned short>(((h[6] << 8 | h[7]) & 0x0FFF) | 0x5000);
    // The variant takes the top two bits: 0xFF becomes 0xBF.
    guid.Data4[0] = static_cast<unsigned char>((h[8] & 0x3F) | 0x80);
    // Takes h[9] to h[15]; the digest's last four bytes go unused.
    for (int i = 1; i < 8; ++i) guid.Data4[i] = h[8 + i];
    return guid;
}

std::string runtimeClass(const char* name, const GUID& defaultInterface) {
    return std::string("rc(") + name + ";" + text(defaultInterface) + ")";
}

// The argument is a complete signature itself, here that of a runtime class.
std::string pinterface(const char* genericIid, const std::string& argument) {
    return std::string("pinterface(") + genericIid + ";" + argument + ")";
}

TEST(OcrInterfaces, GenericInterfacesCarryTheIidOfTheirSignature) {
    constexpr const char* kVectorView = "{bbe1fa4c-b0e3-4583-baef-1f1b2e483e56}";
    constexpr const char* kAsyncOperation = "{9fc2b0bb-e446-44e2-aa61-9cab8f636af2}";
    constexpr const char* kCompletedHandler = "{fcdcf02c-e5d8-4478-915a-4d90b74b83a5}";
    const std::string ocrResult = runtimeClass("Windows.Media.Ocr.OcrResult", iidOf<IOcrResult>);
    struct Case {
        const char* name;
        GUID declared;
        std::string signature;
    };
    // The C++ templates are named after the element's interface, but the signature names the
    // runtime class with its default interface. Hashing the bare interface IID instead would give
    // a different result.
    const Case cases[] = {
        {"IVectorView<OcrLine>", iidOf<IVectorView<IOcrLine>>,
         pinterface(kVectorView, runtimeClass("Windows.Media.Ocr.OcrLine", iidOf<IOcrLine>))},
        {"IVectorView<OcrWord>", iidOf<IVectorView<IOcrWord>>,
         pinterface(kVectorView, runtimeClass("Windows.Media.Ocr.OcrWord", iidOf<IOcrWord>))},
        {"IVectorView<Language>", iidOf<IVectorView<ILanguage>>,
         pinterface(kVectorView, runtimeClass("Windows.Globalization.Language", iidOf<ILanguage>))},
        {"IAsyncOperation<OcrResult>", iidOf<IAsyncOperationOfOcrResult>,
         pinterface(kAsyncOperation, ocrResult)},
        {"AsyncOperationCompletedHandler<OcrResult>",
         iidOf<IAsyncOperationCompletedHandlerOfOcrResult>,
         pinterface(kCompletedHandler, ocrResult)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        // Compared as text, so that a mismatch prints two readable GUIDs.
        EXPECT_EQ(text(c.declared), text(parameterizedIid(c.signature))) << c.name;
    }
}

}  // namespace
