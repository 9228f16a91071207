// The window system's keys, buttons and wheel as the stand-in's events, the main view's handling
// of them into the raw key and mouse state, key equivalents, and the menus' size and filter
// actions. No window: the events are made and sent here.
#include "cocoa_fixture.h"
#include "fatal_pattern.h"

#include "CommonIO/CommonIO.h"
#include "game/start/start.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace CocoaGL;

// ---------------------------------------------------------------------------
// The window system's keys as events.
// ---------------------------------------------------------------------------

TEST_F(CocoaFixture, KeysGiveTheirCharactersIgnoringModifiersAndTheirFlags)
{
    struct Case {
        const char *name;
        bool down;
        KeySym keysym, shifted;
        unsigned state;
        NSEventType type;
        std::u16string characters;
        uint32_t flags;
    };
    // Caps Lock gives an upper-case letter but adds no flag, and a digit under Caps Lock stays a
    // digit. With Num Lock, keypad 1 gives "1", but adding Shift gives the unshifted character,
    // the same one keypad 1 gives with no lock. A modifier key alone is a flags-changed event with
    // no characters. Its flags are the state after the change: Shift_L down from state 0 gives
    // Shift, and Shift_L up from ShiftMask gives 0. Super maps to Command.
    const Case cases[] = {
        {"1", true, XK_1, XK_exclam, 0, NSKeyDown, u"1", 0},
        {"Shift+1", true, XK_1, XK_exclam, ShiftMask, NSKeyDown, u"!", NSShiftKeyMask},
        {"a", true, XK_a, XK_A, 0, NSKeyDown, u"a", 0},
        {"Shift+a", true, XK_a, XK_A, ShiftMask, NSKeyDown, u"A", NSShiftKeyMask},
        {"Ctrl+a", true, XK_a, XK_A, ControlMask, NSKeyDown, u"a", NSControlKeyMask},
        {"Alt+a up", false, XK_a, XK_A, Mod1Mask, NSKeyUp, u"a", NSAlternateKeyMask},
        {"Super+q", true, XK_q, XK_Q, Mod4Mask, NSKeyDown, u"q", NSCommandKeyMask},
        {"Caps Lock+a", true, XK_a, XK_A, LockMask, NSKeyDown, u"A", 0},
        {"Caps Lock+1", true, XK_1, XK_exclam, LockMask, NSKeyDown, u"1", 0},
        {"a of one symbol, Shift", true, XK_a, NoSymbol, ShiftMask, NSKeyDown, u"A",
         NSShiftKeyMask},
        {"F4", true, XK_F4, NoSymbol, 0, NSKeyDown, u"\uF707", 0},
        {"F11", true, XK_F11, XK_F11, 0, NSKeyDown, u"\uF70E", 0},
        {"F12 up", false, XK_F12, XK_F12, 0, NSKeyUp, u"\uF70F", 0},
        {"Up", true, XK_Up, NoSymbol, 0, NSKeyDown, u"\uF700", 0},
        {"Delete", true, XK_Delete, NoSymbol, 0, NSKeyDown, u"\uF728", 0},
        {"BackSpace", true, XK_BackSpace, NoSymbol, 0, NSKeyDown, u"\x7F", 0},
        {"Return", true, XK_Return, NoSymbol, 0, NSKeyDown, u"\r", 0},
        {"keypad Enter", true, XK_KP_Enter, NoSymbol, 0, NSKeyDown, u"\x03", 0},
        {"Tab", true, XK_Tab, XK_ISO_Left_Tab, ShiftMask, NSKeyDown, u"\t", NSShiftKeyMask},
        {"Escape", true, XK_Escape, NoSymbol, 0, NSKeyDown, u"\x1B", 0},
        {"Home", true, XK_Home, NoSymbol, 0, NSKeyDown, u"\uF729", 0},
        {"Page Down", true, XK_Next, NoSymbol, 0, NSKeyDown, u"\uF72D", 0},
        {"keypad 1, Num Lock", true, XK_KP_End, XK_KP_1, Mod2Mask, NSKeyDown, u"1", 0},
        {"keypad 1, Num Lock, Shift", true, XK_KP_End, XK_KP_1, Mod2Mask | ShiftMask, NSKeyDown,
         u"\uF72B", NSShiftKeyMask},
        {"keypad 1", true, XK_KP_End, XK_KP_1, 0, NSKeyDown, u"\uF72B", 0},
        {"Super_L alone", true, XK_Super_L, NoSymbol, 0, NSFlagsChanged, u"", NSCommandKeyMask},
        {"Shift_L down", true, XK_Shift_L, NoSymbol, 0, NSFlagsChanged, u"", NSShiftKeyMask},
        {"Shift_L up", false, XK_Shift_L, NoSymbol, ShiftMask, NSFlagsChanged, u"", 0},
        {"Control_R under Alt", true, XK_Control_R, NoSymbol, Mod1Mask, NSFlagsChanged, u"",
         NSControlKeyMask | NSAlternateKeyMask},
        {"Alt_L up under Control", false, XK_Alt_L, XK_Meta_L, Mod1Mask | ControlMask,
         NSFlagsChanged, u"", NSControlKeyMask},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its event from scratch and reads it only through the event's accessors,
        // so no case depends on the one before.
        const NSEvent *e = StandIn_Key_Event(c.down, uint32_t(c.keysym), uint32_t(c.shifted),
                                             c.state, false, 10, nullptr);
        EXPECT_EQ(e->type(), c.type);
        EXPECT_TRUE(e->charactersIgnoringModifiers() == c.characters);
        EXPECT_EQ(e->modifierFlags(), c.flags);
    }
}

// ---------------------------------------------------------------------------
// The main view's keys.
// ---------------------------------------------------------------------------

NSEvent *Key(NSEventType type, std::u16string characters, uint32_t flags = 0)
{
    // Only the type, the characters ignoring modifiers and the flags are set. These are the fields
    // the view's key handlers and Matches_Key read in these tests.
    NSEventRecord r;
    r.type = type;
    r.charactersIgnoringModifiers = std::move(characters);
    r.modifierFlags = flags;
    return NSEvent::Make(r);
}

// True when every one of the RAW_KEYS entries of raw_keys is zero. The tests use it both as the
// expected state for ignored characters and as the check that every key-up undid its key-down.
bool No_Key_Down()
{
    return std::all_of(raw_keys, raw_keys + RAW_KEYS, [](uint8_t k) { return k == 0; });
}

TEST_F(CocoaEngine, EachCharacterReachesItsScanCode)
{
    BasicOpenGLView *view = Main_View();
    struct Case {
        std::u16string characters;
        // The scan code is the raw_keys slot that the character must set, alone. A value of 0
        // marks a character the view must ignore.
        int scan;   // 0: ignored
    };
    const Case cases[] = {
        {u"!", 2},       {u"1", 2},       {u")", 11},      {u"a", 30},      {u"A", 30},
        {u"q", 16},      {u"M", 50},      {u"\x03", 28},   {u"\r", 28},     {u"\b", 14},
        {u"\x7F", 14},   {u"\t", 15},     {u"\x1B", 1},    {u" ", 57},      {u"\uF704", 59},
        {u"\uF70D", 68}, {u"\uF70E", 69}, {u"\uF70F", 70}, {u"\uF700", 72}, {u"\uF701", 80},
        {u"\uF702", 75}, {u"\uF703", 77}, {u"\uF728", 83}, {u"ab", 30},     {u"[", 0},
        {u"\uF729", 0},  {u"\uF727", 0},  {u"", 0},        {u"\u00E9", 0},
    };
    for (const Case &c : cases) {
        // The trace names each case by its first UTF-16 unit, and by 0 for the empty string.
        SCOPED_TRACE(testing::Message()
                     << "first character " << (c.characters.empty() ? 0 : int(c.characters[0])));
        view->keyDown(Key(NSKeyDown, c.characters));
        if (c.scan) {
            EXPECT_EQ(raw_keys[c.scan], 1);
            // Exactly one slot is at 1, so a plain key-down must not also set a modifier's slot.
            EXPECT_EQ(std::count(raw_keys, raw_keys + RAW_KEYS, 1), 1);
        } else {
            EXPECT_TRUE(No_Key_Down());
        }
        // The same characters going up must clear the slot. A slot left down would break the next
        // case's count of ones.
        view->keyUp(Key(NSKeyUp, c.characters));
        EXPECT_TRUE(No_Key_Down());
    }
    view->release();
}

// The shifted digit's key goes up as the plain digit when Shift goes up first.
TEST_F(CocoaEngine, ShiftReleasedBeforeItsDigitStillReleasesTheKey)
{
    BasicOpenGLView *view = Main_View();
    // Shift's flag change sets slot 42 before the shifted digit arrives, so both 42 and 2 are
    // down.
    view->flagsChanged(Key(NSFlagsChanged, u"", NSShiftKeyMask));
    view->keyDown(Key(NSKeyDown, u"!", NSShiftKeyMask));
    EXPECT_EQ(raw_keys[42], 1);
    EXPECT_EQ(raw_keys[2], 1);
    // Shift goes up first and the digit's key-up carries the plain "1". Slot 2 must still clear,
    // because "!" and "1" reach the same slot.
    view->flagsChanged(Key(NSFlagsChanged, u""));
    view->keyUp(Key(NSKeyUp, u"1"));
    EXPECT_TRUE(No_Key_Down());
    // After Check_Keys, the key_table entry 128 past scan 2 must read 0 once the key is up.
    Check_Keys();
    EXPECT_EQ(key_table[128 + 2], 0);
    view->release();
}

// Each flags-changed event sets exactly the modifier slots its flags name: Control gives 29, Shift
// gives 42 and Alternate gives 56. Command sets none. The cases run in order with no reset, so
// each also proves the slots of the case before were cleared. The final 0 after all four flags
// must leave nothing down.
TEST_F(CocoaEngine, ModifierFlagsHoldCtrlShiftAndAlt)
{
    BasicOpenGLView *view = Main_View();
    struct Case {
        uint32_t flags;
        std::vector<int> down;
    };
    const Case cases[] = {
        {NSControlKeyMask, {29}},
        {NSShiftKeyMask, {42}},
        {NSAlternateKeyMask, {56}},
        {NSCommandKeyMask, {}},
        {NSControlKeyMask | NSShiftKeyMask | NSAlternateKeyMask | NSCommandKeyMask, {29, 42, 56}},
        {0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        view->flagsChanged(Key(NSFlagsChanged, u"", c.flags));
        std::vector<int> down;
        // Slots are collected in ascending order, so the comparison with the listed vector depends
        // on that order.
        for (int k = 0; k < RAW_KEYS; k++)
            if (raw_keys[k])
                down.push_back(k);
        EXPECT_EQ(down, c.down);
    }
    view->release();
}

// ---------------------------------------------------------------------------
// The main view's mouse.
// ---------------------------------------------------------------------------

TEST_F(CocoaEngine, ButtonsAndTheWheelReachTheMouseFlags)
{
    BasicOpenGLView *view = Main_View();
    const NSPoint at = StandIn_Window_Location(view, 10, 20);
    auto send = [&](NSEvent *e) { StandIn_Send_Event_To(view, e); };

    // A drag with no press seen: the right button is down all the same.
    send(StandIn_Motion_Event(1u << 3, at, 0, nullptr));
    EXPECT_EQ(right_mouse_button, 1);
    Mouse_Check();
    EXPECT_EQ(Clicked_Right_Mouse_Button, 1);
    send(StandIn_Button_Event(3, false, at, 0, nullptr));
    EXPECT_EQ(right_mouse_button, 0);

    // Every button but the left and the right is the middle one.
    struct Case {
        int button;
        int *flag;
    };
    // Buttons 1, 2 and 3 set the left, middle and right flags, and 8 and 9 also land on middle.
    // The sum check proves that only one flag is ever up.
    const Case cases[] = {{1, &left_mouse_button}, {2, &middle_mouse_button},
                          {3, &right_mouse_button}, {8, &middle_mouse_button},
                          {9, &middle_mouse_button}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        send(StandIn_Button_Event(c.button, true, at, 0, nullptr));
        EXPECT_EQ(*c.flag, 1);
        EXPECT_EQ(left_mouse_button + middle_mouse_button + right_mouse_button, 1);
        send(StandIn_Button_Event(c.button, false, at, 0, nullptr));
        EXPECT_EQ(*c.flag, 0);
    }

    // A wheel notch (up: button 4 or 6; down: 5 or 7) is a press of 126 or 127 for one frame;
    // its release is nothing.
    const std::pair<int, int> notches[] = {{4, 126}, {5, 127}, {6, 126}, {7, 127}};
    for (auto [button, slot] : notches) {
        SCOPED_TRACE(button);
        // A wheel release makes no event at all, so there is nothing to send.
        EXPECT_EQ(StandIn_Button_Event(button, false, at, 0, nullptr), nullptr);
        send(StandIn_Button_Event(button, true, at, 0, nullptr));
        // The first Check_Keys after a notch shows exactly one of slots 126 and 127 at 1. The
        // second shows the entry 128 past that slot at 0, which makes the notch last a single
        // check.
        Check_Keys();
        EXPECT_EQ(key_table[slot], 1);
        EXPECT_EQ(key_table[126] + key_table[127], 1);
        Check_Keys();
        EXPECT_EQ(key_table[128 + slot], 0);
    }
    view->release();
}

// The window system's rows reach main_mouse_y top-down through both flips; the motion with a
// left or middle button held is that button's drag.
TEST_F(CocoaEngine, ThePointersRowsComeBackTopDown)
{
    BasicOpenGLView *view = Main_View();
    struct Case {
        double column, row;
        uint32_t buttons;
        int *flag;
    };
    // Columns and rows are floored, not rounded: 5.7 and 100.2 read back as 5 and 100. A column of
    // -3 and a row of 250, past the 239 edge, come back unclamped. Masks 1u << 1 and 1u << 8 are
    // the left and middle drags.
    const Case cases[] = {
        {0, 0, 0, nullptr},        {319, 239, 0, nullptr},         {5.7, 100.2, 0, nullptr},
        {-3, 250, 0, nullptr},     {40, 7, 1u << 1, &left_mouse_button},
        {41, 8, 1u << 8, &middle_mouse_button},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
        // Both flags are cleared before each case, so the drag cases' flags cannot carry into the
        // no-button checks that follow them.
        left_mouse_button = middle_mouse_button = 0;
        const NSPoint at = StandIn_Window_Location(view, c.column, c.row);
        StandIn_Send_Event_To(view, StandIn_Motion_Event(c.buttons, at, 0, nullptr));
        EXPECT_EQ(main_mouse_x, int(std::floor(c.column)));
        EXPECT_EQ(main_mouse_y, int(std::floor(c.row)));
        if (c.flag)
            EXPECT_EQ(*c.flag, 1);
        else
            EXPECT_EQ(left_mouse_button + middle_mouse_button, 0);
    }
    view->release();
}

// The main window's position is kept in its own place, a tool window's in its entry, a closed
// window's or one without an entry nowhere.
TEST_F(CocoaEngine, EachWindowKeepsItsOwnPointerPosition)
{
    // Entry 0 is null and entry 1 is a real ScreenEntry. With NumScreens at 2, id 7 lies past the
    // table.
    Screens = {nullptr, new ScreenEntry};
    NumScreens = 2;
    SetMouseLocation(MAIN_WINDOW, 12, 34);
    // CLOSED_WINDOW, id 0 with its null entry, and id 7 must all change nothing. The checks after
    // them prove that the main position is still 12, 34.
    SetMouseLocation(CLOSED_WINDOW, 56, 78);
    SetMouseLocation(0, 1, 2);
    // A tool window's position is stored in its entry exactly as given, so -3 and 500 are not
    // clamped.
    SetMouseLocation(1, -3, 500);
    SetMouseLocation(7, 9, 9);
    EXPECT_EQ(std::make_pair(main_mouse_x, main_mouse_y), std::make_pair(12, 34));
    EXPECT_EQ(std::make_pair(Screens[1]->MouseX, Screens[1]->MouseY), std::make_pair(-3, 500));
}

// ---------------------------------------------------------------------------
// Key equivalents.
// ---------------------------------------------------------------------------

TEST_F(CocoaFixture, AKeyEquivalentAsksForExactlyItsModifiers)
{
    struct Case {
        std::u16string key;
        uint32_t mask;
        std::u16string typed;
        uint32_t flags;
        bool matches;
    };
    const uint32_t cmd = NSCommandKeyMask, opt = NSAlternateKeyMask, shift = NSShiftKeyMask;
    // The typed flags must equal the item's mask exactly. A lower-case equivalent still accepts an
    // upper-case "Q" typed with Command alone, but Command with Shift is one modifier too many. An
    // upper-case equivalent needs Shift as well. An empty equivalent matches nothing, even when
    // the flags agree.
    const Case cases[] = {
        {u"\uF707", 0, u"\uF707", 0, true},
        {u"\uF707", 0, u"\uF707", shift, false},
        {u"\uF707", 0, u"\uF706", 0, false},
        {u"q", cmd, u"q", cmd, true},
        {u"q", cmd, u"Q", cmd, true},           // Caps Lock chooses no item
        {u"q", cmd, u"Q", cmd | shift, false},  // Shift is one modifier too many
        {u"q", cmd, u"q", 0, false},
        {u"Q", cmd, u"Q", cmd | shift, true},   // an upper-case equivalent asks for Shift
        {u"h", cmd, u"h", cmd | opt, false},
        {u"h", cmd | opt, u"h", cmd | opt, true},
        {u"h", cmd | opt, u"h", cmd, false},
        {u"", cmd, u"", cmd, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << ", flags " << c.flags);
        // Each case gets a fresh item, titled "x" with no action, which is released after its
        // single check.
        NSMenuItem *item =
            (new NSMenuItem)->initWithTitle_action_keyEquivalent("x", nullptr, c.key);
        item->setKeyEquivalentModifierMask(c.mask);
        EXPECT_EQ(item->Matches_Key(Key(NSKeyDown, c.typed, c.flags)), c.matches);
        item->release();
    }
}

// ---------------------------------------------------------------------------
// The menus' actions.
// ---------------------------------------------------------------------------

// Single and Double in each draw mode, windowed and in full screen: the main view's size, the
// windowed size recorded, and the scaling, which full screen keeps.
TEST_F(CocoaEngine, WindowedSizesFollowTheDrawMode)
{
    BasicOpenGLView *view = Main_View();
    view->timer->invalidate();
    struct Case {
        int32_t mode;
        uint32_t single_w, single_h, double_w, double_h;
    };
    // For each mode, these are the Single and Double sizes the view must take. Modes 0, 6 and 26
    // give 320 x 240 and 640 x 480. Modes 2, 3 and 4 give 640 x 480 either way. Modes 5 and 25
    // give 424 x 240 and 848 x 480. Every mode runs with each of the four windowed, full screen,
    // Single and Double combinations.
    const Case cases[] = {
        {0, 320, 240, 640, 480}, {2, 640, 480, 640, 480}, {3, 640, 480, 640, 480},
        {4, 640, 480, 640, 480}, {5, 424, 240, 848, 480}, {6, 320, 240, 640, 480},
        {25, 424, 240, 848, 480}, {26, 320, 240, 640, 480},
    };
    for (const Case &c : cases)
        for (uint8_t full : {0, 1})
            for (uint8_t doubled : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "mode " << c.mode << (full ? ", full screen" : "")
                                                << (doubled ? ", Double" : ", Single"));
                Set_Draw_Mode(uint32_t(c.mode));
                FullScreen = full;
                // windowsize starts as the opposite of the value expected, so the check below
                // proves that the action wrote it.
                windowsize = !doubled;
                // Full screen keeps whatever scaling it had.
                const uint8_t before = !doubled;
                videodouble = before;
                if (doubled)
                    view->f_win640_480(nullptr);
                else
                    view->f_win320_240(nullptr);
                EXPECT_EQ(view->Width, doubled ? c.double_w : c.single_w);
                EXPECT_EQ(view->Height, doubled ? c.double_h : c.single_h);
                EXPECT_EQ(windowsize, doubled);
                // Windowed, the scaling follows the action. In full screen it keeps its earlier
                // value: Double with full screen starts videodouble at 0, and it must stay 0.
                EXPECT_EQ(videodouble, full ? before : doubled);
                // Resizing must leave the title height and the window id as they were.
                EXPECT_EQ(view->TitleHeight, TITLE_HEIGHT);
                EXPECT_EQ(view->ID, MAIN_WINDOW);
            }
    view->release();
}

TEST_F(CocoaEngine, TheFilterAndFullScreenSizeActionsSetTheirGlobals)
{
    BasicOpenGLView *view = Main_View();
    struct Case {
        void (BasicOpenGLView::*action)(NSObject *);
        uint8_t *global;
        uint8_t value;
    };
    const Case cases[] = {
        {&BasicOpenGLView::f_tvblur, &TVBlur, 1},
        {&BasicOpenGLView::f_antialias, &TVBlur, 2},
        {&BasicOpenGLView::f_nofilter, &TVBlur, 0},
        {&BasicOpenGLView::f_fs640_480, &fullscreensize, 1},
        {&BasicOpenGLView::f_fs320_240, &fullscreensize, 0},
    };
    // Each global first gets 7, which no action stores, so the check proves the action wrote its
    // own value. TV Blur gives 1, anti-alias gives 2, and no filter gives 0.
    for (const Case &c : cases) {
        *c.global = 7;
        (view->*c.action)(nullptr);
        EXPECT_EQ(*c.global, c.value);
    }
    view->release();
}

} // namespace
