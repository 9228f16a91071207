// Status-object records in object files: their bytes, a live menu through a state block and back
// (also in the middle of a glide), and the crafted files refused whole, together with those of the
// older layouts.
#include "objects/spawn/objfile.h"
#include "objects/spawn/objfile_io.h"

#include "base/base.h"
#include "block_read.h"
#include "brask/brask.h"
#include "databytes.h"
#include "files/files.h"
#include "files/pack.h"
#include "game/datafile.h"
#include "game_fixture.h"
#include "objects/objects.h"
#include "objects/passes/passes.h"
#include "objects/spawn/spawn.h"
#include "packfixture.h"
#include "script/script.h"
#include "script_fixture.h"
#include "statdef_fixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

DataBytes &Rec_L32(DataBytes &d, uint32_t v)
{
    return d.lw(v).lw(v >> 16);
}

uint32_t Be32At(const std::string &s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}

// The stored fields of an item and of a window, for comparing two live states.
auto Item_Tuple(const ActiveStatItem &i)
{
    return std::tuple(i.Window, i.Active, i.X, i.Y, i.Kind, i.Source, i.Number, i.Font_Anim, i.Width, i.HalfWidth,
                      i.Height, i.HalfHeight, i.Frame, i.Value, i.DestX, i.DestY, i.Reserved[0], i.Reserved[1],
                      i.SpeedX, i.SpeedY, i.Counter, i.Index);
}

auto Window_Tuple(const ActiveStatWindow &w)
{
    return std::tuple(w.Parent, w.Active, w.X, w.Y, w.OriginX, w.OriginY, w.Left, w.Top, w.Right, w.Bottom,
                      w.DestLeft, w.DestTop, w.DestRight, w.DestBottom, w.SizeSpeedX, w.SizeSpeedY, w.Reserved1[0],
                      w.Reserved1[1], w.ClipLeft, w.ClipTop, w.ClipRight, w.ClipBottom, w.ScrollX, w.ScrollY,
                      w.DrawScrollX, w.DrawScrollY,
                      std::vector<uint8_t>(w.ChildItems, w.ChildItems + (w.ChildItems ? w.NumChildItems : 0)),
                      std::vector<uint8_t>(w.ChildWindows, w.ChildWindows + (w.ChildWindows ? w.NumChildWindows : 0)),
                      w.DestX, w.DestY, w.Reserved2[0], w.Reserved2[1], w.SpeedX, w.SpeedY, w.Counter, w.Selection);
}

std::vector<uint16_t> Slots(const FuncStruct &f)
{
    std::vector<uint16_t> out;
    for (uint32_t s = 0; s < f.SlotCount; s++) {
        out.push_back(f.SlotFunctions[s]);
        out.push_back(f.SlotInstructions[s]);
    }
    return out;
}

std::vector<int32_t> Animation_Of(const AniFuncStruct &a)
{
    std::vector<int32_t> out;
    for (uint32_t s = 0; s < a.SlotCount; s++)
        out.insert(out.end(), {a.SlotFunctions[s], a.SlotInstructions[s], a.Frames[s], a.DelayAccumulators[s],
                               a.DelaySteps[s], a.DelayThresholds[s], a.XOffsets[s], a.YOffsets[s]});
    for (uint32_t k = 0; a.LoopCounters && k < a.LoopCounterCount; k++)
        out.push_back(-a.LoopCounters[k]);
    return out;
}

// The definition of the record-length case: 3 variables, a sprite item (kind 0) starting script 0
// in defined window 0 and a script text (kind 11) in defined window 1, `windows` defined windows
// (3 or 4): 0 and 2 in the screen window, 1 in 0, 3 in the camera window.
Stat_Def_Parts Menu_Parts(size_t windows = 4)
{
    std::vector<StatWindowDef> defined = {Stat_Window(-1, 0, 0, 0, 0, 99, 49), Stat_Window(0, 3, 4, 0, 0, 9, 9),
                                          Stat_Window(-1, 0, 0, 0, 0, 19, 19), Stat_Window(-2, 5, 5, 0, 0, 29, 29)};
    defined.resize(windows);
    return {.windows = defined,
            .items = {Stat_Item(0, 0, 1, 2, 0, 0, 8, 8), Stat_Item(11, 1, 0, 0)},
            .variables = 3,
            .scripts = 2};
}

size_t Animation_Bytes(const AniFuncStruct &a)
{
    return 1 + 14 * a.SlotCount + 1 + 2 * (a.LoopCounters ? a.LoopCounterCount : 0);
}

// A layout file of one status object (values to 13) with the record given.
std::string Status_File(const std::string &record)
{
    DataBytes d;
    d.raw("BOBJ").b(5);
    Rec_L32(d, 1);
    Rec_L32(d, OBJ_STATUS).w(14).b(0).b(13).fill(52, 0);
    return d.s + record;
}

// A game folder, an object table with none used, types 0-3 of the game bank, two status-object
// definitions and a 320 x 240 view; a key table for the frames of the status-object pass.
struct StatRecord : ::testing::Test {
    GameFolderFixture fx;
    ScriptWorld world{0};

    void SetUp() override
    {
        fx.Enter();
        Resize_Object_Types(4);
        Num_Game_EnemyDefs = 4;
        Num_Zone_EnemyDefs = 0;
        Num_Of_Reset_Objects = 0;
        Registers[REG_VIEW_WIDTH] = 320;
        Registers[REG_VIEW_HEIGHT] = 240;
        Num_KeyFlags_In_Map = 4;
        Total_Keys = KEY_PLANE_BYTES + 8;
        key_table = static_cast<uint8_t *>(CheckedZalloc(Total_Keys, 1, "keys"));
        Stat_Banks(2);
    }
    void TearDown() override { Clear_Objects(); }

    static ActiveStatObj *Spawn(int32_t definition = 0, int32_t type = OBJ_STATUS)
    {
        const int32_t params[] = {definition, 1};
        SpawnObject(type, 0, 0, 0, 0, 0, params, 2);
        return Stat_Object_Of(SpawnedObject);
    }

    std::string Written(const std::string &name, void (*write)(DataWriter &, const void *), const void *what) const
    {
        FILE *f = std::fopen((fx.game + "/" + name).c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (!f)
            return {};
        {
            DataWriter w(f);
            write(w, what);
        }
        std::fclose(f);
        return ReadFileText(fx.game + "/" + name);
    }
    std::string Dump(const ActiveStatObj &state) const
    {
        return Written("record.bin", [](DataWriter &w, const void *s) {
            DumpActiveStatObj(*static_cast<const ActiveStatObj *>(s), w);
        }, &state);
    }
    // `count` objects from Object[first] on as a state block.
    std::string State_Block(uint32_t count, uint32_t first = 0) const
    {
        const uint32_t range[2] = {count, first};
        return Written("state.bin", [](DataWriter &w, const void *r) {
            const uint32_t *n = static_cast<const uint32_t *>(r);
            Save_Objects_Real(1, w, Object + n[1], n[0]);
        }, range);
    }
    // The crafted files of the refusal test (one per check that refuses them), made with
    // definition 1; *good_record the record they are made from.
    struct Crafted {
        const char *name;
        std::string file;
    };
    std::vector<Crafted> Crafted_Files(std::string *good_record) const
    {
        Make_Stat_Def(1, Menu_Parts());
        ActiveStatObj *s = Spawn(1);
        const std::string good = Dump(*s);
        *good_record = good;
        const size_t items = 15 + 1 + 4 * s->Scripts.SlotCount;
        const size_t text_item = items + 59 + Animation_Bytes(s->Items[0].Animation);
        const size_t windows = text_item + 59;
        // Window records in order: live 0 (child window 5), 1 (child windows 2 and 4), 2 (item 0,
        // window 3).
        const size_t window_2 = windows + 103 + 104;
        EXPECT_EQ(good.substr(window_2 + 74, 4), std::string("\x01\x00\x01\x03", 4));
        Clear_Objects();

        auto patched = [&good](size_t at, uint8_t value) {
            std::string r = good;
            r[at] = char(value);
            return r;
        };
        auto status_file = Status_File;
        // A tag-less entry of `type`: values 1-6, no slots, eight counters; then the count.
        auto tagless = [](uint32_t type, uint32_t count) {
            DataBytes d;
            Rec_L32(d, type).fill(24, 0).b(0).fill(16, 0);
            return Rec_L32(d, count).s;
        };
        auto version_1 = [](uint8_t n, uint16_t parent) {
            DataBytes d;
            d.raw("BOBJ").b(1);
            Rec_L32(d, 1).b(n).fill(4 * (n > 1 ? n - 1 : 0), 0).b(0).b(0).b(0).b(0).lw(parent).b(0).b(0).b(1);
            return Rec_L32(d, 1).s;
        };
        return {
            {"a definition not loaded", status_file(patched(0, 2))},
            {"a current window past the live ones", status_file(patched(13, 6))},
            {"an item in no live window", status_file(patched(items, 6))},
            // The records stay well formed: the kind alone is refused.
            {"a sprite item made a text", status_file(patched(items + 10, 10).erase(items + 59, text_item - items - 59))},
            {"a text item made a sprite", status_file(patched(text_item + 10, 9).insert(text_item + 59, 2, '\0'))},
            {"a window parent past the live ones", status_file(patched(window_2, 200))},
            {"a child item past the items", status_file(patched(window_2 + 75, 2))},
            {"a child window past the live ones", status_file(patched(window_2 + 77, 6))},
            {"a record cut short", status_file(good.substr(0, good.size() - 1))},
            {"a tag-less count past the file", tagless(1, 2)},
            {"a tag-less entry of a special type", tagless(9001, 1)},
            {"a tag-less entry of a type not loaded", tagless(7, 1)},
            {"a tag-less entry cut short", tagless(1, 1).substr(10)},
            {"a file too short for a count", "BOB"},
            {"version 0 reads its tag as the first entry", "BOBJ" + std::string(1, '\0') + tagless(1, 1)},
            {"a version-1 count of 3", version_1(3, 0xFFFF)},
            {"a version-1 parent past the count", version_1(9, 1)},
        };
    }
    // Reads a state block into Object after the used part.
    bool Load_State(const std::string &bytes) const
    {
        fx.Write("state.bin", bytes);
        EXPECT_TRUE(packopen("state.bin"));
        const bool good = Load_Objects_Real(1, Object, &Registers[REG_OBJECTS_IN_USE]);
        packclose();
        return good;
    }
};

TEST_F(StatRecord, TheRecordHoldsVariablesScriptsItemsAndTheFirstWWindows)
{
    Make_Stat_Def(1, Menu_Parts());
    ActiveStatObj *s = Spawn(1);
    ASSERT_NE(s, nullptr);
    s->Variables[0] = 1;
    s->Variables[1] = -2;
    s->Variables[2] = 0x01020304;
    s->SelectionsActive = 1;
    // Every field of the text item different, so that a field out of place shows.
    ActiveStatItem &text = s->Items[1];
    text.X = -3;
    text.Y = 0x10203;
    text.Source = 0x0405;
    text.Number = 0x0607;
    text.Font_Anim = 0x08090A0B;
    text.Width = 0x0C0D;
    text.HalfWidth = 0x0E0F;
    text.Height = 0x1011;
    text.HalfHeight = 0x1213;
    text.Frame = 0x1415;
    text.Value = -0x16;
    text.DestX = 0x17;
    text.DestY = 0x18;
    text.Reserved[0] = 0x19;
    text.Reserved[1] = 0x1A;
    text.SpeedX = 0x1B;
    text.SpeedY = -0x1C;
    text.Counter = 0x1D;
    const std::string r = Dump(*s);

    ASSERT_EQ(s->Scripts.SlotCount, 1);
    ASSERT_EQ(s->Items[0].Animation.SlotCount, 1);
    const size_t scheduler = 1 + 4 * s->Scripts.SlotCount;
    size_t windows = 0;
    for (uint32_t k = 0; k < 4; k++)
        windows += 102 + s->Windows[k].NumChildItems + s->Windows[k].NumChildWindows;
    EXPECT_EQ(r.size(), 1 + 12 + 2 + scheduler + 59 + Animation_Bytes(s->Items[0].Animation) + 59 + windows);
    EXPECT_EQ(r.substr(0, 15), std::string("\x01\0\0\0\x01\xFF\xFF\xFF\xFE\x01\x02\x03\x04\x02\x01", 15));
    // The scheduler: one slot, script 0 at instruction 0, little-endian.
    EXPECT_EQ(r.substr(15, scheduler), std::string("\x01\0\0\0\0", 5));
    // The sprite item: window 2, shown, X 1, Y 2, kind 0; its animation record follows at 59.
    const size_t item = 15 + scheduler;
    EXPECT_EQ(r.substr(item, 11), std::string("\x02\x01\0\0\0\x01\0\0\0\x02\0", 11));
    EXPECT_EQ(r[item + 59], '\x01');
    // The text item after it, 59 bytes without an animation record, then the windows.
    DataBytes t;
    t.b(3).b(1).l(uint32_t(-3)).l(0x10203).b(11).w(0x0405).w(0x0607).l(0x08090A0B);
    t.w(0x0C0D).w(0x0E0F).w(0x1011).w(0x1213).w(0x1415).l(uint32_t(-0x16));
    t.l(0x17).l(0x18).l(0x19).l(0x1A).l(0x1B).l(uint32_t(-0x1C)).b(0x1D).b(1);
    const size_t text_item = item + 59 + Animation_Bytes(s->Items[0].Animation);
    EXPECT_EQ(r.substr(text_item, 59), t.s);
    EXPECT_EQ(r[text_item + 59], '\0') << "the camera window's parent";
}

// A window with 2 child items and 1 child window stores 105 bytes; ScrollY 7 and SpeedY -2 are
// stored big-endian beside ScrollX and SpeedX and all four come back through a state block.
TEST_F(StatRecord, AWindowRecordAndItsScrollAndSpeedThroughAStateBlock)
{
    // Defined window 0 (live 2) holds defined window 1 and both items; three windows are stored.
    Make_Stat_Def(0, {.windows = {Stat_Window(-1, 0, 0, 0, 0, 99, 49), Stat_Window(0, 0, 0, 0, 0, 9, 9),
                                  Stat_Window(-1, 0, 0, 0, 0, 9, 9)},
                      .items = {Stat_Item(11, 0, 0, 0), Stat_Item(11, 0, 4, 4)}});
    ActiveStatObj *s = Spawn();
    ActiveStatWindow &w = s->Windows[2];
    w.ScrollX = 100;
    w.SpeedX = 3;
    w.ScrollY = 7;
    w.SpeedY = -2;
    w.DestBottom = 77;
    const std::string r = Dump(*s);
    ASSERT_EQ(r.size(), 3 + 1 + 4 * s->Scripts.SlotCount + 59 * 2 + 102 + 104 + 105);
    const std::string rec = r.substr(r.size() - 105);
    EXPECT_EQ(rec.substr(74, 5), std::string("\x02\x00\x01\x01\x03", 5));
    EXPECT_EQ(Be32At(rec, 58), 100u);
    EXPECT_EQ(Be32At(rec, 62), 7u);
    EXPECT_EQ(Be32At(rec, 92 + 3), 3u);
    EXPECT_EQ(Be32At(rec, 96 + 3), 0xFFFFFFFEu);
    // The destination rectangle is stored left, top, right, bottom.
    EXPECT_EQ(rec.substr(26, 8), std::string("\0\0\0\0\0\x63\0\x4D", 8));

    const std::string block = State_Block(1);
    ASSERT_TRUE(Load_State(block));
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 2);
    const ActiveStatObj *l = Stat_Object_Of(Object[1]);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l, s);
    const ActiveStatWindow &b = l->Windows[2];
    EXPECT_EQ(b.ScrollY, 7);
    EXPECT_EQ(b.SpeedY, -2);
    EXPECT_EQ(b.ScrollX, 100);
    EXPECT_EQ(b.SpeedX, 3);
    for (uint32_t k = 0; k < 5; k++)
        EXPECT_EQ(Window_Tuple(l->Windows[k]), Window_Tuple(s->Windows[k])) << k;
    // The object's own values came with the entry; value 13 is the new state's handle.
    EXPECT_EQ(Object[1]->Values[ObjValue_Type], OBJ_STATUS);
    EXPECT_EQ(Num_Live_Stat_Objects(), 2u);
}

// Items of kinds below 10 carry an animation record, the others none.
TEST_F(StatRecord, OnlyKindsBelowTenCarryAnAnimationRecord)
{
    struct Case {
        uint8_t kind;
        size_t extra;
    };
    for (const Case c : {Case{9, 2}, Case{10, 0}, Case{0, 2}, Case{15, 0}}) {
        SCOPED_TRACE(int(c.kind));
        Make_Stat_Def(0, {.items = {Stat_Item(c.kind, -1, 0, 0)}});
        const ActiveStatObj *s = Spawn();
        EXPECT_EQ(Dump(*s).size(), 3 + 1 + 4 * s->Scripts.SlotCount + 59 + c.extra);
        Clear_Objects();
    }
}

// Loading rebuilds the state first: of 3 defined windows the last two (live 3 and 4) are not
// stored and keep their creation state; everything stored comes back, the item animation
// included, and the variables, the focus, the selections flag and the scripts.
TEST_F(StatRecord, TheLastTwoDefinedWindowsKeepTheirCreationState)
{
    const StatusObjectDef &def = Make_Stat_Def(1, Menu_Parts(3));
    const ActiveStatObj *fresh = Spawn(1);
    ActiveStatObj *s = Spawn(1);
    for (uint32_t k = 0; k < 5; k++) {
        s->Windows[k].X += 50;
        s->Windows[k].Left -= 1;
        s->Windows[k].Selection = uint8_t(k + 1);
    }
    s->Variables[2] = -9;
    s->CurrentWindow = 3;
    s->SelectionsActive = 1;
    s->Items[0].X = 40;
    s->Items[0].Counter = 2;
    AniFuncStruct &a = s->Items[0].Animation;
    a.Frames[0] = 6;
    a.DelayAccumulators[0] = 300;
    a.XOffsets[0] = 4;
    a.LoopCounters = static_cast<uint16_t *>(CheckedAlloc(2 * sizeof(uint16_t), "test"));
    a.LoopCounterCount = 2;
    a.LoopCounters[0] = 7;
    a.LoopCounters[1] = 65535;
    CurrFuncStruct = &s->Scripts;
    Func_CallFunction(1);
    s->Scripts.SlotInstructions[1] = 3;

    ASSERT_TRUE(Load_State(State_Block(1, 1)));
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 3);
    const ActiveStatObj *l = Stat_Object_Of(Object[2]);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->NumWindows, 5);
    for (uint32_t k = 0; k < 3; k++)
        EXPECT_EQ(Window_Tuple(l->Windows[k]), Window_Tuple(s->Windows[k])) << k;
    for (uint32_t k = 3; k < 5; k++) {
        EXPECT_EQ(Window_Tuple(l->Windows[k]), Window_Tuple(fresh->Windows[k])) << k;
        EXPECT_NE(Window_Tuple(l->Windows[k]), Window_Tuple(s->Windows[k])) << k;
    }
    for (uint32_t j = 0; j < 2; j++) {
        EXPECT_EQ(Item_Tuple(l->Items[j]), Item_Tuple(s->Items[j])) << j;
        EXPECT_EQ(Animation_Of(l->Items[j].Animation), Animation_Of(s->Items[j].Animation)) << j;
    }
    EXPECT_EQ(l->Items[0].Animation.FunctionList, def.Scripts.Entries);
    EXPECT_EQ(std::vector<int32_t>(l->Variables, l->Variables + 3), (std::vector<int32_t>{0, 0, -9}));
    EXPECT_EQ(l->CurrentWindow, 3);
    EXPECT_EQ(l->SelectionsActive, 1);
    EXPECT_EQ(l->Definition, 1);
    EXPECT_EQ(Slots(l->Scripts), (std::vector<uint16_t>{0, 0, 1, 3}));
    EXPECT_EQ(l->Scripts.HandlerTable, Default_Stat_Handlers);
    EXPECT_EQ(l->Scripts.FunctionList, def.Scripts.Entries);
}

// A menu saved in the middle of a glide and read back runs on frame for frame like the menu
// that was saved: items and windows glide on, arrive and count into the same variables.
TEST_F(StatRecord, AMenuSavedMidGlideRunsOnFrameForFrame)
{
    StatusObjectDef &def = Make_Stat_Def(0, {.windows = {Stat_Window(-1, 0, 0, 0, 0, 99, 49),
                                                         Stat_Window(0, 0, 0, 0, 0, 9, 9),
                                                         Stat_Window(-1, 0, 0, 0, 0, 9, 9),
                                                         Stat_Window(-1, 0, 0, 0, 0, 9, 9)},
                                             .items = {Stat_Item(11, 0, 0, 0), Stat_Item(11, 1, 0, 0)},
                                             .variables = 3,
                                             .scripts = 1});
    Set_Stat_Script(def, 0, {});
    ActiveStatObj *s = Spawn();
    ObjectRecord *saved = SpawnedObject;
    s->Items[0].DestX = 30;
    s->Items[0].SpeedX = 4;
    s->Items[0].Counter = 0;
    s->Items[1].DestY = -12;
    s->Items[1].SpeedY = 3;
    s->Items[1].Counter = 1;
    ActiveStatWindow &w = s->Windows[2];
    w.DestX = 25;
    w.SpeedX = 2;
    w.DestRight = 120;
    w.SizeSpeedX = 6;
    w.Counter = 2;
    auto frame = [](ObjectRecord *o) {
        CurrObj = o;
        CurrObjValues = o->Values;
        Move_Titlecard();
    };
    for (int f = 0; f < 3; f++)
        frame(saved);
    ASSERT_GT(s->Items[0].X, 0);
    ASSERT_LT(s->Items[0].X, 30);

    ASSERT_TRUE(Load_State(State_Block(1)));
    ObjectRecord *loaded = Object[1];
    const ActiveStatObj *l = Stat_Object_Of(loaded);
    ASSERT_NE(l, nullptr);
    for (int f = 0; f < 12; f++) {
        SCOPED_TRACE(f);
        frame(saved);
        frame(loaded);
        for (uint32_t j = 0; j < 2; j++)
            EXPECT_EQ(Item_Tuple(l->Items[j]), Item_Tuple(s->Items[j])) << j;
        for (uint32_t k = 0; k < 4; k++)
            EXPECT_EQ(Window_Tuple(l->Windows[k]), Window_Tuple(s->Windows[k])) << k;
        EXPECT_EQ(std::vector<int32_t>(l->Variables, l->Variables + 3),
                  std::vector<int32_t>(s->Variables, s->Variables + 3));
    }
    EXPECT_EQ(s->Items[0].X, 30);
    EXPECT_EQ(s->Windows[2].X, 25);
    EXPECT_EQ(s->Variables[0], 1);
    EXPECT_EQ(s->Variables[2], 2);
}

// A status object whose live state is gone is written as the dead object it is to the engine.
TEST_F(StatRecord, AStatusObjectWithoutItsStateIsWrittenDead)
{
    Make_Stat_Def(0, {.variables = 1});
    Spawn();
    Release_Stat_Object(*SpawnedObject);
    const std::string block = State_Block(1);
    EXPECT_EQ(block.substr(5, 8), std::string("\0\0\0\0\0\x0E\0\x0D", 8));
    ASSERT_TRUE(Load_State(block));
    EXPECT_EQ(Object[1]->Values[ObjValue_Type], 0);
    EXPECT_EQ(Num_Live_Stat_Objects(), 0u);
}

// One file per check that refuses it; each leaves both tables, their counts and the live states
// as they were.
// A check-only read of a state block measures the live states it needs against the room it is
// given (the tables as a load will have emptied them, less the blocks checked before), not against
// the live pool, and adds them to it.
TEST_F(StatRecord, ACheckOnlyReadMeasuresTheRoomItIsGiven)
{
    Make_Stat_Def(1, Menu_Parts());
    Spawn(1);
    fx.Write("state.bin", State_Block(1));
    while (Registers[REG_OBJECTS_IN_USE] < int32_t(NUM_OBJECTS))
        Spawn(1);
    ASSERT_EQ(Num_Live_Stat_Objects(), NUM_OBJECTS) << "the live pool is full";
    struct Case {
        const char *what;
        uint32_t taken; // live states the room has given already
        bool good;
    };
    const Case cases[] = {
        {"emptied tables", 0, true},
        {"one live state left", NUM_OBJECTS - 1, true},
        {"none left", NUM_OBJECTS, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(packopen("state.bin"));
        ObjectRoom room;
        room.status_objects = c.taken;
        int32_t count = 3;
        EXPECT_EQ(Check_Objects_Real(&count, room), c.good);
        packclose();
        if (c.good) {
            EXPECT_EQ(count, 4);
            EXPECT_EQ(room.status_objects, c.taken + 1);
        }
        EXPECT_EQ(Num_Live_Stat_Objects(), NUM_OBJECTS);
        EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], int32_t(NUM_OBJECTS));
    }
}

TEST_F(StatRecord, CraftedFilesAreRefusedWithTheTablesUnchanged)
{
    std::string good;
    for (const Crafted &c : Crafted_Files(&good)) {
        SCOPED_TRACE(c.name);
        Clear_Objects();
        ActiveStatObj *kept = Spawn(1);
        kept->Variables[0] = 5;
        SpawnObject(1, 7, 8, 9, 0, 0, nullptr, 0);
        const uint32_t live = Num_Live_Stat_Objects();
        fx.Write("in.obj", c.file);
        Load_Objects("in.obj");
        EXPECT_EQ(LastMessage(), "Bad object file in.obj");
        EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 2);
        EXPECT_EQ(Num_Of_Reset_Objects, 0);
        EXPECT_EQ(Num_Live_Stat_Objects(), live);
        EXPECT_EQ(Object[0]->Values[ObjValue_Type], OBJ_STATUS);
        EXPECT_EQ(Stat_Object_Of(Object[0]), kept);
        EXPECT_EQ(kept->Variables[0], 5);
        EXPECT_EQ(Object[1]->Values[ObjValue_X_Pos], 7);
        EXPECT_EQ(Object[2]->Values[ObjValue_Type], 0);
        EXPECT_EQ(Object[2]->Ani_Scripts.SlotCount, 0);
    }
    // The good record loads.
    Clear_Objects();
    fx.Write("in.obj", Status_File(good));
    Load_Objects("in.obj");
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 1);
    EXPECT_NE(Stat_Object_Of(Object[0]), nullptr);
}

// What a reader leaves: its answer and refusal, where the file is read to, the counts, and every
// used object's values (a live state's handle as 1) and live state (its stored fields and the
// windows it does not store).
struct Stat_Outcome {
    Block_Read read;
    int32_t used;
    uint32_t live;
    std::vector<std::vector<int32_t>> values;
    std::vector<std::string> states;
    bool operator==(const Stat_Outcome &) const = default;
};

void PrintTo(const Stat_Outcome &o, std::ostream *out)
{
    *out << (o.read.good ? "loaded " : "refused ") << o.read.refusal << " at " << o.read.position << ", " << o.used << " used, "
         << o.live << " live";
}

std::string State_Text(const ActiveStatObj *s)
{
    if (!s || !s->Windows)
        return "none";
    std::string text = testing::PrintToString(
        std::tuple(s->Definition, s->CurrentWindow, s->SelectionsActive, Slots(s->Scripts),
                   std::vector<int32_t>(s->Variables, s->Variables + s->NumVariables)));
    for (uint32_t j = 0; j < s->NumItems; j++)
        text += testing::PrintToString(std::tuple(Item_Tuple(s->Items[j]), Animation_Of(s->Items[j].Animation)));
    for (uint32_t k = 0; k < s->NumWindows; k++)
        text += testing::PrintToString(Window_Tuple(s->Windows[k]));
    return text;
}

// A freed pool entry keeps its arrays for the next state built or read into it: a state made
// there after a larger or smaller one, with slots, loop counters, a child list a loader replaced
// and fields changed, is the state a fresh pool makes.
TEST_F(StatRecord, AStateMadeInAFreedEntryIsTheOneAFreshPoolMakes)
{
    Stat_Def_Parts large = Menu_Parts();
    large.items.push_back(Stat_Item(0, 2, 5, 6, 0, 1, 4, 4));
    large.items.push_back(Stat_Item(12, 3, 7, 8));
    large.variables = 5;
    Make_Stat_Def(0, large);
    Stat_Def_Parts small = Menu_Parts(1);
    small.items = {Stat_Item(11, 0, 1, 1)};
    small.variables = 1;
    Make_Stat_Def(1, small);

    std::string fresh[2];
    for (int32_t d : {0, 1}) {
        Clear_Objects();
        Reset_Objects_StatusLive();
        fresh[d] = State_Text(Spawn(d));
    }
    Clear_Objects();
    Reset_Objects_StatusLive();
    ActiveStatObj *s = Spawn(0);
    const std::string block = State_Block(1);
    for (int32_t v = 0; v < 5; v++)
        s->Variables[v] = 100 + v;
    for (uint32_t j = 0; j < s->NumItems; j++) {
        s->Items[j].SpeedX = 3;
        s->Items[j].Counter = 9;
    }
    AniFuncStruct *animation = Curr_Animation;
    Curr_Animation = &s->Items[0].Animation;
    for (int k = 0; k < 5; k++)
        Ani_GrowFuncStruct();
    Curr_Animation = animation;
    s->Items[0].Animation.LoopCounters = static_cast<uint16_t *>(CheckedAlloc(4, "test"));
    s->Items[0].Animation.LoopCounterCount = 2;
    // A list made another length, as a load does, and one put in by hand.
    const uint8_t read[] = {1, 0, 1};
    std::copy(read, read + 3, Resize_Stat_Child_List(*s, 2, false, 3));
    ActiveStatWindow &w = s->Windows[2];
    w.ChildWindows = new uint8_t[2]{3, 5};
    w.NumChildWindows = 2;
    w.ScrollY = 4;

    for (int32_t d : {1, 0, 1, 0}) {
        Clear_Objects();
        EXPECT_EQ(State_Text(Spawn(d)), fresh[d]) << d;
    }
    Clear_Objects();
    ASSERT_TRUE(Load_State(block));
    const std::string reused = State_Text(Stat_Object_Of(Object[0]));
    Clear_Objects();
    Reset_Objects_StatusLive();
    ASSERT_TRUE(Load_State(block));
    EXPECT_EQ(reused, State_Text(Stat_Object_Of(Object[0])));
}

// The parent instructions empty, grow and shrink the child lists of the windows they move things
// between, and a load gives a list the length it read: the entry is built again after both, by a
// spawn and by a load, as a fresh pool builds it.
TEST_F(StatRecord, ChildListsTheParentInstructionsChangedServeTheNextStateOfTheEntry)
{
    Make_Stat_Def(0, Menu_Parts());
    const std::string fresh = State_Text(Spawn(0));
    auto move = [] {
        CurrObj = SpawnedObject;
        CurrObjValues = SpawnedObject->Values;
        // Item 1 from defined window 1 (its only item) to the screen window; window 1 from window 0
        // (its only child window) to the screen window; window 3 from the camera window into 0.
        ScriptWorld::Run(Stat_Set_Object_Parent, {16, 1, 255});
        ScriptWorld::Run(Stat_Set_Window_Parent, {384, 1, 255});
        ScriptWorld::Run(Stat_Set_Window_Parent, {384, 3, 0});
    };
    Clear_Objects();
    Spawn(0);
    move();
    const std::string block = State_Block(1);
    Clear_Objects();
    Reset_Objects_StatusLive();
    ASSERT_TRUE(Load_State(block));
    const std::string loaded = State_Text(Stat_Object_Of(Object[0]));
    ASSERT_NE(loaded, fresh);

    for (const bool loader_first : {false, true}) {
        SCOPED_TRACE(loader_first ? "loaded, then moved" : "moved");
        Clear_Objects();
        Reset_Objects_StatusLive();
        if (loader_first) {
            ASSERT_TRUE(Load_State(block));
            SpawnedObject = Object[0];
        } else {
            Spawn(0);
        }
        move();
        for (int round = 0; round < 2; round++) {
            Clear_Objects();
            EXPECT_EQ(State_Text(Spawn(0)), fresh);
            Clear_Objects();
            ASSERT_TRUE(Load_State(block));
            EXPECT_EQ(State_Text(Stat_Object_Of(Object[0])), loaded);
        }
    }
}

// Reads `bytes` from their start with `read` in mode `state` into a table holding a live menu and
// an ordinary object.
Stat_Outcome Read_Status_With(Block_Reader read, uint8_t state, const GameFolderFixture &fx, const std::string &bytes)
{
    Clear_Objects();
    const int32_t params[] = {1, 1};
    SpawnObject(OBJ_STATUS, 0, 0, 0, 0, 0, params, 2);
    SpawnObject(1, 7, 8, 9, 0, 0, nullptr, 0);
    Stat_Outcome o;
    o.read = Read_Block_File(read, state, fx, bytes);
    o.used = Registers[REG_OBJECTS_IN_USE];
    o.live = Num_Live_Stat_Objects();
    for (int32_t i = 0; i < o.used + 1; i++) {
        std::vector<int32_t> values(Object[i]->Values, Object[i]->Values + Object[i]->Num_Values);
        const ActiveStatObj *live = Stat_Object_Of(Object[i]);
        // A live state's handle names its pool entry, which depends on the pool's history.
        if (live)
            values[13] = 1;
        o.values.push_back(values);
        o.states.push_back(State_Text(live));
    }
    return o;
}

// The crafted files, the good record, a state block of two menus (one in the middle of a glide)
// and an ordinary object, and mutations of both, read by the fast and the plain reader: the same
// answer, refusal, end position, counts and records, live states included.
TEST_F(StatRecord, FastAndPlainReadersAgreeOnStatusRecords)
{
    std::string good;
    std::vector<std::string> files;
    for (const Crafted &c : Crafted_Files(&good))
        files.push_back(c.file);
    files.push_back(Status_File(good));
    Clear_Objects();
    Spawn(1);
    ActiveStatObj *gliding = Spawn(1);
    gliding->Items[1].DestX = 40;
    gliding->Items[1].SpeedX = 3;
    gliding->Windows[3].ScrollY = 11;
    gliding->Variables[2] = -7;
    SpawnObject(1, 7, 8, 9, 0, 0, nullptr, 0);
    const std::string block = State_Block(3);
    files.push_back(block);
    std::mt19937 random(53);
    for (const std::string &start : {Status_File(good), block})
        for (int round = 0; round < Test_Rounds(150); round++) {
            std::string file = start;
            for (int k = 1 + int(random() % 3); k > 0; k--)
                file[9 + random() % (file.size() - 9)] = char(random());
            files.push_back(file);
        }

    int loaded = 0;
    for (size_t f = 0; f < files.size(); f++) {
        const std::string &file = files[f];
        const bool tagged = file.compare(0, 4, "BOBJ") == 0;
        for (uint8_t state : {0, 1}) {
            if (state == 0 && !tagged)
                continue;
            SCOPED_TRACE("file " + std::to_string(f) + (state ? ", as a state block" : ""));
            const std::string bytes = state && tagged ? file.substr(4) : file;
            const Stat_Outcome plain = Read_Status_With(Plain_Load_Objects_Real, state, fx, bytes);
            const Stat_Outcome fast = Read_Status_With(Load_Objects_Real, state, fx, bytes);
            ASSERT_EQ(fast, plain);
            loaded += plain.read.good && plain.used > 2;
        }
    }
    EXPECT_GT(loaded, 20) << "many of the files load";
}

// A load keeps the last two windows as the state's creation placed them, against parents the
// record then writes whole: both readers leave them so, lists included, along a chain of parents.
TEST_F(StatRecord, FastAndPlainReadersKeepTheLastWindowsPlacedAlongAChainOfParents)
{
    Make_Stat_Def(1, Menu_Parts());
    Make_Stat_Def(0, {.windows = {Stat_Window(-1, STAT_ANCHOR_CENTRE, STAT_ANCHOR_NEAR, 4, 6, 199, 149),
                                  Stat_Window(0, STAT_ANCHOR_FAR, 3, STAT_ANCHOR_NEAR, 2, STAT_ANCHOR_FAR, 80),
                                  Stat_Window(1, 7, STAT_ANCHOR_CENTRE, 1, STAT_ANCHOR_CENTRE, 30, STAT_ANCHOR_FAR),
                                  Stat_Window(2, STAT_ANCHOR_BEYOND_FAR, 2, 0, 0, 9, 9)},
                      .items = {Stat_Item(0, 3, 1, 2, 0, 0, 8, 8), Stat_Item(11, 2, 0, 0), Stat_Item(3, 0, 5, 5),
                                Stat_Item(12, 3, STAT_ANCHOR_FAR, 0), Stat_Item(0, 1, 0, 0, 0, 1, 4, 4)},
                      .variables = 2,
                      .scripts = 2});
    Clear_Objects();
    ActiveStatObj *s = Spawn(0);
    auto kept_windows = [](const ActiveStatObj *state) {
        return state ? testing::PrintToString(std::tuple(Window_Tuple(state->Windows[4]), Window_Tuple(state->Windows[5])))
                     : "none";
    };
    const std::string created = kept_windows(s);
    s->Windows[2].ScrollX = 5;
    s->Windows[3].DestY = -8;
    s->Items[1].DestX = 9;
    const std::string block = State_Block(1);

    const Stat_Outcome plain = Read_Status_With(Plain_Load_Objects_Real, 1, fx, block);
    ASSERT_TRUE(plain.read.good);
    EXPECT_EQ(kept_windows(Stat_Object_Of(Object[2])), created);
    EXPECT_EQ(Read_Status_With(Load_Objects_Real, 1, fx, block), plain);
    EXPECT_EQ(kept_windows(Stat_Object_Of(Object[2])), created);
}

} // namespace
