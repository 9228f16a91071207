// Events of the stand-in platform: the window system's keys, buttons, pointer motion and wheel as
// the platform's events, which the application sends to its windows' responders.
#pragma once

#include "CocoaGL/standin/app.h"

#include <cstdint>
#include <string>

// A character of the platform's texts (UTF-16).
using unichar = char16_t;

enum NSEventType : uint32_t {
    NSLeftMouseDown = 1,
    NSLeftMouseUp = 2,
    NSRightMouseDown = 3,
    NSRightMouseUp = 4,
    NSMouseMoved = 5,
    NSLeftMouseDragged = 6,
    NSRightMouseDragged = 7,
    NSKeyDown = 10,
    NSKeyUp = 11,
    NSFlagsChanged = 12,
    NSScrollWheel = 22,
    NSOtherMouseDown = 25,
    NSOtherMouseUp = 26,
    NSOtherMouseDragged = 27,
};

// Modifier flags of an event: Shift, Control, Alt as Option, the Super key as Command.
enum : uint32_t {
    NSShiftKeyMask = 1u << 17,
    NSControlKeyMask = 1u << 18,
    NSAlternateKeyMask = 1u << 19,
    NSCommandKeyMask = 1u << 20,
};

// The characters of keys that type none.
enum : unichar {
    NSUpArrowFunctionKey = 0xF700,
    NSDownArrowFunctionKey = 0xF701,
    NSLeftArrowFunctionKey = 0xF702,
    NSRightArrowFunctionKey = 0xF703,
    NSF1FunctionKey = 0xF704,
    NSF4FunctionKey = 0xF707,
    NSF12FunctionKey = 0xF70F,
    NSInsertFunctionKey = 0xF727,
    NSDeleteFunctionKey = 0xF728,
    NSHomeFunctionKey = 0xF729,
    NSEndFunctionKey = 0xF72B,
    NSPageUpFunctionKey = 0xF72C,
    NSPageDownFunctionKey = 0xF72D,
};

// What an event holds; the stand-in's own, for making one.
struct NSEventRecord {
    NSEventType type = NSKeyDown;
    uint32_t modifierFlags = 0;
    // Window coordinates: the content's bottom-left pixel is (0, 0), y grows upward.
    NSPoint locationInWindow{0, 0};
    std::u16string charactersIgnoringModifiers;
    bool isARepeat = false;
    uint16_t keyCode = 0;       // the window system's number of the key
    int buttonNumber = 0;       // 0 left, 1 right, 2 and up the others
    double deltaX = 0, deltaY = 0, deltaZ = 0;
    NSWindow *window = nullptr; // not retained
};

class NSEvent : public NSObject {
public:
    // Autoreleased.
    static NSEvent *Make(const NSEventRecord &record);

    NSEventType type() const { return r_.type; }
    uint32_t modifierFlags() const { return r_.modifierFlags; }
    NSPoint locationInWindow() const { return r_.locationInWindow; }
    // The characters of the key with Shift and Caps Lock as they are, without Control, Option
    // and Command.
    const std::u16string &charactersIgnoringModifiers() const
    {
        return r_.charactersIgnoringModifiers;
    }
    bool isARepeat() const { return r_.isARepeat; }
    uint16_t keyCode() const { return r_.keyCode; }
    int buttonNumber() const { return r_.buttonNumber; }
    double deltaX() const { return r_.deltaX; }
    double deltaY() const { return r_.deltaY; }
    double deltaZ() const { return r_.deltaZ; }
    NSWindow *window() const { return r_.window; }

private:
    NSEventRecord r_;
};

// ---------------------------------------------------------------------------
// The stand-in's own: the window system's input as events. Key values are X keysyms, states X's
// modifier bits (Shift 0x01, Lock 0x02, Control 0x04, Mod1 Alt 0x08, Mod2 Num Lock 0x10, Mod4
// Super 0x40), buttons X's (1 left, 2 middle, 3 right, 4-7 the wheel, 8 and up the others).
// ---------------------------------------------------------------------------

// The characters ignoring modifiers of a key whose symbols are `keysym` unshifted and `shifted`
// with Shift (0 for none), in that state: X's choice of symbol by Shift, Caps Lock and Num Lock;
// function keys give the platform's function-key characters, Backspace 127, Return 13, keypad
// Enter 3, Tab 9, Escape 27; a key that types nothing gives none.
std::u16string StandIn_Characters_Ignoring_Modifiers(uint32_t keysym, uint32_t shifted,
                                                     uint32_t state);
// The modifier flags of a state.
uint32_t StandIn_Modifier_Flags(uint32_t state);
// A key's press or release: a modifier key's flagsChanged with the flags after it, else keyDown
// or keyUp. Autoreleased.
NSEvent *StandIn_Key_Event(bool down, uint32_t keysym, uint32_t shifted, uint32_t state,
                           bool repeat, uint16_t key_code, NSWindow *window);
// A button's press or release at the location: buttons 4 and 5 (6 and 7) are a wheel notch of
// deltaY -1 and +1 (deltaX -1 and +1), sent on the press only (null for their release).
NSEvent *StandIn_Button_Event(int button, bool down, NSPoint location, uint32_t state,
                              NSWindow *window);
// A pointer motion to the location with these X buttons held (bit b for button b): a drag of the
// left, else the right, else another held button, else a move.
NSEvent *StandIn_Motion_Event(uint32_t buttons, NSPoint location, uint32_t state,
                              NSWindow *window);
// Window coordinates of the view's pixel (column, row) counted from its top-left corner.
NSPoint StandIn_Window_Location(const NSView *view, double column, double row);
// The event to the responder's method of its kind.
void StandIn_Send_Event_To(NSResponder *responder, NSEvent *event);
