#pragma once

// Putting a picture on the clipboard as PNG and as a DIB, and taking one off it.

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "image/image_bytes.h"
#include "platform/operations.h"
#include "platform/win32/transfer/png_encoder.h"
#include "texts/platform_texts.h"

namespace win32 {

// Encoding the PNG copy, replaceable so that tests can make it fail.
using EncodePngCall = PngResult (*)(const Bmp24View& image);

struct ClipboardResult {
    DWORD error = ERROR_SUCCESS;
    // The file name of the program that held the clipboard open, when found.
    std::wstring holder;
};

// `bmpFile` is one checked 24-bit BMP; the clipboard then holds the registered
// "PNG" format and, after it, CF_DIB (the file without its 14-byte header), from
// the most to the least descriptive, as readers of the clipboard look for them.
// A PNG that cannot be made leaves the DIB alone. A clipboard another program
// holds open is asked again for about two seconds.
ClipboardResult putPictureOnClipboard(HWND owner, std::span<const std::uint8_t> bmpFile,
                                      EncodePngCall encodePng = encodePng24);

// Every bare '\n' of `text` made CR LF, as Windows' text controls and the
// clipboard break lines.
std::wstring withCrLfBreaks(std::wstring_view text);

// The text as CF_UNICODETEXT, its line breaks as CR LF, alone on the
// clipboard; asked again as putPictureOnClipboard does.
ClipboardResult putTextOnClipboard(HWND owner, std::wstring_view text);

// Whether the clipboard offers a format readClipboardPicture tries.
bool clipboardOffersPicture();

// The clipboard's picture as a 24-bit BMP: the registered "PNG" format first,
// then CF_DIBV5 (alpha composed over white), CF_DIB, each read only as the
// format it claims, and the first copied file (CF_HDROP) that opens as a
// picture, of the picture files among the first names; each checked by the
// picture size rule. The clipboard is open only while its bytes are copied.
// No image when none reads, or when another program holds the clipboard for
// longer than about two seconds.
PastedPicture readClipboardPicture();

// `cannotCopy` (the picture's, or texts::kCannotCopyText), the program
// holding the clipboard when known, and the system's reason.
std::wstring describeClipboardFailure(const ClipboardResult& result,
                                      std::wstring_view cannotCopy = texts::kCannotCopyPicture);

}  // namespace win32
