// Menus of the stand-in platform. The application's main menu shows as a GTK menu bar in an
// undecorated strip window across the top of the screen (level 24), rebuilt whenever a menu
// changes; every other window opens below it.
#pragma once

#include "CocoaGL/standin/app.h"
#include "CocoaGL/standin/event.h"

#include <cstdint>
#include <string>
#include <vector>

class NSMenu;

class NSMenuItem : public NSObject {
public:
    // No target, Command as the key equivalent's modifier.
    NSMenuItem *initWithTitle_action_keyEquivalent(const char *title, SEL action,
                                                   const std::u16string &keyEquivalent);
    // Autoreleased.
    static NSMenuItem *separatorItem();
    bool isSeparatorItem() const { return separator_; }

    const std::string &title() const { return title_; }
    void setTitle(const char *title);
    SEL action() const { return action_; }
    void setAction(SEL action);
    // Not retained, as on the platform; none sends the action along the responder chain.
    NSObject *target() const { return target_; }
    void setTarget(NSObject *target);
    const std::u16string &keyEquivalent() const { return key_equivalent_; }
    void setKeyEquivalent(const std::u16string &key);
    uint32_t keyEquivalentModifierMask() const { return key_mask_; }
    void setKeyEquivalentModifierMask(uint32_t mask);
    // Retained.
    NSMenu *submenu() const { return submenu_; }
    void setSubmenu(NSMenu *menu);
    bool hasSubmenu() const { return submenu_ != nullptr; }
    // Whether a key press is this item's key equivalent: the same character (a letter in either
    // case; an upper-case equivalent asks for Shift) with exactly the item's modifiers.
    bool Matches_Key(const NSEvent *event) const;

protected:
    ~NSMenuItem() override;

private:
    std::string title_;
    SEL action_ = nullptr;
    NSObject *target_ = nullptr;
    std::u16string key_equivalent_;
    uint32_t key_mask_ = NSCommandKeyMask;
    NSMenu *submenu_ = nullptr;
    bool separator_ = false;
};

class NSMenu : public NSObject {
public:
    NSMenu *initWithTitle(const char *title);
    const std::string &title() const { return title_; }
    void setTitle(const char *title);

    // The menu retains its items.
    void addItem(NSMenuItem *item);
    NSMenuItem *addItemWithTitle_action_keyEquivalent(const char *title, SEL action,
                                                      const std::u16string &keyEquivalent);
    void setSubmenu_forItem(NSMenu *menu, NSMenuItem *item);
    // The first item of that title, else null.
    NSMenuItem *itemWithTitle(const char *title) const;
    int numberOfItems() const { return int(items_.size()); }
    NSMenuItem *itemAtIndex(int index) const;
    const std::vector<NSMenuItem *> &itemArray() const { return items_; }

    // A key press that is the key equivalent of an item of this menu or its submenus sends that
    // item's action and is taken.
    bool performKeyEquivalent(NSEvent *event);

protected:
    ~NSMenu() override;

private:
    std::string title_;
    std::vector<NSMenuItem *> items_;
};

// ---------------------------------------------------------------------------
// The stand-in's own controls (no platform counterpart).
// ---------------------------------------------------------------------------

// The strip's X window (0 while there is no main menu), and the titles its menu bar shows.
unsigned long StandIn_Menu_Strip_Window();
std::vector<std::string> StandIn_Menu_Bar_Titles();
// Activates the strip's entry for the item, as a click on it does; false when the strip shows no
// entry for it.
bool StandIn_Activate_Menu_Item(NSMenuItem *item);
// The text the about panel shows; empty while it is not open.
std::string StandIn_About_Text();
