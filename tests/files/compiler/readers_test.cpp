// The special operand readers: their tables, the records they compile from source, every message
// they stop with, and compiled instructions run through the schedulers.

#include "compile_fixture.h"
#include "fatal_pattern.h"
#include "files/compiler/compiler.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Expected records write game register n as R + n, and a player word cn as C + n; readers that
// keep the register flag expect R + n + REG instead.
constexpr int32_t R = 256;          // game register 0
constexpr int32_t REG = 0x40000000; // the register flag
constexpr int32_t C = 9;            // player word "c0"
constexpr int32_t E = 13;           // object value "e0"

// Looks up an instruction id by its handler name; the table test treats -1 as "no such
// instruction".
int32_t Id(const std::string &name) { return InstructionId(name); }

// ---------------------------------------------------------------------------
// Tables.
// ---------------------------------------------------------------------------

const char *const Class[] = {"Reg", "Chr", "Obj", "Const"};
// Owner is indexed 0 for a player and 1 for an object, while Class also has a "Const" member at
// index 3, so patterns use Owner wherever only a player or object can appear.
const char *const Owner[] = {"Chr", "Obj"};

// Pairs one reader's selection table with a rule that rebuilds, from an entry's index alone, the
// handler name that entry must hold, so each table is checked against its index layout.
struct SelectTable {
    const char *name;
    const int16_t *entries;
    size_t count;
    std::function<std::string(size_t)> pattern; // the handler name of entry i, "" for none
};

// Each lambda decodes the index the same way its reader builds it, mostly with the destination
// class in i % 3 and the operand kinds in the higher digits.
const SelectTable Tables[] = {
    {"Commands_GetAngle_Pos", Commands_GetAngle_Pos, std::size(Commands_GetAngle_Pos),
     [](size_t i) {
         return std::string("Func_") + Class[i % 3] + "_GetAngle_" + Owner[i / 6] + "_" + Owner[i / 3 % 2] + "_Pos";
     }},
    {"Commands_GetDist_Pos", Commands_GetDist_Pos, std::size(Commands_GetDist_Pos),
     [](size_t i) {
         return std::string("Func_") + Class[i % 3] + "_GetDist_" + Owner[i / 6] + "_" + Owner[i / 3 % 2] + "_Pos";
     }},
    {"Commands_GetAngle_Vel", Commands_GetAngle_Vel, std::size(Commands_GetAngle_Vel),
     [](size_t i) { return std::string("Func_") + Class[i % 3] + "_GetAngle_" + Owner[i / 3] + "_Vel"; }},
    {"Commands_GetDist_Vel", Commands_GetDist_Vel, std::size(Commands_GetDist_Vel),
     [](size_t i) { return std::string("Func_") + Class[i % 3] + "_GetDist_" + Owner[i / 3] + "_Vel"; }},
    {"Commands_SplitVector", Commands_SplitVector, std::size(Commands_SplitVector),
     [](size_t i) {
         // Blocks of 12 select the first operand's class and, within them, blocks of 3 select the
         // second's; Func_Chr_SplitVector_ConstS_RegA is i = 3 * 12 + 0 * 3 + 1 = 37.
         return std::string("Func_") + Class[i % 3] + "_SplitVector_" + Class[i / 12] + "S_" + Class[i / 3 % 4] + "A";
     }},
    {"Commands_GetVectorX", Commands_GetVectorX, std::size(Commands_GetVectorX),
     [](size_t i) {
         return std::string("Func_") + Class[i % 3] + "_GetVectorX_" + Class[i / 12] + "S_" + Class[i / 3 % 4] + "A";
     }},
    {"Commands_GetVectorY", Commands_GetVectorY, std::size(Commands_GetVectorY),
     [](size_t i) {
         return std::string("Func_") + Class[i % 3] + "_GetVectorY_" + Class[i / 12] + "S_" + Class[i / 3 % 4] + "A";
     }},
    {"Commands_GetHotspot", Commands_GetHotspot, std::size(Commands_GetHotspot),
     [](size_t i) {
         // Indices 6 and above are the wrapped forms; i = 7 gives Class[1], Owner[2 % 2] = Chr and
         // "_Wrapped", which is Func_Chr_Equ_Chr_Hotspot_Wrapped.
         return std::string("Func_") + Class[i % 3] + "_Equ_" + Owner[i / 3 % 2] + "_Hotspot" + (i >= 6 ? "_Wrapped" : "");
     }},
    {"Commands_GetHotspotX", Commands_GetHotspotX, std::size(Commands_GetHotspotX),
     [](size_t i) {
         return std::string("Func_") + Class[i % 3] + "_Equ_" + Owner[i / 3 % 2] + "_HotspotX" + (i >= 6 ? "_Wrapped" : "");
     }},
    {"Commands_GetHotspotY", Commands_GetHotspotY, std::size(Commands_GetHotspotY),
     [](size_t i) {
         return std::string("Func_") + Class[i % 3] + "_Equ_" + Owner[i / 3 % 2] + "_HotspotY" + (i >= 6 ? "_Wrapped" : "");
     }},
    {"Commands_GetMainBound", Commands_GetMainBound, std::size(Commands_GetMainBound),
     [](size_t i) {
         return std::string("Func_") + Class[i % 3] + "_Equ_" + Owner[i / 3 % 2] + "_MainBound" +
                (i >= 6 ? "_Wrapped" : "");
     }},
    {"Commands_GetTileInfo", Commands_GetTileInfo, std::size(Commands_GetTileInfo),
     [](size_t i) { return std::string("Func_") + Class[i % 3] + "_Get_Tile_Info_From_" + Class[i / 3]; }},
    {"Commands_GetTiledObjInfo", Commands_GetTiledObjInfo, std::size(Commands_GetTiledObjInfo),
     [](size_t i) { return std::string("Func_") + Class[i % 3] + "_Get_TiledObj_Info_From_" + Class[i / 3]; }},
    {"Commands_GetTileInfo_Hotspot", Commands_GetTileInfo_Hotspot, std::size(Commands_GetTileInfo_Hotspot),
     [](size_t i) {
         // Only a player or object hotspot is a source here, so i / 3 indexes Owner and the table
         // has no Reg or Const source rows.
         return std::string("Func_") + Class[i % 3] + "_Get_Tile_Info_From_" + Owner[i / 3] + "_Hotspot";
     }},
    {"Commands_GetTiledObjInfo_Hotspot", Commands_GetTiledObjInfo_Hotspot,
     std::size(Commands_GetTiledObjInfo_Hotspot),
     [](size_t i) {
         return std::string("Func_") + Class[i % 3] + "_Get_TiledObj_Info_From_" + Owner[i / 3] + "_Hotspot";
     }},
    {"Commands_ShovePlayer", Commands_ShovePlayer, std::size(Commands_ShovePlayer),
     [](size_t i) -> std::string {
         const char *direction[] = {"X", "Y", "Diag", "Path"};
         const char *pushes[] = {"", "Within_TiledObject", "Riding_TiledObject", "Within_SolidObject"};
         // Rows of 16 are the shove type, groups of 4 the direction, and the low two bits the
         // source class.
         const size_t type = i / 16, dir = i / 4 % 4, cls = i % 4;
         // Type 0 fills every direction and class; for it pushes[0] is never read because this
         // branch returns first.
         if (type == 0)
             return std::string("Func_ShovePlayer_") + direction[dir] + "_" + Class[cls];
         // In the object-bounds block only index 64 holds a handler, and the side operand is kept
         // in the record instead of choosing a member.
         if (type == 4)
             return i == 64 ? "Func_ShovePlayer_ObjectBounds" : "";
         // The other push types have only the Reg column and no Path direction, so i = 16 is
         // Within_TiledObject_X while i = 17 and i = 28 are empty.
         if (cls != 0 || dir == 3)
             return "";
         return std::string("Func_ShovePlayer_") + pushes[type] + "_" + direction[dir];
     }},
    {"Commands_PlaneAdjust", Commands_PlaneAdjust, std::size(Commands_PlaneAdjust),
     [](size_t i) {
         const char *plane[] = {"R", "C", "T"};
         const char *parallax[] = {"ParalaxR", "ParalaxC", "Single"};
         const char *offset[] = {"R", "C"};
         // Blocks of 6 pick the plane, pairs the parallax, and the low bit the offset;
         // LayerT_Single_OffsetC is i = 2 * 6 + 2 * 2 + 1 = 17.
         return std::string("Func_Adjust_Layer") + plane[i / 6] + "_" + parallax[i / 2 % 3] + "_Offset" + offset[i % 2];
     }},
    {"Commands_FileRead", Commands_FileRead, std::size(Commands_FileRead),
     [](size_t i) {
         const char *size[] = {"BYTEs", "WORDs", "DWORDs"};
         // Three destination classes per element size, so i = 5 is Func_ReadFile_Obj_WORDs.
         return std::string("Func_ReadFile_") + Class[i % 3] + "_" + size[i / 3];
     }},
    {"Commands_FileWrite", Commands_FileWrite, std::size(Commands_FileWrite),
     [](size_t i) {
         const char *size[] = {"BYTEs", "WORDs", "DWORDs"};
         return std::string("Func_WriteFile_") + Class[i % 3] + "_" + size[i / 3];
     }},
    {"Commands_SetRange", Commands_SetRange, std::size(Commands_SetRange),
     [](size_t i) { return std::string("Func_") + Class[i] + "_SetRange"; }},
    {"Commands_Rand", Commands_Rand, std::size(Commands_Rand),
     [](size_t i) {
         // The first three entries take the range from registers, the rest from constants.
         return std::string("Func_") + Class[i % 3] + "_Equ_Rand_" + (i < 3 ? "Reg" : "Const") + "_Range";
     }},
    {"Commands_GetPtr", Commands_GetPtr, std::size(Commands_GetPtr),
     [](size_t i) {
         const char *kind[] = {"Curr_Chr", "Curr_Obj", "Locked_Chr", "Locked_Obj"};
         return std::string("Func_") + Class[i % 3] + "_Equ_Pointer_" + kind[i / 3];
     }},
    {"Commands_SetPtr", Commands_SetPtr, std::size(Commands_SetPtr),
     [](size_t i) -> std::string {
         const char *target[] = {"CurrPlayer", "CurrObj", "CurrProjectile"};
         // Entries from 9 up must be 0, so only three targets exist in the table.
         return i >= 9 ? "" : std::string("Func_Set_") + target[i / 3] + "_" + Class[i % 3];
     }},
};

// For every table, an empty name demands a 0 entry and any other name must both exist and equal
// the entry; the spot checks afterwards pin a few names directly.
TEST(ReaderTables, EveryEntryIsTheInstructionItsOperandsName)
{
    for (const SelectTable &t : Tables) {
        for (size_t i = 0; i < t.count; i++) {
            const std::string name = t.pattern(i);
            // The -1 assertion catches a pattern that spells a handler no instruction has, before
            // the comparison would report a confusing id.
            const int32_t want = name.empty() ? 0 : Id(name);
            ASSERT_NE(want, -1) << t.name << " names no instruction " << name;
            EXPECT_EQ(t.entries[i], want) << t.name << "[" << i << "] should be " << (name.empty() ? "0" : name);
        }
    }
    // The delay forms are named by their animation handlers.
    const int16_t delays[] = {1394, 1392, 1393, 81};
    // The four forms follow the Class order (register, player, object, constant), as the #81
    // records in the class-selection test show.
    for (size_t i = 0; i < 4; i++)
        EXPECT_EQ(Commands_AniSetDelay[i], delays[i]);
    EXPECT_STREQ(AniFuncNames[1392], "Ani_Set_Delay_Chr");
    EXPECT_STREQ(AniFuncNames[1394], "Ani_Set_Delay_Reg");
    EXPECT_STREQ(InstructionNames[Commands_GetAngle_Pos[3]], "Func_Reg_GetAngle_Chr_Obj_Pos");
    EXPECT_STREQ(InstructionNames[Commands_ShovePlayer[16]], "Func_ShovePlayer_Within_TiledObject_X");
    EXPECT_STREQ(InstructionNames[Commands_ShovePlayer[32]], "Func_ShovePlayer_Riding_TiledObject_X");
    EXPECT_STREQ(InstructionNames[Commands_ShovePlayer[48]], "Func_ShovePlayer_Within_SolidObject_X");
    EXPECT_STREQ(InstructionNames[Commands_ShovePlayer[64]], "Func_ShovePlayer_ObjectBounds");
}

TEST(ReaderTables, NoInstructionWaitsForItsReader)
{
    // Every loader in FuncLoaders is asked; a pending reader would mean an instruction whose
    // operands could not be read at compile time.
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
        EXPECT_FALSE(Reader_Is_Pending(FuncLoaders[id])) << id << " " << FuncLoaderNames[id];
}

// ---------------------------------------------------------------------------
// Records compiled from source.
// ---------------------------------------------------------------------------

struct Readers : testing::Test, Compiler {
    // Every statement below is compiled against these sizes; with them a player word c0 compiles
    // to 9, the C used in the expected records.
    Readers()
    {
        Num_Registers = 100;
        InitRam();
        NumPlayerConstants = 9;
    }

    // Each case: one statement and the record it must compile to.
    void ExpectStatements(const std::vector<std::pair<std::string, std::vector<int32_t>>> &cases)
    {
        // The trace names the failing source, and each statement must compile to exactly two
        // records: its own and the {346} record after it.
        for (const auto &[source, record] : cases) {
            SCOPED_TRACE(source);
            ExpectRecords(Compile(source + "\n"), {record, {346}});
        }
    }

    // Each case runs in a death-test child process that must exit with code 1 and print the
    // message FatalMessage matches, so nothing a failing compile changes reaches the next case.
    void ExpectFatal(const std::vector<std::pair<std::string, std::string>> &cases)
    {
        for (const auto &[source, message] : cases)
            EXPECT_EXIT(Compile(source + "\n"), testing::ExitedWithCode(1), FatalMessage(message)) << source;
    }
};

// The kind operands choose the table member and are dropped from the record, so "#387: 2: 3: R0"
// keeps only R after the selected id.
TEST_F(Readers, ClassSelectingReadersPickTheMemberOfTheirOperands)
{
    ExpectStatements({
        // Kinds 2 player, 3 object; the destination's class.
        {"#387: 2: 3: R0", {Id("Func_Reg_GetAngle_Chr_Obj_Pos"), R}},
        {"#393: 3: 3: e1", {Id("Func_Obj_GetDist_Obj_Obj_Pos"), E + 1}},
        {"#391: 3: c0", {Id("Func_Chr_GetAngle_Obj_Vel"), C}},
        {"#397: 2: R4", {Id("Func_Reg_GetDist_Chr_Vel"), R + 4}},
        {"#399: 5: R1: c0: c1", {Id("Func_Chr_SplitVector_ConstS_RegA"), 5, R + 1, C, C + 1}},
        {"#901: e0: A0: R2", {Id("Func_Reg_GetVectorY_ObjS_ChrA"), E, 9, R + 2}},
        {"#853: c2: 7: e3", {Id("Func_Obj_GetVectorX_ChrS_ConstA"), C + 2, 7, E + 3}},
        // Wrap, owner, a constant number, destinations.
        {"#326: 1: 2: 4: e1: e2", {Id("Func_Obj_Equ_Chr_Hotspot_Wrapped"), 4, E + 1, E + 2}},
        {"#326: 0: 3: 0: R1: R2", {Id("Func_Reg_Equ_Obj_Hotspot"), 0, R + 1, R + 2}},
        {"#960: 0: 3: 1: R0", {Id("Func_Reg_Equ_Obj_MainBound"), 1, R}},
        {"#966: 1: 2: 2: c1", {Id("Func_Chr_Equ_Chr_HotspotX_Wrapped"), 2, C + 1}},
        {"#972: 0: 2: 3: e0", {Id("Func_Obj_Equ_Chr_HotspotY"), 3, E}},
        // Tile queries: the first destination that is not 0 decides.
        {"#827: R0: R1: R2: 0: c0: 0: c1", {Id("Func_Chr_Get_Tile_Info_From_Reg"), R, R + 1, R + 2, 0, C, 0, C + 1}},
        {"#827: e0: e1: e2: 0: 0: 0: 0", {Id("Func_Reg_Get_Tile_Info_From_Obj"), E, E + 1, E + 2, 0, 0, 0, 0}},
        {"#1202: c0: c1: c2: e1: 0: e2: 0", {Id("Func_Obj_Get_TiledObj_Info_From_Chr"), C, C + 1, C + 2, E + 1, 0, E + 2, 0}},
        {"#830: 1: 2: c3: R1: 0: 0: R2", {Id("Func_Reg_Get_Tile_Info_From_Chr_Hotspot"), 1, 2, C + 3, R + 1, 0, 0, R + 2}},
        {"#1205: 1: 2: e3: 0: c1: c2: 0", {Id("Func_Chr_Get_TiledObj_Info_From_Obj_Hotspot"), 1, 2, E + 3, 0, C + 1, C + 2, 0}},
        // Shoves: type, direction (or side), sources.
        {"#1120: 0: 3: R0", {Id("Func_ShovePlayer_Path_Reg"), R}},
        {"#1120: 0: 0: c1", {Id("Func_ShovePlayer_X_Chr"), C + 1}},
        {"#1120: 0: 2: 5: 6", {Id("Func_ShovePlayer_Diag_Const"), 5, 6}},
        {"#1120: 1: 1: 7", {Id("Func_ShovePlayer_Within_TiledObject_Y"), 7}},
        {"#1120: 2: 2: c0: c1", {Id("Func_ShovePlayer_Riding_TiledObject_Diag"), C, C + 1}},
        {"#1120: 3: 0: e0", {Id("Func_ShovePlayer_Within_SolidObject_X"), E}},
        {"#1120: 4: 3", {Id("Func_ShovePlayer_ObjectBounds"), 3}},
        // Plane adjustments: $10000 is the effect's own plane or the single parallax, not stored.
        {"#1263: R0: 5: R1", {Id("Func_Adjust_LayerR_ParalaxC_OffsetR"), R, 5, R + 1}},
        {"#1263: $10000: $10000: 7", {Id("Func_Adjust_LayerT_Single_OffsetC"), 7}},
        {"#1263: 2: $10000: R3", {Id("Func_Adjust_LayerC_Single_OffsetR"), 2, R + 3}},
        {"#1263: $10000: R1: 4", {Id("Func_Adjust_LayerT_ParalaxR_OffsetC"), R + 1, 4}},
        // File transfers: element size, variable, count (a register keeps its flag).
        {"#1451: 2: c0: R5", {Id("Func_ReadFile_Chr_DWORDs"), C, R + 5 + REG}},
        {"#1460: 0: e0: 16", {Id("Func_WriteFile_Obj_BYTEs"), E, 16}},
        {"#1281: 7: c0: c3", {Id("Func_Chr_SetRange"), 7, C, C + 3}},
        {"#1170: R1: R2: e0", {Id("Func_Obj_Equ_Rand_Reg_Range"), R + 1, R + 2, E}},
        {"#1170: 1: 6: R0", {Id("Func_Reg_Equ_Rand_Const_Range"), 1, 6, R}},
        {"#978: 3: c2", {Id("Func_Chr_Equ_Pointer_Locked_Obj"), C + 2}},
        {"#978: 0: R0", {Id("Func_Reg_Equ_Pointer_Curr_Chr"), R}},
        // SetPtr: target 4, the projectile, takes the third row.
        {"#1199: 4: R0", {Id("Func_Set_CurrProjectile_Reg"), R}},
        {"#1199: 0: e1", {Id("Func_Set_CurrPlayer_Obj"), E + 1}},
        {"#1199: 1: c1", {Id("Func_Set_CurrObj_Chr"), C + 1}},
        {"#81: R0", {1394, R}},
        {"#81: c0", {1392, C}},
        {"#81: e0", {1393, E}},
        {"#81: 5", {81, 5}},
    });
}

// Register flags are ORed into the first operand word instead of the operand they describe; for
// example #2 with item R0 and R1 last stores R | 0x8000 | 0x1000 and a plain R + 1.
TEST_F(Readers, StatusObjectAndPaletteRecordsMarkTheirRegisters)
{
    // In the #21 palette case a count of 2 is stored as 6 and six components follow, while a count
    // of 0 ends the record after it.
    ExpectStatements({
        // Item and mode, then by mode: 0-3 two more, 4-7 three more, others none.
        {"#2: R0: 2: 3: R1", {2, R | 0x8000 | 0x1000, 2, 3, R + 1}},
        {"#6: 1: 5: R2: 4: R6", {6, 1 | 0x2000 | 0x800, 5, R + 2, 4, R + 6}},
        {"#3: 1: 9", {3, 1, 9}},
        {"#7: 1: R3", {7, 1 | 0x4000, R + 3}},
        {"#5: 1: 2: 30", {5, 1, 2, 30}},
        {"#5: 1: 1", {5, 1, 1}},
        {"#92: R0: 1: R1: 3: R2", {92, R | 0x08000000 | 0x40000000 | 0x10000000, 1, R + 1, 3, R + 2}},
        {"#93: 0: R1: 2: 3: 4: 5: 6: 7", {93, (int32_t)0x80000000, R + 1, 2, 3, 4, 5, 6, 7}},
        // Colour components: "d" n is n x 4, "w" n is n, registers flagged.
        {"#21: 0: 1: 2: d10: w20: R0: 1: 2: 3", {21, 0, 1, 6, 40, 20, R + REG, 1, 2, 3}},
        {"#21: 4: 5: 0", {21, 4, 5, 0}},
        {"#1438: 0: 16: 4: d1: 2: R1", {1438, 0, 16, 12, 4, 2, R + 1 + REG}},
        {"#1439: 0: 16: 4: R1", {1439, 0, 16, 12, R + 1 + REG}},
    });
}

// Every bank has distinct game and zone counts, so the expected numbers show which bank a letter
// counted in.
TEST_F(Readers, ScopeLettersCountInTheirBanks)
{
    // gN is N, zN is the game count plus N, and aN is the game and zone counts plus N; for music
    // a3 is 4 + 2 + 3 = 9 and z3 is 4 + 3 = 7.
    NumGameTexts = 10;
    NumZoneTexts = 20;
    NumGameMusics = 4;
    NumZoneMusics = 2;
    NumGameSFX = 8;
    NumZoneSFX = 1;
    NumGameStatusObjects = 3;
    NumZoneStatusObjects = 4;
    Num_Game_EnemyDefs = 10;
    Num_Zone_EnemyDefs = 5;
    GameFuncData.Game_Count = 5;
    GameFuncData.Zone_Count = 3;
    MoverFuncsData.Game_Count = 6;
    MoverFuncsData.Zone_Count = 2;
    // The same three rules hold across banks: #78 z2 is 10 texts + 2 = 12, #1555 a1 is 10 + 20 + 1
    // = 31, and #1153 z1 is 6 movers + 1 = 7.
    ExpectStatements({
        {"#37: a3", {37, 4 + 2 + 3}},
        {"#37: z3", {37, 4 + 3}},
        {"#1482: g3", {1482, 3}},
        {"#1482: R0", {1482, R + REG}},
        {"#78: z2: 1", {78, 12, 1}},
        {"#40: z1: 1", {40, 9, 1}},
        {"#383: a0", {383, 9}},
        {"#1398: z1", {1398, 4}},
        {"#1555: a1: R2", {1555, 31, R + 2 + REG}},
        {"#1471: z1: 2: R0", {1471, 11, 2, R + REG}},
        // "c" names the file loaded last.
        {"#33: c", {33, 0x7FFFFFFF}},
        {"#1133: C", {1133, 0x7FFFFFFF}},
        {"#1443: c", {1443, 0x7FFFFFFF}},
        {"#1520: g4", {1520, 4}},
        {"#1445: z0: R1", {1445, 10, R + 1 + REG}},
        {"#1262: R0: a1", {1262, R + REG, 9}},
        {"#1153: z1", {1153, 7}},
        {"#1153: R1", {1153, R + 1 + REG}},
        {"#334: a1", {334, 9}},
        {"#812: R0: e1: e2", {812, R + REG, E + 1, E + 2}},
        // The type's scope; registers mark the positions in word 1.
        {"#36: z2: R0: 100: R1: 5: 6: 2: 7: 8", {36, 12 | 0x20000000, R, 100, R + 1 + REG, 5, 6, 2, 7, 8}},
        // A status object's type compares without the position marks; its first extra is a status object.
        {"#36: 9998: R0: R1: 0: 0: 0: 2: a2: a2", {36, 9998 | 0x30000000, R, R + 1, 0, 0, 0, 2, 3 + 4 + 2, 0}},
        {"#36: 9995: 1: 2: 0: 0: 0: 1: z1", {36, 9995, 1, 2, 0, 0, 0, 1, 4}},
    });
}

// With a name list loaded a lone "c" is looked up as a name; "c0" is a tag with a number and keeps
// meaning the file loaded last.
TEST_F(Readers, TheCurrentFileFormInAGameWithNames)
{
    // Only the alias list existing matters; no statement here names Speed.
    AddAlias("Speed", 5, 2, 0);
    // c0 and C0 still compile to the last-file value, while a bare c is now looked up as a name
    // and must fail.
    ExpectStatements({{"#1133: c0", {1133, 0x7FFFFFFF}}, {"#33: C0", {33, 0x7FFFFFFF}}});
    ExpectFatal({{"#1133: c", "Can't find alias:\n\"c\""}});
}

// GameFuncData gets counts so that z2 in the #30 case resolves to 5 + 2 = 7.
TEST_F(Readers, FunctionControlAndMarkedOperands)
{
    GameFuncData.Game_Count = 5;
    GameFuncData.Zone_Count = 3;
    // A player variable swaps the instruction id itself, so #30, #39 and #822 with a player word
    // compile as 951, 953 and 952; a register operand of #1178 keeps 1178 and the operands
    // unchanged.
    ExpectStatements({
        // A player variable selects the player-variable forms.
        {"#30: c0", {951, C}},
        {"#39: A0", {953, 9}},
        {"#822: c1", {952, C + 1}},
        {"#30: z2", {30, 7}},
        {"#1259: R1", {1259, R + 1 + REG}},
        {"#1553: 4", {1553, 4}},
        // Register operands of the music modifiers are marked in word 0 (operand 1: bit 30).
        {"#1426: R3", {1426 | REG, R + 3}},
        {"#1427: 5", {1427, 5}},
        {"#1178: c0: 2: 10", {949, C, 2, 10}},
        {"#1178: R0: -3: 8", {1178, R, -3, 8}},
        {"#1178: e1: 1: 1", {950, E + 1, 1, 1}},
        // Triples of list index, source word and flag.
        {"#322: 2: l3: l4: 1: L5: 7: 0", {322, 6, 4, 0x40000001 + 4, 1, 5, 7, 0}},
    });
}

// The aliases' kinds, not their numbers, decide which mark a source word gets.
TEST_F(Readers, PlayerAnimationSourcesAreMarkedByTheirAliasKind)
{
    AddAlias("Walk", 3, 20, 0);  // a player animation
    AddAlias("Speed", 2, 4, 0);  // a player variable
    // Words 0 and 1 are the id and the count, and the triples follow, so the two source words are
    // at 3 and 6.
    const FuncEntry &e = Compile("#322: 2: 1: Walk: 0: 2: Speed: 1\n");
    // Masking off the low byte leaves only the mark, since the alias values 20 and 4 both fit in
    // that byte.
    EXPECT_EQ(e.Instructions[0][3] & ~0xFF, 0x40000000) << "a player animation gets its mark";
    EXPECT_EQ(e.Instructions[0][6] & ~0xFF, 0x20000000) << "a player word gets its mark";
}

// Each hash-form statement must compile to the same four words as the keyword statement next to
// it.
TEST_F(Readers, GetTableRecordsEqualTheirKeywordTwins)
{
    // AddOperandAliases provides the names rx, gz, ox, pv, px and oe used in both forms.
    AddOperandAliases();
    const std::pair<std::string, std::string> twins[] = {
        {"Func_Reg_GetTable_BYTE_ConstT_RegI: 7: gz: rx", "TableB rx = 7[gz]"},
        {"Func_Chr_GetTable_WORD_ObjT_ChrI: ox: pv: px", "TableW px = ox[pv]"},
        {"Func_Obj_GetTable_DWORD_RegT_ObjI: rx: oe: oe", "TableD oe = rx[oe]"},
        {"Func_Reg_GetTable_WORD_ChrT_RegI: px: rx: gz", "TableW gz = px[rx]"},
    };
    for (const auto &[hash, tilde] : twins) {
        SCOPED_TRACE(tilde);
        // The name is the text before the first colon; the hash statement is rebuilt as "#" + its
        // id + the remaining ": 7: gz: rx".
        const std::string name = hash.substr(0, hash.find(':'));
        const int32_t *keyword = Compile("~" + tilde + "\n").Instructions[0];
        const std::vector<int32_t> want(keyword, keyword + 4);
        ExpectRecords(Compile("#" + std::to_string(Id(name)) + hash.substr(name.size()) + "\n"), {want, {346}});
    }
    // Zone user tables are numbered after the game's.
    Num_Game_UserTables = 3;
    ExpectRecords(Compile("#1284: z2: c1: R0\n"), {{1284, 5, C + 1, R}, {346}});
}

// ---------------------------------------------------------------------------
// Messages.
// ---------------------------------------------------------------------------

std::string Variable(int p, const std::string &word)
{
    // Builds a reader's message for an operand that must be a game, player or object variable; p
    // counts operands from 1 as written in the source.
    return "Invalid parameter " + std::to_string(p) + " of " + word +
           "\n\nMust be one of type:\n\tGame Variable\n\tPlayer Variable\n\tObject Variable";
}

// Reported when a kind operand is neither 2 (player) nor 3 (object), as #387 with kinds 1 or 4
// shows.
std::string OwnerKind(int p, const std::string &word)
{
    return "Invalid type setting for parameter " + std::to_string(p) + " of " + word +
           "\n\nMust be one of :\n\tPlayer\n\tObject";
}

// Only parameter 1 is ever named here, because the wrap flag is always the first operand.
std::string Wrap(const std::string &word)
{
    return "Invalid type setting for parameter 1 of " + word + "\n\nMust be one of :\n\tNoWrap\n\tWrap";
}

std::string Constant(int p, const std::string &word)
{
    return "Invalid parameter " + std::to_string(p) + " of " + word + "\n\nMust be a constant value";
}

// Used when both operands are variables but of different classes, such as R0 and c0.
std::string Matching(int a, int b, const std::string &word)
{
    return "Parameters " + std::to_string(a) + " and " + std::to_string(b) + " of " + word +
           " must be of matching type\n\nBoth parameters must be one of type:\n\tGame Variable\n\tPlayer "
           "Variable\n\tObject Variable";
}

// For the optional destinations, where 0 means "not wanted" and any other constant fails.
std::string ZeroOrVariable(int p, const std::string &word)
{
    return "Invalid parameter " + std::to_string(p) + " of " + word +
           "\n\nMust be '0' or one of type:\n\tGame Variable\n\tPlayer Variable\n\tObject Variable";
}

// Covers the optional destinations 4 to 7, which must agree in class among those that are not 0.
std::string Matching4to7(const std::string &word)
{
    return "Parameters 4, 5, 6, and 7 of " + word +
           " must be of matching type\n\nAll parameters must be one of type:\n\tGame Variable\n\tPlayer "
           "Variable\n\tObject Variable";
}

// The game-function forms accept a name or game variable, so a player or object word fails.
std::string GameFunction(const std::string &word)
{
    return "Invalid type setting for parameter of " + word + "\n\nMust be one of :\n\tFunction Name\n\tGame Variable";
}

// Unlike GameFunction, a player variable is also allowed, since the player forms are selected by
// it.
std::string PlayerFunction(const std::string &word)
{
    return "Invalid type setting for parameter of " + word +
           "\n\nMust be one of :\n\tFunction Name\n\tGame Variable\n\tPlayer Variable";
}

TEST_F(Readers, EveryReaderMessage)
{
    // Shared tail of the messages for operands that accept only a game variable or a constant.
    const std::string fileCount = "\n\nMust be one of type:\n\tGame Variable\n\tConstant Value";
    // Each source breaks one rule, and the first failing check gives the message; "#399: 1: 2: R0:
    // c0" passes both variable checks and only then fails Matching(3, 4).
    ExpectFatal({
        {"#387: 1: 2: R0", OwnerKind(1, "GetAngle_Pos")},
        {"#387: 2: 4: R0", OwnerKind(2, "GetAngle_Pos")},
        {"#387: 2: 2: 5", Variable(3, "GetAngle_Pos")},
        {"#393: R0: 2: R0", OwnerKind(1, "GetDist_Pos")},
        {"#421: 2: 2: 1", Variable(3, "GetDist_Pos")},
        {"#391: 0: R0", OwnerKind(1, "GetAngle_Vel")},
        {"#397: 2: 5", Variable(2, "GetDist_Vel")},
        {"#399: 1: 2: 3: R0", Variable(3, "SplitVector")},
        {"#399: 1: 2: R0: 4", Variable(4, "SplitVector")},
        {"#399: 1: 2: R0: c0", Matching(3, 4, "SplitVector")},
        {"#853: 1: 2: 3", Variable(3, "GetVectorX")},
        {"#901: 1: 2: 3", Variable(3, "GetVectorY")},
        {"#326: 2: 2: 1: R0: R1", Wrap("GetHotspot")},
        {"#326: 0: 1: 1: R0: R1", OwnerKind(2, "GetHotspot")},
        {"#326: 0: 2: R0: R0: R1", Constant(3, "GetHotspot")},
        {"#326: 0: 2: 1: 5: R1", Variable(4, "GetHotspot")},
        {"#326: 0: 2: 1: R0: 5", Variable(5, "GetHotspot")},
        {"#326: 0: 2: 1: R0: c1", Matching(4, 5, "GetHotspot")},
        {"#966: 0: 2: 1: 5", Variable(4, "GetHotspotX")},
        {"#972: 3: 2: 1: R0", Wrap("GetHotspotY")},
        {"#960: 0: 1: 1: R0", OwnerKind(2, "GetMainBound")},
        {"#960: 0: 2: c1: R0", Constant(3, "GetMainBound")},
        {"#827: 5: R0: R0: 0: 0: 0: 0", Variable(1, "GetTileInfo")},
        {"#827: R0: 5: R0: 0: 0: 0: 0", Variable(2, "GetTileInfo")},
        {"#1202: R0: R0: 5: 0: 0: 0: 0", Variable(3, "GetTiledObjInfo")},
        {"#827: R0: c0: R0: 0: 0: 0: 0",
         "Parameters 1, 2, and 3 of GetTileInfo must be of matching type\n\nAll parameters must be one of "
         "type:\n\tGame Variable\n\tPlayer Variable\n\tObject Variable"},
        {"#827: R0: R0: R0: 5: 0: 0: 0", ZeroOrVariable(4, "GetTileInfo")},
        {"#1202: R0: R0: R0: 0: 0: 0: 1", ZeroOrVariable(7, "GetTiledObjInfo")},
        {"#827: R0: R0: R0: 0: c0: 0: R1", Matching4to7("GetTileInfo")},
        {"#830: R0: 1: c0: 0: 0: 0: 0", Constant(1, "GetTileInfo_Hotspot")},
        {"#1205: 1: R0: c0: 0: 0: 0: 0", Constant(2, "GetTiledObjInfo_Hotspot")},
        {"#830: 1: 2: R0: 0: 0: 0: 0",
         "Invalid parameter 3 of GetTileInfo_Hotspot\n\nMust be one of type:\n\tPlayer Variable\n\tObject Variable"},
        {"#1205: 1: 2: 3: 0: 0: 0: 0",
         "Invalid parameter 3 of GetTiledObjInfo_Hotspot\n\nMust be one of type:\n\tPlayer Variable\n\tObject Variable"},
        {"#830: 1: 2: c0: 5: 0: 0: 0", ZeroOrVariable(4, "GetTileInfo_Hotspot")},
        {"#1205: 1: 2: e0: e1: c0: 0: 0", Matching4to7("GetTiledObjInfo_Hotspot")},
        {"#1120: 5: 0: R0", "Invalid type setting for parameter 1 of ShovePlayer\n\nMust be one of :\n\tShove_Normal\n\t"
                            "Shove_InObj_Tiled\n\tShove_InObj_Solid\n\tShove_ObjBound"},
        {"#1120: 4: 4", "Invalid type setting for parameter 2 of Player.Shove\n\nFor Shove_ObjBound, this must be one "
                        "of :\n\tShove_ToTop\n\tShove_ToBottom\n\tShove_ToLeft\n\tShove_ToRight"},
        {"#1120: 0: 4: R0", "Invalid type setting for parameter 2 of Player.Shove\n\nMust be one of :\n\tDir_X\n\t"
                            "Dir_Y\n\tDir_Diagonal\n\tDir_Path"},
        {"#1120: 1: 3: R0", "Invalid parameter 2 of Player.Shove\n\n\"Path\" direction is only valid for Shove_Normal"},
        {"#1120: 0: 2: R0: c0", Matching(3, 4, "Player.Shove")},
        {"#1263: c0: 1: 1", "Invalid parameter 1 of Plane.Adjust\n\nMust be \"Plane_This\" or one of type:\n\tGame "
                            "Variable\n\tConstant Value"},
        {"#1263: 1: e0: 1", "Invalid parameter 2 of Plane.Adjust\n\nMust be \"Parallax_Single\" or one of "
                            "type:\n\tGame Variable\n\tConstant Value"},
        {"#1263: 1: 1: c0", "Invalid parameter 3 of Plane.Adjust" + fileCount},
        {"#1451: 3: R0: 1", "Invalid type setting for parameter 1 of File.Read\n\nMust be one of:\n\tBYTE\n\tWORD\n\t"
                            "DWORD"},
        {"#1460: -1: R0: 1", "Invalid type setting for parameter 1 of File.Write\n\nMust be one of:\n\tBYTE\n\tWORD\n\t"
                             "DWORD"},
        {"#1451: 0: 5: 1", Variable(2, "File.Read")},
        {"#1451: 0: R0: c0", "Invalid parameter 3 of File.Read" + fileCount},
        {"#1460: 0: R0: e0", "Invalid parameter 3 of File.Write" + fileCount},
        {"#1281: R0: R1: R2", "Invalid parameter 1 of SetRange\n\nMust be a Constant Value"},
        {"#1281: 1: 2: R0", Variable(2, "SetRange")},
        {"#1281: 1: R0: 3", Variable(3, "SetRange")},
        {"#1281: 1: R0: c0", Matching(2, 3, "SetRange")},
        {"#1170: c0: 1: R0", "Invalid parameter 1 of Rand\n\nMust be one of\n\tGame Variable\n\tConstant Value"},
        {"#1170: 1: e0: R0", "Invalid parameter 2 of Rand\n\nMust be one of\n\tGame Variable\n\tConstant Value"},
        {"#1170: R0: 1: R0", "Parameters 1, and 2 of Rand must be of matching type\n\nBoth parameters must be one of "
                             "type:\n\tGame Variable\n\tConstant Value"},
        {"#1170: 1: 2: 3", Variable(3, "Rand")},
        {"#978: 4: R0", "Invalid parameter 1 of GetPtr\n\nMust be one of:\n\tPtr_CurrPlayer\n\tPtr_CurrObject\n\t"
                        "Ptr_FetchedPlayer\n\tPtr_FetcjedObject"},
        {"#978: 0: 5", Variable(2, "GetPtr")},
        {"#1199: 2: R0", "Invalid parameter 1 of SetPtr\n\nMust be one of:\n\tPtr_CurrPlayer\n\tPtr_CurrObject\n\t"
                         "Ptr_CurrProjectile"},
        {"#1429: 3: R0", "Invalid parameter 1 of SetPtr\n\nMust be one of:\n\tPtr_CurrPlayer\n\tPtr_CurrObject\n\t"
                         "Ptr_CurrProjectile"},
        {"#1199: 0: 5", Variable(2, "SetPtr")},
        {"#1178: 5: 1: 1", "Invalid parameter of Ani.Delay_Relative\n\nMust be one of type:\n\tGame Variable\n\tPlayer "
                           "Variable\n\tObject Variable"},
        {"#40: 1: 2", "\"Overpower\" Sound Effect play type no longer supported\nPlease load the sound as Music and "
                      "use \"_PlayJingle\" instead"},
        {"#1259: c0", GameFunction("CallFunc_Game")},
        {"#1260: e0", GameFunction("RunFunc_Game")},
        {"#1261: c0", GameFunction("StopFunc_Game")},
        {"#1434: c0", "Unhandled Function Control Command (Player Variable Variant)"},
        {"#30: e0", PlayerFunction("CallFunc")},
        {"#39: e0", PlayerFunction("StopFunc")},
        {"#822: e0", PlayerFunction("RunFunc")},
        {"#1397: e0", "Unhandled Function Control Command (Object Variable Variant)"},
        {"#1153: c0", "Unhandled Function Control Command (Player Variable Variant)"},
        {"#1168: e0", "Unhandled Function Control Command (Object Variable Variant)"},
    });
}

// Range checks on counts run before the operands they size are read, so an out-of-range count is
// reported instead of a later error.
TEST_F(Readers, CountsThatSizeARecordAreCheckedFirst)
{
    // Palette counts allow 0 to 512, while the object and animation counts allow 0 to 65535.
    ExpectFatal({
        {"#21: 0: 1: 513", "Invalid parameter 3 of Set_Palette_Range\n\nThe count must be 0 to 512, not 513"},
        {"#21: 0: 1: -1", "Invalid parameter 3 of Set_Palette_Range\n\nThe count must be 0 to 512, not -1"},
        {"#36: 1: 0: 0: 0: 0: 0: 65536", "Invalid parameter 7 of SpawnObject\n\nThe count must be 0 to 65535, not 65536"},
        {"#322: -1", "Invalid parameter 1 of Change_Player_Animations\n\nThe count must be 0 to 65535, not -1"},
    });
    // A count larger than the source runs into the end of the file.
    ExpectFatal({{"#21: 0: 1: 512: 1: 2", "File ended unexpectedly"}});
}

// ---------------------------------------------------------------------------
// Compiled and run.
// ---------------------------------------------------------------------------

struct Running : testing::Test, Compiler {
    // Supplies the single slot whose function Run compiles and executes.
    OneRunningSlot world;

    // Compiles the source as the running slot's function and runs one pass of the game scheduler.
    void Run(const std::string &source)
    {
        // Compile fills entries, which CompiledRun then runs for one scheduler pass, so the source
        // is run as compiled in this same call.
        Compile(source);
        CompiledRun(entries).Pass();
    }
};

TEST_F(Running, RandSetRangeAndSetPtrCompiledFromSource)
{
    // R1 and R2 both hold 4, so the register range has a single value and its result is known
    // without seeding the generator.
    Registers[R + 1] = 4;
    Registers[R + 2] = 4;
    // R9 and R8 hold handles to object 2 and player 1, which the two SetPtr forms then make
    // current.
    Registers[R + 9] = ScriptWorld::Handle(ScriptWorld::Obj(2));
    Registers[R + 8] = ScriptWorld::Handle(&Players[1]);
    Run("#1170: 6: 6: R0\n"      // a range of one constant
        "#1170: R1: R2: R3\n"    // a range of one register value
        "#1281: 9: R4: R6\n"
        "#1199: 1: R9\n"
        "#1429: 0: R8\n");
    // 6 comes from the constant range 6 to 6 and R3 from the register range 4 to 4.
    EXPECT_EQ(Registers[R], 6);
    EXPECT_EQ(Registers[R + 3], 4);
    // SetRange #1281 with 9, R4 and R6 writes 9 from R4 through R6; the two end registers are
    // checked.
    EXPECT_EQ(Registers[R + 4], 9);
    EXPECT_EQ(Registers[R + 6], 9);
    EXPECT_EQ(CurrObj, ScriptWorld::Obj(2));
    EXPECT_EQ(CurrPlayer_Ptr, &Players[1]);
}

TEST_F(Running, AnimationDelaysCompiledFromSource)
{
    Registers[R] = 3;
    Registers[R + 1] = -9;
    // The two statements are compiled into function slots 0 and 1 of the same entries.
    Compile("#81: R0\n", 0);
    Compile("#1178: R1: 2: 7\n", 1);
    AniFuncStruct ani{};
    // The struct is built by hand so that its function list is the freshly compiled entries and
    // its handlers are the animation handler table.
    ani.HandlerTable = AniFuncs.data();
    ani.FunctionList = entries;
    ani.FunctionCount = 2;
    Curr_Animation = &ani;
    // Both functions are called after the struct is initialised, and Process_Animation then
    // produces the delay slots checked below.
    Ani_InitFuncStruct();
    Ani_CallFunction(0);
    Ani_CallFunction(1);
    Process_Animation();
    ASSERT_EQ(ani.SlotCount, 2);
    EXPECT_EQ(ani.DelayThresholds[0], 3) << "the register's delay";
    // R1 holds -9: its magnitude 9 plus 2 gives 11.
    EXPECT_EQ(ani.DelaySteps[1], 11) << "the register's size + 2";
    EXPECT_EQ(ani.DelayThresholds[1], 7);
    // Curr_Animation is pointed at the local struct again so that Ani_DestroyFuncStruct releases
    // this struct before it goes out of scope, whatever the calls above left there.
    Curr_Animation = &ani;
    Ani_DestroyFuncStruct();
}

} // namespace
