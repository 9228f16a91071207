// How the selection screen looks with the art the engine ships: the logo's own colours on screen,
// the selected row told from the others by its colour, and the rows read over the logo's dim panel,
// never over its brightest colour. Colours are read from the live palette registers, the ones the
// converters turn the render buffer's indices into.
#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "base/base.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "loopback_http.h"
#include "net/net.h"
#include "net/screen/screen.h"
#include "selection_fixture.h"
#include "selection_frame.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using RGB = std::array<int, 3>;

constexpr uint8_t ENTER = 28, DOWN = 80;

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

// Brightness as the eye weighs the three channels, 0-255000.
int Brightness(const RGB &c) { return 299 * c[0] + 587 * c[1] + 114 * c[2]; }

// The render buffer's pixels, one palette index each (draw mode 0).
std::vector<uint8_t> Buffer() { return std::vector<uint8_t>(double_buffer, double_buffer + BufferSize); }

// Where a text's glyphs put pixels (face and edge): the text drawn alone into a cleared buffer.
std::vector<size_t> Text_Pixels(const SelectionText &t)
{
    memset(double_buffer, 0, BufferSize);
    Blit_String(t.text.c_str(), t.x, t.y, &Fonts[t.font]);
    const std::vector<uint8_t> alone = Buffer();
    std::vector<size_t> at;
    for (size_t i = 0; i < alone.size(); i++)
        if (alone[i])
            at.push_back(i);
    return at;
}

// The rows of a list or menu as drawn at x 8, y = 32 + 10r; the selected one in font 1.
std::vector<SelectionText> Rows(const std::vector<std::string> &texts, size_t selected)
{
    std::vector<SelectionText> rows;
    for (size_t r = 0; r < texts.size(); r++)
        rows.push_back({texts[r], 8, 32 + 10 * int(r), r == selected ? 1 : 0});
    return rows;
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

    // A screen of rows reached from the start, and the rows it draws.
    struct Screen {
        const char *name;
        std::function<void(SelectionLook &)> reach;
        std::vector<SelectionText> rows;
    };

    // The main menu, unconnected and connected (its longest row, the update, selected), and the
    // installed games: as many rows of 40 characters as lie over the logo's panel.
    std::vector<Screen> Screens()
    {
        std::vector<std::string> titles;
        for (int i = 0; i < LONG_LIST_ROWS; i++) {
            char title[48];
            snprintf(title, sizeof title, "Game %02d with a title of forty characters", i);
            titles.push_back(title);
        }
        return {
            {"main menu", [](SelectionLook &) {}, {{"Installed Games", 8, 32, 1}, {"Retry connection...", 8, 52, 0}}},
            {"main menu, retry selected", [](SelectionLook &t) { t.Press(DOWN); },
             {{"Installed Games", 8, 32, 0}, {"Retry connection...", 8, 52, 1}}},
            {"connected main menu, update selected",
             [](SelectionLook &t) {
                 t.Press(DOWN);
                 t.Press(ENTER);
                 DBMenuSelection = 0;
                 for (int i = 0; i < 3; i++)
                     t.Press(DOWN);
             },
             {{"Installed Games", 8, 32, 0},
              {"Downloads", 8, 42, 0},
              {"Update Messages: 2 new", 8, 62, 0},
              {"New YARV version available - V 19.01.03", 8, 72, 1}}},
            {"installed games",
             [titles](SelectionLook &t) {
                 for (size_t i = 0; i < titles.size(); i++)
                     t.program.Write("g" + std::to_string(i) + "/ver",
                                     "Title: " + titles[i] + "\nVersion: 190102\nHost: NONE\nURL: x\nSpare: 0\n");
                 t.Press(ENTER);
                 for (int i = 0; i < 6; i++)
                     t.Press(DOWN);
             },
             Rows(titles, 6)},
        };
    }

    // Started afresh and brought to the screen; false (with a failure) when it is not drawn as
    // its rows say.
    bool Show(const Screen &screen)
    {
        Reset_Engine_State();
        program.Write("data/net.def", "Repository host: " + server.Host() + "\n");
        server.Serve("YARV/Builds/Lin/Ver", "190103\n");
        server.Serve("YARV/Builds/Msg/Msg", "15\nFifteen\n14\nFourteen\n\n\n");
        program.Write("data/msg", "12");
        Start();
        screen.reach(*this);
        if (ColorMode != 0 || NumFonts < 2) {
            ADD_FAILURE() << "not a palette frame with both fonts";
            return false;
        }
        // Each row's glyphs are in the frame as the row's font draws them.
        engine = Buffer();
        for (const SelectionText &row : screen.rows)
            for (size_t i : Text_Pixels(row)) {
                if (engine[i] != double_buffer[i]) {
                    ADD_FAILURE() << "\"" << row.text << "\" is not drawn in font " << row.font;
                    return false;
                }
            }
        return true;
    }

    // The brightest colour of the engine frame's pixels under the text: the face of its letters.
    RGB Face(const SelectionText &row)
    {
        RGB face{};
        for (size_t i : Text_Pixels(row))
            if (Brightness(Shown(engine[i])) > Brightness(face))
                face = Shown(engine[i]);
        return face;
    }

    // Rows 0-12 of a list lie over the logo's panel, above its title band.
    static constexpr int LONG_LIST_ROWS = 13;

    LoopbackHttpServer server;
    std::vector<uint8_t> engine;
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

// The selected row is told from the others by its colour alone, at a glance: its letters differ
// from every other row's by at least 64 in some channel and by at least 48 (of 255) in brightness.
// Rows once differed by 2 to 7 steps; these margins are a quarter and a fifth of the range, and
// stay wide after a 15- or 16-bit display drops the low bits of each channel.
TEST_F(SelectionLook, TheSelectedRowStandsOutInColourAndBrightness)
{
    for (const Screen &screen : Screens()) {
        SCOPED_TRACE(screen.name);
        if (!Show(screen))
            continue;
        const auto selected = std::find_if(screen.rows.begin(), screen.rows.end(),
                                           [](const SelectionText &row) { return row.font == 1; });
        ASSERT_NE(selected, screen.rows.end());
        const RGB chosen = Face(*selected);
        for (const SelectionText &row : screen.rows) {
            if (row.font == 1)
                continue;
            const RGB other = Face(row);
            int channel = 0;
            for (int c = 0; c < 3; c++)
                channel = std::max(channel, std::abs(chosen[size_t(c)] - other[size_t(c)]));
            EXPECT_GE(channel, 64) << Text(chosen) << " against \"" << row.text << "\" " << Text(other);
            EXPECT_GE(std::abs(Brightness(chosen) - Brightness(other)), 48 * 1000)
                << Text(chosen) << " against \"" << row.text << "\" " << Text(other);
        }
    }
}

// The rows are read over the logo's dim panel: no letter of a row lies over the logo's brightest
// colour (its title), and whatever lies under a row's letters is at most half as bright as they
// are, so that the letters, not the picture, catch the eye.
TEST_F(SelectionLook, RowsAreDrawnOverTheDimPanel)
{
    for (const Screen &screen : Screens()) {
        SCOPED_TRACE(screen.name);
        if (!Show(screen))
            continue;
        ASSERT_NE(GameSelectSprite.Pixels, nullptr);
        RGB brightest{};
        for (int i = 0; i < GameSelectSprite.Width * GameSelectSprite.Height; i++)
            if (GameSelectSprite.Pixels[i] && Brightness(Shown(GameSelectSprite.Pixels[i])) > Brightness(brightest))
                brightest = Shown(GameSelectSprite.Pixels[i]);
        Selection_Frame({});
        const std::vector<uint8_t> logo = Buffer();
        for (const SelectionText &row : screen.rows) {
            int over = 0;
            RGB under{};
            for (size_t i : Text_Pixels(row)) {
                over += Shown(logo[i]) == brightest;
                if (Brightness(Shown(logo[i])) > Brightness(under))
                    under = Shown(logo[i]);
            }
            EXPECT_EQ(over, 0) << "\"" << row.text << "\" over " << Text(brightest);
            EXPECT_LE(2 * Brightness(under), Brightness(Face(row)))
                << "\"" << row.text << "\" " << Text(Face(row)) << " over " << Text(under);
        }
    }
}

} // namespace
