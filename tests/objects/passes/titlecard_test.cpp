#include "objects/passes/passes.h"

#include "brask/brask.h"
#include "files/files.h"
#include "objects/objects.h"
#include "objects/spawn/spawn.h"
#include "packfixture.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script/slots.h"
#include "script_fixture.h"
#include "statdef_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Instruction ids the test scripts use.
constexpr int32_t ID_STAT_DESTROY = 0;
constexpr int32_t ID_LOOP = 28;
constexpr int32_t ID_REG_EQU_CONST = 45;
constexpr int32_t ID_PLAY_TEMP_MUSIC = 78;
constexpr int32_t ID_BREAK = 79;
// Script k of the test definitions sets register MARK + k to 1.
constexpr int32_t MARK = 300;

// A script text item (text 0) in font 0.
StatItemDef Text_Item(int32_t window, int32_t x, int32_t y)
{
    return Stat_Item(11, window, x, y, 0, 0);
}

// Scripts 1..count-1 each set their mark register; script 0, when not written yet, only stops.
void Mark_Scripts(StatusObjectDef &def, uint16_t count)
{
    if (def.Scripts.Entries[0].Count == 0)
        Set_Stat_Script(def, 0, {});
    for (uint16_t k = 1; k < count; k++)
        Set_Stat_Script(def, k, {{ID_REG_EQU_CONST, MARK + k, 1}});
}

KeyTrigger *Triggers(const std::vector<std::pair<std::vector<std::vector<uint16_t>>, uint8_t>> &list)
{
    auto *t = static_cast<KeyTrigger *>(CheckedZalloc(list.size(), sizeof(KeyTrigger), "test"));
    for (size_t i = 0; i < list.size(); i++) {
        const auto &[combos, script] = list[i];
        t[i].Script = script;
        t[i].NumCombos = uint8_t(combos.size());
        t[i].Combos = static_cast<KeyCombo *>(CheckedZalloc(combos.size(), sizeof(KeyCombo), "test"));
        for (size_t c = 0; c < combos.size(); c++) {
            t[i].Combos[c].NumKeys = uint8_t(combos[c].size());
            t[i].Combos[c].Keys = Stat_Copy(combos[c]);
        }
    }
    return t;
}

// Instruction k of the function on source line 10 (k + 1), for fault reports.
void Number_Lines(FuncEntry &entry)
{
    entry.Lines = static_cast<int32_t *>(CheckedZalloc(entry.Count, sizeof(int32_t), "test"));
    for (int32_t i = 0; i < entry.Count; i++)
        entry.Lines[i] = 10 * (i + 1);
}


// A level on a 320 x 240 view, two players with values, a key table with two maps of 12 flags.
struct StatFrame : ::testing::Test {
    ScriptWorld world{2};
    static constexpr uint8_t FLAGS = 12;

    void SetUp() override
    {
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 240;
        Num_KeyFlags_In_Map = FLAGS;
        Total_Keys = KEY_PLANE_BYTES + 2 * FLAGS;
        key_table = static_cast<uint8_t *>(CheckedZalloc(Total_Keys, 1, "keys"));
        Stat_Banks(1);
    }

    // Spawns the code for definition 0 (player `player` for 9995) and makes it current.
    static ActiveStatObj *Spawn(int32_t type = OBJ_STATUS, int32_t player = 0)
    {
        const int32_t params[] = {0, player};
        SpawnObject(type, 0, 0, 0, 0, 0, params, 2);
        CurrObj = SpawnedObject;
        CurrObjValues = SpawnedObject->Values;
        return Stat_Object_Of(SpawnedObject);
    }

    static void Frame()
    {
        CurrObjValues = CurrObj->Values;
        Move_Titlecard();
    }
};

TEST_F(StatFrame, KeyTriggersOfTheCurrentWindowAndSelectionScheduleTheirScripts)
{
    StatWindowDef window = Stat_Window(-1, 0, 0, 0, 0, 9, 9);
    // Trigger 1: key 3, or keys 4 and 5 (script 1); trigger 2: key 6 (script 2); the selection's
    // trigger: key 7 (script 3).
    window.NumTriggers = 2;
    window.Triggers = Triggers({{{{3}, {4, 5}}, 1}, {{{6}}, 2}});
    StatSelection selection = Stat_Selection(2);
    selection.NumTriggers = 1;
    selection.Triggers = Triggers({{{{7}}, 3}});
    StatusObjectDef &def = Make_Stat_Def(0, {.windows = {window}, .scripts = 4});
    def.Selections = Stat_Copy(std::vector<StatSelection>{selection});
    def.NumSelections = 1;
    Mark_Scripts(def, 4);
    ActiveStatObj *state = Spawn();
    ASSERT_NE(state, nullptr);

    struct Case {
        const char *name;
        bool active;
        std::vector<uint16_t> keys;
        std::vector<int32_t> marks; // scripts 1, 2, 3
    };
    const Case cases[] = {
        {"selections off: no trigger is tested", false, {3, 6, 7}, {0, 0, 0}},
        {"second combination satisfied", true, {4, 5}, {1, 0, 0}},
        {"a combination needs all its keys", true, {4}, {0, 0, 0}},
        {"two window triggers: only the first, plus the selection's", true, {3, 6, 7}, {1, 0, 1}},
        {"the second window trigger alone", true, {6}, {0, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t k = 1; k <= 3; k++)
            Registers[MARK + k] = 0;
        std::fill(key_table, key_table + Total_Keys, 0);
        for (uint16_t key : c.keys)
            key_table[key] = 1;
        state->SelectionsActive = c.active;
        Frame();
        EXPECT_EQ((std::vector<int32_t>{Registers[MARK + 1], Registers[MARK + 2], Registers[MARK + 3]}), c.marks);
    }

    // With window 1 current only that window's selection (0) is tested.
    state->CurrentWindow = STAT_LIVE_SCREEN_WINDOW;
    def.Selections[0].Window = STAT_LIVE_SCREEN_WINDOW;
    Registers[MARK + 1] = Registers[MARK + 3] = 0;
    key_table[3] = key_table[7] = 1;
    Frame();
    EXPECT_EQ(Registers[MARK + 1], 0);
    EXPECT_EQ(Registers[MARK + 3], 1);
}

TEST_F(StatFrame, PlayerMapCodesReadTheOwningPlayersFlags)
{
    StatSelection selection = Stat_Selection(STAT_LIVE_SCREEN_WINDOW);
    selection.NumTriggers = 1;
    selection.Triggers = Triggers({{{{uint16_t(0x8000 + 5)}}, 1}});
    StatusObjectDef &def = Make_Stat_Def(0, {.scripts = 2});
    def.Selections = Stat_Copy(std::vector<StatSelection>{selection});
    def.NumSelections = 1;
    Mark_Scripts(def, 2);
    ActiveStatObj *state = Spawn(OBJ_PLAYER_STATUS, 1);
    ASSERT_NE(state, nullptr);
    state->SelectionsActive = 1;

    key_table[KEY_PLANE_BYTES + 5] = 1; // player 0's flag: not this object's
    Frame();
    EXPECT_EQ(Registers[MARK + 1], 0);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 1);
    key_table[KEY_PLANE_BYTES + FLAGS + 5] = 1;
    Frame();
    EXPECT_EQ(Registers[MARK + 1], 1);

    // A player value naming no slot: nothing at all happens.
    Registers[MARK + 1] = 0;
    CurrObj->Values[14] = 7;
    Registers[REG_CURRENT_PLAYER] = 0;
    Frame();
    EXPECT_EQ(Registers[MARK + 1], 0);
    EXPECT_EQ(Registers[REG_CURRENT_PLAYER], 0);
}

TEST_F(StatFrame, ItemsAndWindowsGlideAndCountTheirArrivals)
{
    StatusObjectDef &def = Make_Stat_Def(0, {.windows = {Stat_Window(-1, 0, 0, 0, 0, 9, 9)},
                                             .items = {Stat_Item(11, 0, 0, 0)},
                                             .variables = 2});
    (void)def;
    ActiveStatObj *state = Spawn();
    ActiveStatItem &item = state->Items[0];
    item.DestX = 10;
    item.SpeedX = 4;
    item.Counter = 1;
    std::vector<int32_t> xs, counts;
    for (int frame = 0; frame < 4; frame++) {
        Frame();
        xs.push_back(item.X);
        counts.push_back(state->Variables[1]);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{4, 8, 10, 10}));
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 1, 1}));

    // Backwards, and a Y still away: no count until Y arrives too.
    item.DestX = 0;
    item.DestY = 5;
    item.SpeedY = 10;
    state->Variables[1] = 0;
    Frame();
    EXPECT_EQ(item.X, 6);
    EXPECT_EQ(item.Y, 5);
    EXPECT_EQ(state->Variables[1], 0);
    Frame();
    Frame();
    EXPECT_EQ(item.X, 0);
    EXPECT_EQ(state->Variables[1], 1);

    // A counter naming no variable counts nothing; a speed of 0 never arrives.
    item.Counter = 9;
    item.DestX = 3;
    item.SpeedX = 0;
    Frame();
    EXPECT_EQ(item.X, 0);

    // A window whose position and rectangle both arrive counts twice; the rectangle in 16 bits.
    ActiveStatWindow &w = state->Windows[2];
    w.Counter = 0;
    w.DestX = 2;
    w.SpeedX = 5;
    w.DestRight = 20;
    w.DestLeft = -3;
    w.SizeSpeedX = 0x10000 + 30; // taken as 16-bit: 30
    state->Variables[0] = 0;
    Frame();
    EXPECT_EQ(w.X, 2);
    EXPECT_EQ(w.Left, -3);
    EXPECT_EQ(w.Right, 20);
    EXPECT_EQ(state->Variables[0], 2);
    EXPECT_EQ(ThisWindow, &state->Windows[2]);
}

// An item glides on each axis that is away from its target, whichever the other does; one standing
// at its target on both is left alone, whatever its speeds.
TEST_F(StatFrame, ItemsGlideOnEachAxisAwayFromTheTarget)
{
    struct Case {
        const char *name;
        int32_t x, y, dest_x, dest_y;
        int32_t moved_x, moved_y;
    };
    const Case cases[] = {
        {"both at the target", 4, 6, 4, 6, 4, 6},
        {"only X away", 0, 6, 10, 6, 3, 6},
        {"only Y away", 4, 0, 4, 10, 4, 5},
        {"both away", 20, 20, 0, 0, 17, 15},
        {"X and Y swapped against the target", 6, 4, 4, 6, 4, 6},
    };
    Make_Stat_Def(0, {.windows = {Stat_Window(-1, 0, 0, 0, 0, 9, 9)}, .items = {Stat_Item(11, 0, 0, 0)}});
    ActiveStatObj *state = Spawn();
    ActiveStatItem &item = state->Items[0];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        item.X = c.x, item.Y = c.y, item.DestX = c.dest_x, item.DestY = c.dest_y;
        item.SpeedX = 3, item.SpeedY = 5;
        Frame();
        EXPECT_EQ((std::vector<int32_t>{item.X, item.Y}), (std::vector<int32_t>{c.moved_x, c.moved_y}));
    }
}

TEST_F(StatFrame, AKillingScriptEndsThePassBeforeAnythingMoves)
{
    StatusObjectDef &def = Make_Stat_Def(0, {.items = {Stat_Item(11, -1, 0, 0)}, .scripts = 2});
    Set_Stat_Script(def, 0, {{ID_BREAK}, {ID_STAT_DESTROY}, {ID_REG_EQU_CONST, MARK, 1}});
    Mark_Scripts(def, 2);
    ActiveStatObj *state = Spawn();
    state->Items[0].DestX = 50;
    state->Items[0].SpeedX = 5;
    ObjectRecord *self = CurrObj;
    Frame();
    EXPECT_EQ(state->Items[0].X, 5);
    CurrFuncStruct = &state->Scripts;
    Func_CallFunction(1); // would run after the killing one
    Frame();
    EXPECT_EQ(Stat_Object_Of(self), nullptr);
    EXPECT_EQ(Num_Live_Stat_Objects(), 0u);
    EXPECT_EQ(self->Values[ObjValue_Type], 0);
    EXPECT_EQ(Registers[MARK], 0);
    EXPECT_EQ(Registers[MARK + 1], 0);
}

// After an instruction that only writes the state's records and variables the pass goes straight
// on; after any other it still ends where the state goes, the object dies or the slot yields.
TEST_F(StatFrame, ScriptsGoOnAfterRecordWritesAndStopWhereTheirStateGoes)
{
    constexpr int32_t ID_SET_POSITION = 2, ID_SET_SPEED = 4, ID_DELAY = 5, ID_SET_VARIABLE = 20;
    // Item 0 placed at X 7 (mode 0, alignment 1).
    const std::vector<int32_t> PLACE = {ID_SET_POSITION, 0, 0, 1, 7};
    const std::vector<int32_t> GO_ON = {ID_REG_EQU_CONST, MARK, 1};
    struct Case {
        const char *name;
        std::vector<std::vector<int32_t>> code;
        bool wentOn, lives;
        int32_t variable, speed;
    };
    const Case cases[] = {
        {"every record writer", {PLACE, {ID_SET_VARIABLE, 0, 5}, {ID_SET_SPEED, 0, 0, 3, 1}, GO_ON}, true, true, 5, 3},
        {"a kill after a placing", {PLACE, {ID_STAT_DESTROY}, GO_ON}, false, false, 0, 0},
        {"a yield after a variable", {{ID_SET_VARIABLE, 0, 0}, {ID_DELAY, 0, 0, 3}, GO_ON}, false, true, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Registers[MARK] = 0;
        StatusObjectDef &def = Make_Stat_Def(0, {.items = {Stat_Item(11, -1, 0, 0)}, .variables = 1, .scripts = 1});
        std::vector<std::vector<int32_t>> code = c.code;
        code.push_back({ID_BREAK});
        Set_Stat_Script(def, 0, code);
        ActiveStatObj *state = Spawn();
        ObjectRecord *self = CurrObj;
        Frame();
        EXPECT_EQ(Registers[MARK], c.wentOn ? 1 : 0);
        ASSERT_EQ(Stat_Object_Of(self) == state, c.lives);
        if (!c.lives) {
            EXPECT_EQ(self->Values[ObjValue_Type], 0);
            continue;
        }
        EXPECT_EQ(state->Items[0].X, 7 * (c.code[0] == PLACE));
        EXPECT_EQ(state->Variables[0], c.variable);
        EXPECT_EQ(state->Items[0].SpeedX, c.speed);
    }
}

// Item placings in a row are taken as one run: each is placed as the handler would place it, the
// run ends at the first other instruction (which then runs) or at the function's stop, and a table
// holding another handler at the placing's id runs that handler instead.
int32_t Other_Placings;
void Count_Other_Placing()
{
    Other_Placings++;
}

TEST_F(StatFrame, APlacingRunPlacesEachItemAndEndsAtTheNextInstruction)
{
    constexpr int32_t ID_SET_POSITION = 2;
    // Item n: mode 0 places X, mode 1 places Y, both with the value as it is (alignment 1); mode 6
    // X against window 0 at its near edge (alignment 3), which stands at 40.
    auto place = [](int32_t item, int32_t mode, int32_t value) {
        return mode == 6 ? std::vector<int32_t>{ID_SET_POSITION, item, mode, 3, 0, value}
                         : std::vector<int32_t>{ID_SET_POSITION, item, mode, 1, value};
    };
    const std::vector<int32_t> GO_ON = {ID_REG_EQU_CONST, MARK, 1};
    struct Case {
        const char *name;
        std::vector<std::vector<int32_t>> code;
        bool other_handler;
        std::vector<std::pair<int32_t, int32_t>> placed; // each item's X, Y
        int32_t mark, others;
    };
    const Case cases[] = {
        {"a run, then an instruction", {place(0, 0, 7), place(1, 1, 8), place(2, 6, 9), GO_ON}, false,
         {{7, 0}, {0, 8}, {49, 0}}, 1, 0},
        {"a run up to the stop", {place(2, 0, 5), place(0, 6, -1)}, false, {{39, 0}, {0, 0}, {5, 0}}, 0, 0},
        {"a run between other writers", {{20, 0, 4}, place(1, 0, 3), {20, 0, 6}, place(1, 1, 2), GO_ON}, false,
         {{0, 0}, {3, 2}, {0, 0}}, 1, 0},
        {"another handler at the id", {place(0, 0, 7), place(1, 1, 8), GO_ON}, true, {{0, 0}, {0, 0}, {0, 0}}, 1, 2},
    };
    InstructionTable table = MultiScriptFuncs;
    table[ID_SET_POSITION] = Count_Other_Placing;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Registers[MARK] = 0;
        Other_Placings = 0;
        StatusObjectDef &def = Make_Stat_Def(
            0, {.windows = {Stat_Window(-1, 40, 10, 0, 0, 19, 9)},
                .items = {Stat_Item(11, 0, 0, 0), Stat_Item(11, 0, 0, 0), Stat_Item(11, 0, 0, 0)}, .variables = 1,
                .scripts = 1});
        std::vector<std::vector<int32_t>> code = c.code;
        Set_Stat_Script(def, 0, code);
        ActiveStatObj *state = Spawn();
        if (c.other_handler)
            state->Scripts.HandlerTable = table.data();
        for (uint32_t i = 0; i < 3; i++)
            state->Items[i].X = state->Items[i].Y = state->Items[i].DestX = state->Items[i].DestY = 0;
        Frame();
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_EQ(state->Items[i].X, c.placed[i].first) << "item " << i;
            EXPECT_EQ(state->Items[i].Y, c.placed[i].second) << "item " << i;
            EXPECT_EQ(state->Items[i].DestX, state->Items[i].X) << "item " << i;
        }
        EXPECT_EQ(Registers[MARK], c.mark);
        EXPECT_EQ(Other_Placings, c.others);
    }
}

// A fault in the middle of a run names the placing's own line.
TEST_F(StatFrame, APlacingFaultInARunNamesItsLine)
{
    auto run = [] {
        Registers[REG_VIEW_WIDTH] = 320;
        StatusObjectDef &def = Make_Stat_Def(0, {.items = {Stat_Item(11, -1, 0, 0)}, .scripts = 1});
        Set_Stat_Script(def, 0, {{2, 0, 0, 1, 5}, {2, 0, 0, 1, 6}, {2, 7, 0, 1, 6}, {2, 0, 0, 1, 8}});
        Number_Lines(def.Scripts.Entries[0]);
        Spawn();
        Frame();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
                "Approximate Line Number:\n30\n\nError:\nStatus Object Item ID 7 is out of range");
}

// Every item of the two states stands and heads where its twin does.
void Expect_Placed_Alike(const ActiveStatObj &alone, const ActiveStatObj &run)
{
    for (uint32_t i = 0; i < 4; i++) {
        const ActiveStatItem &a = alone.Items[i], &b = run.Items[i];
        EXPECT_EQ((std::vector<int32_t>{b.X, b.Y, b.DestX, b.DestY}),
                  (std::vector<int32_t>{a.X, a.Y, a.DestX, a.DestY}))
            << "item " << i;
    }
}

// A run is placed without its per-placing checks where none could fail (registers read as they
// are), and by the checked path at a placing where one could (a window code outside 0-255, an
// unknown mode): either way each item ends where the handler run on its own would leave it.
TEST_F(StatFrame, APlacingRunPlacesAsTheHandlerDoesOnEitherPath)
{
    constexpr int32_t ID = 2, REG = MARK + 10;
    constexpr int32_t WORD4_REG = 0x1000, WORD5_REG = 0x800, NUMBER_REG = 0x8000;
    // Items 0-3 sized 6x4, 9x7, 12x10, 15x13 in window 0 (live 2), window 1 scrolled by (3, 5).
    auto prepare = [](ActiveStatObj &s) {
        for (uint32_t i = 0; i < 4; i++) {
            ActiveStatItem &item = s.Items[i];
            item.X = item.DestX = int32_t(100 + i);
            item.Y = item.DestY = int32_t(200 + i);
            item.Width = uint16_t(6 + 3 * i), item.HalfWidth = uint16_t(item.Width >> 1);
            item.Height = uint16_t(4 + 3 * i), item.HalfHeight = uint16_t(item.Height >> 1);
        }
        s.Items[3].Window = 3;
        s.Windows[3].ScrollX = 3, s.Windows[3].ScrollY = 5;
    };
    struct Case {
        const char *name;
        std::vector<std::vector<int32_t>> code;
    };
    const Case cases[] = {
        {"every mode and alignment",
         {{ID, 0, 0, 0, 7}, {ID, 1, 1, 2, 8}, {ID, 2, 2, 1, -4}, {ID, 3, 3, 4, 2}, {ID, 0, 4, 0, 3, 6},
          {ID, 1, 5, 3, 2, -1}, {ID, 2, 6, 4, 1, 5}, {ID, 3, 7, 2, 0, 9}, {ID, 1, 0, 3, 1}, {ID, 2, 1, 9, 1},
          {ID, 0, 6, 5, 0, 1}, {ID, 3, 2, 0, 0}}},
        {"the top windows, a code past them and one outside 0-255",
         {{ID, 0, 6, 0, 254, 1}, {ID, 1, 7, 3, 255, 2}, {ID, 2, 6, 2, 300, 3}, {ID, 3, 7, 1, -1, 4}}},
        {"against items placed earlier in the run",
         {{ID, 0, 0, 1, 40}, {ID, 1, 4, 1, 0, 2}, {ID, 2, 4, 0, 1, -3}, {ID, 3, 5, 2, 2, 0}}},
        {"registers among constants",
         {{ID, 0, 0, 1, 5}, {ID, 1 | WORD4_REG, 0, 1, REG}, {ID, 2 | WORD5_REG, 6, 0, 1, REG},
          {ID, NUMBER_REG, 1, 1, 6}, {ID, 3 | WORD5_REG, 1, 1, 7}, {ID, NUMBER_REG | REG | WORD4_REG, 4, 3, REG, 2},
          {ID, 2 | WORD4_REG | WORD5_REG, 7, 2, REG + 1, REG}}},
        {"one mode whose alignment changes along the run, among alignments it lacks",
         {{ID, 0, 6, 0, 0, 1}, {ID, 1, 6, 0, 1, 2}, {ID, 2, 6, 3, 0, 3}, {ID, 3, 6, 7, 1, 4}, {ID, 0, 6, 7, 0, 5},
          {ID, 1, 6, 4, 1, 6}, {ID, 2, 6, 0, 0, 7}, {ID, 3, 0, 2, 8}, {ID, 0, 0, 2, 9}, {ID, 1, 0, 3, 10},
          {ID, 2, 0, 1, 11}}},
        {"flag bits that name no register, and a mode that places nothing",
         {{ID, 0x6000 | 1, 0, 1, 11}, {ID, 2, 8, 1, 12}, {ID, 3, 0, 1, 13}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Registers[REG] = 3;
        Registers[REG + 1] = 1;
        StatusObjectDef &def = Make_Stat_Def(
            0, {.windows = {Stat_Window(-1, 40, 10, 0, 0, 19, 9), Stat_Window(-1, -7, 30, 2, 4, 31, 25)},
                .items = {Stat_Item(11, 0, 0, 0), Stat_Item(11, 0, 0, 0), Stat_Item(11, 0, 0, 0),
                          Stat_Item(11, 0, 0, 0)},
                .scripts = 1});
        Set_Stat_Script(def, 0, c.code);
        // The handler alone, placing by placing.
        ActiveStatObj *alone = Spawn();
        prepare(*alone);
        for (int32_t *record : std::vector<int32_t *>(def.Scripts.Entries[0].Instructions,
                                                       def.Scripts.Entries[0].Instructions + c.code.size())) {
            ThisFunc = record;
            Stat_Set_Position();
        }
        // The same placings as a run in the pass.
        ActiveStatObj *run = Spawn();
        prepare(*run);
        Frame();
        Expect_Placed_Alike(*alone, *run);
    }
}

// A fault after placings the run took unchecked still names its own line, whichever check fails.
TEST_F(StatFrame, APlacingFaultAfterAnUncheckedRunNamesItsLine)
{
    struct Case {
        std::vector<int32_t> faulting;
        const char *report;
    };
    const Case cases[] = {
        {{2, 0, 6, 0, 5, 0}, "Approximate Line Number:\n30\n\nError:\nStatus Object Window ID 5 is out of range"},
        {{2, 0, 4, 0, 9, 0}, "Approximate Line Number:\n30\n\nError:\nStatus Object Item ID 9 is out of range"},
        {{2, 0x1000, 6, 0, 9999, 0}, "Approximate Line Number:\n30\n\nError:\nRegister ID 9999 is out of range"},
    };
    for (const Case &c : cases) {
        auto run = [&c] {
            StatusObjectDef &def = Make_Stat_Def(
                0, {.windows = {Stat_Window(-1, 40, 10, 0, 0, 19, 9)}, .items = {Stat_Item(11, 0, 0, 0)}, .scripts = 1});
            Set_Stat_Script(def, 0, {{2, 0, 6, 0, 0, 5}, {2, 0, 6, 1, 0, 6}, c.faulting, {2, 0, 6, 0, 0, 8}});
            Number_Lines(def.Scripts.Entries[0]);
            Spawn();
            Frame();
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), c.report);
    }
}

// The kept-run tests: two windows (the second scrolled as a case wants), four items, and a script
// placing them against windows, a value, an item, a register (which ends what is kept: line 50),
// then the own window, looping back every frame.
constexpr int32_t KEPT_ID = 2, KEPT_REG = MARK + 10;

StatusObjectDef &Kept_Run_Def()
{
    StatusObjectDef &def = Make_Stat_Def(
        0, {.windows = {Stat_Window(-1, 40, 10, 0, 0, 19, 9), Stat_Window(-1, -7, 30, 2, 4, 31, 25)},
            .items = {Stat_Item(11, 0, 0, 0), Stat_Item(11, 0, 0, 0), Stat_Item(11, 0, 0, 0), Stat_Item(11, 0, 0, 0)},
            .variables = 1,
            .scripts = 1});
    constexpr int32_t ID = KEPT_ID, WORD5_REG = 0x800;
    Set_Stat_Script(def, 0,
                    {{ID, 0, 6, 0, 0, 1}, {ID, 1, 6, 0, 1, 2}, {ID, 2, 0, 1, 5}, {ID, 3, 4, 2, 0, -3},
                     {ID, 1 | WORD5_REG, 6, 3, 0, KEPT_REG}, {ID, 2, 7, 4, 1, 6}, {ID, 3, 2, 0, 0},
                     {ID_LOOP, 0, 0, 0}});
    return def;
}

// A run placed on one frame is kept checked and placed from what was kept on the next, for as long
// as what its checks read stays the same. Between two frames each case changes something: the
// second frame must place every item as the handler, run placing by placing through the state's
// table on an identical state, does.
TEST_F(StatFrame, AKeptPlacingRunFollowsWhateverChangesBetweenFrames)
{
    constexpr int32_t ID = KEPT_ID, REG = KEPT_REG;
    const std::vector<std::vector<int32_t>> rewritten = {
        {ID, 3, 6, 4, 1, 2}, {ID, 0, 1, 0, 9}, {ID, 2, 5, 3, 3, 1}, {ID, 1, 6, 7, 0, 4}, {ID_LOOP, 0, 0, 0}};
    InstructionTable same = MultiScriptFuncs, other = MultiScriptFuncs;
    other[ID] = Count_Other_Placing;
    // Items 0-3 sized by `grow`, item 3 in window 1 (live 3), window 1 scrolled.
    auto prepare = [](ActiveStatObj &s, int32_t grow) {
        for (uint32_t i = 0; i < 4; i++) {
            ActiveStatItem &item = s.Items[i];
            item.X = item.DestX = int32_t(100 + i);
            item.Y = item.DestY = int32_t(200 + i);
            item.Width = uint16_t(6 + grow * i), item.HalfWidth = uint16_t(item.Width >> 1);
            item.Height = uint16_t(4 + grow * i), item.HalfHeight = uint16_t(item.Height >> 1);
        }
        s.Items[3].Window = 3;
        s.Windows[3].ScrollX = 3 * grow, s.Windows[3].ScrollY = 5;
    };
    struct Case {
        const char *name;
        // Applied to the definition and to each state after the first frame.
        void (*change)(StatusObjectDef &def, ActiveStatObj &s, const Case &c);
        const InstructionHandler *table;
        int32_t grow;
        int32_t others;
        const std::vector<std::vector<int32_t>> *code;
    };
    auto nothing = [](StatusObjectDef &, ActiveStatObj &, const Case &) {};
    auto rewrite = [](StatusObjectDef &def, ActiveStatObj &, const Case &c) { Set_Stat_Script(def, 0, *c.code); };
    auto swap_table = [](StatusObjectDef &, ActiveStatObj &s, const Case &c) { s.Scripts.HandlerTable = c.table; };
    auto grow_registers = [](StatusObjectDef &, ActiveStatObj &, const Case &) {
        if (Num_Registers < 200) {
            Num_Registers = 200;
            Resize_Registers();
        }
        Registers[REG] = 1;
    };
    const Case cases[] = {
        {"nothing but the items' sizes and a scroll", nothing, nullptr, 4, 0, nullptr},
        {"the records written anew", rewrite, nullptr, 3, 0, &rewritten},
        {"a copy of the status table", swap_table, same.data(), 3, 0, nullptr},
        {"a table with another handler at the placing's id", swap_table, other.data(), 3, 7, nullptr},
        {"the register file grown", grow_registers, nullptr, 3, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Registers[REG] = 2;
        Other_Placings = 0;
        StatusObjectDef &def = Kept_Run_Def();
        ActiveStatObj *run = Spawn();
        ObjectRecord *const run_object = CurrObj;
        prepare(*run, 3);
        Frame();
        c.change(def, *run, c);
        prepare(*run, c.grow);
        // The handler alone, placing by placing, on a state changed the same way.
        ActiveStatObj *alone = Spawn();
        c.change(def, *alone, c);
        prepare(*alone, c.grow);
        const FuncEntry &entry = def.Scripts.Entries[0];
        for (uint32_t k = 0; entry.Instructions[k][0] != ID_LOOP; k++) {
            ThisFunc = entry.Instructions[k];
            alone->Scripts.HandlerTable[ThisFunc[0]]();
        }
        CurrObj = run_object;
        Frame();
        Expect_Placed_Alike(*alone, *run);
        EXPECT_EQ(Other_Placings, 2 * c.others);
    }
}

// What was kept is checked again when the counts it was checked against change: a placing that
// can no longer be made then faults on the next frame, naming its own line.
TEST_F(StatFrame, AKeptPlacingRunFaultsWhereItsChecksNoLongerHold)
{
    struct Case {
        void (*change)(ActiveStatObj &s);
        const char *report;
    };
    const Case cases[] = {
        {[](ActiveStatObj &s) { s.NumItems = 3; },
         "Approximate Line Number:\n40\n\nError:\nStatus Object Item ID 3 is out of range \\(3 items\\)"},
        {[](ActiveStatObj &s) { s.NumWindows = 3; },
         "Approximate Line Number:\n20\n\nError:\nStatus Object Window ID 1 is out of range \\(1 windows\\)"},
        {[](ActiveStatObj &) {
             Num_Registers = 10;
             Resize_Registers();
         },
         "Approximate Line Number:\n50\n\nError:\nRegister ID 310 is out of range"},
    };
    for (const Case &c : cases) {
        auto run = [&c] {
            StatusObjectDef &def = Kept_Run_Def();
            Number_Lines(def.Scripts.Entries[0]);
            ActiveStatObj *state = Spawn();
            Frame();
            c.change(*state);
            Frame();
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), c.report);
    }
}

TEST_F(StatFrame, StatLoopCountsInAVariableComparedUnsigned)
{
    StatusObjectDef &def = Make_Stat_Def(0, {.variables = 2, .scripts = 1});
    // 0: loop back to 0 with counter 1 and count 2; 1: the mark.
    Set_Stat_Script(def, 0, {{ID_LOOP, 0, 1, 2}, {ID_REG_EQU_CONST, MARK, 1}});
    ActiveStatObj *state = Spawn();
    std::vector<int32_t> counters, marks;
    for (int frame = 0; frame < 3; frame++) {
        Frame();
        counters.push_back(state->Variables[1]);
        marks.push_back(Registers[MARK]);
    }
    EXPECT_EQ(counters, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(marks, (std::vector<int32_t>{0, 0, 1}));

    // From -1 with count 5: at once through, the counter 0.
    Set_Stat_Script(def, 0, {{ID_LOOP, 0, 1, 5}, {ID_REG_EQU_CONST, MARK, 2}});
    CurrFuncStruct = &state->Scripts;
    Func_CallFunction(0);
    state->Variables[1] = -1;
    Frame();
    EXPECT_EQ(state->Variables[1], 0);
    EXPECT_EQ(Registers[MARK], 2);
}

TEST_F(StatFrame, StatLoopOnAVariableTheObjectLacksIsAFault)
{
    auto run = [] {
        Registers[REG_VIEW_WIDTH] = 320;
        StatusObjectDef &def = Make_Stat_Def(0, {.variables = 2, .scripts = 1});
        Set_Stat_Script(def, 0, {{ID_LOOP, 0, 2, 5}});
        Spawn();
        Frame();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "Status Object Variable ID 2 is out of range");
}

// What a frame of a status object's scripts leaves: its items' and windows' places and rectangles,
// its variables, the game registers, its slots, and the fault report if it faulted.
struct Stat_Frame_State {
    std::vector<int32_t> items, windows, variables, registers;
    std::vector<uint16_t> functions, instructions;
    std::string fault;
};

Stat_Frame_State Stat_State_Of(const ActiveStatObj &s)
{
    Stat_Frame_State f;
    for (uint32_t i = 0; i < s.NumItems; i++) {
        const ActiveStatItem &t = s.Items[i];
        f.items.insert(f.items.end(), {t.Window, t.Active, t.X, t.Y, t.DestX, t.DestY, t.Value});
    }
    for (uint32_t i = 0; i < s.NumWindows; i++) {
        const ActiveStatWindow &w = s.Windows[i];
        f.windows.insert(f.windows.end(), {w.Parent, w.X, w.Y, w.DestX, w.DestY, w.Left, w.Top, w.Right, w.Bottom,
                                           w.DestLeft, w.DestRight, w.DestTop, w.DestBottom, w.ScrollX, w.ScrollY});
    }
    f.variables.assign(s.Variables, s.Variables + s.NumVariables);
    f.registers.assign(Registers + NUM_RESERVED_REGISTERS, Registers + NUM_RESERVED_REGISTERS + Num_Registers);
    f.functions.assign(s.Scripts.SlotFunctions, s.Scripts.SlotFunctions + s.Scripts.SlotCount);
    f.instructions.assign(s.Scripts.SlotInstructions, s.Scripts.SlotInstructions + s.Scripts.SlotCount);
    return f;
}

struct Stat_Unwound {};
void Stat_Throwing_Hook(int)
{
    throw Stat_Unwound{};
}

// The status pass runs a status object's scripts in a loop of its own: runs of item placings taken
// whole (checked once, or kept), and record writes gone on from unchecked. The plain loop
// (slots::Run_Slot over the state's scheduler and the status table) is its reference: a table of
// scripts, each run frame by frame on a fresh object through either, leaves the same records,
// variables, registers, slots and faults. Nothing glides (no speeds), so the pass's moves after the
// scripts change nothing of what is compared.
TEST_F(StatFrame, TheStatusPassRunsEveryScriptAsThePlainLoopDoes)
{
    constexpr int32_t PLACE = 2, TARGET = 3, WINDOW_PLACE = 6, WINDOW_TARGET = 7, SET_VARIABLE = 20, SIZE = 92;
    constexpr int32_t CALL = 30, STOP_CURRENT = 346, RUN = 822, GO_TO = 847;
    constexpr int32_t WORD4_REG = 0x1000, REG = MARK + 10;
    struct Case {
        const char *name;
        std::vector<std::vector<std::vector<int32_t>>> scripts; // script 0 starts at the spawn
    };
    const Case cases[] = {
        {"a run of placings of every mode, then a mark, each frame",
         {{{PLACE, 0, 0, 0, 7}, {PLACE, 1, 1, 2, 8}, {PLACE, 2, 2, 1, -4}, {PLACE, 3, 3, 4, 2}, {PLACE, 0, 4, 0, 3, 6},
           {PLACE, 1, 5, 3, 2, -1}, {PLACE, 2, 6, 4, 1, 5}, {PLACE, 3, 7, 2, 0, 9}, {ID_REG_EQU_CONST, MARK, 1},
           {ID_BREAK}, {GO_TO, 0}}}},
        {"targets, windows and sizes among variables",
         {{{TARGET, 0, 0, 1, 20}, {WINDOW_PLACE, 0, 0, 1, 5}, {SET_VARIABLE, 0, 3}, {WINDOW_TARGET, 1, 1, 1, 9},
           {SIZE, 0, 1, 2, 30, 20}, {PLACE, 1, 0, 1, 40}, {SET_VARIABLE, 1, 4}, {ID_BREAK}, {TARGET, 1, 1, 0, 2}}}},
        {"placings against items placed earlier, with registers",
         {{{ID_REG_EQU_CONST, REG, 1}, {PLACE, 0, 0, 1, 40}, {PLACE, 1, 4, 1, 0, 2},
           {PLACE, 2 | WORD4_REG, 4, 0, REG, -3}, {PLACE, 3, 5, 2, 2, 0}, {ID_BREAK}, {ID_REG_EQU_CONST, REG, 3},
           {GO_TO, 1}}}},
        {"a loop in a variable that yields, and a mark after it",
         {{{PLACE, 0, 0, 1, 1}, {ID_LOOP, 0, 1, 3}, {ID_REG_EQU_CONST, MARK, 2}}}},
        {"calls and nested runs of the other scripts, and a stop of itself",
         {{{CALL, 1}, {RUN, 2}, {ID_REG_EQU_CONST, MARK, 3}, {ID_BREAK}, {STOP_CURRENT}, {ID_REG_EQU_CONST, MARK, 4}},
          {{PLACE, 1, 0, 1, 11}, {ID_BREAK}, {PLACE, 1, 0, 1, 12}},
          {{PLACE, 2, 1, 1, 13}, {SET_VARIABLE, 0, 9}}}},
        {"a placing whose register is past the file, after an unchecked run",
         {{{PLACE, 0, 0, 1, 5}, {PLACE, 1, 0, 1, 6}, {PLACE, 2 | WORD4_REG, 0, 1, 5000}, {ID_REG_EQU_CONST, MARK, 5}}}},
    };
    const slots::SlotRunner installed = slots::Slot_Runner;
    SetFatalHook(Stat_Throwing_Hook);
    int faulted = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Stat_Frame_State> runs[2];
        for (int plain = 0; plain < 2; plain++) {
            for (int32_t r = 0; r < int32_t(Num_Registers); r++)
                Registers[NUM_RESERVED_REGISTERS + r] = 0;
            StatusObjectDef &def = Make_Stat_Def(
                0, {.windows = {Stat_Window(-1, 40, 10, 0, 0, 19, 9), Stat_Window(-1, -7, 30, 2, 4, 31, 25)},
                    .items = {Stat_Item(11, 0, 0, 0), Stat_Item(11, 0, 0, 0, 0, 0, 6, 4), Stat_Item(11, 1, 0, 0),
                              Stat_Item(11, 0, 0, 0, 0, 0, 9, 7)},
                    .variables = 2,
                    .scripts = uint16_t(c.scripts.size())});
            for (size_t k = 0; k < c.scripts.size(); k++)
                Set_Stat_Script(def, uint16_t(k), c.scripts[k]);
            ActiveStatObj *state = Spawn();
            for (int frame = 0; frame < 3; frame++) {
                testing::internal::CaptureStderr();
                bool faulted = false;
                try {
                    if (plain) {
                        // What the pass sets up before its scripts, then the plain loop.
                        Make_Player_Current(0);
                        SourceObject = &def;
                        CurrObjValues = CurrObj->Values;
                        CurrFuncStruct = &state->Scripts;
                        slots::Slot_Runner = slots::Run_Slot<slots::Called_Steps>;
                        Process_Funcs();
                        slots::Slot_Runner = installed;
                    } else {
                        Frame();
                    }
                } catch (const Stat_Unwound &) {
                    faulted = true;
                    slots::Slot_Runner = installed;
                }
                const std::string report = testing::internal::GetCapturedStderr();
                runs[plain].push_back(Stat_State_Of(*state));
                if (faulted) {
                    runs[plain].back().fault = report;
                    break;
                }
            }
        }
        ASSERT_EQ(runs[1].size(), runs[0].size());
        for (size_t f = 0; f < runs[0].size(); f++) {
            const Stat_Frame_State &pass = runs[0][f], &plain = runs[1][f];
            EXPECT_EQ(pass.items, plain.items) << "frame " << f;
            EXPECT_EQ(pass.windows, plain.windows) << "frame " << f;
            EXPECT_EQ(pass.variables, plain.variables) << "frame " << f;
            EXPECT_EQ(pass.registers, plain.registers) << "frame " << f;
            EXPECT_EQ(pass.functions, plain.functions) << "frame " << f;
            EXPECT_EQ(pass.instructions, plain.instructions) << "frame " << f;
            EXPECT_EQ(pass.fault, plain.fault) << "frame " << f;
        }
        faulted += !runs[0].back().fault.empty();
    }
    SetFatalHook(nullptr);
    slots::Slot_Runner = installed;
    EXPECT_EQ(faulted, 1) << "the case that ends in a fault";
}

// The temporary music of a status object: the folder entered, the file and entry, then the root.
std::vector<std::string> MusicLog;

void Record_Music(const char *path, uint8_t entry)
{
    char folder[512];
    packgetcwd(folder, sizeof folder);
    MusicLog.push_back(std::string(folder) + " " + path + " " + std::to_string(entry));
}

TEST_F(StatFrame, TempMusicSplitsTheFolderFromTheFile)
{
    GameFolderFixture game;
    game.root.Write("src/music/menu.lst", "0");
    game.root.Write("src/menu.lst", "0");
    game.BuildArchiveFrom("src");
    game.Enter();
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    MusicLog.clear();
    Stat_Music.Play_Temp_Music = Record_Music;
    StatusObjectDef &def = Make_Stat_Def(0, {.texts = {"C:music/menu.lst", "menu.lst"}, .scripts = 1});
    Registers[MARK] = 1;
    Registers[MARK + 1] = 0x103;
    Set_Stat_Script(def, 0, {{ID_PLAY_TEMP_MUSIC, 0, 2}, {ID_PLAY_TEMP_MUSIC, 0x40000000 | MARK, 0x40000000 | (MARK + 1)}});
    Spawn();
    Frame();
    ASSERT_EQ(MusicLog.size(), 2u);
    EXPECT_EQ(MusicLog[0], "/music menu.lst 2");
    EXPECT_EQ(MusicLog[1], "/ menu.lst 3");
    char folder[512];
    packgetcwd(folder, sizeof folder);
    EXPECT_STREQ(folder, "/");
}

// ---------------------------------------------------------------------------
// Drawing.
// ---------------------------------------------------------------------------

std::vector<std::string> DrawLog;
const SpriteFrame *LoggedFrames = nullptr;

std::string Frame_Name(const SpriteFrame *frame)
{
    return LoggedFrames && frame >= LoggedFrames && frame < LoggedFrames + 8
               ? "f" + std::to_string(frame - LoggedFrames)
               : "glyph";
}

uint8_t Log_Sprite(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x, int32_t y)
{
    DrawLog.push_back("sprite " + Frame_Name(frame) + " at " + std::to_string(x - camx) + "," +
                      std::to_string(y - camy));
    return 1;
}

std::string Clip(int32_t x1, int32_t x2, int32_t y1, int32_t y2)
{
    return " clip " + std::to_string(x1) + "-" + std::to_string(x2) + "," + std::to_string(y1) + "-" +
           std::to_string(y2);
}

uint8_t Log_Window_Sprite(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x, int32_t y, int32_t x1,
                          int32_t x2, int32_t y1, int32_t y2)
{
    DrawLog.push_back("sprite " + Frame_Name(frame) + " at " + std::to_string(x - camx) + "," +
                      std::to_string(y - camy) + Clip(x1, x2, y1, y2));
    return 1;
}

void Log_Text(const char *text, int32_t x, int32_t y, FontEntry *)
{
    DrawLog.push_back("text '" + std::string(text) + "' at " + std::to_string(x) + "," + std::to_string(y));
}

void Log_Window_Text(const char *text, int32_t x, int32_t y, FontEntry *, int32_t x1, int32_t x2, int32_t y1,
                     int32_t y2)
{
    DrawLog.push_back("text '" + std::string(text) + "' at " + std::to_string(x) + "," + std::to_string(y) +
                      Clip(x1, x2, y1, y2));
}

struct StatDraw : StatFrame {
    void SetUp() override
    {
        StatFrame::SetUp();
        DrawLog.clear();
        Blitters.Draw_Sprite = Log_Sprite;
        Blitters.Window_Draw_Sprite = Log_Window_Sprite;
        Stat_Text = Stat_Text_Calls{Log_Text, Log_Window_Text};
        Stat_Fonts(1);
        Grow_Texts(1);
        Texts[0] = CopyText("hi");
        NumTexts = NumGameTexts = 1;
    }

    static std::vector<std::string> Draw()
    {
        DrawLog.clear();
        CurrObjValues = CurrObj->Values;
        Draw_Titlecard();
        return DrawLog;
    }
};

TEST_F(StatDraw, HiddenOrEmptyWindowsHideTheirWholeSubtree)
{
    Make_Stat_Def(0, {.windows = {Stat_Window(-1, 10, 20, 0, 0, 99, 49), Stat_Window(0, 5, 5, 0, 0, 9, 9)},
                      .items = {Text_Item(0, 1, 2), Text_Item(1, 0, 0)}});
    ActiveStatObj *state = Spawn();
    EXPECT_EQ(Draw(), (std::vector<std::string>{"text 'hi' at 11,22 clip 10-109,20-69",
                                               "text 'hi' at 15,25 clip 15-24,25-34"}));
    state->Windows[2].Active = 0;
    EXPECT_TRUE(Draw().empty());
    state->Windows[2].Active = 1;
    state->Windows[2].Left = 50;
    state->Windows[2].Right = 49;
    EXPECT_TRUE(Draw().empty());
    state->Windows[2].Left = 0;
    // An item drawn only when its Active is exactly 1.
    state->Items[1].Active = 2;
    EXPECT_EQ(Draw().size(), 1u);
}

TEST_F(StatDraw, WindowsAreClippedToTheViewAndToEveryAncestor)
{
    // A window at X 300 under the screen window; a grand-child reaching past both ancestors.
    Make_Stat_Def(0, {.windows = {Stat_Window(-1, 300, 0, 0, 0, 99, 9), Stat_Window(-1, 0, 100, 0, 0, 49, 49),
                                  Stat_Window(1, 10, 10, 0, 0, 59, 19), Stat_Window(2, 20, 5, 0, 0, 99, 99)},
                      .items = {Text_Item(0, 0, 0), Text_Item(3, 0, 0)}});
    Spawn();
    EXPECT_EQ(Draw(), (std::vector<std::string>{"text 'hi' at 300,0 clip 300-319,0-9",
                                               "text 'hi' at 30,115 clip 30-49,115-129"}));
}

TEST_F(StatDraw, NumbersAreFormattedByDigitsZerosAndBase)
{
    struct Case {
        uint8_t kind;
        uint16_t digits;
        uint16_t hex;
        int32_t value;
        const char *text; // null: nothing drawn
    };
    const Case cases[] = {
        {13, 5, 0, 42, "00042"}, {13, 5, 1, 255, "000FF"}, {12, 5, 0, 42, "   42"},
        {12, 1, 0, -42, "-42"},  {13, 1, 0, 42, "42"},     {12, 10, 1, -1, "  FFFFFFFF"},
        {13, 2, 0, 12345, "12345"}, {12, 0, 0, 42, nullptr}, {12, 11, 0, 42, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.digits));
        StatItemDef item = Stat_Item(c.kind, -1, 4, 6, c.hex, 0);
        item.Source = c.digits;
        item.Value = MARK;
        Make_Stat_Def(0, {.items = {item}});
        Registers[MARK] = c.value;
        Spawn();
        const std::vector<std::string> log = Draw();
        if (c.text)
            EXPECT_EQ(log, (std::vector<std::string>{"text '" + std::string(c.text) + "' at 4,6"}));
        else
            EXPECT_TRUE(log.empty());
    }

    // A player value of the player in register 9 (slot 255), or of a named slot; none that do not exist.
    StatItemDef player = Stat_Item(14, -1, 0, 0, 0, 0);
    player.Source = 3;
    player.Frame = 255;
    player.Value = NumPlayerConstants + Player_X_Pos;
    Make_Stat_Def(0, {.items = {player}});
    Players[1].Vars[Player_X_Pos] = 77;
    Registers[REG_CURRENT_PLAYER] = 1;
    ActiveStatObj *state = Spawn();
    EXPECT_EQ(Draw(), (std::vector<std::string>{"text ' 77' at 0,0"}));
    state->Items[0].Frame = 0;
    EXPECT_EQ(Draw(), (std::vector<std::string>{"text '  0' at 0,0"}));
    state->Items[0].Frame = 2;
    EXPECT_TRUE(Draw().empty());
    state->Items[0].Frame = 1;
    state->Items[0].Value = 999;
    EXPECT_TRUE(Draw().empty());
}

TEST_F(StatDraw, SpritesShowAFixedFrameOrOnePerRunningSlot)
{
    StatusObjectDef &def = Make_Stat_Def(
        0, {.items = {Stat_Item(0, -1, 7, 8, 0, STAT_NO_ANIMATION)},
            .sprite_lists = {{{4, 4}, {4, 4}, {4, 4}, {4, 4}}}, .scripts = 1});
    def.Items[0].Frame = 3;
    LoggedFrames = def.SpriteLists[0];
    ActiveStatObj *state = Spawn();
    EXPECT_EQ(Draw(), (std::vector<std::string>{"sprite f3 at 7,8"}));
    state->Items[0].Frame = 4; // past the list
    EXPECT_TRUE(Draw().empty());

    // Two running slots show their frames in slot order; a free slot none.
    ActiveStatItem &item = state->Items[0];
    item.Font_Anim = 0;
    Curr_Animation = &item.Animation;
    item.Animation.FunctionCount = 1;
    Ani_ResizeFuncStruct(3);
    const uint16_t functions[] = {0, FREE_SLOT, 0};
    const int16_t frames[] = {2, 1, 0};
    for (int s = 0; s < 3; s++) {
        item.Animation.SlotFunctions[s] = functions[s];
        item.Animation.Frames[s] = frames[s];
    }
    EXPECT_EQ(Draw(), (std::vector<std::string>{"sprite f2 at 7,8", "sprite f0 at 7,8"}));
    // A sprite list that does not exist draws nothing.
    item.Number = 5;
    EXPECT_TRUE(Draw().empty());
    LoggedFrames = nullptr;
}

TEST_F(StatDraw, ObjectArtAndCharacterArtComeFromTheirTables)
{
    // One array holds both: the object types' sprite set 0 (frames 0-1) and character 0's art
    // (frames 4-6). Both tables belong to the test.
    SpriteFrame frames[8]{};
    for (SpriteFrame &f : frames)
        Sprite_Init(&f, 4, 4);
    LoggedFrames = frames;
    ObjectArt.assign(1, frames);
    Num_Art_Frames.assign(1, 2);
    CharacterType character{};
    character.Frames = frames + 4;
    character.Num_Frames = 3;
    Player_Info = &character;
    Num_Player_Types = 1;

    StatusObjectDef &def = Make_Stat_Def(0, {.items = {Stat_Item(1, -1, 1, 1), Stat_Item(2, -1, 2, 2),
                                                       Stat_Item(1, -1, 3, 3, 1), Stat_Item(2, -1, 4, 4, 1)}});
    def.Items[0].Frame = 1;
    def.Items[1].Frame = 2;
    Spawn();
    // Set 1 and character 1 do not exist: nothing drawn for them.
    EXPECT_EQ(Draw(), (std::vector<std::string>{"sprite f1 at 1,1", "sprite f6 at 2,2"}));

    ObjectArt.clear();
    Num_Art_Frames.clear();
    Player_Info = nullptr;
    Num_Player_Types = 0;
    LoggedFrames = nullptr;
}

TEST_F(StatDraw, CameraWindowContentsFollowTheCameraScreenWindowContentsStay)
{
    Make_Stat_Def(0, {.windows = {Stat_Window(-2, 100, 50, 0, 0, 9, 9)},
                      .items = {Text_Item(-2, 100, 50), Text_Item(-1, 100, 50), Text_Item(0, 1, 1)}});
    ActiveStatObj *state = Spawn();
    Registers[REG_CAMERA_X] = 30;
    Registers[REG_CAMERA_Y] = 20;
    EXPECT_EQ(Draw(), (std::vector<std::string>{"text 'hi' at 70,30", "text 'hi' at 71,31 clip 70-79,30-39",
                                               "text 'hi' at 100,50"}));
    EXPECT_EQ(state->Windows[0].ScrollX, 30);
    EXPECT_EQ(state->Windows[0].DrawScrollY, 20);
    EXPECT_EQ(state->Windows[1].ScrollX, 0);
}

TEST_F(StatDraw, AWindowMadeItsOwnGrandParentIsDrawnOnce)
{
    Make_Stat_Def(0, {.windows = {Stat_Window(-1, 0, 0, 0, 0, 99, 99), Stat_Window(0, 0, 0, 0, 0, 99, 99)},
                      .items = {Text_Item(0, 0, 0), Text_Item(1, 0, 0)}});
    ActiveStatObj *state = Spawn();
    // Window 3 lists window 2 as its child: 2 -> 3 -> 2.
    ActiveStatWindow &w3 = state->Windows[3];
    w3.ChildWindows = new uint8_t[1]{2};
    w3.NumChildWindows = 1;
    EXPECT_EQ(Draw().size(), 2u);
}

} // namespace
