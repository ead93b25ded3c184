// The zoom the editor opens a picture at: the whole of it, or a tall one by its
// width from its top.

#include "platform/opening_zoom.h"

#include <gtest/gtest.h>

namespace {

TEST(OpeningZoom, WholePictureUnlessMuchTallerThanWide) {
    const Size view{940, 500};
    const struct {
        const char* name;
        Size picture;
        double zoom;
        bool fromTop;
    } cases[] = {
        {"a small capture at 100 %", {300, 200}, 1.0, false},
        {"a wide one shrunk to fit", {1880, 500}, 0.5, false},
        {"a tall one still seen whole at half its width's zoom", {400, 1000}, 0.5, false},
        {"a little taller: by its width, at 100 %", {400, 1200}, 1.0, true},
        {"a long capture by its width beside the scroll bar", {1840, 30000}, 0.5, true},
        {"a narrow long capture at 100 %, never more", {200, 32768}, 1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpeningZoom zoom = openingZoom(c.picture, view, 20);
        EXPECT_DOUBLE_EQ(zoom.zoom, c.zoom);
        EXPECT_EQ(zoom.fromTop, c.fromTop);
    }
}

TEST(OpeningZoom, NothingToShowIsOneToOne) {
    EXPECT_DOUBLE_EQ(openingZoom({0, 0}, {940, 500}, 20).zoom, 1.0);
    EXPECT_DOUBLE_EQ(openingZoom({100, 100}, {0, 0}, 20).zoom, 1.0);
}

}  // namespace
