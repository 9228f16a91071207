// Object layout files: byte-exact writes, the bank coding, reset copies and links through a save
// and a load, the older versions and layouts, the legacy writer, and the files refused before
// anything of them is kept.
#include "objects/spawn/objfile.h"
#include "objects/spawn/objfile_io.h"

#include "base/base.h"
#include "block_read.h"
#include "databytes.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "files/pack.h"
#include "game/datafile.h"
#include "game_fixture.h"
#include "objects/objects.h"
#include "objects/spawn/spawn.h"
#include "script/instructions/handlers.h"
#include "script/script.h"
#include "script_fixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

DataBytes &L32(DataBytes &d, uint32_t v)
{
    return d.lw(v).lw(v >> 16);
}

// The 74-byte entry part of the single object of the format's description, without the header.
std::string Plain_Entry(uint32_t code, const std::vector<int32_t> &values)
{
    DataBytes d;
    L32(d, code).w(uint32_t(values.size() + 1)).b(0).b(13);
    for (int32_t v : values)
        L32(d, uint32_t(v));
    d.b(0).b(0).b(0).b(0).lw(0xFFFF).b(0).b(0).b(0);
    return d.s;
}

// The newest on-screen messages, oldest first.
std::vector<std::string> Last(int count)
{
    std::vector<std::string> out;
    for (int i = MESSAGE_LINES - count; i < MESSAGE_LINES; i++)
        out.emplace_back(MessageStrings[i]);
    return out;
}

std::string Header(uint32_t count)
{
    DataBytes d;
    d.raw("BOBJ").b(5);
    return L32(d, count).s;
}

// What a spawn at (x, y) with priority p gives values 1 to 12.
std::vector<int32_t> Spawned(int32_t x, int32_t y, int32_t p)
{
    return {x, y, p, 0, 0, 0, 0, 255, 0, 0, 512, 512};
}

// A game folder, an object table with none used, and seven types: game types 0-3, zone types 4-5,
// act type 6. Types 1, 3, 4 and 6 are saved in layout files; type 6 keeps a reset copy.
class ObjFile : public ::testing::Test {
protected:
    GameFolderFixture fx;
    ScriptWorld world{0};

    void SetUp() override
    {
        fx.Enter();
        Resize_Object_Types(7);
        Num_Game_EnemyDefs = 4;
        Num_Zone_EnemyDefs = 2;
        for (int t : {1, 3, 4, 6})
            EnemyDefs[t].Type_Flags = TYPE_FLAG_SAVED;
        EnemyDefs[6].Offscreen_Rule = 2;
        Num_Of_Reset_Objects = 0;
    }
    void TearDown() override { Clear_Objects(); }

    static ObjectRecord *Spawn(int32_t type, int32_t x, int32_t y = 20, int32_t priority = 0)
    {
        SpawnObject(type, x, y, priority, 0, 0, nullptr, 0);
        return SpawnedObject;
    }
    std::string Saved(const char *name = "out.obj") const
    {
        Save_Objects(name);
        return ReadFileText(fx.game + "/" + name);
    }
    void Load(const std::string &bytes) const
    {
        fx.Write("in.obj", bytes);
        Load_Objects("in.obj");
    }
    static std::vector<int32_t> Values(const ObjectRecord *o)
    {
        return std::vector<int32_t>(o->Values, o->Values + o->Num_Values);
    }
};

TEST_F(ObjFile, EmptyTableAndOneGameObjectAreWrittenByteForByte)
{
    Spawn(0, 1); // type 0 has no flag S
    EXPECT_EQ(Saved(), Header(0));
    EXPECT_EQ(Header(0).size(), 9u);

    Spawn(3, 40, 50, 7);
    const std::string one = Saved();
    EXPECT_EQ(one.size(), 74u);
    EXPECT_EQ(one, Header(1) + Plain_Entry(3, Spawned(40, 50, 7)));
    // Saving again gives the same file.
    EXPECT_EQ(Saved(), one);
}

// Zone and act types are written relative to their bank and come back as the same types after the
// game bank grew; a game type stays itself.
TEST_F(ObjFile, BankCodedTypesSurviveAResizedGameBank)
{
    Spawn(5, 1, 1, 3);
    Spawn(6, 2, 2, 2);
    Spawn(3, 3, 3, 1);
    EnemyDefs[5].Type_Flags = TYPE_FLAG_SAVED;
    const std::string file = Saved();
    EXPECT_EQ(file.substr(9, 4), std::string("\x01\x40\x00\x00", 4));

    Clear_Objects();
    Resize_Object_Types(10);
    Num_Game_EnemyDefs = 7;
    for (int t : {8, 9, 3})
        EnemyDefs[t].Type_Flags = TYPE_FLAG_SAVED;
    Load(file);
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 3);
    EXPECT_EQ(Object[0]->Values[ObjValue_Type], 8);
    EXPECT_EQ(Object[1]->Values[ObjValue_Type], 9);
    EXPECT_EQ(Object[2]->Values[ObjValue_Type], 3);
    EXPECT_EQ(LastMessage(), "");
}

// Scheduler slots with free entries, bank-coded function ids, frames, delays, offsets and loop
// counters come back as they were; the file is the same when written again.
TEST_F(ObjFile, SchedulersRoundTripWithFreeSlotsAndCodedIds)
{
    AnimationFuncsData.Game_Count = 2;
    AnimationFuncsData.Zone_Count = 3;
    MoverFuncsData.Game_Count = 1;
    MoverFuncsData.Zone_Count = 1;
    ObjectRecord *o = Spawn(1, 9);
    CurrFuncStruct = &o->Mover_Scripts;
    Func_ResizeFuncStruct(3);
    const uint16_t movers[3] = {0, FREE_SLOT, 4};
    for (int s = 0; s < 3; s++) {
        o->Mover_Scripts.SlotFunctions[s] = movers[s];
        o->Mover_Scripts.SlotInstructions[s] = uint16_t(s * 7);
    }
    Curr_Animation = &o->Ani_Scripts;
    Ani_ResizeFuncStruct(2);
    AniFuncStruct &a = o->Ani_Scripts;
    const uint16_t anims[2] = {3, FREE_SLOT};
    for (int s = 0; s < 2; s++) {
        a.SlotFunctions[s] = anims[s];
        a.SlotInstructions[s] = uint16_t(11 + s);
        a.Frames[s] = int16_t(-2 - s);
        a.DelayAccumulators[s] = uint16_t(300 + s);
        a.DelaySteps[s] = int16_t(-5);
        a.DelayThresholds[s] = 900;
        a.XOffsets[s] = uint8_t(1 + s);
        a.YOffsets[s] = NO_OFFSET;
    }
    a.LoopCounters = static_cast<uint16_t *>(CheckedAlloc(2 * sizeof(uint16_t), "test"));
    a.LoopCounterCount = 2;
    a.LoopCounters[0] = 65535;
    a.LoopCounters[1] = 4;
    const std::string file = Saved();
    // Animation id 3 is the zone's second: 0x4001; mover id 4 is the act's third: 0x8002.
    EXPECT_NE(file.find(std::string("\x01\x40\x0B\x00", 4)), std::string::npos);
    EXPECT_NE(file.find(std::string("\x02\x80\x0E\x00", 4)), std::string::npos);

    Clear_Objects();
    Load(file);
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 1);
    const ObjectRecord *l = Object[0];
    ASSERT_EQ(l->Mover_Scripts.SlotCount, 3);
    for (int s = 0; s < 3; s++) {
        EXPECT_EQ(l->Mover_Scripts.SlotFunctions[s], movers[s]);
        EXPECT_EQ(l->Mover_Scripts.SlotInstructions[s], s * 7);
    }
    const AniFuncStruct &b = l->Ani_Scripts;
    ASSERT_EQ(b.SlotCount, 2);
    for (int s = 0; s < 2; s++) {
        EXPECT_EQ(b.SlotFunctions[s], anims[s]);
        EXPECT_EQ(b.SlotInstructions[s], 11 + s);
        EXPECT_EQ(b.Frames[s], -2 - s);
        EXPECT_EQ(b.DelayAccumulators[s], 300 + s);
        EXPECT_EQ(b.DelaySteps[s], -5);
        EXPECT_EQ(b.DelayThresholds[s], 900);
        EXPECT_EQ(b.XOffsets[s], 1 + s);
        EXPECT_EQ(b.YOffsets[s], NO_OFFSET);
    }
    ASSERT_EQ(b.LoopCounterCount, 2);
    EXPECT_EQ(b.LoopCounters[0], 65535);
    EXPECT_EQ(b.LoopCounters[1], 4);
    EXPECT_EQ(l->Drawer_Scripts.SlotCount, 0);
    EXPECT_EQ(Saved(), file);
}

// A saved object with a reset copy is written as placed (the running object goes back to it) with
// reset kind 1, and loads with a new copy of its own.
TEST_F(ObjFile, ResetCopiesAreWrittenAsPlacedAndLoadWithANewCopy)
{
    Spawn(6, 100, 20, 5);
    ObjectRecord *o = Spawn(6, 200, 30, 4);
    o->Values[ObjValue_X_Pos] = 999;
    o->Values[ObjValue_Argument] = 3;
    const std::string file = Saved();
    EXPECT_EQ(o->Values[ObjValue_X_Pos], 200);
    EXPECT_EQ(o->Values[ObjValue_Argument], 0);
    EXPECT_EQ(file.back(), '\x01');
    EXPECT_EQ(Saved(), file);

    Clear_Objects();
    Spawn(0, 1); // an object already placed stays
    Num_Of_Reset_Objects = 3;
    Load(file);
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 3);
    EXPECT_EQ(Num_Of_Reset_Objects, 5);
    // Sorted by priority: 5, 4, then the earlier object.
    const ObjectRecord *first = Object[0];
    EXPECT_EQ(first->Values[ObjValue_X_Pos], 100);
    EXPECT_EQ(first->Reset_Index, 3);
    EXPECT_EQ(Values(ResetObject[3]), Values(first));
    EXPECT_EQ(Object[1]->Reset_Index, 4);
    EXPECT_EQ(Object[1]->Values[ObjValue_X_Pos], 200);
    EXPECT_EQ(Object[1]->CollisionArea, AREA_NONE);
    EXPECT_EQ(Object[1]->Offscreen_Done, 1);
    EXPECT_EQ(Object[1]->List_ID, 1);
    EXPECT_EQ(Object[2]->Values[ObjValue_Type], 0);
}

// State mode writes every object without the tag, with reset kind 2; reading it back as an
// embedded block restores the three fields and the links by position, and the file goes on after
// the block.
TEST_F(ObjFile, StateModeRoundTripsResetKindTwoAndLinks)
{
    ObjectRecord *parent = Spawn(0, 1, 1, 9);
    ObjectRecord *child = Spawn(2, 2, 2, 8); // type 2 has no flag S: state mode writes it anyway
    parent->Children = static_cast<ObjectRecord **>(CheckedAlloc(2 * sizeof(ObjectRecord *), "test"));
    parent->Num_Children = 2;
    parent->Children[0] = nullptr;
    parent->Children[1] = child;
    child->Parent = parent;
    child->Reset_Index = 0x1234;
    child->Offscreen_Done = 0;
    child->CollisionArea = 7;
    {
        FILE *f = fopen((fx.game + "/state.bin").c_str(), "wb");
        ASSERT_TRUE(f);
        fputs("xyz", f);
        {
            DataWriter w(f);
            Save_Objects_Real(1, w, Object, 2);
        }
        fputs("end", f);
        fclose(f);
    }
    const std::string bytes = ReadFileText(fx.game + "/state.bin");
    EXPECT_EQ(bytes.substr(3, 5), std::string("\x05\x02\x00\x00\x00", 5));
    // The child's link block and trailer: parent 0, no children, mover 0, kind 2, index (BE),
    // offscreen flag, area.
    EXPECT_EQ(bytes.substr(bytes.size() - 3 - 10, 10), std::string("\x00\x00\x00\x00\x02\x12\x34\x00\x07", 9).insert(0, 1, '\0'));

    Clear_Objects();
    ASSERT_TRUE(packopen("state.bin"));
    packseek(3, SEEK_SET);
    int32_t count = 0;
    EXPECT_TRUE(Load_Objects_Real(1, Object, &count));
    char rest[4] = {};
    EXPECT_EQ(packread(rest, 1, 3), 3u);
    packclose();
    EXPECT_STREQ(rest, "end");
    ASSERT_EQ(count, 2);
    const ObjectRecord *p = Object[0];
    const ObjectRecord *c = Object[1];
    EXPECT_EQ(c->Parent, p);
    ASSERT_EQ(p->Num_Children, 2);
    EXPECT_EQ(p->Children[0], nullptr);
    EXPECT_EQ(p->Children[1], c);
    EXPECT_EQ(c->Reset_Index, 0x1234);
    EXPECT_EQ(c->Offscreen_Done, 0);
    EXPECT_EQ(c->CollisionArea, 7);
}

// In level mode a parent or child that is not saved itself is written as none, and reads back so.
TEST_F(ObjFile, LinksToUnsavedObjectsAreWrittenAsNone)
{
    ObjectRecord *unsaved = Spawn(2, 1, 1, 9);
    ObjectRecord *saved = Spawn(1, 2, 2, 8);
    ObjectRecord *other = Spawn(1, 3, 3, 7);
    saved->Parent = unsaved;
    saved->Children = static_cast<ObjectRecord **>(CheckedAlloc(3 * sizeof(ObjectRecord *), "test"));
    saved->Num_Children = 3;
    saved->Children[0] = unsaved;
    saved->Children[1] = other;
    saved->Children[2] = nullptr;
    const std::string file = Saved();
    DataBytes links;
    links.lw(0xFFFF).b(3).lw(0xFFFF).lw(1).lw(0xFFFF);
    EXPECT_NE(file.find(links.s), std::string::npos);

    Clear_Objects();
    Load(file);
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 2);
    const ObjectRecord *s = Object[0];
    EXPECT_EQ(s->Parent, nullptr);
    ASSERT_EQ(s->Num_Children, 3);
    EXPECT_EQ(s->Children[0], nullptr);
    EXPECT_EQ(s->Children[1], Object[1]);
    EXPECT_EQ(s->Children[2], nullptr);
}

// One object of type 3 at priority 30 in the layout of `version` (2-5), its reserved byte
// `reserved` in version 5: values 1 to the base count times ten, -1 and 0x0201, mover 2.
std::string Older_Version_File(uint8_t version, uint8_t reserved)
{
    DataBytes d;
    d.raw("BOBJ").b(version);
    if (version >= 4)
        L32(d, 1);
    const uint32_t base = version == 5 ? 13 : 7;
    L32(d, 3);
    if (version == 2)
        d.b(base + 2);
    else
        d.w(base + 2);
    if (version == 5)
        d.b(reserved).b(13);
    for (uint32_t v = 1; v < base; v++)
        L32(d, v * 10);
    L32(L32(d, 0xFFFFFFFF), 0x0201);
    d.b(0).b(0).b(0).b(0).lw(0xFFFF).b(0).b(2).b(0);
    if (version < 4)
        L32(d, 1);
    return d.s;
}

// Versions 2 to 4 store seven base values (7-12 load as 0), version 2 a one-byte value count and
// versions 2 and 3 the count at the end; version 5 ignores its reserved byte. Objects append after
// those already used and the table is sorted.
TEST_F(ObjFile, OlderVersionsAndTheReservedByteRead)
{
    struct Case {
        uint8_t version;
        uint8_t reserved;
    };
    for (const Case c : {Case{2, 0}, Case{3, 0}, Case{4, 0}, Case{5, 0}, Case{5, 0xA5}}) {
        SCOPED_TRACE(int(c.version));
        Clear_Objects();
        Spawn(0, 1, 1, 1);
        const uint32_t base = c.version == 5 ? 13 : 7;
        Load(Older_Version_File(c.version, c.reserved));
        ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 2);
        const ObjectRecord *o = Object[0]; // priority 30 sorts first
        std::vector<int32_t> expected = {3};
        for (uint32_t v = 1; v < 13; v++)
            expected.push_back(v < base ? int32_t(v * 10) : 0);
        expected.push_back(-1);
        expected.push_back(0x0201);
        EXPECT_EQ(Values(o), expected);
        EXPECT_EQ(o->Mover_Callback, MoverFuncs[2]);
        EXPECT_EQ(o->List_ID, 0);
        EXPECT_EQ(Object[1]->List_ID, 1);
        EXPECT_EQ(LastMessage(), "");
    }
}

// An unknown version and a count of 0 load nothing; the table is sorted all the same.
TEST_F(ObjFile, UnknownVersionAndCountZeroOnlySort)
{
    for (const std::string &file : {std::string("BOBJ\x06\x01\x00\x00\x00", 9), Header(0)}) {
        Clear_Objects();
        Spawn(0, 1, 1, 1);
        Spawn(0, 2, 2, 2);
        Load(file);
        ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 2);
        EXPECT_EQ(Object[0]->Values[ObjValue_X_Pos], 2);
        EXPECT_EQ(Object[0]->List_ID, 0);
    }
}

// A load leaves the used part in priority order with every position set, as a sort would: a file
// already in order into an empty table keeps its order, any other is sorted (an object placed
// before the load takes part).
TEST_F(ObjFile, LoadsLeaveTheTableAsASortLeavesIt)
{
    struct Case {
        std::vector<int32_t> priorities; // in file order; entry k is at x = 100 + k
        bool placed_before;              // one object of priority 4 at x = 1 already in the table
        std::vector<int32_t> xs;         // the table's x positions after the load
    };
    const Case cases[] = {
        {{5, 5, 3, -1}, false, {100, 101, 102, 103}},
        {{7}, false, {100}},
        {{1, 2, 3}, false, {102, 101, 100}},
        {{3, 1, 2}, false, {100, 102, 101}},
        {{6, 2}, true, {100, 1, 101}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.priorities) + (c.placed_before ? " after a placed object" : ""));
        Clear_Objects();
        if (c.placed_before)
            Spawn(1, 1, 20, 4);
        std::string file = Header(uint32_t(c.priorities.size()));
        for (size_t k = 0; k < c.priorities.size(); k++)
            file += Plain_Entry(1, Spawned(int32_t(100 + k), 20, c.priorities[k]));
        Load(file);
        ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], int32_t(c.xs.size()));
        std::vector<int32_t> xs;
        for (size_t i = 0; i < c.xs.size(); i++) {
            EXPECT_EQ(Object[i]->List_ID, i);
            xs.push_back(Object[i]->Values[ObjValue_X_Pos]);
        }
        EXPECT_EQ(xs, c.xs);
        Sort_Objects();
        for (size_t i = 0; i < c.xs.size(); i++)
            EXPECT_EQ(Object[i]->Values[ObjValue_X_Pos], xs[i]) << "a sort moves nothing";
    }
}

// A version-5 entry of type 1 with n values, g of them base values (all 0), and `tail` after
// them.
std::string Damaged_Entry(uint32_t n, uint32_t g, const std::string &tail)
{
    DataBytes d;
    L32(d, 1).w(n).b(0).b(g);
    d.fill(4 * (n - 1), 0);
    return d.s + tail;
}

// The script tail of an entry with no slots, the links given, the mover and the reset kind.
std::string Links_Tail(uint16_t parent, uint16_t child, uint8_t mover, uint8_t kind)
{
    DataBytes d;
    d.b(0).b(0).b(0).b(0).lw(parent).b(1).lw(child).b(mover).b(kind);
    return d.s;
}

// One entry that keeps a reset copy.
std::string Reset_Copy_File()
{
    return Header(1) + Damaged_Entry(13, 13, Links_Tail(0xFFFF, 0xFFFF, 0, 1));
}

struct Damaged_File {
    const char *name;
    std::string file;
};

// Files that break a check of the reader (with the tables of the ObjFile fixture).
std::vector<Damaged_File> Damaged_Files()
{
    // A plain trailer.
    const std::string plain = std::string("\0\0\0\0\xFF\xFF\0\0\0", 9);
    auto v5 = [](uint32_t count, const std::string &entries) { return Header(count) + entries; };
    DataBytes v3_short;
    v3_short.raw("BOBJ").b(3);
    L32(v3_short, 1).w(9).fill(4 * 8, 0).b(0).b(0).b(0).b(0).lw(0xFFFF).b(0).b(0);
    return {
        {"more objects than the table has room for", v5(4096, Damaged_Entry(13, 13, plain))},
        {"a count past 32 bits of room", v5(0xFFFFFFFF, Damaged_Entry(13, 13, plain))},
        {"parent id at the count", v5(1, Damaged_Entry(13, 13, Links_Tail(1, 0xFFFF, 0, 0)))},
        {"child id past the count", v5(2, Damaged_Entry(13, 13, Links_Tail(0, 0xFFFF, 0, 0)) + Damaged_Entry(13, 13, Links_Tail(0xFFFF, 5, 0, 0)))},
        {"mover index 6", v5(1, Damaged_Entry(13, 13, Links_Tail(0xFFFF, 0xFFFF, 6, 0)))},
        {"base count above 13", v5(1, Damaged_Entry(15, 14, plain))},
        {"base count above the value count", v5(1, Damaged_Entry(5, 6, plain))},
        {"value count past 16 bits in memory", v5(1, Damaged_Entry(0xFFFF, 0, plain))},
        {"version 3 entry running into the trailing count", v3_short.s},
        {"version 2 without room for its trailing count", std::string("BOBJ\x02\x01\x00", 7)},
        {"ends inside an entry", v5(2, Damaged_Entry(13, 13, plain)).substr(0, 9 + 74 - 9 + 20)},
        {"ends before the count", std::string("BOBJ\x05\x01\x00", 7)},
        {"ends inside a value", v5(1, Damaged_Entry(13, 13, plain)).substr(0, 30)},
        {"too few values for a status object", v5(1, DataBytes{}.lw(9998).lw(0).w(13).b(0).b(13).fill(48, 0).s)},
        {"too few values for a player status object", v5(1, DataBytes{}.lw(9995).lw(0).w(14).b(0).b(13).fill(52, 0).s)},
    };
}

// A file that breaks a check is refused whole: both tables, their counts and every record stay as
// they were, unsorted, and the load says so.
TEST_F(ObjFile, BadFilesAreRefusedWithTheTablesUnchanged)
{
    for (const Damaged_File &c : Damaged_Files()) {
        SCOPED_TRACE(c.name);
        Clear_Objects();
        Spawn(6, 1, 1, 1);
        Spawn(1, 2, 2, 2);
        Registers[REG_OBJECTS_IN_USE] = 2;
        std::vector<std::vector<int32_t>> before;
        for (uint32_t i = 0; i < 3; i++)
            before.push_back(Values(Object[i]));
        const std::vector<int32_t> reset_before = Values(ResetObject[1]);
        Load(c.file);
        EXPECT_EQ(LastMessage(), "Bad object file in.obj");
        EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 2);
        EXPECT_EQ(Num_Of_Reset_Objects, 1);
        for (uint32_t i = 0; i < 3; i++)
            EXPECT_EQ(Values(Object[i]), before[i]) << i;
        EXPECT_EQ(Values(ResetObject[1]), reset_before);
        EXPECT_EQ(Object[2]->Ani_Scripts.SlotCount, 0);
    }
    // More reset copies than are left.
    Clear_Objects();
    Num_Of_Reset_Objects = int32_t(NUM_OBJECTS);
    Load(Reset_Copy_File());
    EXPECT_EQ(LastMessage(), "Bad object file in.obj");
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 0);
    Num_Of_Reset_Objects = 0;
}

TEST_F(ObjFile, MessagesOfOpeningAndSaving)
{
    Spawn(1, 1);
    Load_Objects("missing.obj");
    EXPECT_EQ(LastMessage(), "Can't open missing.obj");
    EXPECT_STREQ(objfile, "missing.obj");

    // Saving to another path says nothing; saving to objfile says so.
    AddMessage("mark");
    Saved("other.obj");
    EXPECT_EQ(LastMessage(), "mark");
    Save_Objects(objfile);
    EXPECT_EQ(LastMessage(), "Saved missing.obj");
    EXPECT_TRUE(std::filesystem::exists(fx.game + "/missing.obj"));

    // Refused paths: outside the game folder, through a link.
    std::filesystem::create_directory(fx.root.path + "/outside");
    std::filesystem::create_directory_symlink(fx.root.path + "/outside", fx.game + "/link");
    for (const char *path : {"../out.obj", "link/out.obj"}) {
        Save_Objects(path);
        EXPECT_EQ(LastMessage(), std::string("Cannot write file ") + path);
    }
    EXPECT_FALSE(std::filesystem::exists(fx.root.path + "/out.obj"));
    EXPECT_FALSE(std::filesystem::exists(fx.root.path + "/outside/out.obj"));
}

// The load and save instructions: a text names the path; the save's "c" names the file loaded last.
TEST_F(ObjFile, InstructionsLoadAndSaveByText)
{
    Spawn(3, 40, 50, 7);
    const std::string file = Saved("act1.obj");
    Clear_Objects();
    const char *texts[1] = {"act1.obj"};
    Texts = const_cast<char **>(texts);
    NumTexts = 1;
    NumGameTexts = 1;
    ScriptWorld::Run(Func_Load_Objects, {35, 0});
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 1);
    EXPECT_EQ(Values(Object[0]), (std::vector<int32_t>{3, 40, 50, 7, 0, 0, 0, 0, 255, 0, 0, 512, 512}));
    std::filesystem::remove(fx.game + "/act1.obj");
    ScriptWorld::Run(Func_Save_Objects, {1133, 0x7FFFFFFF});
    EXPECT_EQ(LastMessage(), "Saved act1.obj");
    EXPECT_EQ(ReadFileText(fx.game + "/act1.obj"), file);
    Texts = nullptr;
    NumTexts = 0;
    NumGameTexts = 0;
}

// A tag-less entry: the type, values 1 to 6, the type's own values, old animation slots (six
// fields each) and eight loop counters.
struct Old_Slot {
    uint16_t function, instruction, frame, accumulator, step, threshold;
};

std::string Tagless_Entry(uint32_t code, const std::vector<int32_t> &values, const std::vector<Old_Slot> &slots,
                          const std::vector<uint16_t> &counters)
{
    DataBytes d;
    L32(d, code);
    for (int32_t v : values)
        L32(d, uint32_t(v));
    d.b(uint32_t(slots.size()));
    for (const Old_Slot &s : slots)
        d.lw(s.function).lw(s.instruction).lw(s.frame).lw(s.accumulator).lw(s.step).lw(s.threshold);
    for (uint16_t c : counters)
        d.lw(c);
    return d.s;
}

std::string Count_At_End(const std::string &entries, uint32_t count)
{
    DataBytes d;
    d.raw(entries);
    return L32(d, count).s;
}

std::vector<int32_t> Counters_Of(const AniFuncStruct &a)
{
    return a.LoopCounters ? std::vector<int32_t>(a.LoopCounters, a.LoopCounters + a.LoopCounterCount)
                          : std::vector<int32_t>{};
}

// A file without the tag is read whole as the tag-less layout, its count from its last four bytes:
// values 1 to 6 (value 4 cleared) and the type's own values, slots with no offsets, eight loop
// counters, the mover of the type and no reset copy; the objects are appended and sorted.
TEST_F(ObjFile, TaglessFilesAreReadWholeWithTheCountAtTheEnd)
{
    EnemyDefs[1].Mover_Callback = MoverFuncs[3];
    EnemyDefs[4].Num_Spawn_Strings = 2;
    Spawn(0, 1, 1, 1);
    const std::string file =
        Count_At_End(Tagless_Entry(1, {10, 20, 30, 40, 50, 60}, {{5, 1, 0xFFFE, 300, 0xFFFB, 900}, {0xFFFF, 2, 3, 4, 5, 6}},
                                   {1, 2, 3, 4, 5, 6, 7, 65535}) +
                         Tagless_Entry(0x4000, {11, 21, 31, 41, 51, 61, -1, 7}, {}, {0, 0, 0, 0, 0, 0, 0, 9}),
                     2);
    Load(file);
    EXPECT_EQ(LastMessage(), "");
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 3);
    const ObjectRecord *a = Object[1];
    const ObjectRecord *b = Object[0]; // priority 31 first
    EXPECT_EQ(Values(a), (std::vector<int32_t>{1, 10, 20, 30, 0, 50, 60, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Values(b), (std::vector<int32_t>{4, 11, 21, 31, 0, 51, 61, 0, 0, 0, 0, 0, 0, -1, 7}));
    const AniFuncStruct &s = a->Ani_Scripts;
    ASSERT_EQ(s.SlotCount, 2);
    EXPECT_EQ(s.SlotFunctions[0], 5);
    EXPECT_EQ(s.SlotFunctions[1], FREE_SLOT);
    EXPECT_EQ(s.SlotInstructions[0], 1);
    EXPECT_EQ(s.Frames[0], -2);
    EXPECT_EQ(s.DelayAccumulators[0], 300);
    EXPECT_EQ(s.DelaySteps[0], -5);
    EXPECT_EQ(s.DelayThresholds[0], 900);
    EXPECT_EQ(s.XOffsets[1], NO_OFFSET);
    EXPECT_EQ(s.YOffsets[0], NO_OFFSET);
    EXPECT_EQ(Counters_Of(s), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 65535}));
    EXPECT_EQ(Counters_Of(b->Ani_Scripts), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 9}));
    EXPECT_EQ(a->Mover_Callback, MoverFuncs[3]);
    EXPECT_EQ(a->Reset_Index, 0xFFFF);
    EXPECT_EQ(a->CollisionArea, AREA_NONE);
    EXPECT_EQ(a->Offscreen_Done, 1);
    EXPECT_EQ(Num_Of_Reset_Objects, 0);
    EXPECT_EQ(Object[2]->Values[ObjValue_X_Pos], 1);
}

// The values of a tag-less entry are counted by its type: the same file loads differently once
// the type has lost a value of its own, and is refused once the type needs more than it holds.
TEST_F(ObjFile, TaglessEntriesAreCountedByTheirTypeAsDefinedNow)
{
    const std::string file = Count_At_End(Tagless_Entry(1, {1, 2, 3, 0, 5, 6, 0}, {}, {1, 2, 3, 4, 5, 6, 7, 8}), 1);
    struct Case {
        uint32_t own_values;
        std::vector<int32_t> values;
        std::vector<int32_t> counters;
    };
    const Case cases[] = {
        {1, {1, 1, 2, 3, 0, 5, 6, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8}},
        // Value 13's bytes become the slot count and the first counters.
        {0, {1, 1, 2, 3, 0, 5, 6, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.own_values);
        Clear_Objects();
        EnemyDefs[1].Num_Spawn_Strings = c.own_values;
        Load(file);
        ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 1);
        EXPECT_EQ(Values(Object[0]), c.values);
        EXPECT_EQ(Counters_Of(Object[0]->Ani_Scripts), c.counters);
    }
    Clear_Objects();
    EnemyDefs[1].Num_Spawn_Strings = 3;
    Load(file);
    EXPECT_EQ(LastMessage(), "Bad object file in.obj");
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 0);
    EnemyDefs[1].Num_Spawn_Strings = 0;
}

// Version 1: a byte value count, value 4 cleared, the current animation record with its own
// counter count, links by position; any non-zero reset flag keeps a copy; special types carry the
// full records too (a status object there has no record of its own, so no live state).
TEST_F(ObjFile, VersionOneEntriesCarryFullRecordsWhateverTheirType)
{
    DataBytes d;
    d.raw("BOBJ").b(1);
    // Type 3, priority 30: one animation slot, three loop counters, child 1, mover 2, flag 2.
    L32(L32(L32(L32(L32(L32(L32(L32(L32(d, 3).b(9), 1), 2), 30), 44), 5), 6), -1), 8);
    d.b(1).lw(4).lw(7).lw(2).lw(0).lw(0).lw(0).b(0).b(0).b(3).lw(10).lw(11).lw(12);
    d.b(0).b(0).lw(0xFFFF).b(1).lw(1).b(2).b(2);
    // Type 9001, priority 20: a mover slot, parent 0, flag 0.
    L32(L32(L32(L32(L32(L32(L32(d, 9001).b(7), 1), 2), 20), 0), 0), 0);
    d.b(0).b(0).b(1).lw(0).lw(4).b(0).lw(0).b(0).b(0).b(0);
    // Type 9998, priority 10: value 13 only, flag 1.
    L32(L32(L32(L32(L32(L32(L32(L32(d, 9998).b(8), 1), 2), 10), 0), 0), 0), 0x12345);
    d.b(0).b(0).b(0).b(0).lw(0xFFFF).b(0).b(0).b(1);
    L32(d, 3);
    Load(d.s);
    EXPECT_EQ(LastMessage(), "");
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 3);
    const ObjectRecord *a = Object[0];
    const ObjectRecord *b = Object[1];
    const ObjectRecord *c = Object[2];
    EXPECT_EQ(Values(a), (std::vector<int32_t>{3, 1, 2, 30, 0, 5, 6, 0, 0, 0, 0, 0, 0, -1, 8}));
    ASSERT_EQ(a->Ani_Scripts.SlotCount, 1);
    EXPECT_EQ(a->Ani_Scripts.SlotFunctions[0], 4);
    EXPECT_EQ(Counters_Of(a->Ani_Scripts), (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(a->Mover_Callback, MoverFuncs[2]);
    ASSERT_EQ(a->Num_Children, 1);
    EXPECT_EQ(a->Children[0], b);
    EXPECT_EQ(b->Parent, a);
    ASSERT_EQ(b->Mover_Scripts.SlotCount, 1);
    EXPECT_EQ(b->Mover_Scripts.SlotInstructions[0], 4);
    EXPECT_EQ(b->Reset_Index, 0xFFFF);
    EXPECT_EQ(Num_Of_Reset_Objects, 2);
    EXPECT_EQ(a->Reset_Index, 0);
    EXPECT_EQ(Values(ResetObject[0]), Values(a));
    EXPECT_EQ(c->Reset_Index, 1);
    EXPECT_EQ(Values(c).back(), 0x12345);
    EXPECT_EQ(Stat_Object_Of(c), nullptr);
}

// The legacy writer writes what the tag-less reader takes: values 1 to 6 and the type's own
// values (0 for those the object lacks), the slots and eight loop counters; objects of types 0,
// special or not loaded are left out.
TEST_F(ObjFile, TheLegacyWriterReadsBackThroughTheTaglessReader)
{
    AnimationFuncsData.Game_Count = 2;
    AnimationFuncsData.Zone_Count = 3;
    ObjectRecord *a = Spawn(1, 10, 20, 30);
    a->Values[ObjValue_SprSet] = 44;
    a->Values[5] = 55;
    a->Values[6] = 66;
    a->Values[9] = 99;
    Curr_Animation = &a->Ani_Scripts;
    Ani_ResizeFuncStruct(1);
    a->Ani_Scripts.SlotFunctions[0] = 4; // written as it is, not bank-coded
    a->Ani_Scripts.SlotInstructions[0] = 3;
    a->Ani_Scripts.Frames[0] = -1;
    a->Ani_Scripts.XOffsets[0] = 2;
    a->Ani_Scripts.DelayAccumulators[0] = 0x0102;
    a->Ani_Scripts.DelaySteps[0] = 0;
    a->Ani_Scripts.DelayThresholds[0] = 5;
    a->Ani_Scripts.LoopCounters = static_cast<uint16_t *>(CheckedAlloc(2 * sizeof(uint16_t), "test"));
    a->Ani_Scripts.LoopCounterCount = 2;
    a->Ani_Scripts.LoopCounters[0] = 70;
    a->Ani_Scripts.LoopCounters[1] = 71;
    Spawn(4, 11, 21, 20); // gains two values of its own below, after it was made
    Spawn(0, 12, 22, 10);
    Spawn(2, 13, 23, 5);
    SpawnObject(OBJ_CUBE_WORLD, 0, 0, 0, 0, 0, nullptr, 0);
    EnemyDefs[4].Num_Spawn_Strings = 2;
    Save_Objects_V1("old.obj");
    EXPECT_EQ(LastMessage(), "Saved old.obj");
    const std::string file = ReadFileText(fx.game + "/old.obj");
    EXPECT_EQ(file.size(), (4 + 24 + 1 + 12 + 16) + (4 + 24 + 8 + 1 + 16) + (4 + 24 + 1 + 16) + 4u);
    // The slot count and the six fields of the slot, after the type and six values.
    EXPECT_EQ(file.substr(28, 13), std::string("\x01\x04\0\x03\0\xFF\xFF\x02\x01\0\0\x05\0", 13));

    Clear_Objects();
    Load_Objects("old.obj");
    EXPECT_EQ(LastMessage(), "Saved old.obj");
    ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 3);
    EXPECT_EQ(Values(Object[0]), (std::vector<int32_t>{1, 10, 20, 30, 0, 55, 66, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Values(Object[1]), (std::vector<int32_t>{4, 11, 21, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Values(Object[2]), (std::vector<int32_t>{2, 13, 23, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const AniFuncStruct &s = Object[0]->Ani_Scripts;
    ASSERT_EQ(s.SlotCount, 1);
    EXPECT_EQ(s.SlotFunctions[0], 4);
    EXPECT_EQ(s.SlotInstructions[0], 3);
    EXPECT_EQ(s.Frames[0], -1);
    EXPECT_EQ(s.DelayAccumulators[0], 0x0102);
    EXPECT_EQ(s.DelayThresholds[0], 5);
    EXPECT_EQ(s.XOffsets[0], NO_OFFSET);
    EXPECT_EQ(Counters_Of(s), (std::vector<int32_t>{70, 71, 0, 0, 0, 0, 0, 0}));

    Save_Objects_V1("../old.obj");
    EXPECT_EQ(LastMessage(), "Cannot write file ../old.obj");
    EXPECT_FALSE(std::filesystem::exists(fx.root.path + "/old.obj"));
    EnemyDefs[4].Num_Spawn_Strings = 0;
}

// ---------------------------------------------------------------------------
// Round trips: what a load accepts, a save writes back and a load reads the same.
// ---------------------------------------------------------------------------

// One object as a file can hold it: its values, schedulers, links (by position among the objects
// looked at, -1 for none), mover, reset copy and the two fields a state record keeps.
struct Snapshot {
    std::vector<int32_t> values;
    std::vector<std::vector<int32_t>> slots; // animation, mover, drawer: each slot's fields in turn
    std::vector<int32_t> counters;
    int32_t parent;
    std::vector<int32_t> children;
    ObjectBehaviour mover;
    std::vector<int32_t> reset_copy; // the copy's values; empty without one
    int32_t reset_index, offscreen, area;
    bool operator==(const Snapshot &) const = default;
};

void PrintTo(const Snapshot &s, std::ostream *out)
{
    *out << testing::PrintToString(s.values) << " parent " << s.parent << " reset " << s.reset_index;
}

// The used objects, in table order: in level mode only those a layout file keeps (the saveable
// ones, links to the others none), with their reset copies' values; in state mode every object,
// the reset index as it stands.
std::vector<Snapshot> Table_Snapshot(bool level)
{
    const uint32_t used = uint32_t(Registers[REG_OBJECTS_IN_USE]);
    std::vector<int32_t> position(used, -1);
    std::vector<const ObjectRecord *> kept;
    for (uint32_t i = 0; i < used; i++) {
        const ObjectRecord *o = Object[i];
        const int32_t type = o->Values[ObjValue_Type];
        const EnemyDef *def = Object_Type(type);
        if (level && !(type >= 1 && type < OBJ_SPECIAL_FIRST && def && (def->Type_Flags & TYPE_FLAG_SAVED)))
            continue;
        position[i] = int32_t(kept.size());
        kept.push_back(o);
    }
    auto link = [&](const ObjectRecord *linked) {
        for (uint32_t i = 0; linked && i < used; i++)
            if (Object[i] == linked)
                return position[i];
        return -1;
    };
    std::vector<Snapshot> table;
    for (const ObjectRecord *o : kept) {
        Snapshot s;
        s.values.assign(o->Values, o->Values + o->Num_Values);
        const AniFuncStruct &a = o->Ani_Scripts;
        std::vector<int32_t> ani;
        for (uint32_t k = 0; k < a.SlotCount; k++)
            ani.insert(ani.end(), {a.SlotFunctions[k], a.SlotInstructions[k], a.Frames[k], a.DelayAccumulators[k],
                                   a.DelaySteps[k], a.DelayThresholds[k], a.XOffsets[k], a.YOffsets[k]});
        s.slots.push_back(ani);
        for (const FuncStruct *f : {&o->Mover_Scripts, &o->Drawer_Scripts}) {
            std::vector<int32_t> slots;
            for (uint32_t k = 0; k < f->SlotCount; k++)
                slots.insert(slots.end(), {f->SlotFunctions[k], f->SlotInstructions[k]});
            s.slots.push_back(slots);
        }
        if (a.LoopCounters)
            s.counters.assign(a.LoopCounters, a.LoopCounters + a.LoopCounterCount);
        s.parent = link(o->Parent);
        for (uint32_t c = 0; o->Children && c < o->Num_Children; c++)
            s.children.push_back(link(o->Children[c]));
        s.mover = o->Mover_Callback;
        const bool copy = o->Reset_Index < uint32_t(Num_Of_Reset_Objects);
        if (level && copy)
            s.reset_copy.assign(ResetObject[o->Reset_Index]->Values,
                                ResetObject[o->Reset_Index]->Values + ResetObject[o->Reset_Index]->Num_Values);
        s.reset_index = level ? int32_t(copy) : o->Reset_Index;
        s.offscreen = o->Offscreen_Done;
        s.area = o->CollisionArea;
        table.push_back(s);
    }
    return table;
}

// The bytes Save_Objects_Real writes of the used objects: state 0 a layout file as Save_Objects
// writes it (the table put back and sorted as by a save), other a state block (no tag).
std::string Written(uint8_t state)
{
    TempDir dir;
    const std::string path = dir.Sub("written.obj");
    FILE *f = fopen(path.c_str(), "wb");
    EXPECT_TRUE(f);
    if (!f)
        return "";
    {
        DataWriter w(f);
        Save_Objects_Real(state, w, Object, uint32_t(Registers[REG_OBJECTS_IN_USE]));
    }
    fclose(f);
    return ReadFileText(path);
}

std::string State_Block()
{
    return Written(1);
}

std::string Level_File()
{
    return Written(0);
}

// Reads a state block into the cleared table; false when it is refused.
bool Load_State_Block(const GameFolderFixture &fx, const std::string &bytes)
{
    Clear_Objects();
    Num_Of_Reset_Objects = 0;
    fx.Write("state.bin", bytes);
    EXPECT_EQ(packopen("state.bin"), 1);
    const bool good = Load_Objects_Real(1, Object, &Registers[REG_OBJECTS_IN_USE]);
    packclose();
    return good;
}

// A file of one entry of type code `code`, its mover slot's code `mover`, reset kind `kind`.
std::string One_Entry_File(uint32_t code, uint16_t mover, uint8_t kind)
{
    DataBytes d;
    L32(d, code).w(14).b(0).b(13);
    for (int v = 1; v < 14; v++)
        L32(d, uint32_t(v * 3));
    d.b(0).b(0).b(1).lw(mover).lw(2).b(0).lw(0xFFFF).b(0).b(0).b(kind);
    if (kind == 2)
        d.w(0).b(1).b(AREA_NONE);
    return Header(1) + d.s;
}

// The three cases fuzzing found (load, save, load changed the table): each is refused at load now,
// naming the entry and the field, or comes back the same. Seven types (game 0-3, zone 4-5, act 6).
TEST_F(ObjFile, FuzzFoundFilesAreRefusedOrRoundTrip)
{
    auto one = One_Entry_File;
    MoverFuncsData.Game_Count = 1;
    MoverFuncsData.Zone_Count = 1;
    struct Case {
        const char *what;
        std::string file;
        const char *refusal; // null: the table survives a save and a load
    };
    const Case cases[] = {
        // An act code past the act's one type: saved in level mode it would be left out.
        {"a type no bank holds", one(0x8005, 0, 0), "Entry 0: type code 0x8005 names no type"},
        {"a type past the banks from the zone's codes", one(0x5000, 0, 0), "Entry 0: type code 0x5000 names no type"},
        // A zone code 36 or fewer below the zone range decodes to a game type: written back as the
        // game's own code, it is the same type.
        {"a zone code below the zone range", one(0x3FFD, 0, 0), nullptr},
        // The same codes with a game bank of 4 types decode to negative types no code gives back.
        {"a zone code decoding to a negative type", one(0x3FDC, 0, 0), "Entry 0: type code 0x3FDC names no type"},
        // A mover code that decodes past 16 bits, and one that read as the free slot.
        {"a script code decoding past 16 bits", one(3, 0x3FDC, 0), "Entry 0: a mover script code names no function"},
        {"a script code decoding to the free slot", one(3, 0x3FFF, 1), nullptr},
        // A state record's reset index in a layout file names another object's reset copy, which
        // a level-mode save copies over this object.
        {"a layout file's state reset record", one(3, 0, 2), "Entry 0: reset kind 2"},
        {"an unknown reset kind", one(3, 0, 7), "Entry 0: reset kind 7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Clear_Objects();
        Num_Of_Reset_Objects = 0;
        AddMessage("(before)");
        Load(c.file);
        if (c.refusal) {
            EXPECT_EQ(Last(2), (std::vector<std::string>{c.refusal, "Bad object file in.obj"}));
            EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], 0);
            continue;
        }
        EXPECT_EQ(LastMessage(), "(before)");
        ASSERT_EQ(Registers[REG_OBJECTS_IN_USE], 1);
        const std::vector<Snapshot> loaded = Table_Snapshot(true);
        const std::string saved = Saved();
        Clear_Objects();
        Num_Of_Reset_Objects = 0;
        Load(saved);
        EXPECT_EQ(Table_Snapshot(true), loaded);
        EXPECT_EQ(Saved(), saved);
    }
    // In a state block the type no bank holds is kept (an engine's script may set any type), and so
    // is a reset record; a type no code gives back is still refused.
    const std::string state_cases[] = {one(0x8005, 0, 2).substr(4), one(0x5000, 0, 2).substr(4)};
    for (const std::string &block : state_cases) {
        ASSERT_TRUE(Load_State_Block(fx, block));
        const std::vector<Snapshot> loaded = Table_Snapshot(false);
        ASSERT_TRUE(Load_State_Block(fx, State_Block()));
        EXPECT_EQ(Table_Snapshot(false), loaded);
    }
    EXPECT_FALSE(Load_State_Block(fx, one(0x3FDC, 0, 2).substr(4)));

    // An object whose priority changed since it was placed is saved as placed: the file holds the
    // objects in the order a load sorts them into, and the table after the save is in that order.
    Clear_Objects();
    Num_Of_Reset_Objects = 0;
    Spawn(6, 100, 20, 1)->Values[ObjValue_Prior] = 9; // placed at 1, now at 9
    Spawn(3, 200, 20, 5);
    Sort_Objects();
    const std::string saved = Saved();
    auto positions = [] {
        std::vector<int32_t> x;
        for (int32_t i = 0; i < Registers[REG_OBJECTS_IN_USE]; i++)
            x.push_back(Object[i]->Values[ObjValue_X_Pos]);
        return x;
    };
    EXPECT_EQ(positions(), (std::vector<int32_t>{200, 100}));
    Clear_Objects();
    Num_Of_Reset_Objects = 0;
    Load(saved);
    EXPECT_EQ(positions(), (std::vector<int32_t>{200, 100}));
    EXPECT_EQ(Saved(), saved);
}

// Files of every kind of damage a few bytes can do to a valid file: whatever a load accepts, a
// save writes back and a load reads the same (in a layout file and in a state block), and a second
// save writes the same bytes.
// Five objects of five types (three banks), with scheduler slots, coded script ids, a reset copy,
// a parent and two children, saved: the file the mutations start from.
std::string Mutation_Start(const std::function<std::string()> &save)
{
    AnimationFuncsData.Game_Count = 2;
    AnimationFuncsData.Zone_Count = 3;
    MoverFuncsData.Game_Count = 1;
    MoverFuncsData.Zone_Count = 1;
    EnemyDefs[5].Type_Flags = TYPE_FLAG_SAVED;
    auto spawn = [](int32_t type, int32_t x, int32_t y, int32_t priority) {
        SpawnObject(type, x, y, priority, 0, 0, nullptr, 0);
        return SpawnedObject;
    };
    ObjectRecord *a = spawn(6, 10, 20, 9);
    ObjectRecord *b = spawn(3, 30, 40, 7);
    ObjectRecord *c = spawn(4, 50, 60, 5);
    spawn(1, 70, 80, 3);
    spawn(5, 90, 100, 1);
    CurrFuncStruct = &b->Mover_Scripts;
    Func_ResizeFuncStruct(2);
    b->Mover_Scripts.SlotFunctions[0] = 1;
    b->Mover_Scripts.SlotFunctions[1] = FREE_SLOT;
    Curr_Animation = &c->Ani_Scripts;
    Ani_ResizeFuncStruct(1);
    c->Ani_Scripts.SlotFunctions[0] = 3;
    b->Parent = a;
    a->Children = static_cast<ObjectRecord **>(CheckedAlloc(2 * sizeof(ObjectRecord *), "test"));
    a->Num_Children = 2;
    a->Children[0] = b;
    a->Children[1] = c;
    return save();
}

// One to four bytes of the file after its header changed, set at random or a bit flipped.
std::string Mutated(const std::string &valid, std::mt19937 &random)
{
    std::string file = valid;
    const int changes = 1 + int(random() % 4);
    for (int k = 0; k < changes; k++) {
        const size_t at = 9 + random() % (file.size() - 9);
        file[at] = random() % 2 ? char(random()) : char(file[at] ^ (1 << (random() % 8)));
    }
    return file;
}

TEST_F(ObjFile, MutatedFilesThatLoadRoundTrip)
{
    const std::string valid = Mutation_Start([this] { return Saved(); });
    std::mt19937 random(97);
    const int rounds = Test_Rounds(600);
    int accepted = 0;
    for (int round = 0; round < rounds; round++) {
        const std::string file = Mutated(valid, random);
        SCOPED_TRACE("round " + std::to_string(round));
        Clear_Objects();
        Num_Of_Reset_Objects = 0;
        Load(file);
        if (Registers[REG_OBJECTS_IN_USE] == 0)
            continue;
        accepted++;
        const std::vector<Snapshot> loaded = Table_Snapshot(true);
        const std::vector<Snapshot> state = Table_Snapshot(false);
        const std::string block = State_Block();
        const std::string saved = Level_File();
        Clear_Objects();
        Num_Of_Reset_Objects = 0;
        Load(saved);
        ASSERT_EQ(Table_Snapshot(true), loaded);
        ASSERT_EQ(Level_File(), saved);
        ASSERT_TRUE(Load_State_Block(fx, block));
        // The reset copies are not in a block: the indexes are, as they were.
        ASSERT_EQ(Table_Snapshot(false), state);
    }
    EXPECT_GT(accepted, rounds / 10) << "the mutations leave many files loadable";
}

// ---------------------------------------------------------------------------
// The fast reader beside the plain one.
// ---------------------------------------------------------------------------

// What a reader leaves: its answer and refusal, where the file is read to, the counts, every used
// object (in state mode's terms, and the level mode's reset copies), and the values of the next
// free records.
struct Outcome {
    Block_Read read;
    int32_t used, resets;
    std::vector<Snapshot> state, level;
    std::vector<std::vector<int32_t>> free_values;
    bool operator==(const Outcome &) const = default;
};

void PrintTo(const Outcome &o, std::ostream *out)
{
    *out << (o.read.good ? "loaded " : "refused ") << o.read.refusal << " at " << o.read.position << ", " << o.used << " used, "
         << o.resets << " reset copies";
}

// Reads `file` from its start with `read` in mode `state`, into a table holding two objects (one
// with a reset copy), after a clear.
Outcome Read_With(Block_Reader read, uint8_t state, const GameFolderFixture &fx, const std::string &file)
{
    Clear_Objects();
    Num_Of_Reset_Objects = 0;
    SpawnObject(6, 1, 1, 1, 0, 0, nullptr, 0);
    SpawnObject(1, 2, 2, 2, 0, 0, nullptr, 0);
    Outcome o;
    o.read = Read_Block_File(read, state, fx, file);
    o.used = Registers[REG_OBJECTS_IN_USE];
    o.resets = Num_Of_Reset_Objects;
    o.state = Table_Snapshot(false);
    o.level = Table_Snapshot(true);
    for (uint32_t i = uint32_t(o.used); i < uint32_t(o.used) + 3; i++)
        o.free_values.emplace_back(Object[i]->Values, Object[i]->Values + Object[i]->Num_Values);
    return o;
}

// Every file of the tests above, each as a layout file and as a state block (the tag taken off),
// and the mutations of a valid file, read by the fast and the plain reader: the same answer,
// refusal, end position and table, record for record; a refused file leaves both tables as
// they were. The check alone of each state block gives the same answer, counts and end too.
TEST_F(ObjFile, FastAndPlainReadersAgreeOnEveryFile)
{
    std::vector<std::string> files;
    for (const Damaged_File &d : Damaged_Files())
        files.push_back(d.file);
    for (uint8_t version : {2, 3, 4, 5})
        files.push_back(Older_Version_File(version, 0x5A));
    files.push_back(std::string("BOBJ\x06\x01\x00\x00\x00", 9));
    files.push_back(Header(0));
    files.push_back(Reset_Copy_File());
    for (uint32_t code : {0x8005u, 0x5000u, 0x3FFDu, 0x3FDCu, 3u})
        for (uint16_t mover : {0, 0x3FDC, 0x3FFF, 0x8001, 0xFFFE})
            for (uint8_t kind : {0, 1, 2, 7})
                files.push_back(One_Entry_File(code, mover, kind));
    const std::string valid = Mutation_Start([this] { return Saved(); });
    files.push_back(valid);
    files.push_back(valid + "more after the block");
    std::mt19937 random(41);
    for (int round = 0; round < Test_Rounds(250); round++)
        files.push_back(Mutated(valid, random));

    int loaded = 0;
    for (size_t f = 0; f < files.size(); f++) {
        const std::string &file = files[f];
        const std::string block = file.compare(0, 4, "BOBJ") == 0 ? file.substr(4) : file;
        for (uint8_t state : {0, 1}) {
            SCOPED_TRACE("file " + std::to_string(f) + (state ? ", as a state block" : ""));
            const std::string &bytes = state ? block : file;
            const Outcome plain = Read_With(Plain_Load_Objects_Real, state, fx, bytes);
            const Outcome fast = Read_With(Load_Objects_Real, state, fx, bytes);
            ASSERT_EQ(fast, plain);
            loaded += plain.read.good && plain.used > 2;
        }
        // The check alone of a state block, counted after 5 entries and 2 reset copies.
        SCOPED_TRACE("file " + std::to_string(f) + ", checked");
        fx.Write("forms.obj", block);
        auto check = [](bool (*checker)(int32_t *, ObjectRoom &)) {
            EXPECT_EQ(packopen("forms.obj"), 1);
            int32_t count = 5;
            ObjectRoom room;
            room.reset_copies = 2;
            const bool good = checker(&count, room);
            const std::vector<long> outcome = {good, count, long(room.reset_copies), long(room.status_objects), packtell()};
            packclose();
            return outcome;
        };
        ASSERT_EQ(check(Check_Objects_Real), check(Plain_Check_Objects_Real));
    }
    EXPECT_GT(loaded, int(files.size()) / 4) << "many of the files load";
}

} // namespace
