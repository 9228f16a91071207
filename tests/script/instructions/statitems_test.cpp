#include "brask/brask.h"
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "objects/spawn/spawn.h"
#include "script/instructions/handlers.h"
#include "script/script.h"
#include "script_fixture.h"
#include "statdef_fixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using W = ScriptWorld;

constexpr int32_t REG = 0x40000000;
constexpr int32_t ID_REG_EQU_CONST = 45;
constexpr int32_t MARK = 300;

// Definition windows 0-2 are the live records P (2), M (3, a child of P) and R (4); item 0 (I) sits
// in M, item 1 (S) in the screen window; item 2 in P, item 3 in the screen window. Four variables,
// four scripts. The spawned object is current.
struct StatItems : ::testing::Test {
    W world{2};
    ActiveStatObj *state = nullptr;

    void SetUp() override
    {
        Stat_View_And_Banks();
        Make_Stat_Def(0, {.windows = {Stat_Window(-1, 0, 0, 0, 0, 9, 9), Stat_Window(0, 0, 0, 0, 0, 9, 9),
                                      Stat_Window(-1, 0, 0, 0, 0, 9, 9)},
                          .items = {Stat_Item(3, 1, 0, 0), Stat_Item(3, -1, 0, 0), Stat_Item(3, 0, 0, 0),
                                    Stat_Item(3, -1, 0, 0)},
                          .variables = 4,
                          .scripts = 4});
        for (uint16_t k = 0; k < 4; k++)
            Set_Stat_Script(Status_Objects[0], k, {});
        Spawn();
    }

    void Spawn()
    {
        state = Spawn_Current_Stat();
        ASSERT_NE(state, nullptr);
    }

    ActiveStatWindow &Win(uint32_t record) { return state->Windows[record]; }
    ActiveStatItem &Item(uint32_t index) { return state->Items[index]; }

    static void Set_Window(ActiveStatWindow &w, std::initializer_list<int32_t> v)
    {
        const int32_t *p = v.begin();
        w.Left = int16_t(p[0]), w.Right = int16_t(p[1]), w.Top = int16_t(p[2]), w.Bottom = int16_t(p[3]);
        w.DestLeft = w.Left, w.DestRight = w.Right, w.DestTop = w.Top, w.DestBottom = w.Bottom;
        w.ScrollX = p[4], w.ScrollY = p[5], w.X = p[6], w.Y = p[7], w.DestX = p[8], w.DestY = p[9];
    }

    static void Set_Item(ActiveStatItem &i, std::initializer_list<int32_t> v)
    {
        const int32_t *p = v.begin();
        i.Width = uint16_t(p[0]), i.HalfWidth = uint16_t(p[1]), i.Height = uint16_t(p[2]), i.HalfHeight = uint16_t(p[3]);
        i.X = p[4], i.Y = p[5], i.DestX = p[6], i.DestY = p[7];
    }

    // Distinct corners, scrolls, positions, targets and sizes for the placement tables.
    void Placement_Fixture()
    {
        //               x1  x2  y1  y2  SX  SY    X     Y    TX    TY
        Set_Window(Win(2), {-4, 61, 3, 50, 13, 17, 500, 600, 500, 600});
        Set_Window(Win(3), {2, 27, -1, 14, 19, 23, 300, 400, 310, 410});
        Set_Window(Win(4), {-6, 45, 5, 36, 29, 31, 1000, 2000, 1100, 2200});
        //            w  hw  h  hh    X    Y   TX   TY
        Set_Item(Item(0), {10, 5, 8, 4, 70, 80, 70, 80});
        Set_Item(Item(1), {20, 10, 12, 6, 150, 160, 170, 180});
    }

    // Scripts scheduled in the status object's own scheduler.
    uint32_t Live_Slots() const
    {
        uint32_t live = 0;
        for (uint32_t s = 0; s < state->Scripts.SlotCount; s++)
            live += state->Scripts.SlotFunctions[s] < state->Scripts.FunctionCount;
        return live;
    }
};

// The value v of each mode, chosen so that every cell of a table differs from every other.
constexpr int32_t V[8] = {3, 4, 16, 4, 11, 8, 24, 31};

struct Row {
    int32_t mode;
    std::vector<int32_t> cells; // by alignment
};

TEST_F(StatItems, EveryModeAndAlignmentOfBothTablesPlacesAndTargets)
{
    struct Table {
        const char *name;
        InstructionHandler handler;
        int32_t number;      // item 0 or definition window 1 (record 3)
        bool window, destination;
        std::vector<Row> rows;
    };
    const Table tables[] = {
        {"item position", Stat_Set_Position, 0, false, false,
         {{0, {-2, 3, -7}}, {1, {0, 4, -4}}, {2, {44, 27, 63, 37, 53}}, {3, {29, 18, 42, 26, 34}},
          {4, {151, 181, 166, 161, 171}}, {5, {160, 180, 170, 168, 172}}, {6, {1038, 1008, 1070, 1018, 1060}},
          {7, {2047, 2028, 2068, 2036, 2060}}}},
        {"item target", Stat_Set_Destination, 0, false, true,
         {{0, {-2, 3, -7}}, {1, {0, 4, -4}}, {2, {44, 27, 63, 37, 53}}, {3, {29, 18, 42, 26, 34}},
          {4, {171, 201, 186, 181, 191}}, {5, {180, 200, 190, 188, 192}}, {6, {1138, 1108, 1170, 1118, 1160}},
          {7, {2247, 2228, 2268, 2236, 2260}}}},
        {"window position", Stat_Set_Window_Position, 1, true, false,
         {{0, {-9, 3, -22}}, {1, {-3, 4, -11}}, {2, {43, 0, 91, 25, 65}}, {3, {41, 9, 72, 24, 56}},
          {4, {136, 181, 159, 161, 156}}, {5, {153, 180, 167, 168, 165}}, {6, {1029, 993, 1070, 1018, 1044}},
          {7, {2045, 2021, 2068, 2036, 2052}}}},
        {"window target", Stat_Set_Window_Destination, 1, true, true,
         {{0, {-9, 3, -22}}, {1, {-3, 4, -11}}, {2, {43, 0, 91, 25, 65}}, {3, {41, 9, 72, 24, 56}},
          {4, {156, 201, 179, 181, 176}}, {5, {173, 200, 187, 188, 185}}, {6, {1129, 1093, 1170, 1118, 1144}},
          {7, {2245, 2221, 2268, 2236, 2252}}}},
    };
    for (const Table &t : tables) {
        for (const Row &row : t.rows) {
            for (int32_t align = 0; align < int32_t(row.cells.size()); align++) {
                SCOPED_TRACE(testing::Message() << t.name << " mode " << row.mode << " alignment " << align);
                Placement_Fixture();
                // Modes 4 and 5 against item 1; 6 and 7 against definition window 2 (record 4).
                const int32_t ref = row.mode >= 6 ? 2 : 1;
                if (row.mode < 4)
                    W::Run(t.handler, {0, t.number, row.mode, align, V[row.mode]});
                else
                    W::Run(t.handler, {0, t.number, row.mode, align, ref, V[row.mode]});
                int32_t x, y, tx, ty, x0, y0;
                if (t.window) {
                    const ActiveStatWindow &m = Win(3);
                    x = m.X, y = m.Y, tx = m.DestX, ty = m.DestY, x0 = 300, y0 = 400;
                } else {
                    const ActiveStatItem &i = Item(0);
                    x = i.X, y = i.Y, tx = i.DestX, ty = i.DestY, x0 = 70, y0 = 80;
                }
                const bool vertical = row.mode & 1;
                const int32_t expected = row.cells[size_t(align)];
                // The axis of the mode changes; the other stays as it was.
                EXPECT_EQ(vertical ? ty : tx, expected);
                EXPECT_EQ(vertical ? y : x, t.destination ? (vertical ? y0 : x0) : expected);
                EXPECT_EQ(vertical ? tx : ty, t.window ? (vertical ? 310 : 410) : (vertical ? 70 : 80));
                EXPECT_EQ(vertical ? x : y, vertical ? x0 : y0);
            }
        }
    }
}

TEST_F(StatItems, AnAlignmentOutsideTheListStopsTheGlideAndAModeAbove7ChangesNothing)
{
    Placement_Fixture();
    // Alignment 7 in mode 2: X stays, target X := X.
    Item(0).DestX = 99;
    W::Run(Stat_Set_Position, {2, 0, 2, 7, 5});
    EXPECT_EQ(Item(0).X, 70);
    EXPECT_EQ(Item(0).DestX, 70);
    // Mode 0 lists only alignments 0-2; a destination with an alignment outside the list writes
    // nothing.
    Win(3).DestY = 99;
    W::Run(Stat_Set_Window_Position, {6, 1, 1, 3, 5});
    EXPECT_EQ(Win(3).DestY, 400);
    Win(3).DestY = 99;
    W::Run(Stat_Set_Window_Destination, {7, 1, 1, 3, 5});
    EXPECT_EQ(Win(3).DestY, 99);

    // Mode 9: nothing placed, but the destination still tests for an arrival.
    Item(0).DestX = 70;
    Item(0).Counter = 2;
    W::Run(Stat_Set_Position, {2, 0, 9});
    W::Run(Stat_Set_Destination, {3, 0, 9});
    EXPECT_EQ(Item(0).X, 70);
    EXPECT_EQ(Item(0).DestY, 80);
    EXPECT_EQ(state->Variables[2], 1);
    Win(3).Counter = 3;
    Win(3).DestX = 300;
    Win(3).DestY = 400;
    W::Run(Stat_Set_Window_Destination, {7, 1, 9});
    EXPECT_EQ(state->Variables[3], 1);

    // Ids 2 and 3 with a reference code outside 0-255 in mode 6 take the item's own window (M);
    // 254 and 255 name the built-in windows.
    W::Run(Stat_Set_Position, {2, 0, 6, 3, 256, 1});
    EXPECT_EQ(Item(0).X, 2 + 300 + 1);
    W::Run(Stat_Set_Position, {2, 0, 6, 3, 255, 1});
    EXPECT_EQ(Item(0).X, 0 + 0 + 1);
}

TEST_F(StatItems, FlagsWordsNameRegistersForTheNumberTheReferenceAndTheValue)
{
    Placement_Fixture();
    Registers[300] = 1;   // item 1
    Registers[301] = 0;   // reference item 0
    Registers[302] = 9;   // v
    // Bit 15: the item in register 300; bit 12: the reference in register 301; bit 11: v in 302.
    // Bits 13 and 14 are ignored: words 2 and 3 count as written.
    W::Run(Stat_Set_Position, {2, 0x8000 | 0x1000 | 0x800 | 0x4000 | 0x2000 | 300, 4, 3, 301, 302});
    EXPECT_EQ(Item(1).X, 70 + 9);
    EXPECT_EQ(Item(1).DestX, 70 + 9);
    // Modes 0-3: bit 12 makes word 4 (the value) a register.
    W::Run(Stat_Set_Window_Position, {6, 0x1000 | 1, 1, 1, 302});
    EXPECT_EQ(Win(3).Y, 9);

    // The resize: window number in a register (bit 27), each corner by its flag (bits 31-28), by
    // the low 16 bits.
    Registers[303] = 1;
    Registers[304] = 0x10000 - 5;
    Registers[305] = 0x70000 + 40;
    W::Run(Stat_Set_Window_Size, {92, int32_t(0x08000000u | 0x80000000u | 0x10000000u | 303), 304, 7, 8, 305});
    const ActiveStatWindow &m = Win(3);
    EXPECT_EQ(std::vector<int>({m.Left, m.Top, m.Right, m.Bottom}), std::vector<int>({-5, 7, 8, 40}));
    EXPECT_EQ(std::vector<int>({m.DestLeft, m.DestTop, m.DestRight, m.DestBottom}), std::vector<int>({-5, 7, 8, 40}));
    W::Run(Stat_Set_Window_Size, {92, int32_t(0x40000000u | 0x20000000u | 2), 0x20003, 305, 304, 0x30004});
    const ActiveStatWindow &r = Win(4);
    EXPECT_EQ(std::vector<int>({r.Left, r.Top, r.Right, r.Bottom}), std::vector<int>({3, 40, -5, 4}));
}

TEST_F(StatItems, ArrivalsCountOnceAtOnceAndNotAgainInTheGlide)
{
    Item(0).X = 12;
    Item(0).Y = Item(0).DestY = 7;
    Item(0).Counter = 1;
    // Target X := 12 (mode 0, alignment 1): already there.
    W::Run(Stat_Set_Destination, {3, 0, 0, 1, 12});
    EXPECT_EQ(state->Variables[1], 1);
    Move_Titlecard();
    Move_Titlecard();
    EXPECT_EQ(state->Variables[1], 1);
    // Not there: no count until the glide arrives.
    W::Run(Stat_Set_Speed, {4, 0, 0, 3, 0x101});
    W::Run(Stat_Set_Destination, {3, 0, 0, 1, 18});
    EXPECT_EQ(state->Variables[1], 1);
    Move_Titlecard();
    Move_Titlecard();
    EXPECT_EQ(Item(0).X, 18);
    EXPECT_EQ(state->Variables[1], 2);

    // The resize over time with the current size counts at once; with another it glides there.
    ActiveStatWindow &w = Win(2);
    W::Run(Stat_Set_Window_DestSize, {93, 0, w.Left, w.Top, w.Right, w.Bottom, 1, 1, 0x203});
    EXPECT_EQ(w.Counter, 3);
    EXPECT_EQ(state->Variables[3], 1);
    W::Run(Stat_Set_Window_DestSize, {93, 0, w.Left, w.Top, w.Right + 2, w.Bottom, 1, 1, 3});
    EXPECT_EQ(state->Variables[3], 1);
    EXPECT_EQ(w.DestRight, w.Right + 2);
    Move_Titlecard();
    Move_Titlecard();
    EXPECT_EQ(w.Right, w.DestRight);
    EXPECT_EQ(state->Variables[3], 2);
    // A counter naming no variable counts nothing.
    W::Run(Stat_Set_Window_DestSize, {93, 0, w.Left, w.Top, w.Right, w.Bottom, 1, 1, 9});
    EXPECT_EQ(state->Variables[3], 2);

    // Speeds of windows and the axis word: 0 X, anything else Y.
    Registers[300] = 2;
    W::Run(Stat_Set_Window_Speed, {8, REG | 300, 5, 7, 2});
    EXPECT_EQ(Win(4).SpeedY, 7);
    EXPECT_EQ(Win(4).Counter, 2);
    W::Run(Stat_Set_Speed, {4, 1, 0, -6, 1});
    EXPECT_EQ(Item(1).SpeedX, -6);
}

TEST_F(StatItems, DelayCountsUpCountsDownAndWaits)
{
    struct Case {
        const char *name;
        int32_t mode, start, limit;
        std::vector<int32_t> counters; // after each run
        std::vector<int> yields;
    };
    const Case cases[] = {
        {"count up to 0 goes on at once", 0, 0, 0, {0}, {0}},
        {"count up to 3 waits three frames", 0, 0, 3, {1, 2, 3, 0}, {1, 1, 1, 0}},
        {"count up compares unsigned", 0, -1, 3, {0}, {0}},
        {"count down from 0 goes on", 1, 0, 0, {0}, {0}},
        {"count down from 2", 1, 2, 0, {1, 0, 0}, {1, 1, 0}},
        {"wait for a count already there", 2, 2, 2, {0}, {0}},
        {"wait for a count not there yet", 2, 1, 2, {1, 1}, {1, 1}},
        {"other modes go on", 7, 5, 0, {5}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state->Variables[2] = c.start;
        std::vector<int32_t> counters;
        std::vector<int> yields;
        for (size_t k = 0; k < c.counters.size(); k++) {
            BreakFunction = 0;
            if (c.mode == 0 || c.mode == 2)
                W::Run(Stat_Delay, {5, 2, c.mode, c.limit});
            else
                W::Run(Stat_Delay, {5, 2, c.mode});
            counters.push_back(state->Variables[2]);
            yields.push_back(BreakFunction);
        }
        EXPECT_EQ(counters, c.counters);
        EXPECT_EQ(yields, c.yields);
    }
    W::Run(Stat_Set_Variable, {20, 3, -77});
    EXPECT_EQ(state->Variables[3], -77);
}

TEST_F(StatItems, WhatAnItemShowsAndWhetherItIsShown)
{
    Stat_Fonts(2);
    Grow_Texts(2);
    Texts[1] = CopyText("ABC");
    NumTexts = 2;
    ActiveStatItem &item = Item(2);
    W::Run(Stat_Set_Object_Type, {12, 2, 11});
    W::Run(Stat_Set_Object_Font, {11, 0x10002, 1});   // item by its low 16 bits
    W::Run(Stat_Set_Object_Frame, {38, 2, 6});
    // 14: the id, frame 0 and the size: "ABC" in font 1 is 13 + 14 + 15 wide.
    W::Run(Stat_Set_Object_ID, {14, 2, 1});
    EXPECT_EQ(item.Number, 1);
    EXPECT_EQ(item.Frame, 0);
    EXPECT_EQ(item.Width, 42);
    EXPECT_EQ(item.HalfWidth, 21);
    EXPECT_EQ(item.Height, 16);
    // 13 keeps the size; 15 sets the extra and sizes again (font 0 now: 12 + 13 + 14).
    W::Run(Stat_Set_Object_Script, {13, 2, 0x10007});
    EXPECT_EQ(item.Source, 7);
    item.Font_Anim = 0;
    EXPECT_EQ(item.Width, 42);
    W::Run(Stat_Set_Object_Extra, {15, 2, 99});
    EXPECT_EQ(item.Value, 99);
    EXPECT_EQ(item.Width, 39);

    // Visibility: the low byte; 254 and 255 are the built-in windows, which stay.
    Registers[300] = 256;
    W::Run(Stat_Activate_Object, {9, 2, REG | 300});
    EXPECT_EQ(item.Active, 0);
    W::Run(Stat_Activate_Object, {9, 2, 1});
    EXPECT_EQ(item.Active, 1);
    W::Run(Stat_Activate_Window, {10, 0x102, 0x100});
    EXPECT_EQ(Win(4).Active, 0);
    for (int32_t code : {254, 255})
        W::Run(Stat_Activate_Window, {10, code, 0});
    EXPECT_EQ(Win(0).Active, 1);
    EXPECT_EQ(Win(1).Active, 1);
}

TEST_F(StatItems, KindChangesStopTheAnimationAndKeepTheCallersContext)
{
    // Item 0 of kind 0 runs script 2 of the definition: mark 1, wait a frame, mark 2.
    StatusObjectDef &def = Status_Objects[0];
    Set_Stat_Script(def, 0, {{12, 0, 1}, {ID_REG_EQU_CONST, MARK, 5}});
    Set_Stat_Script(def, 2, {{ID_REG_EQU_CONST, MARK + 1, 1}, {79}, {ID_REG_EQU_CONST, MARK + 2, 1}});
    def.Items[0].Kind = 0;
    def.Items[0].Font_Anim = 2;
    Spawn();
    ActiveStatItem &item = Item(0);
    ASSERT_EQ(item.Animation.SlotCount, 1);

    // 12 in the status script: the next instruction runs in the same frame; the animation is
    // stopped before it ran, and takes the object animations' list.
    Move_Titlecard();
    EXPECT_EQ(Registers[MARK], 5);
    EXPECT_EQ(Registers[MARK + 1], 0);
    EXPECT_EQ(item.Kind, 1);
    EXPECT_EQ(item.Animation.SlotCount, 0);
    EXPECT_EQ(item.Animation.FunctionList, AnimationFuncsData.Entries);

    // Called from another animation's turn, it puts Curr_Animation back.
    AniFuncStruct other;
    Curr_Animation = &other;
    W::Run(Stat_Set_Object_Type, {12, 0, 0});
    EXPECT_EQ(Curr_Animation, &other);
    EXPECT_EQ(item.Animation.FunctionList, def.Scripts.Entries);

    // From inside the item's own animation: its slots are gone and its turn ends there.
    Set_Stat_Script(def, 2, {{ID_REG_EQU_CONST, MARK + 1, 1}, {12, 0, 0}, {ID_REG_EQU_CONST, MARK + 2, 1}});
    W::Run(Stat_Set_Object_Animation, {90, 0, 2});
    ASSERT_EQ(item.Animation.SlotCount, 1);
    Move_Titlecard();
    EXPECT_EQ(Registers[MARK + 1], 1);
    EXPECT_EQ(Registers[MARK + 2], 0);
    EXPECT_EQ(item.Animation.SlotCount, 0);
}

TEST_F(StatItems, AnimationsRestartFromTheListOrTheCharactersFunctions)
{
    ActiveStatItem &item = Item(0);
    item.Kind = 0;
    W::Run(Stat_Set_Object_Type, {12, 0, 0});
    auto running = [&item] {
        std::vector<int> functions;
        for (uint32_t s = 0; s < item.Animation.SlotCount; s++)
            if (item.Animation.SlotFunctions[s] < item.Animation.FunctionCount)
                functions.push_back(item.Animation.SlotFunctions[s]);
        return functions;
    };
    W::Run(Stat_Set_Object_Animation, {90, 0, 3});
    EXPECT_EQ(running(), std::vector<int>{3});
    EXPECT_EQ(item.Font_Anim, 3);
    W::Run(Stat_Set_Object_Animation, {90, 0, 1});
    EXPECT_EQ(running(), std::vector<int>{1});
    // Past the list: stopped.
    W::Run(Stat_Set_Object_Animation, {90, 0, 4});
    EXPECT_TRUE(running().empty());

    // Character art: character 1's functions start at 10; no character 2 is loaded.
    CharacterType characters[2]{};
    characters[1].Func_Base = 10;
    Player_Info = characters;
    Num_Player_Types = 2;
    PlayerFuncsData.Entries = static_cast<FuncEntry *>(CheckedZalloc(20, sizeof(FuncEntry), "test"));
    PlayerFuncsData.Entries_Size = 20;
    PlayerFuncsData.Total_Count = PlayerFuncsData.Game_Count = 20;
    W::Run(Stat_Set_Object_Type, {12, 0, 2});
    item.Number = 1;
    W::Run(Stat_Set_Object_Animation, {90, 0, 3});
    EXPECT_EQ(running(), std::vector<int>{13});
    W::Run(Stat_Set_Object_Animation, {90, 0, -1});
    EXPECT_TRUE(running().empty());
    item.Number = 2;
    W::Run(Stat_Set_Object_Animation, {90, 0, 3});
    EXPECT_TRUE(running().empty());
    Player_Info = nullptr;
    Num_Player_Types = 0;
}

TEST_F(StatItems, ParentsMoveItemsAndWindowsBetweenLists)
{
    auto items = [this](uint32_t record) {
        const ActiveStatWindow &w = Win(record);
        return std::vector<int>(w.ChildItems, w.ChildItems + w.NumChildItems);
    };
    auto windows = [this](uint32_t record) {
        const ActiveStatWindow &w = Win(record);
        return std::vector<int>(w.ChildWindows, w.ChildWindows + w.NumChildWindows);
    };
    ASSERT_EQ(items(1), (std::vector<int>{1, 3}));
    // Item 2 from window 0 (record 2) to window 1 (record 3), after item 0 there.
    W::Run(Stat_Set_Object_Parent, {16, 2, 1});
    EXPECT_TRUE(items(2).empty());
    EXPECT_EQ(items(3), (std::vector<int>{0, 2}));
    EXPECT_EQ(Item(2).Window, 3);
    W::Run(Stat_Set_Object_Parent, {16, 2, 0x101});
    EXPECT_EQ(items(3), (std::vector<int>{0, 2}));
    // Item 1 out of the screen window, order kept; into the camera window.
    W::Run(Stat_Set_Object_Parent, {16, 1, 254});
    EXPECT_EQ(items(1), std::vector<int>{3});
    EXPECT_EQ(items(0), std::vector<int>{1});

    // Window 1 (record 3) from P to the screen window, and again; window 2 (record 4) into P.
    ASSERT_EQ(windows(1), (std::vector<int>{2, 4}));
    W::Run(Stat_Set_Window_Parent, {384, 1, 255});
    W::Run(Stat_Set_Window_Parent, {384, 1, 255});
    EXPECT_TRUE(windows(2).empty());
    EXPECT_EQ(windows(1), (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(Win(3).Parent, 1);
    W::Run(Stat_Set_Window_Parent, {384, 2, 0});
    EXPECT_EQ(windows(1), (std::vector<int>{2, 3}));
    EXPECT_EQ(windows(2), std::vector<int>{4});
    EXPECT_EQ(Win(4).Parent, 2);
}

TEST_F(StatItems, FreezingAndResumingTheWorldKeepTheCurrentPlayer)
{
    Make_Player_Current(1);
    Registers[REG_PAUSE_BITS] = 0x35;
    W::Run(Stat_Fade_Palette_In, {1, 0});
    EXPECT_EQ(Registers[REG_PAUSE_BITS], 0x3F);
    EXPECT_EQ(Players[0].Vars[Player_Freeze], 2);
    EXPECT_EQ(Players[1].Vars[Player_Freeze], 2);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 1);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    W::Run(Stat_Fade_Palette_In, {1, 1});
    EXPECT_EQ(Registers[REG_PAUSE_BITS], 0x30);
    EXPECT_EQ(Players[0].Vars[Player_Freeze], 0);
    EXPECT_EQ(Players[1].Vars[Player_Freeze], 0);
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 1);
}

TEST_F(StatItems, ACurrentObjectWithoutALiveStateChangesNothing)
{
    CurrObj = Object[0];
    CurrObjValues = CurrObj->Values;
    Registers[REG_PAUSE_BITS] = 0;
    const InstructionHandler handlers[] = {
        Stat_Fade_Palette_In, Stat_Set_Position, Stat_Set_Destination, Stat_Set_Speed, Stat_Delay,
        Stat_Set_Window_Position, Stat_Set_Window_Destination, Stat_Set_Window_Speed, Stat_Activate_Object,
        Stat_Activate_Window, Stat_Set_Object_Font, Stat_Set_Object_Type, Stat_Set_Object_Script,
        Stat_Set_Object_ID, Stat_Set_Object_Extra, Stat_Set_Object_Parent, Stat_Set_Variable,
        Stat_Set_Object_Frame, Stat_Set_Object_Animation, Stat_Set_Window_Size, Stat_Set_Window_DestSize,
        Stat_Set_Window_Parent};
    for (InstructionHandler h : handlers) {
        BreakFunction = 0;
        W::Run(h, {0, 9, 0, 9, 9, 9, 9, 9, 9});
        EXPECT_EQ(BreakFunction, 0);
    }
    EXPECT_EQ(Registers[REG_PAUSE_BITS], 0);
    // The same handlers serve every table.
    const InstructionTable *tables[] = {&GameFuncs, &AniFuncs, &MultiScriptFuncs};
    for (const InstructionTable *table : tables) {
        EXPECT_EQ((*table)[2], Stat_Set_Position);
        EXPECT_EQ((*table)[90], Stat_Set_Object_Animation);
        EXPECT_EQ((*table)[384], Stat_Set_Window_Parent);
    }
}

void Spawn_Four_Items()
{
    Stat_View_And_Banks();
    Make_Stat_Def(0, {.windows = {Stat_Window(-1, 0, 0, 0, 0, 9, 9)},
                      .items = {Stat_Item(3, 0, 0, 0), Stat_Item(3, 0, 0, 0), Stat_Item(3, 0, 0, 0),
                                Stat_Item(3, 0, 0, 0)},
                      .variables = 3});
    Spawn_Current_Stat();
}

TEST(StatItemsFaults, NumbersOutsideTheDefinitionStopTheScript)
{
    const FaultCase cases[] = {
        {"item", Stat_Activate_Object, 9, 1, 0, "Status Object Item ID 9 is out of range \\(4 items\\)"},
        {"variable of the wait", Stat_Delay, 5, 0, 1, "Status Object Variable ID 5 is out of range \\(3 variables\\)"},
        {"variable set", Stat_Set_Variable, 3, 0, 0, "Status Object Variable ID 3 is out of range \\(3 variables\\)"},
        {"window", Stat_Set_Window_Speed, 1, 0, 0, "Status Object Window ID 1 is out of range \\(1 windows\\)"},
        {"parent code", Stat_Set_Object_Parent, 0, 7, 0, "Status Object Window ID 7 is out of range \\(1 windows\\)"},
        {"parent code just past", Stat_Set_Object_Parent, 0, 1, 0, "Status Object Window ID 1 is out of range \\(1 windows\\)"},
    };
    ExpectFaults(cases, Spawn_Four_Items);

    // The references of the placing modes sit in word 4: item 4 of mode 4, code 256 of mode 6 for
    // a window (for an item it names the item's own window).
    auto place = [](InstructionHandler handler, int32_t mode, int32_t reference) {
        W world;
        Spawn_Four_Items();
        W::Run(handler, {0, 0, mode, 3, reference, 0});
    };
    EXPECT_EXIT(place(Stat_Set_Position, 4, 4), ::testing::ExitedWithCode(1),
                "Status Object Item ID 4 is out of range \\(4 items\\)");
    EXPECT_EXIT(place(Stat_Set_Window_Destination, 7, 256), ::testing::ExitedWithCode(1),
                "Status Object window code 256 names no window");
}

} // namespace
