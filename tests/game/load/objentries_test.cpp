// Object type entries: every encoding of the load pass, the names of the pre-pass, the refused
// entries, both passes over several entries, and clearing each scope's types.
#include "brask/brask.h"
#include "base/base.h"
#include "deffile_fixture.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game/load/gameload.h"
#include "game_fixture.h"
#include "objects/objects.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

// One entry as written: every field a plain default unless the test sets it.
struct Entry {
    // An empty spawn_count is written as the number of spawns; setting it lets a test write a
    // count that disagrees with the strings or is not a number at all.
    std::string priority = "5", spawn_count, rule = "0", flags = "none";
    // Six behaviour pairs, each a callback number and then a script number, in the order mover,
    // drawer, collision, player collision, debug place, debug draw.
    Tokens pairs = Tokens(12, "0");
    Tokens spawns, sets, animations, sounds, types;
    std::vector<Tokens> lists;

    // Lays the entry out in file order: priority, spawn count, offscreen rule, flags, the twelve
    // pair tokens, the spawn strings, then sets, animations, sounds and types each after its
    // length, then the number of value lists and each list after its length; a default Entry comes
    // to 4 + 12 + 4 + 1 = 21 tokens.
    Tokens Written() const
    {
        Tokens t = {priority, spawn_count.empty() ? std::to_string(spawns.size()) : spawn_count, rule, flags};
        t.insert(t.end(), pairs.begin(), pairs.end());
        t.insert(t.end(), spawns.begin(), spawns.end());
        for (const Tokens *list : {&sets, &animations, &sounds, &types}) {
            t.push_back(std::to_string(list->size()));
            t.insert(t.end(), list->begin(), list->end());
        }
        t.push_back(std::to_string(lists.size()));
        for (const Tokens &list : lists) {
            t.push_back(std::to_string(list.size()));
            t.insert(t.end(), list.begin(), list.end());
        }
        return t;
    }
};

// Reads entries from one "types.def" written into GameFileTest's folder, against a register count
// of 256, and releases every type and set a test loaded.
class ObjectEntries : public GameFileTest {
public:
    void SetUp() override
    {
        GameFileTest::SetUp();
        Num_Registers = 256;
        NumPlayerConstants = 12;
        NumPlayerVars = 39;
    }
    void TearDown() override
    {
        // The counts set by hand name no entries; the lists must not be cleared through them.
        for (FuncMeta *list : {&MoverFuncsData, &AnimationFuncsData}) {
            list->Game_Count = list->Zone_Count = list->Total_Count = 0;
        }
        Clear_Game_Objects();
    }

    // Leaves Total_Count alone; the game and zone counts are the offsets the scope letters add, so
    // with 4 and 3 a mover script "z2" is stored as 6.
    static void Counts(FuncMeta &list, uint16_t game, uint16_t zone)
    {
        list.Game_Count = game;
        list.Zone_Count = zone;
    }

    // `sets` loaded sets, set k holding k + 1 frames.
    static void Sets(uint32_t sets)
    {
        // Each set is a zeroed array of k + 1 frames, so the set sizes a test reads back are 1, 2,
        // 3 and so on.
        Set_Art_Count(0, sets);
        for (uint32_t k = 0; k < sets; k++) {
            ObjectArt[k] = static_cast<SpriteFrame *>(CheckedZalloc(k + 1, sizeof(SpriteFrame), "test sets"));
            Num_Art_Frames[k] = uint16_t(k + 1);
        }
    }

    // The pre-pass and the load pass over the entries of one file, into types 0 on.
    const EnemyDef &Read(const std::vector<Entry> &entries, uint8_t scope = 0)
    {
        Tokens all;
        for (const Entry &e : entries) {
            const Tokens t = e.Written();
            all.insert(all.end(), t.begin(), t.end());
        }
        fx.Write("types.def", DefValues(all));
        // The type array only grows, so repeated single-entry reads keep reusing type 0 and the
        // count stays 1.
        if (Num_EnemyDefs < entries.size())
            Resize_Object_Types(uint32_t(entries.size()));
        BFile file{};
        EXPECT_TRUE(bopen("types.def", &file));
        // The pre-pass walks every entry before the load pass starts again from the top, so each
        // pass must take exactly one entry's tokens or the next entry is read out of step.
        for (uint32_t k = 0; k < entries.size(); k++)
            PreRead_Object_Entry(&file, k, scope);
        brewind(&file);
        for (uint32_t k = 0; k < entries.size(); k++)
            Read_Object_Entry(&file, k);
        bclose(&file);
        // The reference stays valid only until the type array is resized or cleared.
        return EnemyDefs[0];
    }
};

// A plain 1 is stored as the top bit alone while 2 and 3 stay as written; an F prefix adds bits 31
// and 30, f only bit 30, and the scope letter adds the mover counts: Fz3 is 0xC0000000 + 10 + 3 =
// 0xC000000D, FA1 adds 10 + 4 + 1.
TEST_F(ObjectEntries, OffscreenRuleWords)
{
    Counts(MoverFuncsData, 10, 4);
    const std::pair<const char *, uint32_t> cases[] = {
        {"1", 0x80000000u}, {"2", 2}, {"3", 3}, {"$1", 0x80000000u}, {"F3", 0xC0000003u}, {"Fz3", 0xC000000Du},
        {"FA1", 0xC000000Fu}, {"fg2", 0x40000002u}, {"fZ0", 0x4000000Au}, {"F-1", 0xBFFFFFFFu},
    };
    for (const auto &[written, stored] : cases) {
        Entry e;
        e.rule = written;
        EXPECT_EQ(uint32_t(Read({e}).Offscreen_Rule), stored) << written;
    }
}

TEST_F(ObjectEntries, FlagLettersAnywhereInTheToken)
{
    // S counts 1, C 2 and P 4 in either case wherever they stand, so "last" holds an s and reads
    // 1, and "cPs" reads 7.
    const std::pair<const char *, uint8_t> cases[] = {{"SP", 5}, {"last", 1}, {"none", 0}, {"cPs", 7}, {"C", 2}};
    for (const auto &[written, flags] : cases) {
        Entry e;
        e.flags = written;
        const EnemyDef &type = Read({e});
        EXPECT_EQ(type.Type_Flags, flags) << written;
        // Only bit 4 of the flags decides whether the type can be placed from the debug mode.
        EXPECT_EQ(Object_Type_Debug_Placeable(0), (flags & 4) != 0) << written;
    }
    EXPECT_EQ(Num_Object_Types(), 1u);
    // Type 1 is past the single loaded type, so it is never placeable.
    EXPECT_FALSE(Object_Type_Debug_Placeable(1));
}

// Animation numbers take their offsets from the animation table and type numbers from the type
// counts: Z1 is 3 + 1 = 4, a0 is 3 + 2 + 0 = 5, z1 is 4 + 1 = 5, A0 is 4 + 2 + 0 = 6; g adds
// nothing, $ reads hex ($10 is 16), and -1 stays -1.
TEST_F(ObjectEntries, BehaviourPairsAndScopeLetters)
{
    Counts(MoverFuncsData, 4, 3);
    Counts(AnimationFuncsData, 3, 2);
    Num_Game_EnemyDefs = 4;
    Num_Zone_EnemyDefs = 2;
    Entry e;
    e.priority = "-7";
    e.pairs = {"5", "z2", "7", "9", "4", "g1", "1", "0", "1", "a0", "4", "$10"};
    e.animations = {"Z1", "a0", "2"};
    e.types = {"z1", "A0", "-1"};
    e.sounds = {"3"};
    const EnemyDef &type = Read({e});
    EXPECT_EQ(type.Priority, -7);
    EXPECT_EQ(type.Mover_Callback, MoverFuncs[5]);
    EXPECT_EQ(type.Mover_Script, 6);
    EXPECT_EQ(type.Drawer_Callback, DrawerFuncs[7]);
    EXPECT_EQ(type.Drawer_Script, 9);
    EXPECT_EQ(type.Collision_Callback, CollisionFuncs[4]);
    EXPECT_EQ(type.Collision_Script, 1);
    EXPECT_EQ(type.PCollision_Callback, PCollisionFuncs[1]);
    EXPECT_EQ(type.DebugPlace_Callback, DebugPlaceFuncs[1]);
    EXPECT_EQ(type.DebugDraw_Callback, DebugDrawFuncs[4]);
    EXPECT_EQ(type.DebugDraw_Script, 16);
    ASSERT_EQ(type.Num_Animations, 3);
    EXPECT_EQ(std::vector<uint16_t>(type.Animations, type.Animations + 3), (std::vector<uint16_t>{4, 5, 2}));
    ASSERT_EQ(type.Num_Types, 3);
    EXPECT_EQ(std::vector<int16_t>(type.Types, type.Types + 3), (std::vector<int16_t>{5, 6, -1}));
    ASSERT_EQ(type.Num_Sounds, 1);
    EXPECT_EQ(type.Sounds[0], 3);
}

// Only the first word is kept as the string; the words after it become kind 8 aliases in the
// read's scope, valued by the string's index, until a word starting with '-', so "-end" and
// "later" are never added and "7 -" has no names.
TEST_F(ObjectEntries, SpawnStringsAndTheirNames)
{
    AddAlias("Score", 3, 2, 0);
    Entry e;
    e.spawns = {"  0 speed\tdx -end later", "r_Score", "$20", "7 -"};
    const EnemyDef &type = Read({e}, 1);
    ASSERT_EQ(type.Num_Spawn_Strings, 4u);
    EXPECT_STREQ(type.Spawn_Strings[0], "0");
    EXPECT_STREQ(type.Spawn_Strings[1], "r259");
    EXPECT_STREQ(type.Spawn_Strings[2], "$20");
    EXPECT_STREQ(type.Spawn_Strings[3], "7");
    ASSERT_EQ(type.Spawn_Names[0].Count, 2);
    EXPECT_STREQ(type.Spawn_Names[0].Names[0], "speed");
    EXPECT_STREQ(type.Spawn_Names[0].Names[1], "dx");
    EXPECT_EQ(type.Spawn_Names[1].Count, 0);
    EXPECT_EQ(type.Spawn_Names[3].Count, 0);
    for (const char *name : {"speed", "dx"}) {
        const int32_t at = FindAliasLocation(name, NumAliases, AliasName);
        ASSERT_GE(at, 0) << name;
        EXPECT_EQ(AliasValue[at], 0);
        EXPECT_EQ(AliasKind(AliasName[at]), 8);
        EXPECT_EQ(AliasScope(AliasName[at]), 1);
    }
    EXPECT_LT(FindAliasLocation("later", NumAliases, AliasName), 0);
    EXPECT_LT(FindAliasLocation("-end", NumAliases, AliasName), 0);
}

// Set numbers add the art counts by scope letter: z0 is 2 + 0, the third set, while G1 and a plain
// 0 take the number as written.
TEST_F(ObjectEntries, SpriteSetsTakeTheFrameArrays)
{
    Sets(3);
    Num_Game_Art_Pointers = 2;
    Num_Zone_Art_Pointers = 1;
    Entry e;
    e.sets = {"0", "z0", "G1"};
    const EnemyDef &type = Read({e});
    ASSERT_EQ(type.Num_Sprite_Sets, 3);
    EXPECT_EQ(type.Sprite_Sets[0], ObjectArt[0]);
    EXPECT_EQ(type.Sprite_Sets[1], ObjectArt[2]);
    EXPECT_EQ(type.Sprite_Sets[2], ObjectArt[1]);
    EXPECT_EQ(std::vector<uint16_t>(type.Sprite_Set_Sizes, type.Sprite_Set_Sizes + 3), (std::vector<uint16_t>{1, 3, 2}));
}

// A p or P set takes the character's frame array and frame count and records the character number;
// plain object sets record -1.
TEST_F(ObjectEntries, CharacterSetsTakeTheCharactersFrames)
{
    Sets(1);
    SpriteFrame frames[2][3] = {};
    CharacterType characters[2] = {};
    characters[0].Frames = frames[0];
    characters[0].Num_Frames = 3;
    characters[1].Frames = frames[1];
    characters[1].Num_Frames = 2;
    Player_Info = characters;
    Num_Player_Types = 2;
    Entry e;
    e.sets = {"p1", "0", "P0"};
    const EnemyDef &type = Read({e});
    ASSERT_EQ(type.Num_Sprite_Sets, 3);
    EXPECT_EQ(type.Sprite_Sets[0], frames[1]);
    EXPECT_EQ(type.Sprite_Sets[1], ObjectArt[0]);
    EXPECT_EQ(type.Sprite_Sets[2], frames[0]);
    EXPECT_EQ(std::vector<uint16_t>(type.Sprite_Set_Sizes, type.Sprite_Set_Sizes + 3), (std::vector<uint16_t>{2, 1, 3}));
    EXPECT_EQ(std::vector<int16_t>(type.Sprite_Set_Characters, type.Sprite_Set_Characters + 3),
              (std::vector<int16_t>{1, -1, 0}));
    // The records are the test's own: the reset must not free them.
    Player_Info = nullptr;
    Num_Player_Types = 0;
}

// The m forms add the mover counts (ma2 is 5 + 2 + 2 = 9, Mz1 is 5 + 1) and the o forms the type
// counts (oz1 is 4 + 1, OA1 is 4 + 3 + 1); plain and $ numbers are stored as read.
TEST_F(ObjectEntries, ValueListForms)
{
    Counts(MoverFuncsData, 5, 2);
    Num_Game_EnemyDefs = 4;
    Num_Zone_EnemyDefs = 3;
    Entry e;
    e.lists = {{"pa3", "pA3", "pC2", "pc2", "p7", "pZ4"},
               {"ma2", "Mz1", "m3", "mg3"},
               {"oz1", "OA1", "o2", "42", "$10", "-3"},
               {}};
    const EnemyDef &type = Read({e});
    ASSERT_EQ(type.Num_Value_Lists, 4);
    const std::vector<std::vector<int32_t>> expected = {
        {54, 15, 2, 11, 7, 0}, {9, 6, 3, 3}, {5, 8, 2, 42, 16, -3}, {}};
    for (uint32_t l = 0; l < 4; l++) {
        ASSERT_EQ(type.Value_List_Lengths[l], expected[l].size()) << l;
        EXPECT_EQ(std::vector<int32_t>(type.Value_Lists[l], type.Value_Lists[l] + expected[l].size()), expected[l])
            << l;
    }
}

// "Several" is a known alias yet still refused as a spawn count, and with one game and two zone
// sets "a1" reaches set 1 + 2 + 1 = 4 of three.
TEST_F(ObjectEntries, RefusedEntries)
{
    AddAlias("Several", 2, 0, 0);
    const auto Pairs = [](int at, const std::string &value) {
        Tokens pairs(12, "0");
        pairs[at] = value;
        return pairs;
    };
    struct Case {
        Entry entry;
        uint8_t characters;
        std::string message;
    };
    std::vector<Case> cases;
    const auto Add = [&](auto change, uint8_t characters, const std::string &message) {
        Entry e;
        change(e);
        cases.push_back({e, characters, message});
    };
    const std::string file = "Object type file \"types.def\": ";
    Add([&](Entry &e) { e.pairs = Pairs(0, "6"); }, 0, file + "mover callback 6 is outside its table of 6");
    Add([&](Entry &e) { e.pairs = Pairs(2, "8"); }, 0, file + "drawer callback 8 is outside its table of 8");
    Add([&](Entry &e) { e.pairs = Pairs(10, "-1"); }, 0, file + "debug draw callback -1 is outside its table of 5");
    Add([](Entry &e) { e.spawn_count = "Several"; }, 0, file + "spawn string count \"Several\" is not a number");
    Add([](Entry &e) { e.spawn_count = "65523"; }, 0, file + "spawn string count 65523 is more than 65522");
    Add([](Entry &e) { e.sets = {"9"}; }, 0, file + "sprite set number 9 names no loaded set (3 loaded)");
    Add([](Entry &e) { e.sets = {"a1"}; }, 0, file + "sprite set number 4 names no loaded set (3 loaded)");
    Add([](Entry &e) { e.spawns = {"R9999"}; }, 0, file + "spawn string \"R9999\" names no register of the game");
    Add([](Entry &e) { e.spawns = {"r512"}; }, 0, file + "spawn string \"r512\" names no register of the game");
    Add([](Entry &e) { e.sets = {"p0"}; }, 0, file + "sprite set \"p0\" names no loaded character");
    Add([](Entry &e) { e.sets = {"P2"}; }, 2, file + "sprite set \"P2\" names no loaded character");
    Add([](Entry &e) { e.spawns = {" \t "}; }, 0, "No spawn string listed");
    Add([](Entry &e) { e.spawns = {"_Missing"}; }, 0, "Can't find alias:\n\"_Missing\"");
    for (const Case &c : cases) {
        // Each case runs in its own death-test child, so the sets and counts are set up inside it
        // and nothing from one refused read reaches the next.
        EXPECT_EXIT(
            {
                Sets(3);
                Num_Game_Art_Pointers = 1;
                Num_Zone_Art_Pointers = 2;
                Num_Player_Types = c.characters;
                Read({c.entry});
            },
            testing::ExitedWithCode(1), FatalMessage(c.message))
            << c.message;
    }
}

// Read in scope 2, each entry's names count from its own first spawn string, so "gamma", the
// second string of the first entry, is valued 1.
TEST_F(ObjectEntries, ThreeEntriesStayInStepOverBothPasses)
{
    Sets(2);
    Entry first, second, third;
    first.spawns = {"1 alpha beta", "2 gamma"};
    first.sets = {"1"};
    first.lists = {{"1", "2"}, {"3"}};
    second.spawns = {"4 - delta"};
    second.animations = {"1", "2", "3"};
    second.types = {"0"};
    third.priority = "12";
    third.rule = "1";
    third.spawns = {"9 epsilon"};
    third.sets = {"0", "1"};
    // With the mover counts left at zero, "ma1" is stored as 0 + 0 + 1 = 1.
    third.lists = {{"ma1"}};
    Read({first, second, third}, 2);
    ASSERT_EQ(Num_EnemyDefs, 3);
    const EnemyDef &a = EnemyDefs[0], &b = EnemyDefs[1], &c = EnemyDefs[2];
    EXPECT_EQ(a.Spawn_Names[0].Count, 2);
    EXPECT_EQ(a.Spawn_Names[1].Count, 1);
    EXPECT_EQ(a.Num_Value_Lists, 2);
    EXPECT_STREQ(b.Spawn_Strings[0], "4");
    EXPECT_EQ(b.Spawn_Names[0].Count, 0);
    EXPECT_EQ(b.Num_Animations, 3);
    EXPECT_EQ(c.Priority, 12);
    EXPECT_EQ(uint32_t(c.Offscreen_Rule), 0x80000000u);
    EXPECT_STREQ(c.Spawn_Strings[0], "9");
    ASSERT_EQ(c.Spawn_Names[0].Count, 1);
    EXPECT_STREQ(c.Spawn_Names[0].Names[0], "epsilon");
    EXPECT_EQ(c.Num_Sprite_Sets, 2);
    EXPECT_EQ(c.Sprite_Sets[1], ObjectArt[1]);
    ASSERT_EQ(c.Num_Value_Lists, 1);
    EXPECT_EQ(c.Value_Lists[0][0], 1);
    const int32_t at = FindAliasLocation("gamma", NumAliases, AliasName);
    ASSERT_GE(at, 0);
    EXPECT_EQ(AliasValue[at], 1);
}

// Types and sets are dropped from the end by scope: the act clear takes the third of each, the
// zone clear the second and its count, and the game clear the rest and the array itself.
TEST_F(ObjectEntries, ClearingEachScopeDropsItsTypesAndSets)
{
    Entry full;
    full.spawns = {"1 one", "2"};
    full.sets = {"0"};
    full.animations = {"0"};
    full.sounds = {"0"};
    full.types = {"0"};
    full.lists = {{"1", "2"}};
    Sets(3);
    Num_Game_Art_Pointers = 1;
    Num_Zone_Art_Pointers = 1;
    Num_Act_Art_Pointers = 1;
    Read({full, full, full});
    Num_Game_EnemyDefs = 1;
    Num_Zone_EnemyDefs = 1;
    Clear_Act_Objects();
    EXPECT_EQ(Num_EnemyDefs, 2);
    EXPECT_EQ(Num_Art_Pointers, 2);
    EXPECT_STREQ(EnemyDefs[1].Spawn_Strings[1], "2");
    Clear_Zone_Objects();
    EXPECT_EQ(Num_EnemyDefs, 1);
    EXPECT_EQ(Num_Art_Pointers, 1);
    EXPECT_EQ(Num_Zone_EnemyDefs, 0);
    Clear_Game_Objects();
    EXPECT_EQ(Num_EnemyDefs, 0);
    EXPECT_EQ(EnemyDefs, nullptr);
    EXPECT_EQ(Num_Art_Pointers, 0);
    EXPECT_EQ(Object_Type(0), nullptr);
}

} // namespace
