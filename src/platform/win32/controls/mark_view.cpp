/*
 * Shows a picture with zoom, scroll bars, marks, a crop area and handles, composed in an
 * off-screen buffer the size of the client. Changes of picture, zoom, scroll position or window
 * size run through layOut, which clamps the scroll, sets the bars, remakes the buffer if needed
 * and marks it stale for the next paint. Changes of marks or crop work out the rectangles they
 * touch, and redraw composes those and copies them to the window at once, unless the buffer is
 * stale already. Conversions between image and client coordinates rest on origin() and zoom_, so
 * old areas must be measured before the state changes.
 */
#include "platform/win32/controls/mark_view.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/bmp_reader.h"
#include "marks/mosaic_marks.h"
#include "platform/opening_zoom.h"
#include "platform/view_geometry.h"
#include "platform/win32/display/dpi.h"
#include "platform/win32/drawing/gdiplus_session.h"
#include "platform/win32/drawing/mark_renderer.h"
#include "platform/win32/foundation/fatal_error.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/foundation/timestamps.h"

namespace win32 {

namespace {
constexpr wchar_t kClassName[] = L"HuyouxingMarkView";

// Halved as an integer, so 7 gives 3 pixels on each side of the centre pixel.
constexpr int kHandleSize = 7;  // at 96 dpi
constexpr int kWheelLines = 3;
constexpr int kLinePixels = 20;  // at 96 dpi

POINT pointOf(ViewPoint p) {
    return {p.x, p.y};
}
ViewPoint viewPointOf(POINT p) {
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
}
Size sizeOf(SIZE s) {
    return {static_cast<int>(s.cx), static_cast<int>(s.cy)};
}
SIZE sizeOf(Size s) {
    return {s.width, s.height};
}
// The outer size, scroll bars included, so that a zoom fitted to it does not depend on whether
// bars happen to be showing.
Size windowSizeOf(HWND hwnd) {
    RECT whole{};
    ::GetWindowRect(hwnd, &whole);
    return {static_cast<int>(whole.right - whole.left), static_cast<int>(whole.bottom - whole.top)};
}

// What of `a` lies outside `b`: up to four bands.
void addOutside(const RECT& a, const RECT& b, std::vector<RECT>& out) {
    // The top and bottom bands take the full width of `a`, the side bands only the height of the
    // common part, so the bands never overlap. With `a` 0,0,100,100 and `b` 20,30,60,70 they are
    // 0,0,100,30, then 0,70,100,100, then 0,30,20,70 and 60,30,100,70. When the two do not meet,
    // the whole of `a` lies outside.
    RECT common{};
    if (!::IntersectRect(&common, &a, &b)) {
        out.push_back(a);
        return;
    }
    if (a.top < common.top) out.push_back({a.left, a.top, a.right, common.top});
    if (common.bottom < a.bottom) out.push_back({a.left, common.bottom, a.right, a.bottom});
    if (a.left < common.left) out.push_back({a.left, common.top, common.left, common.bottom});
    if (common.right < a.right) out.push_back({common.right, common.top, a.right, common.bottom});
}

RECT grown(RECT r, int by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// The union of the rectangles. If any GDI call fails the result is an empty handle rather than a
// partial region, and redraw then goes on with the plain list of rectangles.
unique_hrgn regionOf(const std::vector<RECT>& area) {
    unique_hrgn region(::CreateRectRgn(0, 0, 0, 0));
    if (!region) return {};
    for (const RECT& r : area) {
        unique_hrgn piece(::CreateRectRgnIndirect(&r));
        if (!piece || ::CombineRgn(region.get(), region.get(), piece.get(), RGN_OR) == ERROR)
            return {};
    }
    return region;
}

// The region's rectangles, which do not overlap.
std::vector<RECT> rectsOf(HRGN region) {
    // Asked twice: the first call only gives the byte count for the header and the rectangles
    // together, the second fills the buffer. A failure of either gives an empty list.
    DWORD size = ::GetRegionData(region, 0, nullptr);
    if (size == 0) return {};
    std::vector<std::uint8_t> data(size);
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    if (::GetRegionData(region, size, header) == 0) return {};
    const RECT* rects = reinterpret_cast<const RECT*>(header->Buffer);
    return {rects, rects + header->rdh.nCount};
}
}  // namespace

void MarkView::create(HWND parent, int dpi) {
    registerClassOnce(kClassName, windowProc, CS_DBLCLKS);
    // Set before the window exists, because messages sent during its creation can already reach
    // the layout, which measures scroll bars at this dpi.
    dpi_ = dpi;
    Bounds b = scaleToDpi(form_.bounds, dpi);
    // The object's address travels through a void pointer, which carries no type, so it is
    // converted to the base class explicitly here. The return value serves only to detect failure.
    if (!::CreateWindowExW(0, kClassName, L"",
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL,
                           b.left, b.top, b.width, b.height, parent, nullptr,
                           ::GetModuleHandleW(nullptr), static_cast<WindowBase*>(this)))
        fatalLastError(L"CreateWindowExW(mark view)");
}

void MarkView::applyDpi(int dpi) {
    dpi_ = dpi;
    Control::applyDpi(dpi);
    redrawAll();
}

void MarkView::setPicture(std::span<const std::uint8_t> file, bool fitIfLarger) {
    // A file that cannot be read leaves no picture and a size of zero; drawing and the zoom
    // commands test for that.
    picture_ = readBmp24(file);
    pictureSize_ = picture_ ? SIZE{picture_->width, picture_->height} : SIZE{};
    // The blocks were computed from the former picture's pixels, so none may survive it. showMarks
    // fills the map again.
    mosaics_.clear();
    // Laid out once, at the zoom it shows: each layout may add or take away
    // scroll bars and make the buffer anew.
    zoom_ = fitIfLarger ? std::min(1.0, fitZoom()) : 1.0;
    scroll_ = {};
    layOut();
    if (fitIfLarger) viewChanged();
}

SIZE MarkView::clientSize() const {
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    return {client.right, client.bottom};
}

SIZE MarkView::zoomedSize() const {
    return sizeOf(::zoomedSize(sizeOf(pictureSize_), zoom_));
}

POINT MarkView::origin() const {
    // Finds the client size afresh through the window on each call, so the result follows a resize
    // or a change of scroll bars without being stored. Loops take it once and reuse it.
    return pointOf(pictureOrigin(sizeOf(clientSize()), sizeOf(zoomedSize()), viewPointOf(scroll_)));
}

RECT MarkView::pictureOnClient() const {
    POINT o = origin();
    SIZE zoomed = zoomedSize();
    return {o.x, o.y, o.x + zoomed.cx, o.y + zoomed.cy};
}

RECT MarkView::toClient(const Rect& r) const {
    const Rect onClient = clientRectOf(r, viewPointOf(origin()), zoom_);
    return {onClient.left, onClient.top, onClient.right, onClient.bottom};
}

Rect MarkView::toImage(const RECT& r) const {
    return pictureRectOf({r.left, r.top, r.right, r.bottom}, viewPointOf(origin()), zoom_);
}

MarkPoint MarkView::imagePoint(POINT client) const {
    const ViewPoint pixel = picturePixelAt(viewPointOf(client), viewPointOf(origin()), zoom_);
    return {static_cast<float>(pixel.x), static_cast<float>(pixel.y)};
}

// The client size as it will be once the bars this zoom needs are there. It starts from the outer
// window and the bar thickness, since the present client still reflects the bars of the previous
// layout.
SIZE MarkView::clientWithNeededBars() const {
    const Size bars{systemMetricAtDpi(SM_CXVSCROLL, dpi_), systemMetricAtDpi(SM_CYHSCROLL, dpi_)};
    return sizeOf(::clientWithNeededBars(windowSizeOf(hwnd()), sizeOf(zoomedSize()), bars));
}

void MarkView::layOut() {
    // SetScrollInfo can show or hide a bar, which resizes the client and sends WM_SIZE while this
    // method is still running. The flag makes that nested call return at once, so the bars are set
    // from one consistent pair of page and picture sizes.
    if (!hwnd() || layingOut_) return;
    layingOut_ = true;
    SIZE page = clientWithNeededBars();
    SIZE zoomed = zoomedSize();
    scroll_ = pointOf(clampedScroll(viewPointOf(scroll_), sizeOf(zoomed), sizeOf(page)));
    // The range is inclusive, hence the minus one. Windows lets the position go up to maximum -
    // page + 1: for a picture 1000 wide and a page of 400 that is 999 - 400 + 1 = 600, just enough
    // to show the last column. A page at least as large as the range hides the bar.
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, zoomed.cx - 1, static_cast<UINT>(page.cx), scroll_.x};
    ::SetScrollInfo(hwnd(), SB_HORZ, &info, TRUE);
    info = {sizeof(info), SIF_ALL, 0, zoomed.cy - 1, static_cast<UINT>(page.cy), scroll_.y};
    ::SetScrollInfo(hwnd(), SB_VERT, &info, TRUE);
    layingOut_ = false;
    // Read only now, after both bars have settled, because each of them may have changed the
    // client.
    SIZE client = clientSize();
    if (client.cx != buffer_.size.cx || client.cy != buffer_.size.cy) {
        // The old surface is released before the new one is made. An empty client gets none, and
        // redraw and the paint handlers test for the missing buffer.
        buffer_ = DibSurface{};
        if (client.cx > 0 && client.cy > 0) makeDibSurface(client, buffer_);
    }
    redrawAll();
}

void MarkView::zoom(ViewZoom how) {
    SIZE client = clientSize();
    // Zooming holds the point under the mouse pointer still; the middle of the client stands in
    // when the pointer is elsewhere or cannot be found, as with a command chosen from outside the
    // view.
    POINT centre{client.cx / 2, client.cy / 2};
    POINT pointer{};
    if (::GetCursorPos(&pointer) && ::ScreenToClient(hwnd(), &pointer) && pointer.x >= 0 &&
        pointer.y >= 0 && pointer.x < client.cx && pointer.y < client.cy)
        centre = pointer;
    // Without a picture there is nothing to fit, so the return comes before the fit zoom is
    // computed from a zero size.
    if (pictureSize_.cx <= 0 || pictureSize_.cy <= 0) return;
    const double fit = fitZoom();
    switch (how) {
        case ViewZoom::actualSize:
            return setZoomAround(1.0, centre);
        case ViewZoom::fit:
            return setZoomAround(fit, centre);
        case ViewZoom::fitIfLarger:
            return setZoomAround(std::min(1.0, fit), centre);
        case ViewZoom::opening:
            return openAtItsZoom(centre);
        case ViewZoom::zoomIn:
        case ViewZoom::zoomOut: {
            double target = nextZoomStep(zoom_, how == ViewZoom::zoomIn);
            // When the step leaves the zoom as it is, nothing is laid out and no view change is
            // told.
            if (target != zoom_) setZoomAround(target, centre);
            return;
        }
    }
}

double MarkView::fitZoom() const {
    return ::fitZoom(sizeOf(pictureSize_), windowSizeOf(hwnd()));
}

void MarkView::openAtItsZoom(POINT centre) {
    RECT whole{};
    ::GetWindowRect(hwnd(), &whole);
    const OpeningZoom opening = openingZoom({pictureSize_.cx, pictureSize_.cy},
                                            {whole.right - whole.left, whole.bottom - whole.top},
                                            systemMetricAtDpi(SM_CXVSCROLL, dpi_));
    // Unless the opening zoom asks to start from the top, it is applied like any other zoom.
    // Otherwise the scroll is set to zero directly, since keeping a point in place would start the
    // view somewhere further down.
    if (!opening.fromTop) return setZoomAround(opening.zoom, centre);
    zoom_ = std::clamp(opening.zoom, kMinViewZoom, kMaxViewZoom);
    scroll_ = {0, 0};
    layOut();
    viewChanged();
}

// The image point under `client` stays under it.
void MarkView::setZoomAround(double zoom, POINT client) {
    // Clamped first, so that the scroll is computed for the zoom that will really be used. The
    // scroll must also be found before zoom_ changes, because origin() and the old factor describe
    // the view as it is now. With the picture at 0 and the zoom going from 1 to 2, the point under
    // client x 100 would move to 200, so the scroll has to be 100. layOut still clamps the result,
    // so near the picture's edge the point may shift.
    zoom = std::clamp(zoom, kMinViewZoom, kMaxViewZoom);
    scroll_ = pointOf(scrollKeeping(viewPointOf(client), viewPointOf(origin()), zoom_, zoom));
    zoom_ = zoom;
    layOut();
    viewChanged();
}

void MarkView::scrollTo(POINT position) {
    // Compared after layOut has clamped the new position, so scrolling further against an end
    // tells the form nothing. Callers may therefore pass positions outside the range.
    POINT before = scroll_;
    scroll_ = position;
    layOut();
    if (before.x != scroll_.x || before.y != scroll_.y) viewChanged();
}

// A new size moves the picture on the client when it is centred or scrolled
// to its end, away from whatever lies over it (a text box): told like a
// scroll. An empty client (a minimised window) moves nothing.
void MarkView::onSize() {
    layOut();
    SIZE client = clientSize();
    if (client.cx <= 0 || client.cy <= 0) return;
    // Kept apart from the buffer's size, which layOut has already brought up to date. Because an
    // empty client returns earlier, this still holds the size from before a minimise, and
    // restoring to the same size tells nothing.
    SIZE before = std::exchange(shownSize_, client);
    if (before.cx != client.cx || before.cy != client.cy) viewChanged();
}

void MarkView::viewChanged() {
    if (form_.onViewChanged) deliverEvent(hwnd(), form_.onViewChanged);
}

std::vector<RECT> MarkView::handleRects(const std::vector<MarkPoint>& handles,
                                        std::optional<Rect> selection) const {
    std::vector<RECT> rects;
    // One pixel more on each side than drawHandles uses: at 96 dpi half is 4 here and 3 there, so
    // the area surely covers the drawn square. The two must be changed together.
    int half = scaleToDpi(kHandleSize, dpi_) / 2 + 1;
    POINT o = origin();
    for (MarkPoint h : handles) {
        // The half moves from the pixel's corner to its centre. With the origin at 0 and zoom 2,
        // image pixel 10 covers screen pixels 20 and 21, and its handle is placed at 10.5 * 2 =
        // 21.
        LONG x = std::lround(o.x + (h.x + 0.5) * zoom_);
        LONG y = std::lround(o.y + (h.y + 0.5) * zoom_);
        rects.push_back({x - half, y - half, x + half + 1, y + half + 1});
    }
    if (selection) {
        // Only strips three pixels wide along the four edges, not the whole box, so moving a large
        // selection does not redraw the picture inside it.
        RECT box = toClient(*selection);
        rects.push_back({box.left - 1, box.top - 1, box.right + 1, box.top + 2});
        rects.push_back({box.left - 1, box.bottom - 2, box.right + 1, box.bottom + 1});
        rects.push_back({box.left - 1, box.top - 1, box.left + 2, box.bottom + 1});
        rects.push_back({box.right - 2, box.top - 1, box.right + 1, box.bottom + 1});
    }
    return rects;
}

void MarkView::showMarks(const std::vector<MarkRef>& marks, const std::vector<MarkPoint>& handles,
                         std::optional<Rect> selection) {
    std::vector<RECT> area;
    // Everything is measured against the old members before they are overwritten: the old places
    // have to be cleaned and the new ones drawn. Handles and selection are compared as one, so a
    // change in either redraws both sets.
    for (const Rect& r : changedMarkArea(marks_, marks)) area.push_back(toClient(r));
    if (handles != handles_ || selection != selection_) {
        for (const RECT& r : handleRects(handles_, selection_)) area.push_back(r);
        for (const RECT& r : handleRects(handles, selection)) area.push_back(r);
    }
    // Must come before the redraw, which paints mosaics only from the blocks kept here.
    keepMosaicBlocks(marks);
    marks_ = marks;
    handles_ = handles;
    selection_ = selection;
    // A stale buffer will be composed in full at the next paint from the members just set, so
    // drawing parts of it now would be wasted.
    if (!stale_) redraw(area, true);
}

// Only what changes between dimmed and plain is drawn again, with both frames
// and both size labels.
void MarkView::showCropArea(std::optional<Rect> area) {
    if (area == crop_) return;
    // Frame and label are both derived from crop_, so the old ones have to be taken before it is
    // replaced.
    const std::optional<RECT> before = crop_ ? std::optional<RECT>(cropOnClient()) : std::nullopt;
    const std::optional<RECT> labelBefore =
        crop_ ? std::optional<RECT>(cropLabelOnClient()) : std::nullopt;
    crop_ = area;
    if (stale_) return;
    SIZE client = clientSize();
    const RECT whole{0, 0, client.cx, client.cy};
    // When a crop appears or goes away, everything outside it changes brightness, so the whole
    // client is redrawn.
    if (!before || !crop_) {
        redraw({whole}, true);
        return;
    }
    const RECT after = cropOnClient();
    std::vector<RECT> changed;
    // The two differences together are what one crop covers and the other does not. Widening a
    // crop from 0..100 to 0..120 gives just the band 100..120; what stays inside or outside both
    // keeps its brightness.
    addOutside(*before, after, changed);
    addOutside(after, *before, changed);
    // The frame lines lie one and two pixels outside the crop, and each strip reaches two pixels
    // to either side of the edge, so it covers both lines.
    for (const RECT& frame : {*before, after})
        for (const RECT& edge : std::vector<RECT>{
                 {frame.left - 2, frame.top - 2, frame.right + 2, frame.top + 2},
                 {frame.left - 2, frame.bottom - 2, frame.right + 2, frame.bottom + 2},
                 {frame.left - 2, frame.top - 2, frame.left + 2, frame.bottom + 2},
                 {frame.right - 2, frame.top - 2, frame.right + 2, frame.bottom + 2}})
            changed.push_back(edge);
    changed.push_back(*labelBefore);
    changed.push_back(cropLabelOnClient());
    redraw(changed, true);
}

RECT MarkView::cropLabelOnClient() {
    // Needs crop_ to be set. Without a buffer there is no device context to pass on, and the empty
    // rectangle returned is dropped when redraw clips its list.
    if (!buffer_.dc) return {};
    return cropLabel_.bounds(buffer_.dc.get(), *crop_, cropOnClient(), clientSize(), dpi_);
}

RECT MarkView::cropOnClient() const {
    // Dereferences crop_ without a test: callers make sure that a crop is set.
    const POINT topLeft =
        clientPointOf({static_cast<float>(crop_->left), static_cast<float>(crop_->top)});
    const POINT bottomRight =
        clientPointOf({static_cast<float>(crop_->right), static_cast<float>(crop_->bottom)});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// The picture outside the crop at half its brightness, and a frame around it.
void MarkView::dimOutsideCrop(HDC dc, const std::vector<RECT>& area) {
    // Halves the pixels in place, so it relies on the picture having just been drawn again in
    // `area` and on rectangles that do not overlap; a pixel visited twice would end at a quarter.
    // The bands from addOutside do not overlap either.
    if (!crop_ || !buffer_.pixels) return;
    const RECT picture = pictureOnClient();
    const RECT inside = cropOnClient();
    const SIZE buffer = buffer_.size;
    std::vector<RECT> outside;
    addOutside(picture, inside, outside);
    for (const RECT& band : outside)
        for (const RECT& r : area) {
            RECT dim{};
            if (!::IntersectRect(&dim, &band, &r)) continue;
            // The pixels are written directly, where no GDI clipping applies, so the limits of the
            // buffer are kept by hand. The mask drops the low bit that each colour channel shifts
            // into the one below it: 0x0301FF becomes 0x0180FF by the shift and 0x01007F by the
            // mask, which is 3, 1, 255 halved to 1, 0, 127.
            const LONG right = std::min<LONG>(dim.right, buffer.cx);
            for (LONG y = std::max<LONG>(dim.top, 0); y < std::min<LONG>(dim.bottom, buffer.cy);
                 ++y)
                for (std::uint32_t* p =
                         buffer_.pixels + y * buffer.cx + std::max<LONG>(dim.left, 0);
                     p < buffer_.pixels + y * buffer.cx + right; ++p)
                    *p = (*p >> 1) & 0x7F7F7F;
        }
    // FrameRect draws a line one pixel wide just inside its rectangle, so growing by 1 and 2 puts
    // the white and the black line outside the crop, and no pixel of the crop itself is covered.
    RECT frame = grown(inside, 1);
    ::FrameRect(dc, &frame, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    frame = grown(inside, 2);
    ::FrameRect(dc, &frame, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    cropLabel_.draw(dc, *crop_, inside, clientSize(), dpi_);
}

// Blocks are computed once per mosaic mark; marks never change once made.
void MarkView::keepMosaicBlocks(const std::vector<MarkRef>& marks) {
    // Built anew on each call, so blocks of marks no longer listed fall away. Known blocks are
    // moved over, not copied, which leaves the old map's entries emptied until it is replaced at
    // the end. A new mosaic mark without a picture gets no entry, and painting passes over it.
    std::unordered_map<const Mark*, std::pair<MarkRef, std::vector<MosaicBlock>>> kept;
    const std::optional<PixelRows> capture = pictureRows();
    for (const MarkRef& mark : marks) {
        if (!mosaicArea(*mark)) continue;
        auto found = mosaics_.find(mark.get());
        if (found != mosaics_.end()) {
            kept.insert(std::move(*found));
        } else if (capture) {
            kept.emplace(mark.get(), std::pair{mark, mosaicBlocksOf(*mark, *capture)});
        }
    }
    mosaics_ = std::move(kept);
}

std::optional<PixelRows> MarkView::pictureRows() const {
    if (!picture_) return std::nullopt;
    return pixelRowsOf(*picture_);
}

POINT MarkView::clientPointOf(MarkPoint image) const {
    return clientPointOf(image, origin());
}

// The origin asks the window for its size: a loop over many points finds it once.
POINT MarkView::clientPointOf(MarkPoint image, POINT origin) const {
    return pointOf(::clientPointOf(image.x, image.y, viewPointOf(origin), zoom_));
}

// Straight into the buffer, each block on the screen pixels its image pixels
// cover, as the picture itself is scaled.
void MarkView::paintMosaics(const std::vector<RECT>& area) {
    if (mosaics_.empty() || !buffer_.pixels) return;
    const SIZE buffer = buffer_.size;
    std::vector<std::uint32_t> row;
    const POINT o = origin();
    // In the order of the marks, so where two mosaics overlap the later one is on top.
    for (const MarkRef& mark : marks_) {
        auto found = mosaics_.find(mark.get());
        if (found == mosaics_.end()) continue;
        const std::vector<MosaicBlock>& blocks = found->second.second;
        // Blocks come a row at a time: each row's screen pixels are made once
        // and copied onto each of its lines.
        for (std::size_t first = 0, end = 0; first < blocks.size(); first = end) {
            // Finds the run of blocks that share a top edge. This depends on the blocks being
            // ordered by row, and on the first and last of a run being its left and right ends.
            end = first;
            while (end < blocks.size() && blocks[end].area.top == blocks[first].area.top) ++end;
            const POINT rowTopLeft = clientPointOf({static_cast<float>(blocks[first].area.left),
                                                    static_cast<float>(blocks[first].area.top)},
                                                   o);
            const POINT rowBottomRight =
                clientPointOf({static_cast<float>(blocks[end - 1].area.right),
                               static_cast<float>(blocks[end - 1].area.bottom)},
                              o);
            const RECT onClient{rowTopLeft.x, rowTopLeft.y, rowBottomRight.x, rowBottomRight.y};
            // A strongly reduced view can leave a row no screen pixels in width. One without
            // height is dropped below, where it meets no rectangle.
            if (onClient.right <= onClient.left) continue;
            row.assign(static_cast<std::size_t>(onClient.right - onClient.left), 0);
            for (std::size_t i = first; i < end; ++i) {
                const MosaicBlock& block = blocks[i];
                // Each edge is converted from its own image coordinate instead of adding up
                // widths, so neighbours meet without gap or overlap. At zoom 1.3 the edge at image
                // x 8 gives the same rounded pixel as the end of one block and as the start of the
                // next.
                const LONG from = clientPointOf({static_cast<float>(block.area.left), 0}, o).x;
                const LONG to = clientPointOf({static_cast<float>(block.area.right), 0}, o).x;
                // Red sits in the third byte, green in the second and blue in the lowest: 18, 52,
                // 86 makes 0x123456.
                const std::uint32_t colour = (std::uint32_t{block.colour.red} << 16) |
                                             (std::uint32_t{block.colour.green} << 8) |
                                             block.colour.blue;
                std::fill(row.begin() + (from - onClient.left), row.begin() + (to - onClient.left),
                          colour);
            }
            for (const RECT& r : area) {
                RECT fill{};
                if (!::IntersectRect(&fill, &onClient, &r)) continue;
                // Direct writes again need their own limits. The width is tested after the
                // clamping, because a negative one would turn into a huge byte count in memcpy.
                fill.left = std::max<LONG>(fill.left, 0);
                fill.top = std::max<LONG>(fill.top, 0);
                fill.right = std::min<LONG>(fill.right, buffer.cx);
                fill.bottom = std::min<LONG>(fill.bottom, buffer.cy);
                if (fill.right <= fill.left) continue;
                for (LONG y = fill.top; y < fill.bottom; ++y)
                    std::memcpy(buffer_.pixels + y * buffer.cx + fill.left,
                                row.data() + (fill.left - onClient.left),
                                sizeof(std::uint32_t) * (fill.right - fill.left));
            }
        }
    }
}

// Done once, at the next paint: opening and resizing ask for it several times.
void MarkView::redrawAll() {
    // Set even when there is no window yet, so the first paint composes everything. The
    // invalidation asks for no erasing, since painting covers the whole client.
    stale_ = true;
    if (hwnd()) ::InvalidateRect(hwnd(), nullptr, FALSE);
}

// Straight from the picture's own rows, which StretchDIBits counts from the
// bottom.
void MarkView::drawPicture(HDC dc, const RECT& box) {
    if (!picture_) return;
    POINT o = origin();
    SIZE picture = pictureSize_;
    // The image pixels that the box touches, rounded outwards with one more at the right and
    // bottom. For a box from 10 to 20 with the origin at 0 and zoom 1.5 that is 6 up to 15.
    // Clamping to the picture makes the range empty for a box beside it. The result may reach past
    // the box, where the clip region set by redraw holds it back.
    int left = std::clamp(static_cast<int>(std::floor((box.left - o.x) / zoom_)), 0,
                          static_cast<int>(picture.cx));
    int top = std::clamp(static_cast<int>(std::floor((box.top - o.y) / zoom_)), 0,
                         static_cast<int>(picture.cy));
    int right = std::clamp(static_cast<int>(std::ceil((box.right - o.x) / zoom_)) + 1, 0,
                           static_cast<int>(picture.cx));
    int bottom = std::clamp(static_cast<int>(std::ceil((box.bottom - o.y) / zoom_)) + 1, 0,
                            static_cast<int>(picture.cy));
    if (right <= left || bottom <= top) return;
    const BITMAPINFO header = bitmapInfo24(*picture_);
    // Rows are stored bottom up: in a picture 100 high, a part ending at row 30 from the top
    // starts 70 rows from the bottom.
    const int fromBottom = static_cast<int>(picture.cy) - bottom;
    if (zoom_ == 1.0) {
        ::StretchDIBits(dc, o.x + left, o.y + top, right - left, bottom - top, left, fromBottom,
                        right - left, bottom - top, picture_->bottomRow, &header, DIB_RGB_COLORS,
                        SRCCOPY);
        return;
    }
    // Enlarged, each image pixel is a sharp square; reduced, it is averaged.
    ::SetStretchBltMode(dc, zoom_ > 1.0 ? COLORONCOLOR : HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    // Both corners are rounded from image coordinates, and the size is their difference, so an
    // image pixel lands on the same screen pixels whichever box it is drawn for. Parts drawn at
    // different times therefore join up.
    LONG x0 = o.x + std::lround(left * zoom_), y0 = o.y + std::lround(top * zoom_);
    LONG x1 = o.x + std::lround(right * zoom_), y1 = o.y + std::lround(bottom * zoom_);
    ::StretchDIBits(dc, x0, y0, x1 - x0, y1 - y0, left, fromBottom, right - left, bottom - top,
                    picture_->bottomRow, &header, DIB_RGB_COLORS, SRCCOPY);
}

void MarkView::drawHandles(HDC dc) {
    // DrawFocusRect inverts what is there, so a second call would erase the line. That works here
    // because redraw has just composed the clipped area afresh, and the clip keeps the parts of
    // the line outside it from being toggled.
    if (selection_) {
        RECT box = toClient(*selection_);
        ::DrawFocusRect(dc, &box);
    }
    int half = scaleToDpi(kHandleSize, dpi_) / 2;
    POINT o = origin();
    unique_select_object pen(dc, ::GetStockObject(BLACK_PEN));
    unique_select_object brush(dc, ::GetStockObject(WHITE_BRUSH));
    for (MarkPoint h : handles_) {
        LONG x = std::lround(o.x + (h.x + 0.5) * zoom_);
        LONG y = std::lround(o.y + (h.y + 0.5) * zoom_);
        ::Rectangle(dc, x - half, y - half, x + half + 1, y + half + 1);
    }
}

// Composes the requested rectangles in the buffer, bottom to top: background and picture, drawn
// marks, mosaics, crop dimming with its frame, then handles. With `show` the result also goes to
// the window. Rectangles may overlap or reach outside the client; they are clipped and merged
// first.
void MarkView::redraw(const std::vector<RECT>& requested, bool show) {
    if (!buffer_.dc || requested.empty()) return;
    SIZE client = clientSize();
    RECT bounds{0, 0, client.cx, client.cy};
    std::vector<RECT> area;
    RECT box{};
    for (const RECT& r : requested) {
        RECT clipped{};
        if (!::IntersectRect(&clipped, &r, &bounds)) continue;
        area.push_back(clipped);
        ::UnionRect(&box, &box, &clipped);
    }
    if (area.empty()) return;
    unique_hrgn region = regionOf(area);
    // Overlapping rectangles are painted and shown once.
    if (region) area = rectsOf(region.get());
    unique_hrgn below = regionBelowMosaics(region.get());
    HDC dc = buffer_.dc.get();
    if (HRGN clip = below ? below.get() : region.get()) ::SelectClipRgn(dc, clip);
    // The bounding box of what is left to draw beneath the mosaics. It becomes empty when they
    // cover the whole request, and the GDI+ step is then left out altogether.
    RECT belowBox = box;
    if (below && ::GetRgnBox(below.get(), &belowBox) == NULLREGION) belowBox = {};
    // A rectangle at a time: the picture's rows are converted where they show.
    for (const RECT& r : below ? rectsOf(below.get()) : area) {
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_APPWORKSPACE));
        drawPicture(dc, r);
    }
    ::GdiFlush();
    // GDI may hold drawing back in a batch, so it has been flushed before GDI+ and the direct
    // pixel writes touch the same memory.
    if (!marks_.empty() && gdiplusStarted() && !::IsRectEmpty(&belowBox)) {
        // Wraps the buffer's own pixels without copying them. Width and stride come from the
        // client size, so the buffer must have that size, which layOut sees to.
        Gdiplus::Bitmap surface(client.cx, client.cy, client.cx * 4, PixelFormat32bppRGB,
                                reinterpret_cast<BYTE*>(buffer_.pixels));
        Gdiplus::Graphics graphics(&surface);
        RECT picture = pictureOnClient();
        RECT visible{};
        ::IntersectRect(&visible, &picture, &belowBox);
        // Marks stay within the picture: parts that reach past its edge are not drawn on the
        // background around it. The region clip below narrows this further to the requested area
        // outside mosaics.
        graphics.SetClip(Gdiplus::Rect(visible.left, visible.top, visible.right - visible.left,
                                       visible.bottom - visible.top));
        if (HRGN clip = below ? below.get() : region.get()) {
            Gdiplus::Region clipRegion(clip);
            graphics.IntersectClip(&clipRegion);
        }
        // With the origin at 0 and zoom 2, image pixel 0 maps to 0.5 * 2 - 0.5 = 0.5, midway
        // between screen pixels 0 and 1, which it covers. At zoom 1 the shift is zero.
        POINT o = origin();
        // Image pixel centres land on the centres of the screen pixels they cover.
        Gdiplus::Matrix transform(static_cast<float>(zoom_), 0, 0, static_cast<float>(zoom_),
                                  static_cast<float>(o.x + 0.5 * zoom_ - 0.5),
                                  static_cast<float>(o.y + 0.5 * zoom_ - 0.5));
        graphics.SetTransform(&transform);
        drawMarks(graphics, marks_, toImage(belowBox));
    }
    // Back from the region beneath the mosaics to the whole request, since the crop frame, its
    // label and the handles may lie over a mosaic.
    if (region) ::SelectClipRgn(dc, region.get());
    paintMosaics(area);
    dimOutsideCrop(dc, area);
    drawHandles(dc);
    ::SelectClipRgn(dc, nullptr);
    ::GdiFlush();
    if (!show) return;

    // Copied straight to the window without waiting for WM_PAINT, so marks and crop follow the
    // pointer during a drag.
    unique_hdc_window window(hwnd());
    if (!window) return;
    for (const RECT& r : area)
        ::BitBlt(window.get(), r.left, r.top, r.right - r.left, r.bottom - r.top, dc, r.left, r.top,
                 SRCCOPY);
}

// Mosaics are painted over whatever lies beneath them, so nothing beneath is
// drawn inside them: `region` less every mosaic's area on the client. None
// when there is no mosaic or the region cannot be made.
unique_hrgn MarkView::regionBelowMosaics(HRGN region) const {
    // An empty result also stands for failure. redraw then draws everything under the mosaics as
    // well, which costs time but gives the same picture, as they are painted over it afterwards.
    if (!region || mosaics_.empty()) return {};
    unique_hrgn below(::CreateRectRgn(0, 0, 0, 0));
    if (!below || ::CombineRgn(below.get(), region, nullptr, RGN_COPY) == ERROR) return {};
    const Rect picture{0, 0, static_cast<int>(pictureSize_.cx), static_cast<int>(pictureSize_.cy)};
    for (const MarkRef& mark : marks_) {
        const std::optional<Rect> mosaic = mosaicArea(*mark);
        if (!mosaic) continue;
        // Cut to the picture, because beyond its edge no mosaic is painted and the background must
        // still be filled in.
        const Rect covered = intersect(*mosaic, picture);
        if (covered.empty()) continue;
        const POINT topLeft =
            clientPointOf({static_cast<float>(covered.left), static_cast<float>(covered.top)});
        const POINT bottomRight =
            clientPointOf({static_cast<float>(covered.right), static_cast<float>(covered.bottom)});
        unique_hrgn piece(::CreateRectRgn(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y));
        if (!piece || ::CombineRgn(below.get(), below.get(), piece.get(), RGN_DIFF) == ERROR)
            return {};
    }
    return below;
}

void MarkView::redrawIfStale() {
    if (!stale_) return;
    // Composed without showing: both callers copy the buffer to their own device context right
    // after.
    stale_ = false;
    SIZE client = clientSize();
    redraw({RECT{0, 0, client.cx, client.cy}}, false);
}

void MarkView::onPaint() {
    redrawIfStale();
    unique_paint paint(hwnd());
    const RECT& area = paint.area();
    if (buffer_.dc)
        ::BitBlt(paint.dc(), area.left, area.top, area.right - area.left, area.bottom - area.top,
                 buffer_.dc.get(), area.left, area.top, SRCCOPY);
    else
        ::FillRect(paint.dc(), &area, ::GetSysColorBrush(COLOR_APPWORKSPACE));
}

// The buffer as the screen shows it, for a control laid over the view.
void MarkView::onPrintClient(HDC dc) {
    redrawIfStale();
    if (buffer_.dc)
        ::BitBlt(dc, 0, 0, buffer_.size.cx, buffer_.size.cy, buffer_.dc.get(), 0, 0, SRCCOPY);
}

// The handlers take the image pixel under the pointer.
POINT MarkView::handlerPoint(POINT client) const {
    // The point already holds whole pixel numbers as floats, so the conversion only changes the
    // type.
    MarkPoint point = imagePoint(client);
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

void MarkView::onWheel(WPARAM wParam, LPARAM lParam, bool horizontal) {
    int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    int keys = GET_KEYSTATE_WPARAM(wParam);
    if (!horizontal && (keys & MK_CONTROL)) {
        // Wheel messages carry the pointer in screen coordinates, unlike the button and move
        // messages, so it is converted before serving as the fixed point of the zoom.
        POINT pointer{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(hwnd(), &pointer);
        double target = nextZoomStep(zoom_, delta > 0);
        if (target != zoom_) setZoomAround(target, pointer);
        return;
    }
    // One notch is a delta of 120: at 96 dpi that is -120 * 3 * 20 / 120 = -60, so turning the
    // wheel forward moves the view up by 60 pixels. Multiplying before dividing lets the smaller
    // deltas of fine wheels count, 30 giving 15 pixels.
    int pixels = -delta * kWheelLines * scaleToDpi(kLinePixels, dpi_) / WHEEL_DELTA;
    // For a horizontal wheel a positive delta means to the right, which is the direction in which
    // the scroll position grows.
    if (horizontal) pixels = -pixels;
    if (horizontal || (keys & MK_SHIFT))
        scrollTo({scroll_.x + pixels, scroll_.y});
    else
        scrollTo({scroll_.x, scroll_.y + pixels});
}

void MarkView::onScroll(int bar, WPARAM wParam) {
    // Read from the bar because the message itself carries only 16 bits of the thumb position, too
    // few for a large zoomed picture. The position is not limited here: scrollTo has it clamped.
    SCROLLINFO info{sizeof(info), SIF_ALL};
    ::GetScrollInfo(hwnd(), bar, &info);
    int position = info.nPos;
    int line = scaleToDpi(kLinePixels, dpi_);
    switch (LOWORD(wParam)) {
        case SB_LINEUP:
            position -= line;
            break;
        case SB_LINEDOWN:
            position += line;
            break;
        case SB_PAGEUP:
            position -= static_cast<int>(info.nPage);
            break;
        case SB_PAGEDOWN:
            position += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            position = info.nTrackPos;
            break;
        // Other codes, such as the end of scrolling, change nothing.
        default:
            return;
    }
    if (bar == SB_HORZ)
        scrollTo({position, scroll_.y});
    else
        scrollTo({scroll_.x, position});
}

// Being noexcept, it ends the program if an exception leaves a handler, rather than letting it
// pass through the system's window code.
LRESULT MarkView::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const auto imagePixel = [this](POINT client) { return handlerPoint(client); };
    switch (message) {
        // Reports the background as erased, since onPaint fills the whole update area itself;
        // erasing first would flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            onPaint();
            // Recorded once, after the first paint that had a picture to show; paints of the empty
            // view before it do not count.
            if (!shownOnScreen_ && picture_) {
                shownOnScreen_ = true;
                timestampOnScreen("editor-shown");
            }
            return 0;
        case WM_PRINTCLIENT:
            onPrintClient(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_SIZE:
            onSize();
            return 0;
        // A double click takes the focus as a single one does, then shares the path of moves and
        // releases; the message is passed along so that the two can be told apart.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            ::SetFocus(hwnd());
            [[fallthrough]];
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            if (message == WM_LBUTTONUP) timestamp("release");
            pointer_.onButtonOrMove(hwnd(), form_, message, wParam, lParam, imagePixel);
            return 0;
        // Leaves through the default handling as well, after the pointer's own state has been told
        // that the drag may be over.
        case WM_CANCELMODE:
        case WM_CAPTURECHANGED:
            pointer_.onCaptureChange(hwnd(), form_, message, lParam, imagePixel);
            break;
        case WM_MOUSEWHEEL:
            onWheel(wParam, lParam, false);
            return 0;
        case WM_MOUSEHWHEEL:
            onWheel(wParam, lParam, true);
            return 0;
        case WM_HSCROLL:
            onScroll(SB_HORZ, wParam);
            return 0;
        case WM_VSCROLL:
            onScroll(SB_VERT, wParam);
            return 0;
    }
    return defaultProc(message, wParam, lParam);
}

}  // namespace win32
