#pragma once

// The operations the program's handlers call. Everything runs on the GUI thread.

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/image_bytes.h"
#include "image/picture_size_rule.h"
#include "image/rect.h"
#include "marks/marks.h"
#include "platform/forms.h"
#include "platform/print_screen_snipping.h"

// One open window instance; instances of a form that opens many times at once
// (editors, pins) are told apart by it. The empty id names no window.
struct WindowId {
    unsigned value = 0;
    explicit operator bool() const { return value != 0; }
    friend auto operator<=>(const WindowId&, const WindowId&) = default;
};

// Operations that name a form or a control act on the instance whose event is
// being handled when it is of that form, otherwise on the form's most recently
// opened instance.

// Lifecycle
void setExitHandler(Handler routine);
// The instance opened, or the one brought to the front; returns with the
// window open (no window here is modal).
WindowId loadWindow(const WindowForm& window);
// The same, with `receive` run first as a handler of that instance, before its
// created handler: how an opener gives the window what it opens on.
WindowId loadWindow(const WindowForm& window, const std::function<void()>& receive);
void destroyWindow(const WindowForm& window);  // queued; carried out by the loop
void destroyWindow(WindowId window);           // queued too
// The window whose handler runs now (its own events, its controls', menus and
// keys); empty outside every handler.
WindowId eventWindow();
// Where the pointer was on the screen when the message being handled was
// made: unlike a control's own point, it does not move with a window dragged.
ScreenPoint eventPointerOnScreen();
// Where the pointer is on the screen now.
ScreenPoint pointerOnScreen();
// The system's short beep for a request that cannot be met.
void beep();
// Once the window's keepsSession says false again, Windows stops naming it as
// what keeps the session from ending. Called whenever that may have changed.
void sessionConditionChanged(const WindowForm& window);
void runMessageLoop();
[[noreturn]] void endProgram(int code);

// Windows and controls
Size windowOuterSize(const WindowForm& window);
// The window's outer bounds on the screen.
Bounds windowBounds(const WindowForm& window);
void setWindowBackground(const WindowForm& window, Rgb color);
// 100 is opaque; a capture still shows it when its form keeps it in captures.
void setOpacityPercent(const WindowForm& window, int percent);
// Puts an always-on-top window below the topmost ones, or back among them.
void setAlwaysOnTop(WindowId window, bool onTop);
void setBounds(const WindowForm& window, int left, int top, int width, int height);
void setBounds(const ControlForm& control, int left, int top, int width, int height);
void popupMenu(const WindowForm& window, const MenuForm& menu, int x, int y);

// Displays
// The primary display's size in pixels.
int screenWidth();
int screenHeight();
// The displays' areas in screen pixels, the primary first.
std::vector<Rect> displayAreas();
// The area of the display the window lies most on; the primary's for none.
Rect displayAreaOf(WindowId window);
// The work area (without the taskbar) of the display at a point, or the nearest one.
Rect workAreaAt(ScreenPoint point);

// Pictures: the picture box and the zoomed picture
// False when a zoomed picture could not get the memory for `image`, and then
// shows none.
bool setPicture(const ControlForm& box, const ImageBytes& image);
// The picture a zoomed picture shows, as a 24-bit BMP; empty with none, or
// when the memory cannot be had.
ImageBytes shownPicture(const ControlForm& zoomedPicture);
// A text shown in grey, centred, in the label's font, while the box has no
// picture; empty shows none.
void setPictureHint(const ControlForm& box, std::wstring_view text);

// Canvas
void setBrushStyle(const ControlForm& canvas, BrushStyle style);
void clearCanvas(const ControlForm& canvas, int left, int top, int width, int height);
void drawEllipse(const ControlForm& canvas, int left, int top, int right, int bottom);
void drawLine(const ControlForm& canvas, int x1, int y1, int x2, int y2);
void drawRectangle(const ControlForm& canvas, int left, int top, int right, int bottom);

// Mark view: a picture at a zoom with scroll bars, the marks drawn over it.
// Its pointer events give image pixels, not client ones.
// `opening`: the zoom a picture opens at (platform/opening_zoom.h): the whole
// picture, 100 % at most, or a tall one by its width from its top.
enum class ViewZoom { actualSize, fit, fitIfLarger, zoomIn, zoomOut, opening };
// The view shows `image` itself, not a copy: it stays unchanged, and alive,
// while the view shows it.
void setViewPicture(const ControlForm& view, const ImageBytes& image);
// The same at the zoom that fits the view, 100 % at most.
void setViewPictureFitted(const ControlForm& view, const ImageBytes& image);
// Redraws only what differs from the marks and handles it showed before.
void showMarks(const ControlForm& view, const std::vector<MarkRef>& marks,
               const std::vector<MarkPoint>& handles, std::optional<Rect> selection);
// A crop being set: the picture outside `area` is dimmed and the area framed;
// none shows the whole picture plainly.
void showCropArea(const ControlForm& view, std::optional<Rect> area);
// zoomIn and zoomOut keep the point under the pointer, or the view's centre.
void zoomView(const ControlForm& view, ViewZoom how);
int viewZoomPercent(const ControlForm& view);
// False when the view could not get the memory to draw in at its size.
bool viewCanDraw(const ControlForm& view);
// Sizes `window` to show its view's picture at 100 % beside its other
// controls, within the work area of the display `anchor` is on (the window's
// own when `anchor` is not open), and centres it there.
void fitWindowToPicture(const WindowForm& window, const ControlForm& view, WindowId anchor);

// Toolbar
void setToolChecked(const ControlForm& toolbar, const ToolButtonForm& button, bool checked);
void setToolEnabled(const ControlForm& toolbar, const ToolButtonForm& button, bool enabled);
void setToolText(const ControlForm& toolbar, const ToolButtonForm& button, std::wstring_view text);

// Text box
// Shows `text` ('\n' or CR LF between lines) in the box, all of it selected.
void showTextSelected(const ControlForm& box, std::wstring_view text);
// The box's text as it is now, '\n' between lines; empty for no box.
std::wstring boxText(const ControlForm& box);

// Drawing
// False when the system's drawing library cannot start; it starts once.
bool drawingAvailable();
// The image with every mark drawn into it in order, anti-aliased and clipped:
// a 24-bit BMP of the image's size. Empty when that fails.
ImageBytes flattenMarks(const ImageBytes& image, const std::vector<MarkRef>& marks);
// Brings `flattened`, the image flattened with `before`, to the image
// flattened with `after`, drawing only where the two differ. False when that
// fails, and `flattened` is then to be made anew.
bool reflattenMarks(ImageBytes& flattened, const ImageBytes& image,
                    const std::vector<MarkRef>& before, const std::vector<MarkRef>& after);

// Questions
// A message box owned by `window` with two buttons; true for the first.
bool askQuestion(const WindowForm& window, std::wstring_view question, std::wstring_view first,
                 std::wstring_view second);
void showMessage(const WindowForm& window, std::wstring_view text);
// The same owned by an open instance; by none for the empty id.
void showMessage(WindowId owner, std::wstring_view text);

// Colour dialog
// The system's colour dialog; nothing when it is cancelled.
std::optional<Rgb> chooseColor(const WindowForm& owner, Rgb initial);

// Hotkeys
// For each of the window's hotkeys, in form order, whether the window holds it.
std::vector<bool> heldHotkeys(const WindowForm& window);
// Whether the user's Windows setting gives PrintScreen to the system's own
// screen snipping, and on which Windows. Only read, never changed.
PrintScreenSnipping printScreenOpensSystemSnipping();

// Text entry
// Shows the entry with `text` in it, the caret at its end, and gives it the
// keyboard, over a mark view: the text's corner on image point `origin`, its em
// `imagePixelHeight` image pixels at the view's zoom. An entry already open is
// moved and restyled, keeping its text.
void openTextEntryOverView(const ControlForm& entry, const ControlForm& view, MarkPoint origin,
                           int imagePixelHeight, Rgb color, std::wstring_view text);
bool textEntryIsOpen(const ControlForm& entry);
// Close an open entry as its keys would, running its handler; nothing when closed.
void commitTextEntry(const ControlForm& entry);
void cancelTextEntry(const ControlForm& entry);
// The size the text takes when drawn as a text mark at `pixelHeight`.
Size measureText(std::wstring_view text, int pixelHeight);

// Capture
// A copy of `area` of the primary display, this program's layered windows left
// out. An empty area yields an empty image; so does a capture that fails, after
// a message saying why.
ImageBytes captureScreenRegion(const Rect& area);
// Lays a window that is not yet shown over the screen at the constant alpha
// `level` (0 to 255; outside, 255). Where the system blends windows (Windows)
// it becomes layered and is left out of captures. Where it cannot be known to
// (Wine, whose X server may or may not compose), it stays opaque and `canvas`
// shows its drawing blended over a copy of the screen taken now, without this
// program's windows on their way out; while it is open, captures read that
// copy: what the user sees beneath it.
void layOverScreen(const WindowForm& window, const ControlForm& canvas, int level);

// Long capture
// A page's top-level window, of another program, followed through a session.
struct PageWindow {
    std::uintptr_t value = 0;
    explicit operator bool() const { return value != 0; }
};
// The region's pixels as they are on the screen now, top-down, one 32-bit word
// a pixel (long_capture/frame.h's layout); empty when the screen cannot be
// read. Nothing is kept out: the session's own windows lie outside the region.
std::vector<std::uint32_t> readRegionPixels(const Rect& region);
// A thin frame just outside `region`, above every window; the pointer's
// clicks and wheel go through it to what is beneath. An empty region hides it.
void showRegionFrame(const Rect& region);
// Keeps that frame, and the session's `bar`, above the page when the page
// comes to the front.
void keepSessionAbovePage(const WindowForm& bar);
// Runs `tick` as a handler of the window every `intervalMs` until stopTicking
// or until the window closes.
void startTicking(const WindowForm& window, int intervalMs, Handler tick);
void stopTicking(const WindowForm& window);
// Milliseconds of a clock that only goes forward.
std::int64_t steadyMilliseconds();
// The top-level window under a screen point, none when it is this program's.
PageWindow pageWindowAt(ScreenPoint point);
bool pageWindowIsOpen(PageWindow page);
// Brings the page's window to the front with the keyboard, so that the wheel
// reaches it whatever the user's setting for inactive windows.
bool activatePageWindow(PageWindow page);
// One wheel notch towards the user (the page moves up, what is below comes
// into view) with the pointer moved to `point`, as the user's wheel would.
bool sendWheelNotch(ScreenPoint point);

// Clipboard
// Puts the image on the clipboard, opened by `window`, which also owns the
// message shown when that fails. An empty image leaves the clipboard as it was.
bool copyImage(const WindowForm& window, const ImageBytes& image);
// Puts the text on the clipboard (CF_UNICODETEXT), as copyImage does.
bool copyText(const WindowForm& window, std::wstring_view text);
// Whether the clipboard offers a picture: "PNG", CF_DIBV5, CF_DIB or copied files.
bool clipboardHoldsPicture();
struct PastedPicture {
    ImageBytes image;
    // With no image, the size of the first picture the size rule refused.
    std::optional<PictureSize> refusedSize;
};
// The clipboard's picture as a 24-bit BMP, from the first of these it holds
// that reads and whose size the picture size rule allows: "PNG", CF_DIBV5 (its
// alpha composed over white), CF_DIB, then the first copied file that opens as
// a picture. No image when none does, or when another program keeps the
// clipboard open.
PastedPicture pastedImage();

// Text recognition
// Why nothing could be read: the system has no recognizer (before Windows 10,
// and under Wine), or none of its languages has its recognition part.
enum class RecognitionLack { none, noRecognizer, noLanguage };
struct RecognizedText {
    // One a line found, in the picture's order, its words joined as typed.
    std::vector<std::wstring> lines;
    RecognitionLack lack = RecognitionLack::none;
    // The recognizer was there and failed.
    bool failed = false;
};
// Starts reading the text of `image` (a 24-bit BMP) for the open `window` and
// returns at once; `done` runs later as a handler of that window, and never
// once it is destroyed. The pointer over it is the busy one meanwhile. False,
// and no `done`, when the window is not open.
bool recognizeTextFor(WindowId window, const ImageBytes& image,
                      std::function<void(RecognizedText)> done);
// Whether a recognition started for `window` is under way.
bool recognizingFor(WindowId window);

// File dialog
bool showFileDialog(const ControlForm& dialog);
std::wstring dialogFileName(const ControlForm& dialog);

// Files
// Writes the image as it is (a BMP file), except that a name ending in ".png"
// (any case) gets the image's pixels as a PNG file; a failure is told to the user.
bool saveImage(std::wstring_view name, const ImageBytes& image);
// The first frame of the picture file `name` (BMP, PNG, JPEG, GIF, TIFF; a
// JPEG or TIFF turned upright by its orientation, alpha composed over white)
// as a 24-bit BMP. When it cannot be read, a message box owned by `window` gives
// its name and the reason, and the result is empty.
ImageBytes openImageFile(const WindowForm& window, std::wstring_view name);
