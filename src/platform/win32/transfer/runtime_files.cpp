// The save dialog and the file write that the save command calls.

#include <cwctype>

#include "platform/runtime.h"
#include "platform/win32/controls/file_dialog_control.h"
#include "platform/win32/runtime/runtime_state.h"
#include "platform/win32/transfer/file_writer.h"
#include "platform/win32/transfer/png_encoder.h"

using namespace win32;

namespace {

FileDialogControl* findDialog(const ControlForm& form) {
    if (form.kind != ControlKind::fileDialog) return nullptr;
    return static_cast<FileDialogControl*>(findControl(form));
}

// The user must learn that the capture is not on disk; the message is owned by
// the window the save was made from.
void reportFailure(std::wstring_view path, const WriteResult& result) {
    std::wstring text = describeWriteFailure(result, path);
    ::MessageBoxW(::GetActiveWindow(), text.c_str(), L"保存图片", MB_OK | MB_ICONERROR);
}

bool write(std::wstring_view name, std::span<const std::uint8_t> bytes) {
    WriteResult result = writeFileSafely(name, bytes);
    if (result.outcome == WriteOutcome::failed) reportFailure(name, result);
    return result.saved();
}

bool namesPng(std::wstring_view name) {
    constexpr std::wstring_view kExtension = L".png";
    if (name.size() < kExtension.size()) return false;
    std::wstring_view end = name.substr(name.size() - kExtension.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        if (std::towlower(end[i]) != kExtension[i]) return false;
    }
    return true;
}

}  // namespace

bool showFileDialog(const ControlForm& dialog) {
    FileDialogControl* control = findDialog(dialog);
    return control && control->show();
}

std::wstring dialogFileName(const ControlForm& dialog) {
    FileDialogControl* control = findDialog(dialog);
    return control ? control->fileName() : std::wstring();
}

bool writeFile(std::wstring_view name, const ImageBytes& bytes) {
    return write(name, bytes.bytes());
}

bool saveImage(std::wstring_view name, const ImageBytes& image) {
    if (!namesPng(name) || name.empty()) return writeFile(name, image);
    std::optional<Bmp24View> view = readBmp24(image.bytes());
    if (!view) return writeFile(name, image);  // no image: an empty file, as for a BMP
    PngResult png = encodePng24(*view);
    if (FAILED(png.error)) {
        reportFailure(name, {WriteOutcome::failed, WriteStep::none, static_cast<DWORD>(png.error)});
        return false;
    }
    return write(name, png.bytes);
}
