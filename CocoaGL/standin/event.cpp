// Events: the window system's keys, buttons, motion and wheel made into the platform's events,
// the key window, the application's and windows' sending of events, and actions along the
// responder chain.
#include "CocoaGL/standin/platform.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <bitset>
#include <cmath>

namespace {

// Keys down now, by the window system's key number, and those whose press a key equivalent took
// (their repeats are taken too).
std::bitset<256> Keys_Down;
// Set when the main menu's key equivalent takes a first press and cleared by the key's release or
// by a press it does not take, so NSApplication::sendEvent can drop that key's repeats before any
// window sees them.
std::bitset<256> Taken_Keys;
// X buttons held now (bit b for button b).
uint32_t Buttons_Down;

// The platform's function-key characters of keys that type nothing, and the control characters of
// those that type one.
struct KeyCharacter {
    uint32_t keysym;
    unichar character;
};
// Searched in order by Key_Characters after the F1-F12 range, so keypad keys give the same
// characters as their main-keyboard twins and these keys never reach the Unicode conversion.
constexpr KeyCharacter KEY_CHARACTERS[] = {
    {GDK_KEY_Up, NSUpArrowFunctionKey},         {GDK_KEY_KP_Up, NSUpArrowFunctionKey},
    {GDK_KEY_Down, NSDownArrowFunctionKey},     {GDK_KEY_KP_Down, NSDownArrowFunctionKey},
    {GDK_KEY_Left, NSLeftArrowFunctionKey},     {GDK_KEY_KP_Left, NSLeftArrowFunctionKey},
    {GDK_KEY_Right, NSRightArrowFunctionKey},   {GDK_KEY_KP_Right, NSRightArrowFunctionKey},
    {GDK_KEY_Insert, NSInsertFunctionKey},      {GDK_KEY_KP_Insert, NSInsertFunctionKey},
    {GDK_KEY_Delete, NSDeleteFunctionKey},      {GDK_KEY_KP_Delete, NSDeleteFunctionKey},
    {GDK_KEY_Home, NSHomeFunctionKey},          {GDK_KEY_KP_Home, NSHomeFunctionKey},
    {GDK_KEY_End, NSEndFunctionKey},            {GDK_KEY_KP_End, NSEndFunctionKey},
    {GDK_KEY_Page_Up, NSPageUpFunctionKey},     {GDK_KEY_KP_Page_Up, NSPageUpFunctionKey},
    {GDK_KEY_Page_Down, NSPageDownFunctionKey}, {GDK_KEY_KP_Page_Down, NSPageDownFunctionKey},
    {GDK_KEY_BackSpace, 127},                   {GDK_KEY_Return, 13},
    {GDK_KEY_KP_Enter, 3},                      {GDK_KEY_Tab, 9},
    {GDK_KEY_ISO_Left_Tab, 9},                  {GDK_KEY_KP_Tab, 9},
    {GDK_KEY_Escape, 27},
};

// The modifier keys and the flag each gives.
struct ModifierKey {
    uint32_t keysym;
    uint32_t flag;
};
// Meta counts as Alt (Option) and Super as Command, matching StandIn_Modifier_Flags' reading of
// the state bits.
constexpr ModifierKey MODIFIER_KEYS[] = {
    {GDK_KEY_Shift_L, NSShiftKeyMask},       {GDK_KEY_Shift_R, NSShiftKeyMask},
    {GDK_KEY_Control_L, NSControlKeyMask},   {GDK_KEY_Control_R, NSControlKeyMask},
    {GDK_KEY_Alt_L, NSAlternateKeyMask},     {GDK_KEY_Alt_R, NSAlternateKeyMask},
    {GDK_KEY_Meta_L, NSAlternateKeyMask},    {GDK_KEY_Meta_R, NSAlternateKeyMask},
    {GDK_KEY_Super_L, NSCommandKeyMask},     {GDK_KEY_Super_R, NSCommandKeyMask},
};

// Every flag in the table is nonzero, so 0 means the key is not a modifier and StandIn_Key_Event
// builds a key event instead of flagsChanged.
uint32_t Modifier_Of_Key(uint32_t keysym)
{
    for (const ModifierKey &m : MODIFIER_KEYS)
        if (m.keysym == keysym)
            return m.flag;
    return 0;
}

bool Is_Keypad(uint32_t keysym)
{
    // Includes the keypad digits and operators; used only to let Num Lock swap a keypad key's
    // symbols.
    return keysym >= GDK_KEY_KP_Space && keysym <= GDK_KEY_KP_Equal;
}

// F1-F12 are computed, not tabled: F4 gives NSF1FunctionKey + 3, which is NSF4FunctionKey. Then
// the table, then the symbol's Unicode value, with none for a symbol that has no character.
std::u16string Key_Characters(uint32_t keysym)
{
    if (keysym >= GDK_KEY_F1 && keysym <= GDK_KEY_F12)
        return std::u16string(1, unichar(NSF1FunctionKey + (keysym - GDK_KEY_F1)));
    for (const KeyCharacter &k : KEY_CHARACTERS)
        if (k.keysym == keysym)
            return std::u16string(1, k.character);
    const uint32_t code = gdk_keyval_to_unicode(keysym);
    if (code == 0)
        return {};
    if (code < 0x10000)
        return std::u16string(1, unichar(code));
    // Outside the Basic Multilingual Plane the code becomes a surrogate pair: U+1F600 gives v =
    // 0xF600, so 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    const uint32_t v = code - 0x10000;
    return {unichar(0xD800 + (v >> 10)), unichar(0xDC00 + (v & 0x3FF))};
}

// The unshifted and shifted symbols of a key in the event's group; the event's own symbol when
// the keyboard map has none.
void Key_Symbols(const GdkEventKey *event, uint32_t *keysym, uint32_t *shifted)
{
    *keysym = *shifted = 0;
    GdkKeymapKey *keys = nullptr;
    guint *values = nullptr;
    gint n = 0;
    // Only on success does GDK hand back the two arrays, so they are freed inside this branch;
    // levels above 1 and other groups are ignored.
    if (gdk_keymap_get_entries_for_keycode(gdk_keymap_get_default(), event->hardware_keycode,
                                           &keys, &values, &n)) {
        for (gint i = 0; i < n; i++)
            if (keys[i].group == event->group && keys[i].level <= 1)
                *(keys[i].level == 0 ? keysym : shifted) = values[i];
        g_free(keys);
        g_free(values);
    }
    // With no level-0 symbol for the group, the event's own symbol is used and shifted is zeroed,
    // so StandIn_Characters_Ignoring_Modifiers derives the shifted symbol from letter case.
    if (*keysym == 0) {
        *keysym = event->keyval;
        *shifted = 0;
    }
}

gboolean Key_Event(GtkWidget *, GdkEventKey *event, gpointer window)
{
    const bool down = event->type == GDK_KEY_PRESS;
    // Masked to the low byte to index the 256-entry key sets.
    const size_t code = event->hardware_keycode & 0xFF;
    // The window system repeats a held key as presses without releases.
    const bool repeat = down && Keys_Down[code];
    Keys_Down[code] = down;
    uint32_t keysym, shifted;
    Key_Symbols(event, &keysym, &shifted);
    NSEvent *e = StandIn_Key_Event(down, keysym, shifted, event->state, repeat,
                                   event->hardware_keycode, static_cast<NSWindow *>(window));
    // Without an application the event is built and dropped.
    if (NSApp)
        NSApp->sendEvent(e);
    // Returning TRUE stops GTK's own handling of the key.
    return TRUE;
}

NSView *View_Of(gpointer view)
{
    return static_cast<NSView *>(view);
}

void Send(NSEvent *event)
{
    if (event && NSApp)
        NSApp->sendEvent(event);
}

gboolean Area_Button(GtkWidget *, GdkEventButton *event, gpointer view)
{
    // The extra events of double and triple clicks: their presses came already.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
        return TRUE;
    const bool down = event->type == GDK_BUTTON_PRESS;
    // Buttons 32 and up get no bit and are never seen as held by motion events.
    const uint32_t bit = event->button < 32 ? 1u << event->button : 0;
    // Updated before the event is sent, so a motion that follows sees the press or release.
    Buttons_Down = down ? Buttons_Down | bit : Buttons_Down & ~bit;
    NSView *v = View_Of(view);
    Send(StandIn_Button_Event(int(event->button), down,
                              StandIn_Window_Location(v, event->x, event->y), event->state,
                              v->window()));
    return TRUE;
}

// Each direction becomes the matching X wheel button and only a press is sent;
// StandIn_Button_Event turns it into a one-notch scroll. Any other direction, including smooth
// scrolling, counts as button 7.
gboolean Area_Scroll(GtkWidget *, GdkEventScroll *event, gpointer view)
{
    int button;
    switch (event->direction) {
    case GDK_SCROLL_UP: button = 4; break;
    case GDK_SCROLL_DOWN: button = 5; break;
    case GDK_SCROLL_LEFT: button = 6; break;
    default: button = 7; break;
    }
    NSView *v = View_Of(view);
    Send(StandIn_Button_Event(button, true, StandIn_Window_Location(v, event->x, event->y),
                              event->state, v->window()));
    return TRUE;
}

gboolean Area_Motion(GtkWidget *, GdkEventMotion *event, gpointer view)
{
    NSView *v = View_Of(view);
    // Buttons_Down chooses between a drag and a plain move.
    Send(StandIn_Motion_Event(Buttons_Down, StandIn_Window_Location(v, event->x, event->y),
                              event->state, v->window()));
    return TRUE;
}

bool Inside(NSRect rect, NSPoint p)
{
    // Half-open: the left and bottom edges are inside, the right and top are not; with origin x 0
    // and width 10, x 9 is inside and x 10 is not.
    return p.x >= rect.origin.x && p.x < rect.origin.x + rect.size.width && p.y >= rect.origin.y &&
           p.y < rect.origin.y + rect.size.height;
}

} // namespace

// ---------------------------------------------------------------------------
// NSResponder
// ---------------------------------------------------------------------------

// What a responder does not take goes on to the next one.
#define PASS_ON(method)                                                                            \
    void NSResponder::method(NSEvent *event)                                                       \
    {                                                                                              \
        if (next_responder_)                                                                       \
            next_responder_->method(event);                                                        \
    }
// The default for each event: passed along the chain until a responder overrides the method, and
// dropped without effect once next_responder_ is null.
PASS_ON(keyDown)
PASS_ON(keyUp)
PASS_ON(flagsChanged)
PASS_ON(mouseMoved)
PASS_ON(mouseDown)
PASS_ON(mouseUp)
PASS_ON(mouseDragged)
PASS_ON(rightMouseDown)
PASS_ON(rightMouseUp)
PASS_ON(rightMouseDragged)
PASS_ON(otherMouseDown)
PASS_ON(otherMouseUp)
PASS_ON(otherMouseDragged)
PASS_ON(scrollWheel)
#undef PASS_ON

bool NSResponder::tryToPerform_with(SEL action, NSObject *sender)
{
    // Walks from this responder along nextResponder and stops at the first one whose send
    // succeeds; a null action makes nothing.
    for (NSResponder *r = this; r; r = r->nextResponder())
        if (action && action->send(r, sender, true))
            return true;
    return false;
}

void StandIn_Send_Event_To(NSResponder *responder, NSEvent *event)
{
    // A null event comes from a wheel button's release, and Send filters those before this point.
    if (!responder || !event)
        return;
    // Event types outside this list reach no method.
    switch (event->type()) {
    case NSKeyDown: responder->keyDown(event); break;
    case NSKeyUp: responder->keyUp(event); break;
    case NSFlagsChanged: responder->flagsChanged(event); break;
    case NSMouseMoved: responder->mouseMoved(event); break;
    case NSLeftMouseDown: responder->mouseDown(event); break;
    case NSLeftMouseUp: responder->mouseUp(event); break;
    case NSLeftMouseDragged: responder->mouseDragged(event); break;
    case NSRightMouseDown: responder->rightMouseDown(event); break;
    case NSRightMouseUp: responder->rightMouseUp(event); break;
    case NSRightMouseDragged: responder->rightMouseDragged(event); break;
    case NSOtherMouseDown: responder->otherMouseDown(event); break;
    case NSOtherMouseUp: responder->otherMouseUp(event); break;
    case NSOtherMouseDragged: responder->otherMouseDragged(event); break;
    case NSScrollWheel: responder->scrollWheel(event); break;
    }
}

// ---------------------------------------------------------------------------
// NSEvent and the translation of the window system's input
// ---------------------------------------------------------------------------

NSEvent *NSEvent::Make(const NSEventRecord &record)
{
    NSEvent *event = new NSEvent;
    event->r_ = record;
    // Autoreleased: a caller keeping the event past the current pool must retain it.
    event->autorelease();
    return event;
}

std::u16string StandIn_Characters_Ignoring_Modifiers(uint32_t keysym, uint32_t shifted,
                                                     uint32_t state)
{
    // A key of one symbol: a letter's shifted symbol is its upper case, another's is itself.
    if (shifted == 0) {
        // A letter's unshifted 'a' becomes lower 'a' and shifted 'A'; a key such as Space keeps
        // its one symbol for both.
        const uint32_t lower = gdk_keyval_to_lower(keysym), upper = gdk_keyval_to_upper(keysym);
        if (lower != upper)
            keysym = lower, shifted = upper;
        else
            shifted = keysym;
    }
    // The window system's choice of symbol by Shift, Caps Lock and Num Lock; Control, Alt and
    // the Super key choose nothing.
    const bool shift = state & GDK_SHIFT_MASK, lock = state & GDK_LOCK_MASK;
    uint32_t sym;
    // With Num Lock on, Shift inverts the keypad: KP_Home unshifted with KP_7 shifted gives KP_7
    // (the character '7') without Shift and KP_Home with it.
    if ((state & GDK_MOD2_MASK) && Is_Keypad(shifted))
        sym = shift ? keysym : shifted;
    else if (!shift)
        sym = lock ? gdk_keyval_to_upper(keysym) : keysym;
    else
        sym = lock ? gdk_keyval_to_upper(shifted) : shifted;
    return Key_Characters(sym);
}

uint32_t StandIn_Modifier_Flags(uint32_t state)
{
    // Caps Lock and Num Lock give no flag; Mod1 is Alt (Option) and Mod4 is Super (Command).
    uint32_t flags = 0;
    if (state & GDK_SHIFT_MASK)
        flags |= NSShiftKeyMask;
    if (state & GDK_CONTROL_MASK)
        flags |= NSControlKeyMask;
    if (state & GDK_MOD1_MASK)
        flags |= NSAlternateKeyMask;
    if (state & GDK_MOD4_MASK)
        flags |= NSCommandKeyMask;
    return flags;
}

NSEvent *StandIn_Key_Event(bool down, uint32_t keysym, uint32_t shifted, uint32_t state,
                           bool repeat, uint16_t key_code, NSWindow *window)
{
    NSEventRecord r;
    r.window = window;
    r.keyCode = key_code;
    r.isARepeat = repeat;
    r.modifierFlags = StandIn_Modifier_Flags(state);
    // The state is the one before the key: a modifier key's event carries the one after it.
    if (const uint32_t flag = Modifier_Of_Key(keysym)) {
        r.type = NSFlagsChanged;
        // A Shift press from state 0 gives NSShiftKeyMask and its release from a state with Shift
        // gives 0. Releasing one Shift clears the flag even while the other is held.
        r.modifierFlags = down ? r.modifierFlags | flag : r.modifierFlags & ~flag;
        // FlagsChanged events carry no characters, and a modifier's repeats are flagsChanged too.
        return NSEvent::Make(r);
    }
    r.type = down ? NSKeyDown : NSKeyUp;
    r.charactersIgnoringModifiers = StandIn_Characters_Ignoring_Modifiers(keysym, shifted, state);
    return NSEvent::Make(r);
}

NSEvent *StandIn_Button_Event(int button, bool down, NSPoint location, uint32_t state,
                              NSWindow *window)
{
    NSEventRecord r;
    r.window = window;
    r.locationInWindow = location;
    r.modifierFlags = StandIn_Modifier_Flags(state);
    if (button >= 4 && button <= 7) {
        if (!down)
            return nullptr;
        r.type = NSScrollWheel;
        (button <= 5 ? r.deltaY : r.deltaX) = button % 2 == 0 ? -1 : 1;
        return NSEvent::Make(r);
    }
    if (button == 1) {
        r.type = down ? NSLeftMouseDown : NSLeftMouseUp;
        r.buttonNumber = 0;
    } else if (button == 3) {
        r.type = down ? NSRightMouseDown : NSRightMouseUp;
        r.buttonNumber = 1;
    } else {
        r.type = down ? NSOtherMouseDown : NSOtherMouseUp;
        // The middle button is 2 and buttons past the wheel shift down by five: X button 8 becomes
        // 3, 9 becomes 4.
        r.buttonNumber = button == 2 ? 2 : button - 5;
    }
    return NSEvent::Make(r);
}

NSEvent *StandIn_Motion_Event(uint32_t buttons, NSPoint location, uint32_t state,
                              NSWindow *window)
{
    NSEventRecord r;
    r.window = window;
    r.locationInWindow = location;
    r.modifierFlags = StandIn_Modifier_Flags(state);
    // The wheel's buttons are never held.
    const uint32_t others = buttons & ~(1u | 1u << 1 | 1u << 3 | 0xFu << 4);
    // The left button wins over the right, and the right over the others, when several are held.
    if (buttons & 1u << 1)
        r.type = NSLeftMouseDragged;
    else if (buttons & 1u << 3)
        r.type = NSRightMouseDragged;
    else if (others)
        r.type = NSOtherMouseDragged;
    else
        r.type = NSMouseMoved;
    return NSEvent::Make(r);
}

NSPoint StandIn_Window_Location(const NSView *view, double column, double row)
{
    const double height = view ? view->frame().size.height : 0;
    // Rows are flipped to the bottom-up coordinates: with height 100, row 0.6 floors to 0 and
    // becomes y 99. A null view counts as height 0.
    return NSMakePoint(std::floor(column), height - 1 - std::floor(row));
}

// ---------------------------------------------------------------------------
// The application and windows sending events and actions
// ---------------------------------------------------------------------------

void NSApplication::sendEvent(NSEvent *event)
{
    const size_t code = event->keyCode() & 0xFF;
    if (event->type() == NSKeyDown) {
        // Repeats of a key the menu took are dropped; only a first press is offered to the key
        // equivalents.
        if (event->isARepeat() && Taken_Keys[code])
            return;
        if (!event->isARepeat() && main_menu_ && main_menu_->performKeyEquivalent(event)) {
            Taken_Keys[code] = true;
            return;
        }
        // A press the menu does not take clears the mark, so its repeats go on to the window.
        Taken_Keys[code] = false;
    } else if (event->type() == NSKeyUp) {
        Taken_Keys[code] = false;
    }
    // Events without a window go nowhere further.
    if (NSWindow *w = event->window())
        w->sendEvent(event);
}

bool NSApplication::sendAction_to_from(SEL action, NSObject *target, NSObject *sender)
{
    if (!action)
        return false;
    // An explicit target gets the action alone, with no fallback.
    if (target)
        return action->send(target, sender, true);
    // Without a target the search goes first responder chain (or the window), the window, the
    // application, then its delegate; the key window is tried before the main window.
    if (NSWindow *w = key_window_ ? key_window_ : main_window_) {
        NSResponder *first = w->firstResponder() ? w->firstResponder() : w;
        if (first->tryToPerform_with(action, sender) || action->send(w, sender, true))
            return true;
    }
    if (action->send(this, sender, true))
        return true;
    // dynamic_cast because the delegate is held as a delegate type and is only a target if it is
    // also an NSObject.
    NSObject *delegate = dynamic_cast<NSObject *>(delegate_);
    return delegate && action->send(delegate, sender, true);
}

void NSApplication::Set_Key_Window(NSWindow *window)
{
    // Refocusing the same window sends no notifications.
    if (window == key_window_)
        return;
    NSWindow *old = key_window_;
    key_window_ = window;
    // The main window follows the key window but is kept when the key window becomes null, which
    // is why the old delegate resigns main only when another window takes over.
    if (window)
        main_window_ = window;
    if (old)
        if (NSWindowDelegate *d = old->delegate()) {
            NSNotification note(old);
            d->windowDidResignKey(&note);
            if (window)
                d->windowDidResignMain(&note);
        }
    if (window)
        if (NSWindowDelegate *d = window->delegate()) {
            NSNotification note(window);
            d->windowDidBecomeKey(&note);
            d->windowDidBecomeMain(&note);
        }
}

void NSWindow::sendEvent(NSEvent *event)
{
    // Key events go to the first responder and mouse events to the content view, each falling back
    // to the window itself.
    NSResponder *first = first_responder_ ? first_responder_ : this;
    NSResponder *content = content_view_ ? static_cast<NSResponder *>(content_view_) : this;
    switch (event->type()) {
    case NSKeyDown:
    case NSKeyUp:
    case NSFlagsChanged:
        StandIn_Send_Event_To(first, event);
        return;
    case NSMouseMoved:
        // Once, however many tracking areas take the point: to the owner of the first, else to
        // the first responder of a window that accepts moves.
        if (content_view_)
            for (NSTrackingArea *area : content_view_->trackingAreas())
                if ((area->options() & NSTrackingMouseMoved) && area->owner() &&
                    Inside(area->rect(), event->locationInWindow())) {
                    area->owner()->mouseMoved(event);
                    return;
                }
        if (accepts_mouse_moved_)
            first->mouseMoved(event);
        return;
    case NSLeftMouseDown:
    case NSRightMouseDown:
    case NSOtherMouseDown:
        // The window becomes key, with its delegate notified, before the click is delivered.
        if (!isKeyWindow())
            makeKeyWindow();
        StandIn_Send_Event_To(content, event);
        return;
    default:
        StandIn_Send_Event_To(content, event);
        return;
    }
}

bool NSWindow::isKeyWindow() const
{
    return NSApp && NSApp->keyWindow() == this;
}

void NSWindow::makeKeyWindow()
{
    // A closed window never becomes key.
    if (closed_ || !NSApp)
        return;
    NSApp->Set_Key_Window(this);
    // The window system's focus, as far as the window is shown.
    GdkWindow *g = gtk_widget_get_window(platform_->window);
    // The window system's focus is asked for only once the window is shown and has a GDK window;
    // the platform's key window changes regardless.
    if (visible_ && g)
        gdk_window_focus(g, GDK_CURRENT_TIME);
}

namespace standin {

void Connect_Window_Input(NSWindow *window, GtkWidget *widget)
{
    // Without these masks GTK would not deliver the key signals; one handler serves press and
    // release, told apart by the event type.
    gtk_widget_add_events(widget, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
    g_signal_connect(widget, "key-press-event", G_CALLBACK(Key_Event), window);
    g_signal_connect(widget, "key-release-event", G_CALLBACK(Key_Event), window);
}

void Connect_View_Input(NSView *view, GtkWidget *area)
{
    // Pointer motion is asked for without a button held as well, so mouse moves reach tracking
    // areas.
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK);
    g_signal_connect(area, "button-press-event", G_CALLBACK(Area_Button), view);
    g_signal_connect(area, "button-release-event", G_CALLBACK(Area_Button), view);
    g_signal_connect(area, "scroll-event", G_CALLBACK(Area_Scroll), view);
    g_signal_connect(area, "motion-notify-event", G_CALLBACK(Area_Motion), view);
}

void Reset_Input()
{
    // Clears all global input state; a stale Keys_Down bit would make the next press look like a
    // repeat, and a stale Taken_Keys bit would swallow it.
    Keys_Down.reset();
    Taken_Keys.reset();
    Buttons_Down = 0;
}

} // namespace standin
