// The application menu and the Video menu, and the menus' actions: windowed sizes, the output
// filter, full screen.
#include "CocoaGL/CocoaGL.h"

#include "CommonIO/CommonIO.h"
#include "game/start/start.h"
#include "script/script.h"

namespace CocoaGL {

// Set by setupMenus for the FullScreen item. theItem is the item found by itemWithTitle, with no
// retain of its own; Reset_CocoaGL clears all three.
unichar keyequiv;
std::u16string keyequivstring;
NSMenuItem *theItem;

namespace {

// An item with a submenu of that title holding the items (title and action each).
struct Entry {
    const char *title;
    SEL action;
};
// The items appear in the order of the entries, with no key equivalents. Each of the submenu and
// the item is released right after it is handed on (setSubmenu, then addItem).
void Add_Submenu(NSMenu *menu, const char *title, std::initializer_list<Entry> entries)
{
    NSMenu *submenu = (new NSMenu)->initWithTitle(title);
    for (const Entry &e : entries)
        submenu->addItemWithTitle_action_keyEquivalent(e.title, e.action, u"");
    NSMenuItem *item = (new NSMenuItem)->initWithTitle_action_keyEquivalent(title, nullptr, u"");
    item->setSubmenu(submenu);
    submenu->release();
    menu->addItem(item);
    item->release();
}

// The menu as the submenu of an untitled item at the end of the main menu.
void Append_To_Main_Menu(NSMenu *menu, const char *title)
{
    NSMenuItem *item = (new NSMenuItem)->initWithTitle_action_keyEquivalent(title, nullptr, u"");
    item->setSubmenu(menu);
    NSApp->mainMenu()->addItem(item);
    item->release();
}

// The size of the main window for a windowed-size choice in the current draw mode.
void Apply_Windowed_Size(int width, int height, uint8_t doubled)
{
    windowsize = doubled;
    if (!FullScreen)
        videodouble = doubled;
    SetMainWindowSize(width, height);
}

// 0 before Registers exists, so the size actions then take their default cases.
int32_t Draw_Mode()
{
    return Registers ? Registers[REG_DRAW_MODE] : 0;
}

} // namespace

// CFBundleName from the bundle's dictionary if it is there and not empty; otherwise the process
// name.
std::string Application_Name()
{
    NSDictionary *info = NSBundle::mainBundle()->infoDictionary();
    const char *name = info ? info->objectForKey("CFBundleName") : nullptr;
    return name && *name ? name : NSProcessInfo::processInfo()->processName();
}

// Does nothing without NSApp, and creates a main menu if there is none. The items have the key
// equivalents h (Hide), Option-h (Hide Others) and q (Quit).
void Build_Application_Menu()
{
    if (!NSApp)
        return;
    if (!NSApp->mainMenu()) {
        NSMenu *main = (new NSMenu)->initWithTitle("MainMenu");
        NSApp->setMainMenu(main);
        main->release();
    }
    const std::string name = Application_Name();
    NSMenu *menu = (new NSMenu)->initWithTitle(name.c_str());
    menu->addItemWithTitle_action_keyEquivalent(
        ("About " + name).c_str(), SELECTOR(NSApplication, orderFrontStandardAboutPanel), u"");
    menu->addItem(NSMenuItem::separatorItem());
    menu->addItemWithTitle_action_keyEquivalent(("Hide " + name).c_str(),
                                                SELECTOR(NSApplication, hide), u"h");
    // addItemWithTitle returns the new item, so the mask set here applies to Hide Others alone.
    menu->addItemWithTitle_action_keyEquivalent(
            "Hide Others", SELECTOR(NSApplication, hideOtherApplications), u"h")
        ->setKeyEquivalentModifierMask(NSAlternateKeyMask | NSCommandKeyMask);
    menu->addItemWithTitle_action_keyEquivalent(
        "Show All", SELECTOR(NSApplication, unhideAllApplications), u"");
    menu->addItem(NSMenuItem::separatorItem());
    menu->addItemWithTitle_action_keyEquivalent(("Quit " + name).c_str(),
                                                SELECTOR(NSApplication, terminate), u"q");
    Append_To_Main_Menu(menu, "");
    NSApp->setAppleMenu(menu);
    menu->release();
}

// Needs the main menu, so it runs after Build_Application_Menu. It appends the Video menu with the
// Windowed Size and Filter submenus and the FullScreen item.
void setupMenus()
{
    if (!NSApp || !NSApp->mainMenu())
        return;
    NSMenu *menu = (new NSMenu)->initWithTitle("Video");
    Add_Submenu(menu, "Windowed Size",
                {{"Single", SELECTOR(BasicOpenGLView, f_win320_240)},
                 {"Double", SELECTOR(BasicOpenGLView, f_win640_480)}});
    Add_Submenu(menu, "Filter",
                {{"None", SELECTOR(BasicOpenGLView, f_nofilter)},
                 {"TV Blur", SELECTOR(BasicOpenGLView, f_tvblur)},
                 {"Anti-Alias", SELECTOR(BasicOpenGLView, f_antialias)}});
    menu->addItemWithTitle_action_keyEquivalent("FullScreen",
                                                SELECTOR(BasicOpenGLView, f_fullscreen), u"");
    // A modifier mask of 0 makes the bare F4 key toggle full screen.
    keyequiv = NSF4FunctionKey;
    keyequivstring = std::u16string(1, keyequiv);
    theItem = menu->itemWithTitle("FullScreen");
    theItem->setKeyEquivalent(keyequivstring);
    theItem->setKeyEquivalentModifierMask(0);
    Append_To_Main_Menu(menu, "Video");
    menu->release();
}

void CreateYARVMenu()
{
    setupMenus();
}

// ---------------------------------------------------------------------------
// The actions.
// ---------------------------------------------------------------------------

void BasicOpenGLView::f_GameSelect(NSObject *)
{
    Go_To_GameSelect();
}

// The Single size depends on the draw mode: modes 2 to 4 get 640x480, modes 5 and 25 get 424x240,
// and every other mode gets 320x240. All of them are undoubled.
void BasicOpenGLView::f_win320_240(NSObject *)
{
    switch (Draw_Mode()) {
    case 2:
    case 3:
    case 4: Apply_Windowed_Size(640, 480, 0); return;
    case 5:
    case 25: Apply_Windowed_Size(424, 240, 0); return;
    default: Apply_Windowed_Size(320, 240, 0); return;
    }
}

// The Double size is 848x480 in modes 5 and 25 and 640x480 otherwise.
void BasicOpenGLView::f_win640_480(NSObject *)
{
    const int32_t mode = Draw_Mode();
    if (mode == 5 || mode == 25)
        Apply_Windowed_Size(848, 480, 1);
    else
        Apply_Windowed_Size(640, 480, 1);
}

// These only record the choice in fullscreensize.
void BasicOpenGLView::f_fs320_240(NSObject *)
{
    fullscreensize = 0;
}

void BasicOpenGLView::f_fs640_480(NSObject *)
{
    fullscreensize = 1;
}

// TVBlur 0, 1 and 2 follow the order of the Filter submenu: None, TV Blur, Anti-Alias.
void BasicOpenGLView::f_nofilter(NSObject *)
{
    TVBlur = 0;
}

void BasicOpenGLView::f_tvblur(NSObject *)
{
    TVBlur = 1;
}

void BasicOpenGLView::f_antialias(NSObject *)
{
    TVBlur = 2;
}

// The action of the FullScreen item and its F4 key.
void BasicOpenGLView::f_fullscreen(NSObject *)
{
    ToggleFullScreen();
}

void BasicOpenGLView::f_screenshot(NSObject *)
{
    Save_ScreenShot();
}

} // namespace CocoaGL
