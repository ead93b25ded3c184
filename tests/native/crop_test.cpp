// The crop: its rectangle as the pointer sets it (the overlay's rule: from the
// press to the release point, the pixel released on outside; inside the
// picture, Shift keeping the picture's proportions, moved and resized by its
// handles), the size it shows beside it, and
// what applying it does: the picture's pixels, the marks moved by its offset
// and cut at the new edge, mosaic blocks still the capture's means, one undo
// step, several crops in a row.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "editor/edit_session.h"
#include "image/bmp_crop.h"
#include "image/bmp_encoder.h"
#include "image/mosaic.h"
#include "marks/mosaic_marks.h"
#include "overlay/selection_state.h"
#include "overlay/selection_tracker.h"
#include "platform/crop_label.h"

namespace {

constexpr float kTolerance = 3;

// Plays a whole gesture: press, one move to the midpoint, release at the end. The final position
// arrives only with the release, so that call must update the shape too. Keys go with the move and
// the release, not with the press.
void dragWith(EditSession& session, MarkPoint from, MarkPoint to, int keys = 0) {
    session.press(from, kTolerance);
    session.drag({(from.x + to.x) / 2, (from.y + to.y) / 2}, keys);
    session.release(to, keys);
}

// An unmarked picture with the crop tool chosen, so the next drag draws a crop rectangle.
EditSession cropping(int width, int height) {
    EditSession session;
    session.setPictureSize(width, height);
    session.setTool(EditorTool::crop);
    return session;
}

// A drag from `from` to `to` with `keys` held, and the rectangle it leaves.
struct Case {
    const char* what;
    MarkPoint from, to;
    int keys;
    // Right and bottom are exclusive while the pointer positions are pixels that belong to the
    // crop: a drag from 10 to 109 gives 10 to 110.
    Rect expected;
};

TEST(CropRectangle, FollowsThePointerInsideThePicture) {
    const Case cases[] = {
        {"a drag down and right", {10, 20}, {110, 70}, 0, {10, 20, 110, 70}},
        {"a drag up and left", {110, 70}, {10, 20}, 0, {10, 20, 110, 70}},
        {"down and left", {110, 20}, {10, 70}, 0, {10, 20, 110, 70}},
        {"points inside pixels count as their pixels",
         {10.7f, 20.2f},
         {110.9f, 70.5f},
         0,
         {10, 20, 110, 70}},
        {"past the right and bottom edges", {300, 150}, {900, 700}, 0, {300, 150, 400, 200}},
        {"past the left and top edges", {30, 40}, {-50, -9}, 0, {0, 0, 30, 40}},
        {"pressed outside, released inside", {-20, 500}, {50, 150}, 0, {0, 150, 50, 200}},
        // 400 x 200: Shift gives twice as wide as high, whichever way is longer.
        {"Shift, wider", {0, 0}, {100, 10}, kShiftKey, {0, 0, 100, 50}},
        {"Shift, higher", {100, 100}, {110, 150}, kShiftKey, {100, 100, 200, 150}},
        {"Shift, up and left", {200, 100}, {100, 90}, kShiftKey, {100, 50, 200, 100}},
        // Only 50 pixels are left to the right: 50 x 25.
        {"Shift at the edge", {350, 0}, {400, 150}, kShiftKey, {350, 0, 400, 25}},
    };
    for (const Case& c : cases) {
        EditSession session = cropping(400, 200);
        dragWith(session, c.from, c.to, c.keys);
        ASSERT_TRUE(session.cropArea()) << c.what;
        EXPECT_EQ(*session.cropArea(), c.expected) << c.what;
        EXPECT_TRUE(session.document().marks().empty()) << c.what;
        EXPECT_FALSE(session.document().canUndo()) << c.what;
    }
}

TEST(CropRectangle, MovesAndResizesLikeABoxAndStaysOnThePicture) {
    // The rectangle before each: 10,10 to 60,40.
    const Case cases[] = {
        {"moved inside", {30, 20}, {40, 25}, 0, {20, 15, 70, 45}},
        {"moved by whole pixels", {30.7f, 20.2f}, {40.2f, 25.9f}, 0, {20, 15, 70, 45}},
        {"moved past the left edge", {30, 20}, {-100, 20}, 0, {0, 10, 50, 40}},
        {"moved past the bottom right", {30, 20}, {1000, 1000}, 0, {150, 70, 200, 100}},
        {"its bottom-right corner dragged", {60, 40}, {80, 50}, 0, {10, 10, 80, 50}},
        {"its bottom-right corner pressed on the last pixel inside",
         {59, 39},
         {79, 49},
         0,
         {10, 10, 79, 49}},
        {"its top-left corner dragged over the other", {10, 10}, {80, 60}, 0, {60, 40, 80, 60}},
        {"a corner dragged off the picture", {60, 40}, {500, 500}, 0, {10, 10, 200, 100}},
        {"a corner dragged with Shift", {60, 40}, {90, 20}, kShiftKey, {10, 10, 90, 50}},
        {"a new one outside it", {100, 60}, {120, 80}, 0, {100, 60, 120, 80}},
    };
    for (const Case& c : cases) {
        EditSession session = cropping(200, 100);
        dragWith(session, {10, 10}, {60, 40});
        dragWith(session, c.from, c.to, c.keys);
        ASSERT_TRUE(session.cropArea()) << c.what;
        EXPECT_EQ(*session.cropArea(), c.expected) << c.what;
        EXPECT_EQ(session.shownHandles().size(), 4u) << c.what;
    }
}

TEST(CropRectangle, AClickDropsItAndUndoOrAnotherToolDropsItWithoutAStep) {
    EditSession session = cropping(200, 100);
    session.setTool(EditorTool::rectangle);
    dragWith(session, {5, 5}, {50, 50});
    session.setTool(EditorTool::crop);

    dragWith(session, {10, 10}, {59, 39});
    session.press({150, 80}, kTolerance);
    session.release({150, 80}, 0);
    EXPECT_FALSE(session.cropArea()) << "a click outside";

    // A drag along one row or column, or back to where it began, sets none.
    for (MarkPoint to : {MarkPoint{150, 20}, MarkPoint{20, 90}, MarkPoint{20.5f, 20.9f}}) {
        dragWith(session, {20, 20}, to);
        EXPECT_FALSE(session.cropArea()) << to.x << "," << to.y;
        EXPECT_TRUE(session.shownHandles().empty());
    }
    // Nor does a corner dragged onto the other's row.
    dragWith(session, {10, 10}, {60, 40});
    // The handles show on the frame's corners, which lie between pixels: a
    // handle is drawn centred on the pixel it names.
    const std::vector<MarkPoint> handles = session.shownHandles();
    EXPECT_NE(std::find(handles.begin(), handles.end(), MarkPoint{9.5f, 9.5f}), handles.end());
    EXPECT_NE(std::find(handles.begin(), handles.end(), MarkPoint{59.5f, 39.5f}), handles.end());
    dragWith(session, {60, 40}, {90, 10});
    EXPECT_FALSE(session.cropArea());
    EXPECT_FALSE(session.applyCrop());

    dragWith(session, {10, 10}, {59, 39});
    EXPECT_TRUE(session.undo());
    EXPECT_FALSE(session.cropArea());
    EXPECT_EQ(session.document().marks().size(), 1u) << "undo took the rectangle away too";

    dragWith(session, {10, 10}, {59, 39});
    session.dropCrop();
    EXPECT_FALSE(session.cropArea());
    EXPECT_FALSE(session.applyCrop());

    dragWith(session, {10, 10}, {59, 39});
    session.setTool(EditorTool::select);
    EXPECT_FALSE(session.cropArea());
    EXPECT_EQ(session.document().marks().size(), 1u);
}

TEST(CropApplied, MovesEveryMarkByItsOffsetAsOneStepThatUndoAndRedoTake) {
    EditSession session;
    session.setPictureSize(400, 300);
    session.setTool(EditorTool::rectangle);
    dragWith(session, {50, 60}, {150, 160});
    session.setTool(EditorTool::pen);
    dragWith(session, {0, 0}, {390, 290});
    session.setTool(EditorTool::step);
    session.press({20, 200}, kTolerance);
    session.release({20, 200}, 0);
    const std::vector<MarkRef> before = session.document().marks();

    session.setTool(EditorTool::crop);
    dragWith(session, {100, 40}, {300, 240});
    ASSERT_TRUE(session.applyCrop());
    EXPECT_FALSE(session.cropArea());
    EXPECT_EQ(session.document().area(), (Rect{100, 40, 300, 240}));
    const std::vector<MarkRef>& after = session.document().marks();
    ASSERT_EQ(after.size(), 3u);
    // Each keeps its shape; what now lies off the picture is cut when drawn.
    EXPECT_EQ(std::get<RectangleMark>(after[0]->shape), (RectangleMark{{-50, 20}, {50, 120}}));
    const auto& stroke = std::get<PenMark>(after[1]->shape).points;
    const auto& strokeBefore = std::get<PenMark>(before[1]->shape).points;
    ASSERT_EQ(stroke.size(), strokeBefore.size());
    for (std::size_t i = 0; i < stroke.size(); ++i)
        EXPECT_EQ(stroke[i], (MarkPoint{strokeBefore[i].x - 100, strokeBefore[i].y - 40}));
    EXPECT_EQ(std::get<StepMark>(after[2]->shape).centre, (MarkPoint{-80, 160}));
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i]->color, before[i]->color);
        EXPECT_EQ(after[i]->width, before[i]->width);
    }

    ASSERT_TRUE(session.undo());
    EXPECT_EQ(session.document().area(), (Rect{0, 0, 400, 300}));
    EXPECT_EQ(session.document().marks(), before) << "undo gives the very marks back";
    ASSERT_TRUE(session.redo());
    EXPECT_EQ(session.document().area(), (Rect{100, 40, 300, 240}));
    EXPECT_EQ(std::get<RectangleMark>(session.document().marks()[0]->shape),
              (RectangleMark{{-50, 20}, {50, 120}}));

    // A second crop counts from the first's picture.
    dragWith(session, {10, 20}, {60, 70});
    ASSERT_TRUE(session.applyCrop());
    EXPECT_EQ(session.document().area(), (Rect{110, 60, 160, 110}));
    EXPECT_EQ(std::get<RectangleMark>(session.document().marks()[0]->shape),
              (RectangleMark{{-60, 0}, {40, 100}}));
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(session.document().area(), (Rect{100, 40, 300, 240}));
}

TEST(CropApplied, TheWholePictureIsNoStep) {
    EditSession session = cropping(200, 100);
    dragWith(session, {0, 0}, {200, 100});
    EXPECT_FALSE(session.applyCrop());
    dragWith(session, {-5, 130}, {250, -1});
    EXPECT_FALSE(session.applyCrop()) << "dragged past every edge";
    EXPECT_FALSE(session.document().canUndo());
}

// A picture whose every pixel differs from its neighbours.
std::vector<Rgb> distinctGrid(int width, int height) {
    // Row by row from the top, as the encoder expects. Red grows by 5 per column and green by 7
    // per row; the casts keep the low eight bits when a sum passes 255.
    std::vector<Rgb> grid;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            grid.push_back({static_cast<std::uint8_t>(x * 5 + y),
                            static_cast<std::uint8_t>(y * 7 + x * 3),
                            static_cast<std::uint8_t>((x * y) % 251)});
    return grid;
}

TEST(CropApplied, ThePictureIsExactlyThePixelsOfTheRectangle) {
    // 37 * 3 = 111 bytes are padded to 112.
    const int width = 37, height = 23;  // rows padded in the file
    const std::vector<Rgb> grid = distinctGrid(width, height);
    const ImageBytes picture = encodeBmp24(width, height, grid);
    // 13 x 17 pixels starting away from every edge, so a wrong offset on either axis changes the
    // result.
    const Rect part{5, 3, 18, 20};
    std::optional<ImageBytes> cut = croppedBmp24(*readBmp24(picture.bytes()), part);
    ASSERT_TRUE(cut);
    std::vector<Rgb> expected;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) expected.push_back(grid[y * width + x]);
    // The cropped pixels are encoded afresh and the whole files compared, so the header and the
    // padding of the new 40-byte rows must agree as well.
    const ImageBytes written = encodeBmp24(13, 17, expected);
    EXPECT_EQ(std::vector<std::uint8_t>(cut->bytes().begin(), cut->bytes().end()),
              std::vector<std::uint8_t>(written.bytes().begin(), written.bytes().end()));
}

// Each channel's mean over the pixels of `grid` in the rectangle, halves up.
Rgb meanOf(const std::vector<Rgb>& grid, int width, Rect r) {
    // The rectangle must hold at least one pixel, because the count is the divisor.
    int red = 0, green = 0, blue = 0, n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x, ++n) {
            red += grid[y * width + x].red;
            green += grid[y * width + x].green;
            blue += grid[y * width + x].blue;
        }
    // Adding half the divisor rounds in integers: a sum of 10 over 4 pixels gives (20 + 4) / 8 = 3
    // for a mean of 2.5.
    auto mean = [n](int sum) { return static_cast<std::uint8_t>((2 * sum + n) / (2 * n)); };
    return {mean(red), mean(green), mean(blue)};
}

TEST(CropApplied, AMosaicKeepsItsBlocksAsTheMeansOfTheCaptureLeftBeneathThem) {
    const int width = 40, height = 40;
    const std::vector<Rgb> grid = distinctGrid(width, height);
    const ImageBytes picture = encodeBmp24(width, height, grid);
    EditSession session;
    session.setPictureSize(width, height);
    session.setWidth(2);  // blocks of 8
    session.setTool(EditorTool::mosaic);
    dragWith(session, {4, 4}, {28, 28});
    session.setTool(EditorTool::crop);
    dragWith(session, {10, 10}, {40, 40});
    ASSERT_TRUE(session.applyCrop());

    const Rect part{10, 10, 40, 40};
    std::optional<ImageBytes> cut = croppedBmp24(*readBmp24(picture.bytes()), part);
    ASSERT_TRUE(cut);
    const std::vector<MosaicBlock> blocks =
        mosaicBlocksOf(*session.document().marks()[0], pixelRowsOf(*readBmp24(cut->bytes())));
    // The blocks stay on the grid from the mosaic's corner at 4,4; those the
    // crop cuts hold what is left of them, the others are as before.
    std::vector<MosaicBlock> expected;
    for (int top : {4, 12, 20})
        for (int left : {4, 12, 20}) {
            const Rect block{std::max(left, part.left), std::max(top, part.top), left + 8, top + 8};
            if (block.left >= block.right || block.top >= block.bottom) continue;
            expected.push_back({{block.left - part.left, block.top - part.top,
                                 block.right - part.left, block.bottom - part.top},
                                meanOf(grid, width, block)});
        }
    EXPECT_EQ(blocks, expected);
    EXPECT_EQ(expected.size(), 9u) << "each block reaches past 10,10";
}

// The issue a user met: the overlay and the crop gave different sizes for
// the same drag. Both now follow one rule, each way round.
TEST(CropRectangle, IsTheOverlaysSelectionForTheSameDrag) {
    struct Drag {
        const char* what;
        int pressX, pressY, releaseX, releaseY;
        std::optional<Rect> expected;
    };
    const Drag drags[] = {
        {"down and right", 50, 40, 250, 190, Rect{50, 40, 250, 190}},
        {"up and left", 250, 190, 50, 40, Rect{50, 40, 250, 190}},
        {"down and left", 250, 40, 50, 190, Rect{50, 40, 250, 190}},
        {"up and right", 50, 190, 250, 40, Rect{50, 40, 250, 190}},
        {"one pixel", 7, 8, 8, 9, Rect{7, 8, 8, 9}},
        {"along a row", 50, 40, 250, 40, std::nullopt},
        {"a click", 50, 40, 50, 40, std::nullopt},
    };
    for (const Drag& d : drags) {
        releaseSelectionState();
        initSelectionState();
        beginSelection(d.pressX, d.pressY);
        updateSelection(d.releaseX, d.releaseY);
        EXPECT_EQ(chooseSelection(), d.expected) << "the overlay, " << d.what;

        EditSession session = cropping(1000, 800);
        dragWith(session, {static_cast<float>(d.pressX), static_cast<float>(d.pressY)},
                 {static_cast<float>(d.releaseX), static_cast<float>(d.releaseY)});
        EXPECT_EQ(session.cropArea(), d.expected) << "the crop, " << d.what;
    }
    releaseSelectionState();
}

// The size shown beside the rectangle, for drags made on the view at a zoom:
// the view gives the picture point under the pointer, view pixels over the
// zoom, and the pixel a point lies on counts, as the pointer's does in the
// overlay.
TEST(CropSize, IsThePixelsTheDragCoversAtAnyZoom) {
    struct Drag {
        const char* what;
        double zoom;
        float pressX, pressY, releaseX, releaseY;  // on the view, from the picture's corner
        const wchar_t* shown;                      // null: no rectangle
    };
    const Drag drags[] = {
        {"100 %", 1.0, 50, 40, 250, 190, L"200 × 150"},
        {"100 %, up and left", 1.0, 250, 190, 50, 40, L"200 × 150"},
        {"200 %", 2.0, 100, 80, 500, 380, L"200 × 150"},
        {"200 %, from and to the middle of a pixel", 2.0, 101, 81, 301, 201, L"100 × 60"},
        {"125 %", 1.25, 10, 10, 260, 135, L"200 × 100"},
        {"300 %, within one pixel", 3.0, 30, 30, 32, 32, nullptr},
        {"50 %", 0.5, 25, 20, 125, 95, L"200 × 150"},
        {"25 %, one view pixel is four picture pixels", 0.25, 10, 10, 11, 12, L"4 × 8"},
        {"25 %, past the picture's bottom right", 0.25, 80, 60, 400, 400, L"80 × 60"},
        {"100 %, past its top left", 1.0, 100, 80, -30, -20, L"100 × 80"},
    };
    for (const Drag& d : drags) {
        EditSession session = cropping(400, 300);
        const float zoom = static_cast<float>(d.zoom);
        dragWith(session, {d.pressX / zoom, d.pressY / zoom},
                 {d.releaseX / zoom, d.releaseY / zoom});
        const std::optional<Rect> crop = session.cropArea();
        if (!d.shown) {
            EXPECT_FALSE(crop) << d.what;
            continue;
        }
        ASSERT_TRUE(crop) << d.what;
        EXPECT_EQ(cropSizeText(*crop), d.shown) << d.what;
    }
}

// Above the frame's top-left corner, inside it when the view's top is too
// near, and never out of the view.
TEST(CropSize, TheLabelStaysBesideTheCornerAndInsideTheView) {
    struct Place {
        const char* what;
        Rect framed;
        Rect expected;
    };
    const Size label{60, 20}, view{500, 400};
    const Place places[] = {
        {"room above", {100, 100, 300, 250}, {100, 76, 160, 96}},
        {"no room above: inside the corner", {100, 10, 300, 250}, {100, 14, 160, 34}},
        {"past the left edge", {-40, 100, 300, 250}, {0, 76, 60, 96}},
        {"near the right edge", {480, 100, 600, 250}, {440, 76, 500, 96}},
        {"below the view", {100, 600, 300, 700}, {100, 380, 160, 400}},
        {"above the view", {100, -300, 300, -50}, {100, 0, 160, 20}},
    };
    for (const Place& p : places)
        EXPECT_EQ(cropLabelBounds(p.framed, label, view, 4), p.expected) << p.what;
}

}  // namespace
