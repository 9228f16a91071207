// SDL and GDK key events recorded by scan code, and the key table they make frame by frame.
#include "linux/keys.h"

#include "base/base.h"
#include "front_fixture.h"
#include "script/script.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Scan codes follow the keyboard rows: digits 2 to 11, q to p 16 to 25, a to l 30 to 38, z to m 44
// to 50. A shifted symbol maps to its unshifted key (underscore 12, plus 13), a right modifier
// maps to the left one's code, Caps Lock maps to 125, and -1 means the symbol is not recorded.
TEST(KeyCodes, SdlSymbolsSpotChecks)
{
    struct Case {
        SDLKey sym;
        int scan;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, 1},     {SDLK_1, 2},         {SDLK_9, 10},        {SDLK_0, 11},
        {SDLK_q, 16},         {SDLK_p, 25},        {SDLK_a, 30},        {SDLK_l, 38},
        {SDLK_z, 44},         {SDLK_m, 50},        {SDLK_UNDERSCORE, 12}, {SDLK_PLUS, 13},
        {SDLK_COLON, 39},     {SDLK_LESS, 51},     {SDLK_GREATER, 52},  {SDLK_QUESTION, 53},
        {SDLK_RCTRL, 29},     {SDLK_RSHIFT, 42},   {SDLK_RALT, 56},     {SDLK_BACKSPACE, 14},
        {SDLK_F1, 59},        {SDLK_F10, 68},      {SDLK_F11, 69},      {SDLK_F12, 70},
        {SDLK_PAGEDOWN, 81},  {SDLK_DELETE, 83},   {SDLK_CAPSLOCK, 125},
        // The keypad and keys outside the table are not read on this path.
        {SDLK_KP1, -1},       {SDLK_KP_ENTER, -1}, {SDLK_F13, -1},      {SDLK_NUMLOCK, -1},
        {SDLK_EXCLAIM, -1},   {SDLK_UNKNOWN, -1},  {SDLKey(0x41), -1},
    };
    // The symbol is printed as a number so that a failing row can be found.
    for (const Case &c : cases)
        EXPECT_EQ(SDL_Key_To_Scan_Code(c.sym), c.scan) << "SDL symbol " << int(c.sym);
}

// Unlike the SDL path, GDK maps both cases of a letter and the keypad's digits to the main row;
// Caps Lock maps to -1 here.
TEST(KeyCodes, GdkValuesSpotChecks)
{
    struct Case {
        guint keyval;
        int scan;
    };
    const Case cases[] = {
        {GDK_KEY_Escape, 1},      {GDK_KEY_1, 2},           {GDK_KEY_0, 11},
        // Both cases of a letter.
        {GDK_KEY_q, 16},          {GDK_KEY_Q, 16},          {GDK_KEY_m, 50},
        {GDK_KEY_M, 50},          {GDK_KEY_L, 38},
        // Shifted symbols are their unshifted key.
        {GDK_KEY_exclamdown, 2},  {GDK_KEY_at, 3},          {GDK_KEY_asciicircum, 7},
        {GDK_KEY_parenright, 11}, {GDK_KEY_quotedbl, 40},   {GDK_KEY_question, 53},
        // The keypad's digits and operators.
        {GDK_KEY_KP_1, 2},        {GDK_KEY_KP_9, 10},       {GDK_KEY_KP_0, 11},
        {GDK_KEY_KP_Multiply, 9}, {GDK_KEY_KP_Subtract, 12}, {GDK_KEY_KP_Add, 13},
        {GDK_KEY_KP_Equal, 13},   {GDK_KEY_KP_Enter, 28},   {GDK_KEY_KP_Decimal, 52},
        {GDK_KEY_KP_Divide, 53},
        {GDK_KEY_F11, 69},        {GDK_KEY_F12, 70},        {GDK_KEY_Page_Up, 73},
        // Caps Lock is read on the SDL path only; unknown values are ignored.
        {GDK_KEY_Caps_Lock, -1},  {GDK_KEY_F13, -1},        {GDK_KEY_percent, -1},
        {GDK_KEY_KP_Home, -1},    {GDK_KEY_eacute, -1},     {0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GDK_Key_To_Scan_Code(c.keyval), c.scan) << "GDK value " << std::hex << c.keyval;
}

// The tests read three 128-byte planes of this table: pressed this frame at 0, held at 128, and
// repeat pulses at 256.
struct KeysFixture : FrontFixture {
    std::array<uint8_t, 512> keys{};

    KeysFixture()
    {
        key_table = keys.data();
        // These registers are counted in frames: the first repeat comes 30 frames after the press,
        // then one every 7.
        Registers[REG_KEY_INITIAL_DELAY] = 30;
        Registers[REG_KEY_REPEAT_DELAY] = 7;
    }
    // Detaches key_table so that no later test writes through it after the array is gone.
    ~KeysFixture() override { key_table = nullptr; }

    // Only the type and key value are filled in; Key_Snooper is expected to return 0 for each of
    // these events.
    static void Snoop(GdkEventType type, guint keyval)
    {
        GdkEventKey event{};
        event.type = type;
        event.keyval = keyval;
        EXPECT_EQ(Key_Snooper(nullptr, &event, nullptr), 0);
    }
};

// Traced: the press pulses at frame 1, the first repeat comes 30 frames later at 31, then every 7
// frames at 38 and 45; the next would be 52, past the 50 frames run.
TEST_F(KeysFixture, AHeldKeyPressesOnceRepeatsAfter30ThenEvery7AndReleaseClears)
{
    Snoop(GDK_KEY_PRESS, GDK_KEY_Left);
    std::vector<int> pressed, pulses;
    for (int frame = 1; frame <= 50; frame++) {
        // Each call turns raw_keys into the table for one frame.
        Fold_Raw_Keys();
        EXPECT_EQ(keys[128 + 75], 1) << frame;
        if (keys[75])
            pressed.push_back(frame);
        if (keys[256 + 75])
            pulses.push_back(frame);
    }
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_EQ(pulses, (std::vector<int>{1, 31, 38, 45}));
    Snoop(GDK_KEY_RELEASE, GDK_KEY_Left);
    Fold_Raw_Keys();
    // One fold after the release clears all three planes at once.
    EXPECT_EQ(keys[75] | keys[128 + 75] | keys[256 + 75], 0);
}

TEST_F(KeysFixture, BothPathsRecordTheSameKeyAndUnknownOnesChangeNothing)
{
    // Both paths write raw_keys at the same scan code, so an SDL press is undone by a GDK release
    // of capital A.
    Record_SDL_Key(SDLK_a, true);
    EXPECT_EQ(raw_keys[30], 1);
    Snoop(GDK_KEY_RELEASE, GDK_KEY_A);
    EXPECT_EQ(raw_keys[30], 0);
    Record_SDL_Key(SDLK_CAPSLOCK, true);
    EXPECT_EQ(raw_keys[125], 1);

    // A snapshot of the whole array, so the check covers any stray write by the four unmapped
    // events below.
    const std::array<uint8_t, RAW_KEYS> before = std::to_array(raw_keys);
    Snoop(GDK_KEY_PRESS, GDK_KEY_Caps_Lock);
    Snoop(GDK_KEY_PRESS, 0xFFFFFF);
    Record_SDL_Key(SDLK_KP5, true);
    Record_SDL_Key(SDLK_LAST, true);
    EXPECT_EQ(std::to_array(raw_keys), before);
}

TEST_F(KeysFixture, TheTwoKeyPostsItsMessagesOnSdlOnly)
{
    Record_SDL_Key(SDLK_2, true);
    // The newest message sits in the last line, and the previous one moves up a line.
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "2DOWN");
    Record_SDL_Key(SDLK_2, false);
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "2UP");
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 2], "2DOWN");
    // GDK records the key at scan code 3 but posts no message, so the last line still reads 2UP.
    Snoop(GDK_KEY_PRESS, GDK_KEY_2);
    EXPECT_EQ(raw_keys[3], 1);
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "2UP");
}

TEST_F(KeysFixture, AWheelNotchLastsOneFrameAndCapsLockNeverReachesTheTable)
{
    // Writing 126 straight into raw_keys stands for a wheel notch; the second fold finds it gone,
    // so it lasts one frame.
    raw_keys[126] = 1;
    Record_SDL_Key(SDLK_CAPSLOCK, true);
    Fold_Raw_Keys();
    EXPECT_EQ(keys[126], 1);
    EXPECT_EQ(keys[128 + 126], 1);
    // Caps Lock is set at raw_keys 125 but reaches neither the pressed plane nor the held plane.
    EXPECT_EQ(keys[125] | keys[128 + 125], 0);
    Fold_Raw_Keys();
    EXPECT_EQ(keys[126] | keys[128 + 126], 0);
}

TEST_F(KeysFixture, OtherEventTypesAreReportedAndIgnored)
{
    // Captures stderr so that the report for the wrong event type can be checked exactly.
    testing::internal::CaptureStderr();
    Snoop(GDK_MOTION_NOTIFY, GDK_KEY_a);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Bad GDK key type\n");
    EXPECT_EQ(raw_keys[30], 0);
}

} // namespace
