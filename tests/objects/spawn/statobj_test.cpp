/*
 * Tests the live state a status-object spawn builds and how that state is freed. StatWorld sets a
 * 320 x 240 view and banks of empty definitions; Make_Stat_Def fills one definition, and
 * StatWorld::Spawn spawns a code with it and returns the state found through the new record. The
 * checks cover the two top windows, the placing of defined windows and items by their anchors,
 * item animations over their lists, text items, the values and scheduled start script of each
 * status code, and the paths that free the state, including a forged value 13 and clearing the
 * zone's definitions mid level.
 */
#include "objects/spawn/spawn.h"

#include "brask/brask.h"
#include "game/load/gameload.h"
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "script/script.h"
#include "script_fixture.h"
#include "statdef_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A level on a 320 x 240 view with `live` objects of type 1 and `game` + `zone` empty
// status-object definitions.
struct StatWorld {
    ScriptWorld world;
    explicit StatWorld(int32_t live = 2, uint16_t game = 1, uint16_t zone = 0) : world(live)
    {
        // The top windows cover this view, (0, 0)-(319, 239), and the anchors place against it.
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 240;
        Num_Spawned_Objects = 0;
        Stat_Banks(game, zone);
    }

    // Spawns the code for definition `definition` (player 1 for the per-player codes) and
    // returns the new record's live state.
    static ActiveStatObj *Spawn(int32_t type, int32_t definition = 0)
    {
        // The first parameter picks the definition; the second is the player for the per-player
        // codes.
        const int32_t params[] = {definition, 1};
        // Position (5, 6), priority 7 and further values 8 and 9, all seen again in the base
        // values checked below.
        SpawnObject(type, 5, 6, 7, 8, 9, params, 2);
        // Null when the record holds no live state.
        return Stat_Object_Of(SpawnedObject);
    }
};

struct Rect {
    int32_t left, top, right, bottom;
    // Defaulted comparison, so EXPECT_EQ compares rectangles field by field.
    bool operator==(const Rect &) const = default;
};

Rect Of(const ActiveStatWindow &w)
{
    return {w.Left, w.Top, w.Right, w.Bottom};
}

std::vector<uint8_t> List(const uint8_t *entries, uint8_t count)
{
    // A null list reads as empty, so a window without children compares equal to an empty vector;
    // the count is read only when the list exists.
    return entries ? std::vector<uint8_t>(entries, entries + count) : std::vector<uint8_t>{};
}

TEST(InitStatObject, TopWindowsCoverTheViewAndTheFirstDefinedWindowIsCurrent)
{
    // Two game definitions: 0 with no windows, 1 with one.
    StatWorld w(2, 2);
    Make_Stat_Def(0, {.variables = 3});
    Make_Stat_Def(1, {.windows = {Stat_Window(-1, 0, 0, 0, 0, 9, 9, 4)}});

    ActiveStatObj *bare = StatWorld::Spawn(OBJ_STATUS, 0);
    ASSERT_NE(bare, nullptr);
    // With no defined windows the current window is live window 1, the screen's top window.
    EXPECT_EQ(bare->CurrentWindow, 1);
    ASSERT_EQ(bare->NumWindows, 2);
    for (uint8_t i = 0; i < 2; i++) {
        const ActiveStatWindow &top = bare->Windows[i];
        EXPECT_EQ(Of(top), (Rect{0, 0, 319, 239}));
        // Each top window is its own parent.
        EXPECT_EQ(top.Parent, i);
        EXPECT_EQ(top.Active, 1);
        EXPECT_EQ(top.X, 0);
        EXPECT_EQ(top.Selection, 0);
        EXPECT_EQ(top.ClipRight, 319);
        EXPECT_EQ(top.DestBottom, 239);
    }
    EXPECT_EQ(bare->SelectionsActive, 0);
    ASSERT_EQ(bare->NumVariables, 3);
    EXPECT_EQ(bare->Variables[2], 0);
    EXPECT_EQ(bare->Definition, 0);

    ActiveStatObj *framed = StatWorld::Spawn(OBJ_STATUS, 1);
    ASSERT_NE(framed, nullptr);
    // Defined window 0 becomes live window 2, the first after the two top windows, and is current.
    EXPECT_EQ(framed->CurrentWindow, 2);
    ASSERT_EQ(framed->NumWindows, 3);
    // The last Stat_Window argument, 4, is the window's selection.
    EXPECT_EQ(framed->Windows[2].Selection, 4);
    // Parent -1 puts the window among live window 1's children; live window 0 gets none.
    EXPECT_EQ(List(framed->Windows[1].ChildWindows, framed->Windows[1].NumChildWindows), std::vector<uint8_t>{2});
    EXPECT_EQ(framed->Windows[0].NumChildWindows, 0);
}

TEST(InitStatObject, WindowsAndItemsArePlacedByTheAnchorRules)
{
    StatWorld w;
    Make_Stat_Def(0, {.windows = {// Defined window 0: (10, 20)-(109, 59) at the screen's origin.
                                   Stat_Window(-1, 0, 0, 10, 20, 109, 59),
                                   // 1: 100 x 50, centred across the screen, 8 from its bottom.
                                   Stat_Window(-1, -3, -4, 0, 0, 99, 49),
                                   // 2: inside 0, edges from 0's: (10, 40)-(110, 60), at its near edges.
                                   Stat_Window(0, -2, -2, -1, -3, -5, -4),
                                   // 3: in the camera window, plain numbers.
                                   Stat_Window(-2, 7, -9, -20, 3, 40, 60)},
                      .items = {Stat_Item(0, 0, -2, -2, 0, STAT_NO_ANIMATION, 16, 16),
                                Stat_Item(0, 0, -4, -4, 0, STAT_NO_ANIMATION, 16, 16),
                                Stat_Item(0, 0, -3, -3, 0, STAT_NO_ANIMATION, 16, 16),
                                Stat_Item(0, 0, -5, -1, 0, STAT_NO_ANIMATION, 16, 16),
                                Stat_Item(5, -1, -4, -3),
                                Stat_Item(0, 0, 3, 4, 0, STAT_NO_ANIMATION, 16, 16)},
                      .sprite_lists = {{{16, 16}}}});
    const ActiveStatObj *s = StatWorld::Spawn(OBJ_STATUS);
    ASSERT_NE(s, nullptr);
    // Two top windows plus the four defined ones.
    ASSERT_EQ(s->NumWindows, 6);

    EXPECT_EQ(Of(s->Windows[2]), (Rect{10, 20, 109, 59}));
    EXPECT_EQ(s->Windows[2].X, 0);
    // Centred across the view: (320 - 100) / 2 = 110.
    EXPECT_EQ(s->Windows[3].X, 110);
    EXPECT_EQ(s->Windows[3].Y, 240 - 50);
    EXPECT_EQ(Of(s->Windows[4]), (Rect{10, 40, 110, 60}));
    EXPECT_EQ(s->Windows[4].Parent, 2);
    // A child's X and Y are its parent's left and top less its own: 10 - 10 = 0 and 20 - 40 = -20.
    EXPECT_EQ(s->Windows[4].X, 10 - 10);
    EXPECT_EQ(s->Windows[4].Y, 20 - 40);
    // The camera window's child keeps its numbers as written.
    EXPECT_EQ(Of(s->Windows[5]), (Rect{-20, 3, 40, 60}));
    EXPECT_EQ(s->Windows[5].X, 7);
    EXPECT_EQ(s->Windows[5].Y, -9);
    // Right after creation the clip and destination rectangles equal the outer one and the
    // destination position equals the position, so nothing glides yet.
    for (uint8_t i = 2; i < 6; i++) {
        const ActiveStatWindow &win = s->Windows[i];
        EXPECT_EQ((Rect{win.ClipLeft, win.ClipTop, win.ClipRight, win.ClipBottom}), Of(win)) << int(i);
        EXPECT_EQ((Rect{win.DestLeft, win.DestTop, win.DestRight, win.DestBottom}), Of(win)) << int(i);
        EXPECT_EQ(win.DestX, win.X);
        EXPECT_EQ(win.DestY, win.Y);
    }
    // Parent -1 puts live windows 2 and 3 under live window 1, defined parent 0 puts live 4 under
    // live 2, and parent -2 puts live 5 under live 0.
    EXPECT_EQ(List(s->Windows[1].ChildWindows, s->Windows[1].NumChildWindows), (std::vector<uint8_t>{2, 3}));
    EXPECT_EQ(List(s->Windows[2].ChildWindows, s->Windows[2].NumChildWindows), (std::vector<uint8_t>{4}));
    EXPECT_EQ(List(s->Windows[0].ChildWindows, s->Windows[0].NumChildWindows), (std::vector<uint8_t>{5}));

    // 16 x 16 items in live window 2: item 1 on the far edges is 16 short of 110 and 60, item 2
    // centred gives 52 and 32, item 3 sits 16 above the top, item 4 in the screen window lands at
    // (320, 120), and item 5 keeps its plain numbers.
    const std::pair<int32_t, int32_t> places[] = {{10, 20}, {94, 44}, {52, 32}, {110, 20 - 16}, {320, 120}, {3, 4}};
    ASSERT_EQ(s->NumItems, 6);
    for (uint8_t j = 0; j < 6; j++) {
        const ActiveStatItem &item = s->Items[j];
        EXPECT_EQ(std::make_pair(item.X, item.Y), places[j]) << int(j);
        EXPECT_EQ(item.DestX, item.X);
        EXPECT_EQ(item.DestY, item.Y);
        EXPECT_EQ(item.Index, j);
        // Item 4's parent is -1, the screen window; the others are in defined window 0.
        EXPECT_EQ(item.Window, j == 4 ? 1 : 2);
    }
    // Each window lists its items in item order.
    EXPECT_EQ(List(s->Windows[2].ChildItems, s->Windows[2].NumChildItems), (std::vector<uint8_t>{0, 1, 2, 3, 5}));
    EXPECT_EQ(List(s->Windows[1].ChildItems, s->Windows[1].NumChildItems), (std::vector<uint8_t>{4}));
    EXPECT_EQ(s->Items[0].Width, 16);
    EXPECT_EQ(s->Items[0].HalfHeight, 8);
    // Kinds 1-9: no size.
    EXPECT_EQ(s->Items[4].Width + s->Items[4].Height, 0);
}

// Item animations over the list of their kind: their own scripts, the object animations, the
// characters' functions.
TEST(InitStatObject, ItemAnimationsStartTheirScript)
{
    StatWorld w;
    // Two character types; character 1's functions begin at 3 in the shared list.
    std::vector<CharacterType> characters(2);
    characters[1].Func_Base = 3;
    Player_Info = characters.data();
    Num_Player_Types = 2;
    // Ten character functions, four object animations and the definition's two scripts bound the
    // three lists.
    PlayerFuncsData.Total_Count = 10;
    AnimationFuncsData.Total_Count = 4;
    struct Case {
        const char *name;
        StatItemDef item;
        int32_t script;   // -1: no slot
    };
    // A negative number picks a common character script as it is; a non-negative one counts from
    // the character's base, so 4 gives 3 + 4 = 7 and 7 gives 10, past the ten.
    const Case cases[] = {
        {"common character script 4", Stat_Item(2, -1, 0, 0, 1, -4), 4},
        {"four after character 1's first", Stat_Item(2, -1, 0, 0, 1, 4), 7},
        {"none", Stat_Item(2, -1, 0, 0, 1, STAT_NO_ANIMATION), -1},
        {"past the character list", Stat_Item(2, -1, 0, 0, 1, 7), -1},
        {"a character that is not loaded", Stat_Item(2, -1, 0, 0, 2, 0), -1},
        {"object animation 3", Stat_Item(1, -1, 0, 0, 0, 3), 3},
        {"past the object animations", Stat_Item(1, -1, 0, 0, 0, 4), -1},
        {"own script 1", Stat_Item(0, -1, 0, 0, 0, 1), 1},
        {"own script past the list", Stat_Item(0, -1, 0, 0, 0, 2), -1},
        {"kind 7 has no list", Stat_Item(7, -1, 0, 0, 0, 0), -1},
    };
    std::vector<StatItemDef> items;
    for (const Case &c : cases)
        items.push_back(c.item);
    Make_Stat_Def(0, {.items = items, .sprite_lists = {{{2, 2}}}, .scripts = 2});
    // The spawn must leave Curr_Animation as it found it.
    AniFuncStruct *animation = Curr_Animation;
    const ActiveStatObj *s = StatWorld::Spawn(OBJ_STATUS);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Curr_Animation, animation);
    for (size_t j = 0; j < std::size(cases); j++) {
        SCOPED_TRACE(cases[j].name);
        const AniFuncStruct &a = s->Items[j].Animation;
        // Every item's animation gets the default handlers, with a slot or without.
        EXPECT_EQ(a.HandlerTable, Default_Ani_Handlers);
        if (cases[j].script < 0) {
            EXPECT_EQ(a.SlotCount, 0);
            continue;
        }
        ASSERT_EQ(a.SlotCount, 1);
        EXPECT_EQ(a.SlotFunctions[0], cases[j].script);
        // A started script waits at instruction 0, frame 0, no delay, both offsets 255.
        EXPECT_EQ(a.SlotInstructions[0], 0);
        EXPECT_EQ(a.Frames[0], 0);
        EXPECT_EQ(a.DelaySteps[0], 0);
        EXPECT_EQ(a.XOffsets[0], 255);
        EXPECT_EQ(a.YOffsets[0], 255);
    }
    // Each function count is the length of its kind's list: 10 character functions, 4 object
    // animations, 2 own scripts.
    EXPECT_EQ(s->Items[0].Animation.FunctionCount, 10);
    EXPECT_EQ(s->Items[5].Animation.FunctionCount, 4);
    EXPECT_EQ(s->Items[7].Animation.FunctionCount, 2);
    // Destroying frees every item's scheduler (the address sanitizer sees the rest).
    CurrObj = SpawnedObject;
    CurrObjValues = SpawnedObject->Values;
    Destroy_Stat_Object();
    EXPECT_EQ(Num_Live_Stat_Objects(), 0u);
    // The shared totals go back to 0 so later tests see no lists.
    PlayerFuncsData.Total_Count = AnimationFuncsData.Total_Count = 0;
}

TEST(InitStatObject, TextItemsAndItemsWithoutItems)
{
    StatWorld w;
    // One empty game text and one font, so the text item has no width.
    Grow_Texts(1);
    Texts[0] = CopyText("");
    NumTexts = NumGameTexts = 1;
    Stat_Fonts(1);
    Make_Stat_Def(0, {.items = {Stat_Item(11, -1, -4, -4, 0, 0)}});
    const ActiveStatObj *s = StatWorld::Spawn(OBJ_STATUS);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Items[0].Width, 0);
    EXPECT_EQ(s->Items[0].Height, 16);
    EXPECT_EQ(s->Items[0].HalfHeight, 8);
    // Far anchors in the screen window: zero width leaves X at 320, and the 16-high item ends at
    // the bottom, 240 - 16.
    EXPECT_EQ(s->Items[0].X, 320);
    EXPECT_EQ(s->Items[0].Y, 240 - 16);

    // No items: the two top windows' lists still go.
    Make_Stat_Def(0, {});
    const ActiveStatObj *empty = StatWorld::Spawn(OBJ_STATUS);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Items, nullptr);
    // The first state is still live beside the empty one.
    EXPECT_EQ(Num_Live_Stat_Objects(), 2u);
    CurrObj = SpawnedObject;
    // Destroys only the record just spawned.
    Destroy_Stat_Object();
    EXPECT_EQ(Num_Live_Stat_Objects(), 1u);
}

TEST(SpawnStatObject, EveryCodeGetsItsValuesAndItsStartScriptScheduled)
{
    struct Case {
        int32_t type;
        uint16_t values;
    };
    // The per-player codes keep one value more, the player at value 14.
    const Case cases[] = {{OBJ_STATUS, 14}, {OBJ_STATUS_UNDRAWN, 14}, {OBJ_PLAYER_STATUS, 15}, {OBJ_PLAYER_STATUS_UNDRAWN, 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        StatWorld w(2, 2);
        Make_Stat_Def(1, {.scripts = 3});
        ObjectRecord *record = Object[2];
        // Grown to 20 first; the spawn still leaves exactly 14 or 15.
        Resize_Object_Values(*record, 20);
        FuncStruct *scripts = CurrFuncStruct;
        const ActiveStatObj *s = StatWorld::Spawn(c.type, 1);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(SpawnedObject, record);
        EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 3);
        EXPECT_EQ(Num_Spawned_Objects, 1);
        const std::vector<int32_t> base(record->Values, record->Values + NUM_OBJECT_BASE_VALUES);
        EXPECT_EQ(base, (std::vector<int32_t>{c.type, 5, 6, 7, 0, 8, 9, 0, 255, 0, 0, 512, 512}));
        ASSERT_EQ(record->Num_Values, c.values);
        // Value 13 is the handle, whose top 20 bits are the tag; the low 12 bits go unchecked.
        EXPECT_EQ(uint32_t(record->Values[13]) & 0xFFFFF000u, STAT_HANDLE_TAG);
        if (c.values == 15) {
            EXPECT_EQ(record->Values[14], 1);
        }
        EXPECT_EQ(s->Definition, 1);
        // Script 0 is scheduled, not run: its slot waits at its first instruction.
        EXPECT_EQ(s->Scripts.HandlerTable, Default_Stat_Handlers);
        // The scheduler runs the definition's own script list.
        EXPECT_EQ(s->Scripts.FunctionList, Status_Objects[1].Scripts.Entries);
        EXPECT_EQ(s->Scripts.FunctionCount, 3);
        ASSERT_EQ(s->Scripts.SlotCount, 1);
        EXPECT_EQ(s->Scripts.SlotFunctions[0], 0);
        EXPECT_EQ(s->Scripts.SlotInstructions[0], 0);
        // The caller's current scheduler is back after the scheduling.
        EXPECT_EQ(CurrFuncStruct, scripts);
    }
}

// Every way a record stops holding its state frees it: clearing the table (every status code,
// drawn or not), resetting records (a 9998 whose type a script changed), the move pass removing a
// dead record, and a kept special object that clearing the others leaves past the used part.
TEST(SpawnStatObject, TheStateGoesWheneverItsRecordStopsHoldingIt)
{
    // No used objects, so the spawns start at record 0.
    StatWorld w(0);
    Make_Stat_Def(0, {.windows = {Stat_Window(-1, 0, 0, 0, 0, 9, 9)},
                      .items = {Stat_Item(0, 0, 1, 1, 0, 0, 2, 2)},
                      .sprite_lists = {{{2, 2}}},
                      .variables = 2,
                      .scripts = 1});
    for (int32_t type : {OBJ_STATUS, OBJ_PLAYER_STATUS, OBJ_STATUS_UNDRAWN, OBJ_PLAYER_STATUS_UNDRAWN})
        StatWorld::Spawn(type);
    // One state per code, drawn or not.
    EXPECT_EQ(Num_Live_Stat_Objects(), 4u);
    Clear_Objects();
    EXPECT_EQ(Num_Live_Stat_Objects(), 0u);

    // A script made the status object an ordinary type and wrote over value 13.
    StatWorld::Spawn(OBJ_STATUS);
    SpawnedObject->Values[ObjValue_Type] = 5;
    SpawnedObject->Values[13] = 0;
    StatWorld::Spawn(OBJ_STATUS);
    // The second status object gets priority 3; after the reset it is the one record and the one
    // state left.
    SpawnedObject->Values[ObjValue_Prior] = 3;
    Clear_External_Objects();
    EXPECT_EQ(Num_Live_Stat_Objects(), 1u);
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 1);

    // Kept by the clearing, but of priority 0 behind a cleared object it falls past the used part.
    Clear_Objects();
    Object[0]->Values[ObjValue_Type] = 1;
    Object[0]->Values[ObjValue_Prior] = 5;
    Registers[REG_OBJECTS_IN_USE] = 1;
    StatWorld::Spawn(OBJ_STATUS);
    SpawnedObject->Values[ObjValue_Prior] = 0;
    Clear_External_Objects();
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 1);
    EXPECT_EQ(Num_Live_Stat_Objects(), 0u);
    Clear_Objects();

    // Dead before its first draw: the move pass removes it with its state.
    StatWorld::Spawn(OBJ_STATUS_UNDRAWN);
    StatWorld::Spawn(OBJ_STATUS_UNDRAWN);
    // Type 0 marks record 0 dead; the move pass removes it and the second record, with its state,
    // takes record 0.
    Object[0]->Values[ObjValue_Type] = 0;
    Move_Objects();
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 1);
    EXPECT_EQ(Num_Live_Stat_Objects(), 1u);
    EXPECT_NE(Stat_Object_Of(Object[0]), nullptr);
}

// A status object whose value 13 a script changed is left alone by every status-object path; its
// state still goes with its record.
TEST(SpawnStatObject, AForgedValueThirteenDoesNothing)
{
    StatWorld w(0);
    Make_Stat_Def(0, {.windows = {Stat_Window(-1, 0, 0, 0, 0, 9, 9)}, .variables = 1});
    StatWorld::Spawn(OBJ_STATUS);
    // Two states in a row, so the second's value 13 can be overwritten with the first's handle.
    ObjectRecord *first = SpawnedObject;
    StatWorld::Spawn(OBJ_STATUS);
    ObjectRecord *second = SpawnedObject;
    ActiveStatObj *state = Stat_Object_Of(second);
    ASSERT_NE(state, nullptr);
    state->Variables[0] = 42;

    second->Values[13] = first->Values[13];
    // The copied handle does not lead back to the second record, so no state is found through it.
    EXPECT_EQ(Stat_Object_Of(second), nullptr);
    CurrObj = second;
    CurrObjValues = second->Values;
    Destroy_Stat_Object();
    // Destroying through the forged record frees nothing: both states stay, the first still
    // reachable.
    EXPECT_EQ(Num_Live_Stat_Objects(), 2u);
    EXPECT_NE(Stat_Object_Of(first), nullptr);
    // Building again over a state that exists changes nothing either.
    Init_Stat_Object(first->List_ID);
    // Still the two top windows plus the one defined window.
    EXPECT_EQ(Stat_Object_Of(first)->NumWindows, 3);

    Clear_Objects();
    EXPECT_EQ(Num_Live_Stat_Objects(), 0u);
}

TEST(SpawnStatObject, ClearingTheZonesDefinitionsMidLevelKillsItsObjectsOnly)
{
    // One game and one zone definition: 0 belongs to the game, 1 to the zone.
    StatWorld w(0, 1, 1);
    Make_Stat_Def(0, {.items = {Stat_Item(5, -1, 0, 0)}});
    Make_Stat_Def(1, {.windows = {Stat_Window(-1, 0, 0, 0, 0, 9, 9)}, .items = {Stat_Item(5, 0, 0, 0)}});
    StatWorld::Spawn(OBJ_STATUS, 0);
    StatWorld::Spawn(OBJ_PLAYER_STATUS_UNDRAWN, 1);
    // With the level state at 1 the clearing also kills the zone definition's objects.
    Registers[REG_LEVEL_STATE] = 1;
    Clear_Zone_Status_Objects();
    // Only the game definition remains.
    EXPECT_EQ(NumStatusObjects, 1);
    EXPECT_EQ(Num_Live_Stat_Objects(), 1u);
    EXPECT_EQ(Object[0]->Values[ObjValue_Type], OBJ_STATUS);
    EXPECT_NE(Stat_Object_Of(Object[0]), nullptr);
    EXPECT_EQ(Object[1]->Values[ObjValue_Type], 0);
    // The killed record stays in place with type 0, so the used count stays at 2.
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 2);
}

} // namespace
