// The file writes that the save command calls.

#include "platform/operations.h"

#include "platform/win32/foundation/error_text.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/transfer/clipboard.h"
#include "platform/win32/transfer/file_writer.h"
#include "platform/win32/transfer/image_decoder.h"
#include "platform/win32/transfer/image_file_format.h"
#include "platform/win32/transfer/picture_file_reader.h"
#include "platform/win32/transfer/png_encoder.h"
#include "platform/win32/transfer/save_failure.h"
#include "texts/platform_texts.h"

using namespace win32;

namespace {

// False does not always mean the user saw an error: an empty name gives nothingToDo, which is
// neither saved nor failed, and so returns false in silence.
bool write(std::wstring_view name, std::span<const std::uint8_t> bytes) {
    WriteResult result = writeFileSafely(name, bytes);
    if (result.outcome == WriteOutcome::failed) showSaveFailure(describeWriteFailure(result, name));
    return result.saved();
}

// Written into the file as it is encoded: a tall picture's PNG is never in
// memory beside the picture.
bool savePng(std::wstring_view name, const ImageBytes& image) {
    std::optional<Bmp24View> view = readBmp24(image.bytes());
    if (!view) return write(name, image.bytes());  // no image: an empty file, as for a BMP
    HRESULT encoded = S_OK;
    // `encoded` lives outside the callback because WriteResult only records that the content
    // stopped, not the HRESULT behind it.
    WriteResult result = writeFileSafely(name, [&](FileSink& file) {
        encoded = encodePng24To(*view, file);
        return SUCCEEDED(encoded);
    });
    // `produce` means the encoder gave up for a reason of its own, so the message comes from
    // `encoded`. A failed disk write is reported under its own step and described from `result`
    // below. Returning here keeps one failure from being shown twice.
    if (result.failedStep == WriteStep::produce) {
        showSaveFailure(describeEncodeFailure(name, encoded));
        return false;
    }
    if (result.outcome == WriteOutcome::failed) showSaveFailure(describeWriteFailure(result, name));
    return result.saved();
}

std::wstring decodeFailureReason(const DecodeResult& decoded) {
    const HRESULT error = decoded.error;
    if (error == kPictureSizeRefused) return pictureSizeRefusal(decoded.size);
    if (error == E_OUTOFMEMORY) return texts::kNoMemoryForPicture;
    // Every remaining code is told as the file not being a picture, with the system's reason
    // added.
    return texts::kNotAPicture + hresultReason(error);
}

}  // namespace

// The name alone decides the format: "a.PNG" is encoded as PNG, while "a.jpg" gets the BMP bytes
// unchanged.
bool saveImage(std::wstring_view name, const ImageBytes& image) {
    if (formatForFileName(name) == ImageFileFormat::png) return savePng(name, image);
    return write(name, image.bytes());
}

// An empty image means failure, and the user has then already been told. Reading fails with a
// Win32 error and decoding with an HRESULT, so each is worded by its own helper before both meet
// in one message.
ImageBytes openImageFile(const WindowForm& form, std::wstring_view name) {
    ImageBytes file;
    DWORD error = ERROR_SUCCESS;
    std::wstring reason;
    if (!readWholeFile(name, file, error)) {
        reason = systemReason(error);
    } else {
        DecodeResult decoded = decodePicture(file.bytes());
        if (SUCCEEDED(decoded.error)) return std::move(decoded.image);
        reason = decodeFailureReason(decoded);
    }
    std::wstring text = texts::kCannotOpenPicture + std::wstring(name) + L"\n\n" + reason;
    // Without an open window the message is still shown, only without an owner.
    OpenWindow* window = findWindow(form);
    ::MessageBoxW(window ? window->hwnd() : nullptr, text.c_str(), texts::kOpenPictureCaption,
                  MB_OK | MB_ICONERROR);
    return {};
}
