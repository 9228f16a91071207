// The raw keyboard and mouse state the events record, folded into the engine's once per frame.
#include "CocoaGL/CocoaGL.h"

#include "game/start/start.h"
#include "script/script.h"

#include <cstring>

namespace CocoaGL {

// Indexed by scan code; key events set an entry to 1 on press and 0 on release, and flagsChanged
// sets the three modifiers. Check_Keys copies the first 128 entries each frame and never clears
// them, so a held key stays down.
uint8_t raw_keys[RAW_KEYS];
// Set by scrollWheel and cleared by Check_Keys right after the fold, so one wheel turn counts in a
// single frame.
uint8_t ScrollUpRaw;
uint8_t ScrollDownRaw;
// The buttons' state as the events leave it; the drag handlers also set it, so a press seen only
// as a drag still counts.
int left_mouse_button, right_mouse_button, middle_mouse_button;
// Handed with the raw state to Fold_Mouse_Button on each Mouse_Check.
int Holding_Left_Mouse_Button, Holding_Right_Mouse_Button, Holding_Middle_Mouse_Button;
int Clicked_Left_Mouse_Button, Clicked_Right_Mouse_Button, Clicked_Middle_Mouse_Button;
// The main window's last pointer position, row counted from the top; Mouse_Check copies it into
// mouse_x and mouse_y and clamps that copy.
int main_mouse_x, main_mouse_y;
int mouse_x, mouse_y;

namespace {

// Slots of the 128-byte copy in Check_Keys that take the wheel flags, overwriting whatever
// raw_keys holds there.
constexpr int WHEEL_UP = 126;
constexpr int WHEEL_DOWN = 127;
// Scan codes of the modifiers, which come from flagsChanged rather than from typed characters.
constexpr int KEY_CTRL = 29;
constexpr int KEY_SHIFT = 42;
constexpr int KEY_ALT = 56;

struct CharacterKey {
    unichar character;
    uint8_t scan;
};

// The characters of keys with scan codes: a digit and what Shift makes of it on a US keyboard
// give the same key; letters in upper case (lower case is looked up as upper).
constexpr CharacterKey CHARACTER_KEYS[] = {
    {27, 1},
    {'1', 2}, {'!', 2}, {'2', 3}, {'@', 3}, {'3', 4}, {'#', 4}, {'4', 5}, {'$', 5},
    {'5', 6}, {'%', 6}, {'6', 7}, {'^', 7}, {'7', 8}, {'&', 8}, {'8', 9}, {'*', 9},
    {'9', 10}, {'(', 10}, {'0', 11}, {')', 11},
    {8, 14}, {127, 14}, {9, 15},
    {'Q', 16}, {'W', 17}, {'E', 18}, {'R', 19}, {'T', 20}, {'Y', 21}, {'U', 22}, {'I', 23},
    {'O', 24}, {'P', 25},
    {13, 28}, {3, 28},
    {'A', 30}, {'S', 31}, {'D', 32}, {'F', 33}, {'G', 34}, {'H', 35}, {'J', 36}, {'K', 37},
    {'L', 38},
    {'Z', 44}, {'X', 45}, {'C', 46}, {'V', 47}, {'B', 48}, {'N', 49}, {'M', 50},
    {' ', 57},
    {0xF704, 59}, {0xF705, 60}, {0xF706, 61}, {0xF707, 62}, {0xF708, 63}, {0xF709, 64},
    {0xF70A, 65}, {0xF70B, 66}, {0xF70C, 67}, {0xF70D, 68},
    {0xF70E, 69}, {0xF70F, 70},
    {NSUpArrowFunctionKey, 72}, {NSLeftArrowFunctionKey, 75}, {NSRightArrowFunctionKey, 77},
    {NSDownArrowFunctionKey, 80}, {NSDeleteFunctionKey, 83},
};

// Only the first character counts. An event with no characters, or with one missing from the table
// (scan 0), changes nothing. For example, 'q' becomes 'Q', which is scan 16, so raw_keys[16] =
// down.
void Record_Key(const NSEvent *event, uint8_t down)
{
    const std::u16string &typed = event->charactersIgnoringModifiers();
    if (typed.empty())
        return;
    if (const int scan = Character_Scan_Code(typed[0]))
        raw_keys[scan] = down;
}

} // namespace

// A linear search in which the first match wins. Lower-case letters are shifted to upper case
// first ('a' becomes 'A', scan 30). Returns 0 for no match, which Record_Key takes as no key.
int Character_Scan_Code(unichar character)
{
    if (character >= 'a' && character <= 'z')
        character = unichar(character - 'a' + 'A');
    for (const CharacterKey &k : CHARACTER_KEYS)
        if (k.character == character)
            return k.scan;
    return 0;
}

// The main window's position goes to the globals. Any other id goes to that screen's own fields if
// it lies within 0xFFFE and NumScreens and its entry is not null; otherwise it is dropped.
void SetMouseLocation(uint32_t id, int x, int y)
{
    if (id == MAIN_WINDOW) {
        main_mouse_x = x;
        main_mouse_y = y;
        return;
    }
    // A closed window has no entry to keep it in.
    if (id > 0xFFFE || id >= NumScreens || !Screens[id])
        return;
    Screens[id]->MouseX = x;
    Screens[id]->MouseY = y;
}

void BasicOpenGLView::keyDown(NSEvent *event)
{
    Record_Key(event, 1);
}

void BasicOpenGLView::keyUp(NSEvent *event)
{
    Record_Key(event, 0);
}

// Each change rewrites all three modifiers from the flags, so releasing one clears only that one.
void BasicOpenGLView::flagsChanged(NSEvent *event)
{
    const uint32_t flags = event->modifierFlags();
    raw_keys[KEY_CTRL] = (flags & NSControlKeyMask) != 0;
    raw_keys[KEY_SHIFT] = (flags & NSShiftKeyMask) != 0;
    raw_keys[KEY_ALT] = (flags & NSAlternateKeyMask) != 0;
}

void BasicOpenGLView::mouseMoved(NSEvent *event)
{
    // Window coordinates grow upward: the row counts from the view's top.
    const NSPoint p = event->locationInWindow();
    // For example, with Height 240, a p.y of 239 gives row 0 and a p.y of 0 gives row 239;
    // fractions are truncated.
    SetMouseLocation(ID, int(p.x), int(Height) - 1 - int(p.y));
}

void BasicOpenGLView::mouseDragged(NSEvent *event)
{
    // A drag is also a move, and it implies the button is down.
    mouseMoved(event);
    left_mouse_button = 1;
}

void BasicOpenGLView::rightMouseDragged(NSEvent *event)
{
    mouseMoved(event);
    right_mouse_button = 1;
}

void BasicOpenGLView::otherMouseDragged(NSEvent *event)
{
    mouseMoved(event);
    middle_mouse_button = 1;
}

void BasicOpenGLView::mouseDown(NSEvent *)
{
    left_mouse_button = 1;
}

void BasicOpenGLView::mouseUp(NSEvent *)
{
    left_mouse_button = 0;
}

void BasicOpenGLView::rightMouseDown(NSEvent *)
{
    right_mouse_button = 1;
}

void BasicOpenGLView::rightMouseUp(NSEvent *)
{
    right_mouse_button = 0;
}

void BasicOpenGLView::otherMouseDown(NSEvent *)
{
    middle_mouse_button = 1;
}

void BasicOpenGLView::otherMouseUp(NSEvent *)
{
    middle_mouse_button = 0;
}

void BasicOpenGLView::scrollWheel(NSEvent *event)
{
    // Summed in single precision, as the event gives its deltas.
    float sum = float(event->deltaX());
    sum += float(event->deltaY());
    sum += float(event->deltaZ());
    // A negative sum flags up and a positive one flags down; zero flags nothing. Two events before
    // one fold can set both flags.
    if (sum < 0)
        ScrollUpRaw = 1;
    else if (sum > 0)
        ScrollDownRaw = 1;
}

// The order is copy, add the wheel flags, fold, then clear the wheel flags.
void Check_Keys()
{
    // The wheel's flags stand in the two slots above the keys for the fold.
    uint8_t raw[128];
    memcpy(raw, raw_keys, sizeof raw);
    raw[WHEEL_UP] = ScrollUpRaw;
    raw[WHEEL_DOWN] = ScrollDownRaw;
    Fold_Key_Planes(raw, Front_End_Key_Codes, FRONT_END_KEY_CODES);
    ScrollUpRaw = 0;
    ScrollDownRaw = 0;
}

// The buttons are folded first, then the position is clamped. For example, x of -5 becomes 0, and
// x of 400 with a view width of 320 becomes 319. Without Registers, only the lower bound applies.
void Mouse_Check()
{
    mouse_x = main_mouse_x;
    mouse_y = main_mouse_y;
    Fold_Mouse_Button(left_mouse_button, Holding_Left_Mouse_Button, Clicked_Left_Mouse_Button);
    Fold_Mouse_Button(right_mouse_button, Holding_Right_Mouse_Button, Clicked_Right_Mouse_Button);
    Fold_Mouse_Button(middle_mouse_button, Holding_Middle_Mouse_Button, Clicked_Middle_Mouse_Button);
    if (mouse_x < 0)
        mouse_x = 0;
    if (mouse_y < 0)
        mouse_y = 0;
    if (Registers) {
        if (mouse_x >= Registers[REG_VIEW_WIDTH])
            mouse_x = Registers[REG_VIEW_WIDTH] - 1;
        if (mouse_y >= Registers[REG_VIEW_HEIGHT])
            mouse_y = Registers[REG_VIEW_HEIGHT] - 1;
    }
}

// Both do nothing; the pointer comes only from the events.
void Mouse_Init() {}

void Mouse_Set() {}

} // namespace CocoaGL
