// Several instances of one form at once: each handler acts on its own window,
// found through the event it handles, and each instance closes on its own.

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/operations.h"
#include "platform/win32/foundation/open_windows.h"
#include "platform/win32/windowing/top_level_window.h"

namespace {

extern const WindowForm kManyForm;
extern const WindowForm kSingleForm;
extern const ControlForm kLabel;

// The ids the runtime gives menu items, in form order.
constexpr WPARAM kFirstMenuCommand = 100;

std::vector<WindowId> createdIds;
std::vector<WindowId> commandIds;
std::vector<WindowId> destroyedIds;

// Each instance puts its label at a place of its own, by its opening order.
void onManyCreated() {
    createdIds.push_back(eventWindow());
    int offset = static_cast<int>(createdIds.size()) * 10;
    setBounds(kLabel, offset, offset, 50, 20);
}

// Moves the label of the window the command came from, then closes it.
void onMoveAndClose() {
    commandIds.push_back(eventWindow());
    setBounds(kLabel, 77, 5, 50, 20);
    destroyWindow(kManyForm);
}

void onManyWillBeDestroyed() {
    destroyedIds.push_back(eventWindow());
}

constexpr MenuItemForm kItems[] = {{.text = L"move and close", .onSelected = onMoveAndClose}};
constexpr MenuForm kMenu{.text = L"menu", .items = kItems};
constexpr const MenuForm* kMenus[] = {&kMenu};
constexpr const ControlForm* kControls[] = {&kLabel};

constexpr ControlForm kLabel{
    .kind = ControlKind::label, .name = L"label", .bounds = {0, 0, 50, 20}};
constexpr WindowForm kManyForm{.title = L"many",
                               .designedBounds = {0, 0, 240, 160},
                               .manyInstances = true,
                               .controls = kControls,
                               .menus = kMenus,
                               .onCreated = onManyCreated,
                               .onWillBeDestroyed = onManyWillBeDestroyed};
constexpr WindowForm kSingleForm{.title = L"single", .designedBounds = {0, 0, 240, 160}};

HWND hwndOf(WindowId id) {
    win32::OpenWindow* window = win32::findWindow(id);
    return window ? window->hwnd() : nullptr;
}

POINT labelPosition(WindowId id) {
    HWND label = ::GetWindow(hwndOf(id), GW_CHILD);
    RECT rect{};
    ::GetWindowRect(label, &rect);
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(hwndOf(id), &corner);
    return corner;
}

void pumpUntil(bool (*done)()) {
    for (int i = 0; i < 200 && !done(); ++i) {
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        win32::releaseFinishedWindows();
        ::Sleep(10);
    }
}

class WindowInstances : public ::testing::Test {
  protected:
    void SetUp() override {
        createdIds.clear();
        commandIds.clear();
        destroyedIds.clear();
    }
    void TearDown() override {
        while (!win32::runtime().openWindows.empty())
            win32::runtime().openWindows.back()->destroyNow(false);
        win32::releaseFinishedWindows();
    }
};

TEST_F(WindowInstances, EachLoadOfAManyInstanceFormOpensAnotherWindow) {
    WindowId first = loadWindow(kManyForm);
    WindowId second = loadWindow(kManyForm);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(win32::windowIsOpen(first));
    EXPECT_TRUE(win32::windowIsOpen(second));
    EXPECT_NE(hwndOf(first), hwndOf(second));
    // The created handlers saw the instance being built, not an earlier one.
    EXPECT_EQ(createdIds, (std::vector<WindowId>{first, second}));
}

TEST_F(WindowInstances, ASingleInstanceFormIsBroughtBackNotOpenedAgain) {
    WindowId first = loadWindow(kSingleForm);
    WindowId again = loadWindow(kSingleForm);
    EXPECT_TRUE(first);
    EXPECT_EQ(first, again);
    EXPECT_EQ(win32::runtime().openWindows.size(), 1u);
}

TEST_F(WindowInstances, HandlersActOnTheirOwnInstance) {
    WindowId first = loadWindow(kManyForm);
    WindowId second = loadWindow(kManyForm);
    // Each created handler laid out its own label, not the newest window's.
    EXPECT_EQ(labelPosition(first).x, 10);
    EXPECT_EQ(labelPosition(second).x, 20);

    // A command on the older window moves and closes the older window only.
    ::SendMessageW(hwndOf(first), WM_COMMAND, kFirstMenuCommand, 0);
    EXPECT_EQ(commandIds, (std::vector<WindowId>{first}));
    EXPECT_EQ(labelPosition(first).x, 77);
    EXPECT_EQ(labelPosition(second).x, 20);
    pumpUntil([] { return !destroyedIds.empty(); });
    EXPECT_EQ(destroyedIds, (std::vector<WindowId>{first}));
    EXPECT_FALSE(win32::windowIsOpen(first));
    EXPECT_TRUE(win32::windowIsOpen(second));
}

TEST_F(WindowInstances, DestroyingByIdClosesThatInstanceOnly) {
    WindowId first = loadWindow(kManyForm);
    WindowId second = loadWindow(kManyForm);
    WindowId third = loadWindow(kManyForm);
    destroyWindow(second);
    pumpUntil([] { return !destroyedIds.empty(); });
    EXPECT_EQ(destroyedIds, (std::vector<WindowId>{second}));
    EXPECT_TRUE(win32::windowIsOpen(first));
    EXPECT_FALSE(win32::windowIsOpen(second));
    EXPECT_TRUE(win32::windowIsOpen(third));
    // An id is never given again, so a closed one stays closed.
    WindowId fourth = loadWindow(kManyForm);
    EXPECT_NE(fourth, second);
    EXPECT_FALSE(win32::windowIsOpen(second));
}

TEST_F(WindowInstances, NoEventWindowOutsideHandlers) {
    loadWindow(kManyForm);
    EXPECT_FALSE(eventWindow());
    EXPECT_FALSE(win32::windowIsOpen(WindowId{}));
}

}  // namespace
