/*
 * Defines the main window as constant tables of controls, menus, hotkeys and key commands, with
 * the handlers they name. The handlers share currentPicture: captures, long captures, edits,
 * pastes and opened files put their result there through showInMainWindow, while saving, copying,
 * pinning, editing and text extraction read it. Work done in another window gets showInMainWindow
 * as a callback, directly or through editHere, so the picture comes back the same way.
 */
#include "main_window/main_window.h"

#include <array>

#include "editor/editor_window.h"
#include "long_capture_session/session_bar.h"
#include "main_window/hotkey_hint.h"
#include "overlay/overlay_window.h"
#include "pin/pin_window.h"
#include "platform/operations.h"
#include "resources/resource_ids.h"
#include "save_dialog/save_dialog.h"
#include "text_window/text_window.h"
#include "texts/program_texts.h"
#include "texts/title.h"

namespace {

// "官方网址:" followed at once by the address, as one constant text.
constexpr std::wstring_view kLabelPrefix = texts::kWebsiteLabelPrefix;
// Joined at compile time. The array has no terminating zero, so its users must pass the size along
// with the pointer, as 标签1 does.
constexpr auto kLabelText = [] {
    std::array<wchar_t, kLabelPrefix.size() + kWebAddress.size()> text{};
    auto out = text.begin();
    for (wchar_t c : kLabelPrefix) *out++ = c;
    for (wchar_t c : kWebAddress) *out++ = c;
    return text;
}();

void onMainWindowCreated();

// The picture box follows the window's outer size from corner 0, 0, so its designed bounds hold
// only until the first size change.
void onMainWindowSizeChanged() {
    Size outer = windowOuterSize(MainWindow);
    setBounds(图片框1, 0, 0, outer.width, outer.height);
}

// Gives the box the picture again, since showInMainWindow may have replaced it while the window
// was closed.
void onMainWindowActivated() {
    setPicture(图片框1, currentPicture.image);
}

void onTakeScreenshotSelected() {
    startCapture();
}

// The main window stays closed through the session, as through the overlay.
void startLongCaptureOf(const WindowForm& replaced, Rect region) {
    openLongCapture(replaced, region, showInMainWindow);
}

// Works in two steps: the overlay lets the user choose a region, then calls startLongCaptureOf
// with it, which opens the session. Both the picture menu and Shift+PrintScreen start here.
void onLongCaptureSelected() {
    openOverlayForRegion(MainWindow, startLongCaptureOf);
}

// An editor opened from here, or from a pin of this window's, finishes here.
void editHere(WindowId opener, Picture picture) {
    openEditor(opener, std::move(picture), showInMainWindow);
}

// The question is asked only when an editor holds unkept changes; answering no leaves the program
// running.
void onExitSelected() {
    if (editorsHoldUnkeptChanges() &&
        !askQuestion(MainWindow, texts::kExitWithUnsavedEdits, texts::kYes, texts::kNo))
        return;
    endProgram(0);
}

// Passes currentPicture without moving it, so the main window still has its picture while the
// editor is open. The edited one replaces it through showInMainWindow.
void onEditImageSelected() {
    openEditor(eventWindow(), currentPicture, showInMainWindow);
}

void onPictureDoubleClicked(int, int, int) {
    onEditImageSelected();
}

void onCopyImageSelected() {
    copyImage(MainWindow, currentPicture.image);
}

bool hasImage() {
    return !currentPicture.empty();
}

// Checks for a picture itself, because Ctrl+T calls it without the menu item's enabledWhen.
void onPinSelected() {
    if (hasImage()) pinPicture(currentPicture, {.cameFrom = eventWindow()}, editHere);
}

// The same check as in onPinSelected, here for Ctrl+Shift+C.
void onExtractTextSelected() {
    if (hasImage()) extractText(eventWindow(), currentPicture.image);
}

// Greyed while it reads the picture.
bool mayExtractText() {
    return hasImage() && !recognizingFor(eventWindow());
}

void onPinClipboardSelected() {
    pinClipboardPicture(editHere);
}

// As if captured, though not on the screen of this run.
void onPasteSelected() {
    PastedPicture pasted = pastedImage();
    if (pasted.image.empty()) {
        // An empty image has two causes: a picture refused for its size, which the message
        // explains, or nothing to paste. Either way the current picture stays.
        showMessage(MainWindow, pasted.refusedSize ? texts::kCannotPastePicture +
                                                         pictureSizeRefusal(*pasted.refusedSize)
                                                   : std::wstring(texts::kNothingToPaste));
        return;
    }
    showInMainWindow({std::move(pasted.image), FromClipboard{}});
}

// A file that cannot be opened has said why; the picture stays.
void openPictureFile(std::wstring_view path) {
    // Serves both the open dialog and files dropped on the window. The picture's origin gets its
    // own copy of the path, since `path` is only a view.
    ImageBytes opened = openImageFile(MainWindow, path);
    if (!opened.empty()) showInMainWindow({std::move(opened), OpenedFromFile{std::wstring(path)}});
}

void onOpenSelected() {
    if (showFileDialog(打开对话框)) openPictureFile(dialogFileName(打开对话框));
}

// The picture's context menu and its keys; the menu bar stays as it is.
constexpr MenuItemForm kPictureMenuItems[] = {
    {.text = L"编辑图片", .onSelected = onEditImageSelected, .enabledWhen = hasImage},
    {.text = L"复制图片", .onSelected = onCopyImageSelected, .enabledWhen = hasImage},
    {.text = L"提取文字", .onSelected = onExtractTextSelected, .enabledWhen = mayExtractText},
    {.text = L"粘贴图片", .onSelected = onPasteSelected, .enabledWhen = clipboardHoldsPicture},
    {.text = L"打开图片…", .onSelected = onOpenSelected},
    {.text = L"保存图片", .onSelected = onSaveImageSelected},
    {.text = L"钉在桌面", .onSelected = onPinSelected, .enabledWhen = hasImage},
    {.text = L"从剪贴板钉图", .onSelected = onPinClipboardSelected},
    {.text = L"长截图", .onSelected = onLongCaptureSelected},
};
// Hidden and left out of kMenus, as it is the context menu of 图片框1 and not part of the menu bar.
constexpr MenuForm 图片菜单{.text = L"图片菜单", .items = kPictureMenuItems, .hidden = true};
// These entries call the menu's handlers directly and carry no enabledWhen, so a condition that
// must also hold for a key belongs in the handler.
constexpr KeyCommandForm kKeyCommands[] = {
    {.key = L'C', .keys = kCtrlKey, .onPressed = onCopyImageSelected},
    {.key = L'C', .keys = kCtrlKey | kShiftKey, .onPressed = onExtractTextSelected},
    {.key = L'E', .keys = kCtrlKey, .onPressed = onEditImageSelected},
    {.key = L'T', .keys = kCtrlKey, .onPressed = onPinSelected},
    {.key = L'V', .keys = kCtrlKey, .onPressed = onPasteSelected},
    {.key = L'O', .keys = kCtrlKey, .onPressed = onOpenSelected},
};

constexpr MenuItemForm kMenuItems[] = {
    {.text = L"进行截图", .onSelected = onTakeScreenshotSelected},
    {.separator = true},
    {.text = L"保存图片", .onSelected = onSaveImageSelected},
    {.separator = true},
    {.text = L"退出", .onSelected = onExitSelected},
};
constexpr MenuForm 菜单{.text = L"菜单", .items = kMenuItems};
constexpr const MenuForm* kMenus[] = {&菜单};

// Only addresses are taken here, so 标签1, 打开对话框 and 图片框1 can be defined further down.
constexpr const ControlForm* kControls[] = {&标签1, &保存对话框, &打开对话框, &图片框1};

// The first two start a capture as the menu item does, wherever the focus is.
constexpr HotkeyForm kHotkeys[] = {
    {.key = HotkeyKey::printScreen,
     .onPressed = onTakeScreenshotSelected,
     .usualHolder = L"另一个截图软件"},
    {.key = HotkeyKey::letterA,
     .ctrl = true,
     .alt = true,
     .onPressed = onTakeScreenshotSelected,
     .usualHolder = L"QQ 的截图快捷键"},
    {.key = HotkeyKey::printScreen,
     .shift = true,
     .onPressed = onLongCaptureSelected,
     .usualHolder = L"另一个截图软件",
     .does = L"长截图"},
    pinClipboardHotkey(onPinClipboardSelected),
};

// A key another program took is otherwise pressed in vain.
void onMainWindowCreated() {
    // The held flags are matched to kHotkeys by position, so both must describe the same table in
    // the same order. MainWindow registers this same array.
    setPictureHint(图片框1,
                   hotkeyHint(kHotkeys, heldHotkeys(MainWindow), printScreenOpensSystemSnipping()));
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; constexpr alone would
// keep it inside this file. The same goes for the other forms declared there.
constexpr ControlForm 标签1{
    .kind = ControlKind::label,
    .name = L"标签1",
    .bounds = {209, 183, 208, 24},
    .label = {.text = {kLabelText.data(), kLabelText.size()},
              .textColor = kBlack,
              .background = kButtonFace},
};

constexpr ControlForm 打开对话框{
    .kind = ControlKind::fileDialog,
    .name = L"打开对话框",
    .fileDialog = {.filter = L"图片文件|*.BMP;*.PNG;*.JPG;*.JPEG;*.GIF;*.TIF;*.TIFF|所有文件|*.*",
                   .pathMustExist = true,
                   .hideReadOnly = true,
                   .openFile = true},
};

constexpr ControlForm 图片框1{
    .kind = ControlKind::pictureBox,
    .name = L"图片框1",
    .bounds = {16, 16, 232, 144},
    .pictureBox = {.sunkenEdge = true, .background = kButtonFace},
    .onDoubleClick = onPictureDoubleClicked,
    .contextMenu = &图片菜单,
};

void onSaveImageSelected() {
    savePictureThroughDialog(currentPicture.image);
}

void startCapture() {
    openOverlay(MainWindow, showInMainWindow);
}

// The box is given currentPicture.image and not `picture.image`, which has been moved from by
// then.
void showInMainWindow(Picture picture) {
    currentPicture = std::move(picture);
    setPicture(图片框1, currentPicture.image);
}

// Ties the tables above to the window. It stands last because the tables and handlers it names
// must be declared before it.
constexpr WindowForm MainWindow{
    .title = texts::kProductTitle,
    .designedBounds = {50, 50, 380, 250},
    .frame = FrameStyle::resizable,
    .minimizeBox = true,
    .maximizeBox = true,
    .escCloses = true,
    .iconResource = IDI_APP_ICON,
    .background = kButtonFace,
    .controls = kControls,
    .menus = kMenus,
    .hotkeys = kHotkeys,
    .keyCommands = kKeyCommands,
    .onCreated = onMainWindowCreated,
    .onSizeChanged = onMainWindowSizeChanged,
    .onActivated = onMainWindowActivated,
    .onFileDropped = openPictureFile,
};
