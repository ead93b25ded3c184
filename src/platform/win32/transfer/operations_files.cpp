// The file writes that the save command calls.

#include "platform/operations.h"
#include "platform/win32/transfer/file_writer.h"
#include "platform/win32/transfer/image_file_format.h"
#include "platform/win32/transfer/png_encoder.h"
#include "platform/win32/transfer/save_failure.h"

using namespace win32;

namespace {

bool write(std::wstring_view name, std::span<const std::uint8_t> bytes) {
    WriteResult result = writeFileSafely(name, bytes);
    if (result.outcome == WriteOutcome::failed) showSaveFailure(describeWriteFailure(result, name));
    return result.saved();
}

bool savePng(std::wstring_view name, const ImageBytes& image) {
    std::optional<Bmp24View> view = readBmp24(image.bytes());
    if (!view) return write(name, image.bytes());  // no image: an empty file, as for a BMP
    PngResult png = encodePng24(*view);
    if (FAILED(png.error)) {
        showSaveFailure(describeEncodeFailure(name, png.error));
        return false;
    }
    return write(name, png.bytes);
}

}  // namespace

bool saveImage(std::wstring_view name, const ImageBytes& image) {
    if (formatForFileName(name) == ImageFileFormat::png) return savePng(name, image);
    return write(name, image.bytes());
}
