// How the selection screen looks with the art the engine ships: the logo's own colours on screen,
// the selected row told from the others by its colour, and no row's text over the logo's
// brightest colour. Colours are read from the live palette registers, the ones the converters
// turn the render buffer's indices into.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "net/net.h"
#include "net/screen/screen.h"
#include "selection_fixture.h"
#include "selection_frame.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using RGB = std::array<int, 3>;

constexpr uint8_t ENTER = 28;

// The colour index i shows on screen.
RGB Shown(uint8_t index)
{
    const uint8_t *c = GetPalette + 3 * index;
    return {c[0], c[1], c[2]};
}

RGB Target(uint8_t index) { return {OldPalRed[index], OldPalGreen[index], OldPalBlue[index]}; }

// The 256 colours of the data folder's logo.tga: a colour map of 256 24-bit entries (blue, green,
// red) from entry 0, after the 18-byte header.
std::vector<RGB> Logo_File_Colours(const std::string &path)
{
    const std::string bytes = ReadFileText(path);
    std::vector<RGB> colours;
    if (bytes.size() < 18 + 3 * 256) {
        ADD_FAILURE() << path << " is too short";
        return colours;
    }
    const auto byte = [&](size_t at) { return int(uint8_t(bytes[at])); };
    EXPECT_EQ(byte(1), 1) << "a colour map";
    EXPECT_EQ(byte(3) | byte(4) << 8, 0) << "from entry 0";
    EXPECT_EQ(byte(5) | byte(6) << 8, 256) << "of 256 entries";
    EXPECT_EQ(byte(7), 24) << "of 24 bits";
    const size_t map = 18 + size_t(byte(0));
    for (size_t i = 0; i < 256; i++)
        colours.push_back({byte(map + 3 * i + 2), byte(map + 3 * i + 1), byte(map + 3 * i)});
    return colours;
}

std::string Text(const RGB &c)
{
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// The first entry whose colour differs from `wanted`, as a line to read; empty when none does.
template <typename Colour> std::string First_Other(const std::vector<RGB> &wanted, Colour colour)
{
    for (int i = 0; i < 256; i++)
        if (colour(uint8_t(i)) != wanted[size_t(i)])
            return "entry " + std::to_string(i) + " is " + Text(colour(uint8_t(i))) + ", the logo's " +
                   Text(wanted[size_t(i)]);
    return "";
}

class SelectionLook : public SelectionFixture {
protected:
    void Start()
    {
        ASSERT_TRUE(Headless_Start_Selection(program.path.c_str()));
        ASSERT_EQ(Game_Mode, 128);
        MessagesVisible = 0;
        Frame();
        Frame();
    }
};

// The screen asks for no fade: its colours must be the live ones at once, at start-up and when a
// game (whose palette was on screen) is left for it.
TEST_F(SelectionLook, TheLogosColoursAreOnScreen)
{
    const std::vector<RGB> logo = Logo_File_Colours(program.Sub("data/logo.tga"));
    ASSERT_EQ(logo.size(), 256u);
    for (const bool fromGame : {false, true}) {
        SCOPED_TRACE(fromGame ? "back from a game" : "at start-up");
        Reset_Engine_State();
        Write_Test_Game(program.path, "frametest");
        Start();
        if (fromGame) {
            Press(ENTER);
            Press(ENTER);
            for (int frame = 0; frame < 24 && !Posted(TEST_GAME_MESSAGE); frame++)
                Frame();
            ASSERT_EQ(Game_Mode, 0);
            Go_To_GameSelect();
            Frame();
            Frame();
            ASSERT_EQ(Game_Mode, 128);
        }
        ASSERT_EQ(DBTabSelection, -5);
        EXPECT_EQ(First_Other(logo, Shown), "") << "live";
        EXPECT_EQ(First_Other(logo, Target), "") << "fade targets";
    }
}

} // namespace
