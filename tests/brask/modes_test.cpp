#include "brask/brask.h"
#include "character_fixture.h"
#include "files/files.h"
#include "game_fixture.h"
#include "script/script.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Key maps of 12 flags (4 entries per group); key_table has the four planes and `maps` maps.
constexpr uint8_t FLAGS_IN_MAP = 12;

void Key_Table(uint32_t maps)
{
    Total_Keys = uint16_t(KEY_PLANE_BYTES + maps * FLAGS_IN_MAP);
    Num_KeyFlags_In_Map = FLAGS_IN_MAP;
    key_table = static_cast<uint8_t *>(std::calloc(Total_Keys, 1));
}

// The move pass's view of player p's map.
void Player_Map(uint32_t p)
{
    PlayerKeyTapTable = key_table + KEY_PLANE_BYTES + p * FLAGS_IN_MAP;
}

constexpr uint16_t Held(uint16_t key) { return 128 + key; }

// Character functions 0-3 trace 1-4; function 4 switches to mode 1, function 5 releases the
// character of slot 0 (instruction 94 to character 255), function 6 switches slot 0 to character 1.
struct RuleWorld {
    GameRegisters registers;
    CharacterWorld world;

    RuleWorld()
    {
        for (int32_t marker = 1; marker <= 4; marker++)
            world.functions.Add("t" + std::to_string(marker), {{CHR_TRACE, marker}});
        world.functions.Add("mode1", {{CHR_SET, Player_Movement_Mode, 1}});
        world.functions.Add("release", {{94, 0, 255}});
        world.functions.Add("switch", {{94, 0, 1}});
        Key_Table(2);
        Player_Map(0);
    }

    // Installs the characters, gives slot 0 character 0 and makes it current with its scripts.
    void Start()
    {
        world.Install();
        Players[0].Type = 0;
        world.Attach(Players[0]);
        Make_Player_Current(0);
        CurrFuncStruct = &Players[0].Scripts;
        Switch_Loop_Handler(Player_Loop);
    }
};

TEST(KeyRules, EveryKeyOfARuleMustBeSet)
{
    struct Case {
        const char *name;
        std::vector<uint16_t> set;   // codes whose flag is 1
        const char *fired;
    };
    const Case cases[] = {
        {"both held", {Held(37), Held(38)}, "10P"},
        {"one held", {Held(37)}, ""},
        {"the other held", {Held(38)}, ""},
        {"the first unset stops the rule", {Held(38), 37}, ""},
        {"own map held", {KEY_PLANE_BYTES + 4 + 1}, "20P"},
        {"other player's map", {KEY_PLANE_BYTES + FLAGS_IN_MAP + 4 + 1}, ""},
    };
    for (const Case &c : cases) {
        RuleWorld w;
        HandBuiltCharacter &chr = w.world.Character();
        // Rule 0 without keys would run function 2 every frame.
        chr.Mode(NO_MODE_FUNCTION, NO_MODE_FUNCTION,
                 {{{}, 2}, {{Held(37), Held(38)}, 0}, {{uint16_t(PLAYER_KEY_FLAG | (4 + 1))}, 1}});
        w.Start();
        for (uint16_t code : c.set)
            key_table[code] = 1;
        Check_Player_Key_Events();
        EXPECT_EQ(Character_Log(), c.fired) << c.name;
        EXPECT_EQ(CurrFuncStruct, &Players[0].Scripts) << c.name;
    }
}

// An action past 255 runs the function it names, not its low byte.
TEST(KeyRules, AnActionPast255RunsThatFunction)
{
    RuleWorld w;
    for (int32_t f = 7; f < 300; f++)
        w.world.functions.Add("filler" + std::to_string(f), {{CHR_TRACE, 9}});
    w.world.functions.Add("three hundred", {{CHR_TRACE, 5}});
    HandBuiltCharacter &chr = w.world.Character();
    chr.Mode(NO_MODE_FUNCTION, NO_MODE_FUNCTION, {{{Held(37)}, 300}});
    w.Start();
    key_table[Held(37)] = 1;
    Check_Player_Key_Events();
    EXPECT_EQ(Character_Log(), "50P");
}

TEST(KeyRules, CodesOutsideTheTablesReadAsNotSet)
{
    RuleWorld w;
    HandBuiltCharacter &chr = w.world.Character();
    const uint16_t past_table = uint16_t(KEY_PLANE_BYTES + 2 * FLAGS_IN_MAP);
    chr.Mode(NO_MODE_FUNCTION, NO_MODE_FUNCTION,
             {{{past_table}, 0}, {{uint16_t(PLAYER_KEY_FLAG | FLAGS_IN_MAP)}, 1}, {{0x7FFF}, 2}});
    w.Start();
    // Every byte of the table is set; a code past it must not read what lies beyond.
    for (uint32_t i = 0; i < Total_Keys; i++)
        key_table[i] = 1;
    Check_Player_Key_Events();
    EXPECT_EQ(Character_Log(), "");
}

// Player 1's own map when the key maps end before it (one map), or when there is none.
TEST(KeyRules, AnOwnMapPastTheTableReadsAsNotSet)
{
    RuleWorld w;
    std::free(key_table);
    Key_Table(1);
    for (uint32_t i = 0; i < Total_Keys; i++)
        key_table[i] = 1;
    Player_Map(1);
    HandBuiltCharacter &chr = w.world.Character();
    chr.Mode(NO_MODE_FUNCTION, NO_MODE_FUNCTION, {{{uint16_t(PLAYER_KEY_FLAG | 0)}, 0}, {{Held(1)}, 1}});
    w.Start();
    Check_Player_Key_Events();
    EXPECT_EQ(Character_Log(), "20P");
    PlayerKeyTapTable = nullptr;
    Check_Player_Key_Events();
    EXPECT_EQ(Character_Log(), "20P");
}

// Each call tests the rules of the mode the player had when it began; an action that changes or
// releases the character is followed by the rules of the character as it is then.
TEST(KeyRules, ActionsThatChangeTheModeOrTheCharacter)
{
    struct Case {
        const char *name;
        uint16_t action;
        const char *first, *second;   // traced by the first and by the next call
    };
    const Case cases[] = {
        {"mode switch", 4, "20P 30P", "40P"},
        {"release", 5, "20P", ""},
        {"character switch", 6, "20P 30P", "10P 30P"},
    };
    for (const Case &c : cases) {
        RuleWorld w;
        // Character 0: mode 0 rules trace 2, act, trace 3; mode 1 traces 4.
        HandBuiltCharacter &c0 = w.world.Character({0xFFFF});
        c0.Mode(NO_MODE_FUNCTION, NO_MODE_FUNCTION, {{{5}, 1}, {{5}, c.action}, {{5}, 2}});
        c0.Mode(NO_MODE_FUNCTION, NO_MODE_FUNCTION, {{{5}, 3}});
        // Character 1: one mode whose rules trace 1 and 3; its init traces nothing.
        HandBuiltCharacter &c1 = w.world.Character({0xFFFF});
        c1.Mode(NO_MODE_FUNCTION, NO_MODE_FUNCTION, {{{5}, 0}, {{5}, 6}, {{5}, 2}});
        w.Start();
        key_table[5] = 1;
        Check_Player_Key_Events();
        EXPECT_EQ(Character_Log(), c.first) << c.name;
        Check_Player_Key_Events();
        EXPECT_EQ(Character_Log(), c.second) << c.name;
    }
}

TEST(ModeFunctions, BeforeAndAfterOfALoadedModeElseNothing)
{
    RuleWorld w;
    HandBuiltCharacter &c0 = w.world.Character();
    c0.Mode(10, 11);
    c0.Mode(12, NO_MODE_FUNCTION);
    w.world.Install();
    struct Case {
        int32_t type, mode;
        uint16_t before, after;
    };
    const Case cases[] = {
        {0, 0, 10, 11}, {0, 1, 12, NO_MODE_FUNCTION}, {0, 2, FREE_SLOT, FREE_SLOT},
        {0, -1, FREE_SLOT, FREE_SLOT}, {1, 0, FREE_SLOT, FREE_SLOT}, {-1, 0, FREE_SLOT, FREE_SLOT},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Player_Mode_Function(c.type, c.mode, false), c.before) << c.type << " " << c.mode;
        EXPECT_EQ(Player_Mode_Function(c.type, c.mode, true), c.after) << c.type << " " << c.mode;
    }
}

} // namespace
