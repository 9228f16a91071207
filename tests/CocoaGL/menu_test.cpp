// The application menu and the Video menu in the menu bar's strip, on an X server of this
// process: what they hold, what their items do, the about panel, and hiding the application.
#include "windowed_fixture.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/buffer/buffer.h"
#include "game/start/start.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace CocoaGL;

// One item as the menus list it: a separator has no title.
struct Listed {
    std::string title;
    std::string action;
    std::u16string key;
    uint32_t mask;
    std::string submenu;   // its submenu's title, or empty
};

// Every item is expected to have no target. The list records separators as "-", each item's action
// name, key, mask, and its submenu's title or an empty string.
std::vector<Listed> Items_Of(const NSMenu *menu)
{
    std::vector<Listed> items;
    for (const NSMenuItem *item : menu->itemArray()) {
        // This check is non-fatal, so the listing goes on, and the streamed title names the item
        // at fault.
        EXPECT_EQ(item->target(), nullptr) << item->title();
        items.push_back({item->isSeparatorItem() ? "-" : item->title(),
                         NSStringFromSelector(item->action()), item->keyEquivalent(),
                         item->keyEquivalentModifierMask(),
                         item->submenu() ? item->submenu()->title() : ""});
    }
    return items;
}

void Expect_Items(const NSMenu *menu, const std::vector<Listed> &expected)
{
    const std::vector<Listed> items = Items_Of(menu);
    // The size check is fatal, so on a mismatch the function returns before indexing past the
    // shorter list.
    ASSERT_EQ(items.size(), expected.size()) << menu->title();
    for (size_t i = 0; i < items.size(); i++) {
        SCOPED_TRACE(testing::Message() << menu->title() << " item " << i);
        EXPECT_EQ(items[i].title, expected[i].title);
        EXPECT_EQ(items[i].action, expected[i].action);
        EXPECT_TRUE(items[i].key == expected[i].key);
        EXPECT_EQ(items[i].mask, expected[i].mask);
        EXPECT_EQ(items[i].submenu, expected[i].submenu);
    }
}

struct MenuBar : WindowedView {
    // The menus made again with the bundle's dictionary (none: no dictionary).
    void Menus_With(const std::map<std::string, std::string> *info)
    {
        // The dictionary goes to the bundle before the menus are rebuilt, so the names the menus
        // take come from it. The local reference is dropped once the bundle holds it.
        NSDictionary *dictionary = info ? new NSDictionary(*info) : nullptr;
        NSBundle::mainBundle()->Replace_Info_Dictionary(dictionary);
        if (dictionary)
            dictionary->release();
        // The old main menu is cleared first, then the application menu is built and then the
        // other menus.
        NSApp->setMainMenu(nullptr);
        Build_Application_Menu();
        setupMenus();
    }

    // Index 0 is the application menu and index 1 is Video, as the first test lists them.
    NSMenu *Menu(int index) { return NSApp->mainMenu()->itemAtIndex(index)->submenu(); }
    // A null submenu title looks the title up directly in Video. Otherwise it looks inside the
    // named submenu.
    NSMenuItem *Video_Item(const char *submenu, const char *title)
    {
        NSMenu *video = Menu(1);
        return submenu ? video->itemWithTitle(submenu)->submenu()->itemWithTitle(title)
                       : video->itemWithTitle(title);
    }

    ScreenPlace Strip()
    {
        ScreenPlace place;
        const Window strip = Window(StandIn_Menu_Strip_Window());
        EXPECT_NE(strip, 0u);
        // The strip's place is polled until it can be read, because the strip may not have been
        // placed yet.
        EXPECT_TRUE(Run_Until([&] { return Window_Place(display, strip, &place); }));
        return place;
    }
};

TEST_F(MenuBar, TheApplicationMenuAndTheVideoMenuInTheStrip)
{
    const uint32_t cmd = NSCommandKeyMask;
    const std::map<std::string, std::string> named = {{"CFBundleName", "YARV"}}, empty;
    const std::string process = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    // A CFBundleName of "YARV" names the menus "YARV". An empty dictionary, or none at all, falls
    // back to the executable's file name, read from /proc/self/exe.
    const std::pair<const std::map<std::string, std::string> *, std::string> cases[] = {
        {&named, "YARV"}, {&empty, process}, {nullptr, process}};
    for (const auto &[info, name] : cases) {
        SCOPED_TRACE(info ? "dictionary of " + std::to_string(info->size()) : "no dictionary");
        Menus_With(info);
        Expect_Items(NSApp->mainMenu(),
                     {{"", "", u"", cmd, name}, {"Video", "", u"", cmd, "Video"}});
        EXPECT_EQ(NSApp->appleMenu(), Menu(0));
        Expect_Items(Menu(0), {{"About " + name, "orderFrontStandardAboutPanel:", u"", cmd, ""},
                               {"-", "", u"", cmd, ""},
                               {"Hide " + name, "hide:", u"h", cmd, ""},
                               {"Hide Others", "hideOtherApplications:", u"h",
                                NSAlternateKeyMask | cmd, ""},
                               {"Show All", "unhideAllApplications:", u"", cmd, ""},
                               {"-", "", u"", cmd, ""},
                               {"Quit " + name, "terminate:", u"q", cmd, ""}});
        Expect_Items(Menu(1), {{"Windowed Size", "", u"", cmd, "Windowed Size"},
                               {"Filter", "", u"", cmd, "Filter"},
                               {"FullScreen", "f_fullscreen:", u"\uF707", 0, ""}});
        Expect_Items(Menu(1)->itemAtIndex(0)->submenu(),
                     {{"Single", "f_win320_240:", u"", cmd, ""},
                      {"Double", "f_win640_480:", u"", cmd, ""}});
        Expect_Items(Menu(1)->itemAtIndex(1)->submenu(),
                     {{"None", "f_nofilter:", u"", cmd, ""},
                      {"TV Blur", "f_tvblur:", u"", cmd, ""},
                      {"Anti-Alias", "f_antialias:", u"", cmd, ""}});
        // The globals theItem and keyequiv must point at the FullScreen item and hold its F4
        // character, 0xF707.
        EXPECT_EQ(theItem, Video_Item(nullptr, "FullScreen"));
        EXPECT_EQ(keyequiv, 0xF707);

        // The strip across the top of the screen shows the menu bar; the window lies below it.
        EXPECT_EQ(StandIn_Menu_Bar_Titles(), (std::vector<std::string>{name, "Video"}));
        const ScreenPlace strip = Strip();
        // The strip sits at the top-left corner, spans 1280 columns, and is between 10 and 60 rows
        // high.
        EXPECT_EQ(strip.x, 0);
        EXPECT_EQ(strip.y, 0);
        EXPECT_EQ(strip.width, 1280);
        EXPECT_GT(strip.height, 10);
        EXPECT_LT(strip.height, 60);
        ScreenPlace main;
        ASSERT_TRUE(Window_Place(display, window, &main));
        // The window's top minus its title bar must lie at or below the strip's bottom edge.
        EXPECT_GE(main.y - TITLE_HEIGHT, strip.height);
    }
}

// Video > Windowed Size > Double from the strip reaches the main view without a target: a
// 640 x 480 window showing the doubled picture.
TEST_F(MenuBar, DoubleFromTheStripDoublesThePicture)
{
    // A fixed seed makes the random frame the same on every run.
    std::mt19937 rng(8);
    Random_Frame(rng);
    // The item is activated through the strip rather than called on the view, yet both the
    // windowed size and the scaling end up at 1.
    ASSERT_TRUE(StandIn_Activate_Menu_Item(Video_Item("Windowed Size", "Double")));
    EXPECT_EQ(windowsize, 1);
    EXPECT_EQ(videodouble, 1);
    view->Aim_Screen_Buffer();
    Show_Buffer();
    std::string difference;
    EXPECT_TRUE(Shows_Frame(0, 1, 640, 480, &difference)) << difference;
    // The frame's height counts the title bar on top of the 480 picture rows.
    EXPECT_EQ(mainwindow->frame().size.height, 480 + TITLE_HEIGHT);

    // The same strip path reaches the filter actions: TV Blur stores 1.
    ASSERT_TRUE(StandIn_Activate_Menu_Item(Video_Item("Filter", "TV Blur")));
    EXPECT_EQ(TVBlur, 1);
}

TEST_F(MenuBar, AboutShowsTheNameAndTheVersion)
{
    const std::map<std::string, std::string> info = {{"CFBundleName", "YARV"},
                                                     {"CFBundleShortVersionString", "190102"}};
    Menus_With(&info);
    ASSERT_TRUE(StandIn_Activate_Menu_Item(Menu(0)->itemAtIndex(0)));
    Window about = 0;
    EXPECT_TRUE(Run_Until([&] { return (about = Find_Titled(display, "About YARV")) != 0; }));
    // The about text is the bundle name, a newline, then "Version" followed by the short version
    // string.
    EXPECT_EQ(StandIn_About_Text(), "YARV\nVersion 190102");
}

// Command+H hides the windows until Show All or a click on the strip; Command+Option+H hides
// no other application, and no window of this one.
TEST_F(MenuBar, HideWithdrawsTheWindowsUntilShowAllOrAClickOnTheStrip)
{
    ScreenPlace place;
    const auto shown = [&] { return Window_Place(display, window, &place); };
    ASSERT_TRUE(Run_Until(shown));
    const ScreenPlace before = place;
    ASSERT_TRUE(Focus());
    // Command+Option+H is Hide Others. There is no state change to wait for, so the run loop runs
    // a fixed 0.2 s before the window is checked still shown.
    Type_Keys(display, {XK_Super_L, XK_Alt_L, XK_h});
    NSRunLoop::currentRunLoop()->runUntilDate(CFAbsoluteTimeGetCurrent() + 0.2);
    EXPECT_TRUE(shown());
    EXPECT_FALSE(NSApp->isHidden());

    struct Case {
        const char *name;
        std::function<void()> unhide;
    };
    const ScreenPlace strip = Strip();
    // Two ways to unhide: the Show All item, or a click near the strip's right end at half its
    // height.
    const Case cases[] = {
        {"Show All",
         [&] { ASSERT_TRUE(StandIn_Activate_Menu_Item(Menu(0)->itemWithTitle("Show All"))); }},
        {"a click on the strip", [&] { Click_At(display, strip.width - 5, strip.height / 2); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Focus());
        Type_Keys(display, {XK_Super_L, XK_h});
        // Command+H must both mark the application hidden and take the window off screen.
        EXPECT_TRUE(Run_Until([&] { return NSApp->isHidden() && !shown(); }));
        EXPECT_FALSE(mainwindow->isVisible());
        c.unhide();
        EXPECT_TRUE(Run_Until(shown));
        EXPECT_FALSE(NSApp->isHidden());
        // Unhiding must put the window back exactly where it was before any hiding.
        EXPECT_EQ(place, before);
    }
    // Keys the menus do not take reach the view.
    ASSERT_TRUE(Focus());
    // Command+J matches no key equivalent, so the press reaches the view and sets slot 36. The
    // release clears it.
    Fake_Keys(display, {XK_Super_L, XK_j}, true);
    EXPECT_TRUE(Run_Until([] { return raw_keys[36] == 1; }));
    Fake_Keys(display, {XK_Super_L, XK_j}, false);
    EXPECT_TRUE(Run_Until([] { return raw_keys[36] == 0; }));
}

} // namespace
