#pragma once

// Windows and controls are declared once as constant data; the runtime builds a
// fresh instance from the form at every loadWindow.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "image/rgb.h"

// The modifier keys held with a pointer event or a key command, as bits.
inline constexpr int kCtrlKey = 1;
inline constexpr int kShiftKey = 2;
inline constexpr int kAltKey = 4;

using Handler = void (*)();
// Text as typed, its line breaks as '\n'.
using TextHandler = void (*)(std::wstring_view text);
// A file's full path.
using FileHandler = void (*)(std::wstring_view path);
// x and y are the pointer's client position; keys: the modifiers held.
using PointerHandler = void (*)(int x, int y, int keys);
// `steps` wheel notches at client point x, y: positive away from the user.
using WheelHandler = void (*)(int x, int y, int keys, int steps);
using Condition = bool (*)();

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

inline constexpr Rgb kBlack{};
// A background left empty is the system's button-face colour.
inline constexpr std::optional<Rgb> kButtonFace{};

enum class BrushStyle { hollow = 0, solid = 1 };
enum class DrawMode { copyPen, notXorPen };

struct MenuItemForm {
    std::wstring_view text;  // empty with separator set
    Handler onSelected = nullptr;
    bool separator = false;
    // When set, asked each time the menu opens: greyed while it is false.
    Condition enabledWhen = nullptr;
    // When set, the item opens these items instead of running a handler.
    const struct MenuForm* submenu = nullptr;
};

struct MenuForm {
    std::wstring_view text;
    std::span<const MenuItemForm> items;
    // Not in the menu bar; shown only as a popup.
    bool hidden = false;
};

// textBox: a multi-line box of text to read, select, edit and copy.
// zoomedPicture: a picture stretched over the whole control, in sharp squares
// when enlarged and smoothly when reduced; the pointer is held by the control
// from a left press to its release.
enum class ControlKind {
    label,
    pictureBox,
    fileDialog,
    canvas,
    markView,
    toolbar,
    textEntry,
    zoomedPicture,
    textBox
};

// Where the window puts a control whenever its size changes: along the top at
// its form height, or over what is left. `none` keeps the form's bounds.
enum class Dock { none, top, fill };

// The pictures a toolbar button shows, drawn at the window's DPI. The editor's
// tools come first, one each, named and ordered as their rows (EDITOR_TOOLS
// in editor/editor_tools.h checks it); the other buttons' from `swatch` on.
enum class ToolIcon {
    none,  // the button shows its text
    select,
    crop,
    rectangle,
    ellipse,
    line,
    arrow,
    pen,
    highlighter,
    text,
    step,
    mosaic,
    swatch,  // filled with the button's colour
    moreColors,
    widthThin,
    widthMedium,
    widthThick,
    undo,
    redo,
    zoomOut,
    zoomIn,
};

struct ToolButtonForm {
    ToolIcon icon = ToolIcon::none;
    std::wstring_view text;     // shown when there is no icon
    std::wstring_view tooltip;  // names the key too
    // Pressed in the window (see KeyCommandForm): runs onPressed like a click.
    wchar_t key = 0;
    int keys = 0;
    Handler onPressed = nullptr;
    bool whileTyping = false;  // see KeyCommandForm
    Rgb swatch{};
    bool gapBefore = false;
    // Shows text set at run time instead of being a button (the zoom).
    bool isLabel = false;
    // A label's width in designed pixels; 0 for the zoom's.
    int labelWidth = 0;
};

struct ToolbarSettings {
    std::span<const ToolButtonForm> buttons;
};

struct LabelSettings {
    std::wstring_view text;
    Rgb textColor = kBlack;
    std::optional<Rgb> background = kButtonFace;
};

struct PictureBoxSettings {
    bool sunkenEdge = true;
    std::optional<Rgb> background = kButtonFace;
};

struct FileDialogSettings {
    std::wstring_view filter;  // "description|pattern", as a form would give it
    std::wstring_view defaultExtension;
    bool overwritePrompt = false;
    bool pathMustExist = false;
    bool hideReadOnly = false;
    // Chooses an existing file to open rather than a name to save under.
    bool openFile = false;
};

struct CanvasSettings {
    Rgb background = kBlack;
    Rgb penColor = kBlack;
    Rgb brushColor = kBlack;
    BrushStyle brushStyle = BrushStyle::solid;
    DrawMode drawMode = DrawMode::copyPen;
    // Only off: nothing drawn is remembered, and a repaint shows the background.
    bool autoRedraw = false;
};

// A box for typing text over a picture, hidden until opened; every input
// method works in it. Ctrl+Enter, or another control of the window taking the
// focus, commits; Esc or Ctrl+Z cancels. Enter starts a new line. While an
// input method composes, its keys (Enter, Esc, Space, digits) are its own.
struct TextEntrySettings {
    TextHandler onCommitted = nullptr;
    Handler onCancelled = nullptr;
};

struct ControlForm {
    ControlKind kind = ControlKind::label;
    std::wstring_view name;
    Bounds bounds;
    LabelSettings label{};
    PictureBoxSettings pictureBox{};
    FileDialogSettings fileDialog{};
    CanvasSettings canvas{};
    TextEntrySettings textEntry{};
    PointerHandler onPointerMove = nullptr;
    PointerHandler onLeftPress = nullptr;
    PointerHandler onLeftRelease = nullptr;
    PointerHandler onRightPress = nullptr;
    PointerHandler onMiddlePress = nullptr;
    PointerHandler onDoubleClick = nullptr;
    // Turned over the control, whichever window has the keyboard.
    WheelHandler onWheel = nullptr;
    // A mark view: its zoom, scroll position or size changed.
    Handler onViewChanged = nullptr;
    ToolbarSettings toolbar{};
    Dock dock = Dock::none;
    // Opened at the pointer by a right click on the control.
    const MenuForm* contextMenu = nullptr;
};

// A key pressed in a window: `key` is an upper-case letter, a digit or one of
// the keys named below, `keys` the modifiers held with it, exactly.
struct KeyCommandForm {
    wchar_t key = 0;
    int keys = 0;
    Handler onPressed = nullptr;
    // Also taken from a text entry being typed in (a key that types nothing
    // there); the handler decides what becomes of the text.
    bool whileTyping = false;
};

inline constexpr wchar_t kKeyEnter = 0x0D;
inline constexpr wchar_t kKeyDelete = 0x2E;
inline constexpr wchar_t kKeyLeft = 0x25;
inline constexpr wchar_t kKeyUp = 0x26;
inline constexpr wchar_t kKeyRight = 0x27;
inline constexpr wchar_t kKeyDown = 0x28;
inline constexpr wchar_t kKeyEquals = 0xBB;  // the "=" and "+" key of the main block
inline constexpr wchar_t kKeyMinus = 0xBD;
inline constexpr wchar_t kKeyPadPlus = 0x6B;
inline constexpr wchar_t kKeyPadMinus = 0x6D;

enum class FrameStyle { resizable, none };

enum class HotkeyKey { printScreen, letterA, letterT };

// A key that runs its handler while the window exists, even when another
// program is active. One the system or another program holds is left out, and
// heldHotkeys tells which.
struct HotkeyForm {
    HotkeyKey key = HotkeyKey::printScreen;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    Handler onPressed = nullptr;
    // Shown to the user when another program holds the key: which one often does.
    std::wstring_view usualHolder{};
    // What the key does, for the empty picture box's hint; empty for a key
    // that starts a capture. Another window of the program may hold the same
    // key: it counts as had, and passes to this window when that one closes.
    std::wstring_view does{};
};

struct WindowForm {
    std::wstring_view title;
    Bounds designedBounds;
    FrameStyle frame = FrameStyle::resizable;
    bool minimizeBox = true;
    bool maximizeBox = true;
    bool escCloses = false;
    // The arrow keys move the pointer by one pixel, by ten with Shift.
    bool arrowKeysMovePointer = false;
    // Each loadWindow opens another instance (editors, pins); otherwise it
    // brings the open one to the front.
    bool manyInstances = false;
    // Above every window that is not, until setAlwaysOnTop says otherwise.
    bool alwaysOnTop = false;
    // Appears without taking the keyboard from the window in front.
    bool showWithoutActivation = false;
    // The wheel turned over it reaches its controls while another program has
    // the keyboard, which Windows would give the wheel instead.
    bool wheelWithoutFocus = false;
    bool taskbarButton = true;
    // A screen capture shows it as it is, translucent or not; other
    // translucent windows of the program (the overlay) are left out.
    bool keptInCaptures = false;
    int iconResource = 0;  // 0: none of its own
    std::optional<Rgb> background = kButtonFace;
    // In form order, which is also the stacking order, the first on top.
    std::span<const ControlForm* const> controls;
    std::span<const MenuForm* const> menus;
    std::span<const HotkeyForm> hotkeys;
    std::span<const KeyCommandForm> keyCommands;
    Handler onCreated = nullptr;
    Handler onSizeChanged = nullptr;
    Handler onActivated = nullptr;
    Handler onWillBeDestroyed = nullptr;
    // Asked when the close box or Esc would close it: false keeps it open.
    Condition mayClose = nullptr;
    // Asked when Windows would end the session (log-off, restart, shut-down):
    // true keeps it from ending, brings the window to the front and has
    // Windows show `sessionKeptBecause` for it (see sessionConditionChanged).
    Condition keepsSession = nullptr;
    std::wstring_view sessionKeptBecause;
    // A file dropped on the window (by drag and drop); the first when several are.
    FileHandler onFileDropped = nullptr;
};
