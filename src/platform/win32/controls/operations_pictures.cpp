// The picture box's operations that the handlers call.

#include "platform/operations.h"
#include "platform/win32/controls/picture_box.h"
#include "platform/win32/controls/zoomed_picture.h"
#include "platform/win32/foundation/open_windows.h"

using namespace win32;

// The result comes from a ZoomedPicture only. A PictureBox shows its own error message when
// decoding fails, so true is returned for it regardless, as it is for a form that is neither
// control.
bool setPicture(const ControlForm& form, const ImageBytes& image) {
    if (auto* box = findControlAs<PictureBox>(form))
        box->setPicture(image.bytes());
    else if (auto* zoomed = findControlAs<ZoomedPicture>(form))
        return zoomed->setPicture(image.bytes());
    return true;
}

ImageBytes shownPicture(const ControlForm& form) {
    auto* zoomed = findControlAs<ZoomedPicture>(form);
    // A PictureBox form also yields empty bytes.
    return zoomed ? zoomed->picture() : ImageBytes{};
}

void setPictureHint(const ControlForm& form, std::wstring_view text) {
    if (auto* box = findControlAs<PictureBox>(form)) box->setHint(text);
}
