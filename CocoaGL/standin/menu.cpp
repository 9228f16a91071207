// Menus and the menu bar's strip, the about panel, hiding the application, and window levels.
#include "CocoaGL/standin/platform.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// Changes of any menu since the start; the strip shows the generation it was built from.
uint64_t Menu_Generation = 1;

// The strip: a GTK menu bar in an undecorated window across the top of the screen.
struct Strip {
    // The strip's top-level window. Build_Strip sinks a reference to it and Drop_Strip destroys it
    // and drops that reference. It is null while there is no strip.
    GtkWidget *window = nullptr;
    // The menu bar belongs to the window and takes no reference of its own, so it dies with the
    // window and is nulled with it.
    GtkWidget *bar = nullptr;
    // Shows the key equivalents beside the items; attached to no window, so it activates nothing.
    GtkAccelGroup *accels = nullptr;
    // The items shown (retained) and their entries.
    std::vector<std::pair<NSMenuItem *, GtkWidget *>> entries;
    // The Menu_Generation this strip was last built for. Update_Menu_Strip rebuilds whenever it
    // differs, and Reset_Menus sets it to 0, which no generation equals because Menu_Generation
    // starts at 1 and only grows.
    uint64_t built = 0;
    // The strip's requested height in pixels: at least 1 while a strip exists, 0 after Drop_Strip.
    // NSScreen::visibleFrame subtracts it from the screen.
    int height = 0;
};
Strip The_Strip;

// The about panel and the text it shows.
GtkWidget *About_Window;
GtkWidget *About_Label;
// Composed by orderFrontStandardAboutPanel. StandIn_About_Text reports it only while the panel is
// visible.
std::string About_Text;
// Set when the panel was withdrawn because the application hid, or was asked for while hidden, so
// that unhide shows it again. A panel the user closed is left unmarked and stays closed.
bool About_Hidden;

// Uses the bundle's CFBundleName and falls back to the process name when there is no info
// dictionary or the name is missing or empty.
std::string Application_Name()
{
    NSDictionary *info = NSBundle::mainBundle()->infoDictionary();
    const char *name = info ? info->objectForKey("CFBundleName") : nullptr;
    return name && *name ? name : NSProcessInfo::processInfo()->processName();
}

// The GTK "activate" handler of a leaf entry. The item arrives as user data and is kept alive by
// the strip's retain until Drop_Strip.
void Item_Activated(GtkMenuItem *, gpointer item)
{
    NSMenuItem *i = static_cast<NSMenuItem *>(item);
    // Without an application object the activation is dropped.
    if (NSApp)
        NSApp->sendAction_to_from(i->action(), i->target(), i);
}

// The item's key equivalent shown beside it as the toolkit spells keys (Command is Super).
void Show_Key_Equivalent(GtkWidget *entry, const NSMenuItem *item)
{
    const std::u16string &key = item->keyEquivalent();
    if (key.empty())
        return;
    // Only the first character of the key equivalent is shown; any further characters are ignored.
    const unichar c = key[0];
    guint keyval;
    // Function keys map by offset: NSF1FunctionKey + 4 gives GDK_KEY_F1 + 4, which is F5.
    if (c >= NSF1FunctionKey && c <= NSF12FunctionKey)
        keyval = GDK_KEY_F1 + (c - NSF1FunctionKey);
    else
        keyval = gdk_unicode_to_keyval(c);
    const uint32_t mask = item->keyEquivalentModifierMask();
    int mods = 0;
    // An upper-case ASCII equivalent implies Shift, as in Matches_Key, so "A" with Command shows
    // as Shift+Super+a.
    if ((mask & NSShiftKeyMask) || (c < 128 && isupper(c)))
        mods |= GDK_SHIFT_MASK;
    if (mask & NSControlKeyMask)
        mods |= GDK_CONTROL_MASK;
    if (mask & NSAlternateKeyMask)
        mods |= GDK_MOD1_MASK;
    if (mask & NSCommandKeyMask)
        mods |= GDK_SUPER_MASK;
    // The keyval is lowered so that Shift carries the case. Combinations GTK rejects get no label.
    // The accel group is attached to no window, so the label only shows and never fires.
    if (gtk_accelerator_valid(gdk_keyval_to_lower(keyval), GdkModifierType(mods)))
        gtk_widget_add_accelerator(entry, "activate", The_Strip.accels, gdk_keyval_to_lower(keyval),
                                   GdkModifierType(mods), GTK_ACCEL_VISIBLE);
}

// Declared ahead because Item_Widget and Menu_Widget call each other for nested submenus.
GtkWidget *Menu_Widget(NSMenu *menu);

// Every entry made here retains its item and is recorded in entries. StandIn_Activate_Menu_Item
// finds entries there and Drop_Strip releases them. An item with a submenu gets a nested GtkMenu
// and neither an activate handler nor a key label.
GtkWidget *Item_Widget(NSMenuItem *item, const std::string &label)
{
    GtkWidget *entry = gtk_menu_item_new_with_label(label.c_str());
    // Balanced by the release in Drop_Strip. This reference keeps the signal's user-data pointer
    // valid.
    item->retain();
    The_Strip.entries.emplace_back(item, entry);
    if (NSMenu *submenu = item->submenu()) {
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry), Menu_Widget(submenu));
        return entry;
    }
    // Only leaf items send actions; GTK opens submenus itself.
    g_signal_connect(entry, "activate", G_CALLBACK(Item_Activated), item);
    Show_Key_Equivalent(entry, item);
    return entry;
}

// Builds one GtkMenu per menu, recursing through submenus in item order. Separators become GTK
// separators and are not recorded in entries.
GtkWidget *Menu_Widget(NSMenu *menu)
{
    GtkWidget *shell = gtk_menu_new();
    for (NSMenuItem *item : menu->itemArray())
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), item->isSeparatorItem()
                                                         ? gtk_separator_menu_item_new()
                                                         : Item_Widget(item, item->title()));
    // Returned floating; gtk_menu_item_set_submenu in Item_Widget takes ownership of it.
    return shell;
}

// A click on the strip brings a hidden application back; the menu bar opens its menus as ever.
gboolean Strip_Pressed(GtkWidget *, GdkEventButton *, gpointer)
{
    // Returning FALSE below lets the menu bar still handle the press and open its menu.
    if (NSApp && NSApp->isHidden())
        NSApp->unhide(nullptr);
    return FALSE;
}

void Drop_Strip()
{
    // Releases each retain taken in Item_Widget, including those of nested items.
    for (auto &[item, entry] : The_Strip.entries)
        item->release();
    The_Strip.entries.clear();
    if (The_Strip.window) {
        // Destroying the window also destroys the bar and all entries. The unref then drops the
        // reference taken by g_object_ref_sink.
        gtk_widget_destroy(The_Strip.window);
        g_object_unref(The_Strip.window);
    }
    if (The_Strip.accels)
        g_object_unref(The_Strip.accels);
    // The bar died with the window, so only its pointer remains to clear.
    The_Strip.window = The_Strip.bar = nullptr;
    The_Strip.accels = nullptr;
    // built is left alone; Update_Menu_Strip and Reset_Menus each set it as they need.
    The_Strip.height = 0;
}

// Expects Drop_Strip to have run first, because it overwrites every field of the strip.
void Build_Strip(NSMenu *main)
{
    Strip &s = The_Strip;
    s.accels = gtk_accel_group_new();
    s.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Gives the strip its own reference, balanced in Drop_Strip.
    g_object_ref_sink(s.window);
    GtkWindow *w = GTK_WINDOW(s.window);
    gtk_window_set_decorated(w, FALSE);
    // A dock that never takes focus, stays above other windows and is kept out of the taskbar and
    // pager, so it acts as a panel and leaves the keyboard with the application's windows.
    gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_DOCK);
    gtk_window_set_accept_focus(w, FALSE);
    gtk_window_set_keep_above(w, TRUE);
    gtk_window_set_skip_taskbar_hint(w, TRUE);
    gtk_window_set_skip_pager_hint(w, TRUE);
    s.bar = gtk_menu_bar_new();
    gtk_container_add(GTK_CONTAINER(s.window), s.bar);
    // Top-level separators are skipped. Every other top-level item becomes an entry, whether or
    // not it has a submenu.
    for (NSMenuItem *item : main->itemArray()) {
        if (item->isSeparatorItem())
            continue;
        // The application menu's item has no title: the bar shows its menu's, the name.
        const std::string label = item->title().empty() && item->submenu()
                                      ? item->submenu()->title()
                                      : item->title();
        gtk_menu_shell_append(GTK_MENU_SHELL(s.bar), Item_Widget(item, label));
    }
    g_signal_connect(s.bar, "button-press-event", G_CALLBACK(Strip_Pressed), nullptr);
    gtk_widget_show_all(s.bar);
    GtkRequisition size;
    // Measured after show_all so the bar's items count toward the height.
    gtk_widget_size_request(s.window, &size);
    // An empty bar measuring 0 still gets a strip 1 pixel high.
    s.height = std::max(1, int(size.height));
    GdkScreen *screen = gdk_screen_get_default();
    // The strip spans the whole width of the default screen and sits at its origin.
    gtk_widget_set_size_request(s.window, gdk_screen_get_width(screen), s.height);
    gtk_window_move(w, 0, 0);
    gtk_widget_show(s.window);
}

} // namespace

// ---------------------------------------------------------------------------
// NSMenuItem
// ---------------------------------------------------------------------------

NSMenuItem *NSMenuItem::initWithTitle_action_keyEquivalent(const char *title, SEL action,
                                                           const std::u16string &keyEquivalent)
{
    // A null title becomes empty. Menus_Changed bumps the generation even for items in no menu.
    title_ = title ? title : "";
    action_ = action;
    key_equivalent_ = keyEquivalent;
    standin::Menus_Changed();
    return this;
}

NSMenuItem *NSMenuItem::separatorItem()
{
    // The creation reference is handed to the autorelease pool, so the caller owns nothing unless
    // it retains or adds the item.
    NSMenuItem *item = (new NSMenuItem)->initWithTitle_action_keyEquivalent("", nullptr, u"");
    item->separator_ = true;
    item->autorelease();
    return item;
}

NSMenuItem::~NSMenuItem()
{
    // Releases the retain that setSubmenu's Keep_Retained took.
    if (submenu_)
        submenu_->release();
}

void NSMenuItem::setTitle(const char *title)
{
    title_ = title ? title : "";
    standin::Menus_Changed();
}

void NSMenuItem::setAction(SEL action)
{
    action_ = action;
    standin::Menus_Changed();
}

void NSMenuItem::setTarget(NSObject *target)
{
    // Neither retained nor counted as a menu change, because the strip does not show targets.
    target_ = target;
}

void NSMenuItem::setKeyEquivalent(const std::u16string &key)
{
    key_equivalent_ = key;
    standin::Menus_Changed();
}

void NSMenuItem::setKeyEquivalentModifierMask(uint32_t mask)
{
    key_mask_ = mask;
    standin::Menus_Changed();
}

void NSMenuItem::setSubmenu(NSMenu *menu)
{
    // The strip is marked stale only when Keep_Retained returns true.
    if (Keep_Retained(submenu_, menu))
        standin::Menus_Changed();
}

bool NSMenuItem::Matches_Key(const NSEvent *event) const
{
    const std::u16string &typed = event->charactersIgnoringModifiers();
    // Separators and items with submenus never match, and neither does any equivalent or typed
    // text that is not exactly one character.
    if (separator_ || submenu_ || key_equivalent_.size() != 1 || typed.size() != 1)
        return false;
    // Case folding applies only to ASCII; other characters must match exactly.
    const auto lower = [](unichar c) { return c < 128 ? unichar(tolower(c)) : c; };
    const unichar key = key_equivalent_[0];
    // Only Shift, Control, Option and Command are compared; any other bits in the mask or in the
    // event's flags are ignored.
    uint32_t wanted = key_mask_ & (NSShiftKeyMask | NSControlKeyMask | NSAlternateKeyMask |
                                   NSCommandKeyMask);
    if (key < 128 && isupper(key))
        wanted |= NSShiftKeyMask;
    const uint32_t held = event->modifierFlags() & (NSShiftKeyMask | NSControlKeyMask |
                                                    NSAlternateKeyMask | NSCommandKeyMask);
    // With key "Q" and mask Command, wanted is Command|Shift, so a typed "q" or "Q" held with
    // Command and Shift matches. Command alone fails, and so does Command, Shift and Control.
    return lower(key) == lower(typed[0]) && held == wanted;
}

// ---------------------------------------------------------------------------
// NSMenu
// ---------------------------------------------------------------------------

NSMenu *NSMenu::initWithTitle(const char *title)
{
    title_ = title ? title : "";
    standin::Menus_Changed();
    return this;
}

NSMenu::~NSMenu()
{
    // Balances the retains taken by addItem.
    for (NSMenuItem *item : items_)
        item->release();
}

void NSMenu::setTitle(const char *title)
{
    title_ = title ? title : "";
    standin::Menus_Changed();
}

void NSMenu::addItem(NSMenuItem *item)
{
    if (!item)
        return;
    // Duplicates are not checked: adding an item twice lists it twice and retains it twice.
    item->retain();
    items_.push_back(item);
    standin::Menus_Changed();
}

NSMenuItem *NSMenu::addItemWithTitle_action_keyEquivalent(const char *title, SEL action,
                                                          const std::u16string &keyEquivalent)
{
    NSMenuItem *item = (new NSMenuItem)->initWithTitle_action_keyEquivalent(title, action,
                                                                            keyEquivalent);
    addItem(item);
    // Drops the creation reference. The menu's retain now owns the item, so the returned pointer
    // lives as long as the menu keeps it.
    item->release();
    return item;
}

void NSMenu::setSubmenu_forItem(NSMenu *menu, NSMenuItem *item)
{
    if (item)
        item->setSubmenu(menu);
}

NSMenuItem *NSMenu::itemWithTitle(const char *title) const
{
    // Exact, case-sensitive comparison; the first item of that title in order wins.
    for (NSMenuItem *item : items_)
        if (item->title() == title)
            return item;
    return nullptr;
}

NSMenuItem *NSMenu::itemAtIndex(int index) const
{
    // Negative or out-of-range indexes give null.
    return index >= 0 && index < int(items_.size()) ? items_[size_t(index)] : nullptr;
}

bool NSMenu::performKeyEquivalent(NSEvent *event)
{
    // Only key-down events are matched; key-up and other types are refused.
    if (event->type() != NSKeyDown)
        return false;
    // Depth-first in item order, so the first matching item found wins. An item with a submenu is
    // only searched through, never matched itself.
    for (NSMenuItem *item : items_) {
        if (NSMenu *submenu = item->submenu()) {
            if (submenu->performKeyEquivalent(event))
                return true;
        } else if (item->Matches_Key(event)) {
            if (NSApp)
                NSApp->sendAction_to_from(item->action(), item->target(), item);
            // The key is reported as taken even when there is no application object to send the
            // action to.
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The application's menus, hiding and about panel
// ---------------------------------------------------------------------------

void NSApplication::setMainMenu(NSMenu *menu)
{
    // Only a change of main menu forces a rebuild, because the strip is built from the main menu
    // alone.
    if (Keep_Retained(main_menu_, menu))
        standin::Menus_Changed();
}

void NSApplication::setAppleMenu(NSMenu *menu)
{
    // Not counted as a change, since the strip never reads this menu.
    Keep_Retained(apple_menu_, menu);
}

void NSApplication::hide(NSObject *)
{
    // Hiding twice does nothing, so the about panel's mark is not overwritten by a second call.
    if (hidden_)
        return;
    hidden_ = true;
    for (NSWindow *w : windows_)
        w->Hide_For_Application();
    standin::Hide_About_Panel(true);
}

void NSApplication::unhide(NSObject *)
{
    if (!hidden_)
        return;
    hidden_ = false;
    for (NSWindow *w : windows_)
        w->Show_For_Application();
    standin::Hide_About_Panel(false);
    // After the windows are shown again, the strip and the windows above the normal level are
    // raised back in front, and the key window gets keyboard focus again.
    standin::Restack();
    if (key_window_)
        key_window_->makeKeyWindow();
}

void NSApplication::unhideAllApplications(NSObject *sender)
{
    unhide(sender);
}

void NSApplication::hideOtherApplications(NSObject *) {}

// The panel window is created once and reused. Each call refreshes its title, text and position,
// then presents it, or only marks it when the application is hidden.
void NSApplication::orderFrontStandardAboutPanel(NSObject *)
{
    const std::string name = Application_Name();
    NSDictionary *info = NSBundle::mainBundle()->infoDictionary();
    const char *version = info ? info->objectForKey("CFBundleShortVersionString") : nullptr;
    About_Text = name;
    if (version && *version)
        About_Text += std::string("\nVersion ") + version;
    if (!About_Window) {
        About_Window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        // Balanced by the unref in Reset_Menus.
        g_object_ref_sink(About_Window);
        gtk_window_set_resizable(GTK_WINDOW(About_Window), FALSE);
        gtk_container_set_border_width(GTK_CONTAINER(About_Window), 24);
        About_Label = gtk_label_new("");
        gtk_label_set_justify(GTK_LABEL(About_Label), GTK_JUSTIFY_CENTER);
        gtk_container_add(GTK_CONTAINER(About_Window), About_Label);
        // Its close hides it; its keys are the menus' key equivalents.
        g_signal_connect(About_Window, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete),
                         nullptr);
        standin::Connect_Window_Input(nullptr, About_Window);
    }
    gtk_window_set_title(GTK_WINDOW(About_Window), ("About " + name).c_str());
    gtk_label_set_text(GTK_LABEL(About_Label), About_Text.c_str());
    // Centred below the strip.
    gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(About_Window)));
    GtkRequisition size;
    gtk_widget_size_request(About_Window, &size);
    const NSRect visible = NSScreen::mainScreen()->visibleFrame();
    // The screen's height minus the visible height is the strip's height. For a 1920 x 1080 screen
    // with a 24-pixel strip and a 300 x 100 panel: x = (1920-300)/2 = 810 and y = 24 +
    // (1056-100)/2 = 502.
    const double top = NSScreen::mainScreen()->frame().size.height - visible.size.height;
    gtk_window_move(GTK_WINDOW(About_Window),
                    std::max(0, int(visible.size.width - size.width) / 2),
                    int(top) + std::max(0, int(visible.size.height - size.height) / 2));
    About_Hidden = false;
    if (!hidden_)
        gtk_window_present(GTK_WINDOW(About_Window));
    else
        About_Hidden = true;
}

// ---------------------------------------------------------------------------
// Window levels, the screen's area below the strip
// ---------------------------------------------------------------------------

void NSWindow::setLevel(int level)
{
    level_ = level;
    // Only levels above normal keep the window above others; lowering the level to normal or below
    // clears that.
    gtk_window_set_keep_above(GTK_WINDOW(platform_->window), level > NSNormalWindowLevel);
    standin::Restack();
}

NSRect NSScreen::visibleFrame() const
{
    // Brings the strip up to date first, so the height subtracted belongs to the current main
    // menu.
    standin::Update_Menu_Strip();
    NSRect area = frame();
    // The height shrinks by the strip, with its origin unchanged: a 1080-high screen under a
    // 24-pixel strip gives 1056. It never goes below 0.
    area.size.height = std::max(0.0, area.size.height - standin::Menu_Strip_Height());
    return area;
}

// ---------------------------------------------------------------------------
// The bundle's dictionary replaced
// ---------------------------------------------------------------------------

void NSBundle::Replace_Info_Dictionary(NSDictionary *info)
{
    Keep_Retained(info_, info);
    info_read_ = true;
}

void NSBundle::Forget_Info_Dictionary()
{
    Replace_Info_Dictionary(nullptr);
    // Clears the flag that Replace_Info_Dictionary set after dropping the dictionary.
    info_read_ = false;
}

// ---------------------------------------------------------------------------
// The stand-in's own
// ---------------------------------------------------------------------------

namespace standin {

void Menus_Changed()
{
    // Every change bumps the generation; nothing reads the strip until Update_Menu_Strip compares.
    Menu_Generation++;
}

void Update_Menu_Strip()
{
    if (!NSApp || The_Strip.built == Menu_Generation)
        return;
    // Recorded before rebuilding, so with no main menu the strip stays dropped and the same
    // generation does no more work.
    The_Strip.built = Menu_Generation;
    Drop_Strip();
    if (NSMenu *main = NSApp->mainMenu())
        Build_Strip(main);
    // Raises the new strip in front of the windows.
    Restack();
}

int Menu_Strip_Height()
{
    return The_Strip.height;
}

// Raises the strip, at NSMainMenuWindowLevel, and each visible window above the normal level, in
// ascending level, so the highest ends on top. The stable sort keeps the order of NSApp->windows()
// among equal levels, so later windows end higher. Windows without a GdkWindow yet, and normal
// windows, are left where they are.
void Restack()
{
    if (!NSApp)
        return;
    std::vector<std::pair<int, GdkWindow *>> order;
    if (The_Strip.window)
        if (GdkWindow *g = gtk_widget_get_window(The_Strip.window))
            order.emplace_back(NSMainMenuWindowLevel, g);
    for (NSWindow *w : NSApp->windows())
        if (w->isVisible() && w->level() > NSNormalWindowLevel)
            if (GdkWindow *g = gtk_widget_get_window(w->Platform()->window))
                order.emplace_back(w->level(), g);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[level, g] : order)
        gdk_window_raise(g);
}

void Hide_About_Panel(bool hidden)
{
    if (!About_Window)
        return;
    // Withdraws only a panel that is showing, and marks it so that showing brings back only a
    // panel that hiding took away.
    if (hidden && gtk_widget_get_visible(About_Window)) {
        About_Hidden = true;
        gtk_widget_hide(About_Window);
    } else if (!hidden && About_Hidden) {
        About_Hidden = false;
        gtk_widget_show(About_Window);
    }
}

void Reset_Menus()
{
    Drop_Strip();
    // Zero forces the next Update_Menu_Strip to rebuild, since every generation is at least 1.
    The_Strip.built = 0;
    if (About_Window) {
        gtk_widget_destroy(About_Window);
        g_object_unref(About_Window);
    }
    About_Window = About_Label = nullptr;
    About_Text.clear();
    About_Hidden = false;
}

} // namespace standin

unsigned long StandIn_Menu_Strip_Window()
{
    // Updates first, so the answer reflects the current menus. The result is 0 when there is no
    // strip or its window is not yet realized.
    standin::Update_Menu_Strip();
    GdkWindow *g = The_Strip.window ? gtk_widget_get_window(The_Strip.window) : nullptr;
    return g ? GDK_WINDOW_XID(g) : 0;
}

std::vector<std::string> StandIn_Menu_Bar_Titles()
{
    standin::Update_Menu_Strip();
    std::vector<std::string> titles;
    if (!The_Strip.bar)
        return titles;
    // Reads the top-level titles back from the bar's children. A child without a label gives an
    // empty string.
    GList *children = gtk_container_get_children(GTK_CONTAINER(The_Strip.bar));
    for (GList *c = children; c; c = c->next) {
        GtkWidget *label = gtk_bin_get_child(GTK_BIN(c->data));
        titles.emplace_back(label && GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label))
                                                         : "");
    }
    g_list_free(children);
    return titles;
}

bool StandIn_Activate_Menu_Item(NSMenuItem *item)
{
    standin::Update_Menu_Strip();
    // Searches every recorded entry, nested ones included; the first entry for the item is
    // activated. Separators and items outside the main menu have no entry, so the result is false.
    for (const auto &[shown, entry] : The_Strip.entries)
        if (shown == item) {
            gtk_menu_item_activate(GTK_MENU_ITEM(entry));
            return true;
        }
    return false;
}

std::string StandIn_About_Text()
{
    // Empty when the panel was never opened, is closed, or is withdrawn while the application
    // hides.
    return About_Window && gtk_widget_get_visible(About_Window) ? About_Text : std::string();
}
