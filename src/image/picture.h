#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "image/image_bytes.h"
#include "image/rect.h"

// Where a picture came from; a capture of this run knows the screen area it
// shows, so that its pin can open there.
struct CapturedInThisRun {
    Rect region;
};
struct OpenedFromFile {
    std::wstring path;
};
struct FromClipboard {};
// A long capture's: taller than the screen, it has no one place on it.
struct StitchedInThisRun {};
using PictureOrigin = std::variant<std::monostate, CapturedInThisRun, OpenedFromFile, FromClipboard,
                                   StitchedInThisRun>;

// A picture with its origin: what one window hands another, by value.
struct Picture {
    ImageBytes image;
    PictureOrigin origin;

    bool empty() const { return image.empty(); }

    // The screen area of a capture of this run; nothing for any other picture.
    std::optional<Rect> capturedRegion() const {
        if (const auto* captured = std::get_if<CapturedInThisRun>(&origin)) return captured->region;
        return std::nullopt;
    }

    // Another image of the same origin, as an edited picture keeps its capture's.
    Picture withImage(ImageBytes other) const { return {std::move(other), origin}; }

    // Nothing when the memory cannot be had.
    std::optional<Picture> tryCopy() const {
        std::optional<ImageBytes> copy = image.tryCopy();
        if (!copy) return std::nullopt;
        return Picture{std::move(*copy), origin};
    }
};
