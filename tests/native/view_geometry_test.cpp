// Where the editor's view puts its picture: the zoom that fits, the scroll
// bars and the scroll's range they leave, where a picture point lands on the
// client and which picture pixel a client point is over, for pictures smaller
// and larger than the view, zoomed out, at 100 % and in.

#include "platform/view_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr Size kBars{15, 18};  // the vertical bar's width, the horizontal bar's height

struct LayoutCase {
    std::string name;
    Size picture;
    Size window;
    double zoom;
    double fit;
    Size client;          // what the bars the zoomed picture needs leave
    ViewPoint maxScroll;  // the scroll's range, from 0
    ViewPoint scroll;     // asked for, clamped to the range
    ViewPoint origin;     // the picture's corner on the client at that scroll
    ViewPoint point;      // a picture point
    ViewPoint lands;      // where it lands on the client
};

// clang-format off
const LayoutCase kLayouts[] = {
    // name                                   picture       window      zoom  fit           client      max scroll  scroll       origin        point        lands
    {"SmallerPictureSitsInTheMiddle",        {400, 300},   {800, 600}, 1.0,  2.0,          {800, 600}, {0, 0},     {30, 40},    {200, 150},   {10, 20},    {210, 170}},
    {"FittedPictureNeedsNoBar",              {1600, 1000}, {800, 600}, 0.5,  0.5,          {800, 600}, {0, 0},     {0, 0},      {0, 50},      {100, 50},   {50, 75}},
    {"WidePictureTakesTheHorizontalBarOnly", {1000, 300},  {800, 600}, 1.0,  0.8,          {800, 582}, {200, 0},   {50, 0},     {-50, 141},   {100, 20},   {50, 161}},
    {"OneBarBringsTheOther",                 {810, 590},   {800, 600}, 1.0,  800.0 / 810,  {785, 582}, {25, 8},    {100, 100},  {-25, -8},    {25, 8},     {0, 0}},
    {"TallPictureScrollsDown",               {400, 5000},  {800, 600}, 1.0,  0.12,         {785, 600}, {0, 4400},  {0, 1000},   {192, -1000}, {0, 1000},   {192, 0}},
    {"ZoomedInPictureStaysInTheMiddle",      {300, 200},   {800, 600}, 2.0,  800.0 / 300,  {800, 600}, {0, 0},     {0, 0},      {100, 100},   {10, 20},    {120, 140}},
    {"FitStopsAtTheLeastZoom",               {20000, 100}, {800, 600}, 0.1,  0.1,          {800, 582}, {1200, 0},  {5000, 0},   {-1200, 286}, {12000, 50}, {0, 291}},
};
// clang-format on

class ViewLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ViewLayout, FitsScrollsAndPlacesThePicture) {
    const LayoutCase& c = GetParam();
    EXPECT_DOUBLE_EQ(fitZoom(c.picture, c.window), c.fit);
    const Size zoomed = zoomedSize(c.picture, c.zoom);
    const Size client = clientWithNeededBars(c.window, zoomed, kBars);
    EXPECT_EQ(client, c.client);
    EXPECT_EQ(clampedScroll({1 << 20, 1 << 20}, zoomed, client), c.maxScroll);
    EXPECT_EQ(clampedScroll({-5, -5}, zoomed, client), (ViewPoint{0, 0}));
    const ViewPoint scroll = clampedScroll(c.scroll, zoomed, client);
    const ViewPoint origin = pictureOrigin(client, zoomed, scroll);
    EXPECT_EQ(origin, c.origin);
    EXPECT_EQ(clientPointOf(c.point.x, c.point.y, origin, c.zoom), c.lands);
    EXPECT_EQ(picturePixelAt(c.lands, origin, c.zoom), c.point) << "and back";
}

INSTANTIATE_TEST_SUITE_P(Pictures, ViewLayout, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return info.param.name; });

TEST(ViewZoom, FitsAnEmptyPictureAtOneToOne) {
    EXPECT_DOUBLE_EQ(fitZoom({0, 0}, {800, 600}), 1.0);
    EXPECT_DOUBLE_EQ(fitZoom({1, 1}, {800, 600}), 8.0) << "at most the largest zoom";
}

TEST(ViewZoom, StepsThroughTheListAndStopsAtItsEnds) {
    struct Step {
        double from;
        bool larger;
        double to;
    };
    const Step steps[] = {
        {1.0, true, 1.25},        {1.0, false, 0.90}, {0.4, true, 0.5},
        {0.4, false, 0.33},       {8.0, true, 8.0},   {0.1, false, 0.1},
        {1.0 + 1e-9, true, 1.25}, {6.0, true, 8.0},   {0.15, false, 0.1},
    };
    for (const Step& s : steps)
        EXPECT_DOUBLE_EQ(nextZoomStep(s.from, s.larger), s.to)
            << s.from << (s.larger ? " larger" : " smaller");
}

// The picture pixel under the pointer is under it again after the zoom.
TEST(ViewZoom, KeepsThePointUnderThePointer) {
    const ViewPoint pointer{100, 60};
    const ViewPoint before{20, 10};
    EXPECT_EQ(picturePixelAt(pointer, before, 1.0), (ViewPoint{80, 50}));
    const ViewPoint scroll = scrollKeeping(pointer, before, 1.0, 2.0);
    EXPECT_EQ(scroll, (ViewPoint{60, 40}));
    EXPECT_EQ(picturePixelAt(pointer, {-scroll.x, -scroll.y}, 2.0), (ViewPoint{80, 50}));
}

// A client point over any part of an enlarged pixel is over that pixel, left
// of and above the picture too.
TEST(ViewPoints, AnEnlargedPixelIsUnderEveryPointItCovers) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(picturePixelAt({x, 3}, {0, 0}, 4.0), (ViewPoint{0, 0}));
    EXPECT_EQ(picturePixelAt({4, 7}, {0, 0}, 4.0), (ViewPoint{1, 1}));
    EXPECT_EQ(picturePixelAt({-1, -4}, {0, 0}, 4.0), (ViewPoint{-1, -1}));
    EXPECT_EQ(picturePixelAt({-5, 0}, {0, 0}, 4.0), (ViewPoint{-2, 0}));
}

// What a mark's bounds touch on the client, and what a client area shows of
// the picture, each a pixel larger all round.
TEST(ViewRects, CoverWhatTheRoundingReaches) {
    EXPECT_EQ(clientRectOf({10, 20, 30, 40}, {5, 5}, 2.0), (Rect{24, 44, 66, 86}));
    EXPECT_EQ(pictureRectOf({24, 44, 66, 86}, {5, 5}, 2.0), (Rect{8, 18, 32, 42}));
    EXPECT_EQ(clientRectOf({3, 3, 5, 5}, {0, 0}, 0.5), (Rect{0, 0, 4, 4}));
}

}  // namespace
