// The instruction tables against the ids, names, readers and sizes that the rest of the engine and
// game data rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/compiler/compiler.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

namespace {

// NamedId pairs an instruction id with the exact name that InstructionNames must hold at that
// index. The tests compare with EXPECT_STREQ, so both the spelling and the position must match.
struct NamedId {
    int id;
    const char *name;
};

// Ids named elsewhere: by the instruction families, the keyword tables and the readers.
const NamedId kNamedIds[] = {
    {28, "Func_Loop"}, {30, "Func_Call_Function"}, {39, "Func_Stop_Function"}, {44, "Func_Reg_Equ_Reg"},
    {45, "Func_Reg_Equ_Const"}, {46, "Func_Reg_Equ_RAM"}, {50, "Func_Reg_Div_Reg"}, {56, "Func_Reg_Div_Const"},
    {60, "Func_Const_Div_Reg"}, {78, "Func_Play_Temp_Music"}, {85, "Func_Chr_Equ_Const"}, {86, "Func_Chr_Equ_Reg"},
    {87, "Func_Reg_Equ_Chr"}, {140, "Func_Reg_Equ_Obj"}, {141, "Func_Chr_Equ_Obj"}, {142, "Func_Obj_Equ_Chr"},
    {143, "Func_Obj_Equ_Reg"}, {144, "Func_Obj_Equ_Const"}, {148, "Func_Chr_Div_Reg"}, {151, "Func_Reg_Div_Chr"},
    {157, "Func_Chr_Div_Const"}, {160, "Func_Const_Div_Chr"}, {326, "Func_Obj_Equ_Chr_Hotspot"},
    {327, "Func_Chr_Equ_Chr"}, {328, "Func_Obj_Equ_Obj"}, {329, "Func_Obj_Equ_Obj_Hotspot"},
    {330, "Func_Chr_Equ_Obj_Hotspot"}, {331, "Func_Chr_Equ_Chr_Hotspot"}, {332, "Func_Reg_Equ_Obj_Hotspot"},
    {333, "Func_Reg_Equ_Chr_Hotspot"}, {346, "Func_Stop_Current_Function"}, {388, "Func_Reg_GetAngle_Chr_Obj_Pos"},
    {415, "Func_Chr_GetAngle_Chr_Chr_Pos"}, {448, "Func_Obj_GetAngle_Obj_Vel"}, {453, "Func_Obj_GetDist_Chr_Vel"},
    {473, "Func_Reg_Equ_Reg_AND_Reg"}, {481, "Func_Reg_Equ_Obj_AND_Obj"}, {482, "Func_Chr_Equ_Reg_AND_Reg"},
    {554, "Func_Reg_Equ_Reg_LShift_Reg"}, {555, "Func_Reg_Equ_Reg_LShift_Const"},
    {566, "Func_Chr_Equ_Reg_LShift_Reg"}, {661, "Func_Obj_Equ_Obj_Mod_Obj"}, {662, "Func_Increase_Reg"},
    {663, "Func_Increase_Chr"}, {664, "Func_Increase_Obj"}, {665, "Func_Decrease_Reg"}, {666, "Func_Decrease_Chr"},
    {667, "Func_Decrease_Obj"}, {668, "Func_Reg_GetArray_RegA_RegI"}, {677, "Func_Chr_GetArray_RegA_RegI"},
    {686, "Func_Obj_GetArray_RegA_RegI"}, {695, "Func_PutArray_RegA_RegI_RegD"},
    {707, "Func_PutArray_ChrA_RegI_RegD"}, {719, "Func_PutArray_ObjA_RegI_RegD"},
    {730, "Func_PutArray_ObjA_ObjI_ConstD"}, {733, "Func_While_Reg_Equ_Reg"}, {786, "Func_While_Obj_LessE_Const"},
    {788, "Func_Neg_Reg"}, {789, "Func_Neg_Chr"}, {790, "Func_Neg_Obj"}, {791, "Func_Reg_Equ_Neg_Reg"},
    {795, "Func_Chr_Equ_Neg_Chr"}, {800, "Func_Abs_Reg"}, {801, "Func_Abs_Chr"}, {802, "Func_Abs_Obj"},
    {822, "Func_Run_Function"}, {853, "Func_Reg_GetVectorX_ChrS_ChrA"}, {934, "Func_Obj_GetVectorY_ChrS_ObjA"},
    {951, "Func_Call_Function_CharVar"}, {952, "Func_Run_Function_CharVar"}, {953, "Func_Stop_Function_CharVar"},
    {1000, "Func_Reg_PlusEqu_Reg"}, {1013, "Func_Reg_DivEqu_Chr"}, {1039, "Func_Reg_RSHEqu_Const"},
    {1055, "Func_Chr_ANDEqu_Chr"}, {1119, "Func_Obj_RSHEqu_Const"}, {1170, "Func_Reg_Equ_Rand_Const_Range"},
    {1171, "Func_Chr_Equ_Rand_Const_Range"}, {1172, "Func_Obj_Equ_Rand_Const_Range"},
    {1173, "Func_Reg_Equ_Rand_Reg_Range"}, {1174, "Func_Chr_Equ_Rand_Reg_Range"},
    {1175, "Func_Obj_Equ_Rand_Reg_Range"}, {1176, "Func_SeedRand_Reg"}, {1177, "Func_Reg_GetTime"},
    {1178, "Ani_Set_Delay_Relative_Reg"}, {1281, "Func_Reg_SetRange"}, {1282, "Func_Chr_SetRange"},
    {1283, "Func_Obj_SetRange"}, {1408, "Func_ObjectDraw"}, {1473, "Func_Swap_Reg_Reg"},
    {1474, "Func_Swap_Reg_Chr"}, {1475, "Func_Swap_Reg_Obj"}, {1476, "Func_Swap_Obj_Chr"},
    {1477, "Func_Swap_Obj_Obj"}, {1478, "Func_Swap_Chr_Chr"}, {1479, "Func_SwapOther_Obj_Obj"},
    {1480, "Func_SwapOther_Chr_Chr"}, {1481, "Func_Swap_Text"}, {1484, "Func_Reg_Equ_Const_LShift_Reg"},
    {1485, "Func_Reg_Equ_Const_LShift_Const"}, {1553, "Func_Switch_Current_Function"},
};

// Each pinned pair is checked on its own. A rename, or a family shifted by one id, fails with the
// offending id in the message.
TEST(InstructionNumbering, NamedIdsMatch)
{
    for (const NamedId &c : kNamedIds)
        EXPECT_STREQ(InstructionNames[c.id], c.name) << "id " << c.id;
}

// The grids expand in their stated order: the innermost part changes first.
TEST(InstructionNumbering, NamingGridsRunInnermostFirst)
{
    // The step between neighbouring ids shows which part of a name changes first. 1000 to 1001
    // changes only the operator, so one grid holds ten operators before the operand moves to Chr
    // at 1010. Among the table readers, 1284 to 1285 changes only the width, and 1287 moves the
    // index class, so there are three widths. 1293 is 9 ids on, three widths by three index
    // classes. 1320 is 36 ids on, nine by four table classes. So the block 1284..1391 holds 108
    // ids, three destinations of 36.
    const NamedId cases[] = {
        {474, "Func_Reg_Equ_Reg_AND_Const"}, {500, "Func_Reg_Equ_Reg_OR_Reg"}, {554, "Func_Reg_Equ_Reg_LShift_Reg"},
        {734, "Func_While_Reg_NEqu_Reg"}, {739, "Func_While_Reg_Equ_Chr"}, {901, "Func_Reg_GetVectorY_ChrS_ChrA"},
        {1001, "Func_Reg_MinusEqu_Reg"}, {1010, "Func_Reg_PlusEqu_Chr"}, {1040, "Func_Chr_PlusEqu_Reg"},
        {1284, "Func_Reg_GetTable_BYTE_ConstT_RegI"}, {1285, "Func_Reg_GetTable_WORD_ConstT_RegI"},
        {1287, "Func_Reg_GetTable_BYTE_ConstT_ChrI"}, {1293, "Func_Reg_GetTable_BYTE_RegT_RegI"},
        {1320, "Func_Chr_GetTable_BYTE_ConstT_RegI"}, {1391, "Func_Obj_GetTable_DWORD_ObjT_ObjI"},
        {1488, "Func_Chr_Equ_Const_LShift_Reg"}, {1519, "Func_Obj_Equ_Const_Mod_Obj"},
    };
    for (const NamedId &c : cases)
        EXPECT_STREQ(InstructionNames[c.id], c.name) << "id " << c.id;
}

// Every name the keyword tables give as an example is an instruction, and no name but the empty
// handler's stands for two ids.
TEST(InstructionNumbering, NamesAreUniqueAndCoverKeywordExamples)
{
    // Maps each name to the first id that carried it. A false result from emplace marks a
    // duplicate, and the failure message then shows both ids.
    std::map<std::string, int> ids;
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        // ASSERT rather than EXPECT, because the next line builds a std::string from the pointer,
        // which must not be null.
        ASSERT_NE(InstructionNames[id], nullptr);
        std::string name = InstructionNames[id];
        // The empty handler's name is skipped, since many ids share it.
        if (name == "Func_DoNothing")
            continue;
        EXPECT_TRUE(ids.emplace(name, (int)id).second) << name << " at " << id << " and " << ids[name];
    }
    // With NUM_INSTRUCTIONS at 1567, 1549 distinct names leave 18 ids named Func_DoNothing when no
    // duplicate is reported.
    EXPECT_EQ(ids.size(), 1549u);
    // Each of these names must occur exactly once among the ids.
    for (const char *name : {"Func_While_Chr_NEqu_Obj", "Func_PutArray_RegA_ChrI_ConstD",
                             "Func_Chr_GetTable_WORD_ConstT_ObjI", "Func_Reg_Minus_Const", "Func_If_Reg_Less_Const",
                             "Func_Chr_Plus_Reg", "Func_If_Not_Chr_Flag", "Func_Flip_Obj_Flag_ByReg",
                             "Func_ShovePlayer_Within_TiledObject_X", "Func_ShovePlayer_ObjectBounds"})
        EXPECT_EQ(ids.count(name), 1u) << name;
}

// Scans ids in ascending order and collects those whose FuncLoaderNames entry equals reader. The
// result can therefore be compared directly with Range or with ascending lists.
std::vector<int> IdsOfReader(const std::string &reader)
{
    std::vector<int> ids;
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
        if (reader == FuncLoaderNames[id])
            ids.push_back((int)id);
    return ids;
}

// The range is inclusive at both ends, so Range(1284, 1391) yields 108 ids. A first above last
// yields an empty vector.
std::vector<int> Range(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; id++)
        ids.push_back(id);
    return ids;
}

TEST(InstructionNumbering, ReaderCounts)
{
    // The generic reader serves 882 ids and the If reader 75. These are counts only, so ids may
    // move between them without failing here as long as the totals hold.
    EXPECT_EQ(IdsOfReader("FuncRead_Default").size(), 882u);
    EXPECT_EQ(IdsOfReader("FuncRead_If").size(), 75u);
    // The table reader must serve exactly the contiguous block 1284..1391 and no other id.
    EXPECT_EQ(IdsOfReader("FuncRead_GetTable"), Range(1284, 1391));
    // The swap records are built by the generic reader; the swap readers serve no id.
    EXPECT_EQ(IdsOfReader("FuncRead_Swap").size(), 0u);
    // Ids 1473..1480 carry swap handler names but still read with the generic reader. Id 1481
    // falls outside that range and belongs to FuncRead_Copy_Text in the next test.
    EXPECT_EQ(IdsOfReader("FuncRead_SwapOther").size(), 0u);
    for (int id : Range(1473, 1480))
        EXPECT_STREQ(FuncLoaderNames[id], "FuncRead_Default");
}

// Every list must be in ascending order, because IdsOfReader returns ids that way. An id added to
// or dropped from a reader fails the comparison, as does a list written out of order.
TEST(InstructionNumbering, SpecialReadersServeTheirIds)
{
    const std::map<std::string, std::vector<int>> cases = {
        {"StatRead_Set_Window_Size", {92}},
        {"StatRead_Set_Window_DestSize", {93}},
        {"StatRead_SetPos", {2, 3, 6, 7}},
        {"StatRead_Delay", {5}},
        {"FuncRead_Set_Palette_Range", {21}},
        {"FuncRead_Set_PaletteAlpha_Range", {1438}},
        {"FuncRead_Dim_Palette_Range", {1439}},
        {"FuncRead_SpawnObject", {36}},
        {"FuncRead_Copy_Text", {1481, 1555}},
        {"FuncRead_String_Char", {1471, 1472}},
        {"FuncRead_String", {33, 34, 35, 1133, 1443, 1444, 1470, 1520}},
        {"FuncRead_StringWithParam", {1441, 1445, 1469}},
        {"FuncRead_Play_Music", {37, 1482}},
        {"FuncRead_Play_Temp_Music", {78}},
        {"FuncRead_Play_Sound", {40}},
        {"FuncRead_Stop_Sound", {383}},
        {"FuncRead_PauseGame_StatObj", {1398}},
        {"FuncRead_Set_Plane_Effect_Function", {1262}},
        {"FuncRead_FunctionControl", {30, 39, 822, 1259, 1260, 1261, 1397, 1434, 1550, 1551, 1553}},
        {"FuncRead_FunctionControl_Obj", {1153, 1156, 1159, 1162, 1165, 1168}},
        {"FuncRead_Obj_Animation_Control", {334, 335, 336, 812, 813}},
        {"FuncRead_SetXMMod", {1426, 1427}},
        {"FuncRead_Change_Player_Animations", {322}},
        {"FuncRead_If_Flag", {356, 357, 358, 359, 360, 361}},
        {"FuncRead_Set_Flag", {362, 364, 366, 368, 369, 370}},
        {"FuncRead_UnSet_Flag", {363, 365, 367}},
        {"FuncRead_AniSetDelayRelative", {949, 950, 1178}},
        {"FuncRead_AniSetDelay", {81, 1392, 1393, 1394}},
        {"FuncRead_Loop", {28}},
        {"FuncRead_GoTo", {847, 1527}},
        {"FuncRead_Case", {353}},
        {"FuncRead_EndSwitch", {355}},
        {"FuncRead_DefaultCase", {471}},
        {"FuncRead_Do", {731}},
        {"FuncRead_While", Range(733, 786)},
        {"FuncRead_GetVectorX", Range(853, 900)},
        {"FuncRead_GetVectorY", Range(901, 948)},
    };
    // Structured bindings unpack each reader name and its expected id list.
    for (const auto &[reader, ids] : cases)
        EXPECT_EQ(IdsOfReader(reader), ids) << reader;
}

TEST(InstructionNumbering, ParamSizes)
{
    // Pairs an id with its expected FuncParamSizes byte. Some bytes have the top bit set, such as
    // 0x85 for id 4.
    struct SizeCase {
        int id;
        uint8_t size;
    };
    const SizeCase cases[] = {
        {0, 1},     {4, 0x85},   {22, 0},    {25, 0},      {43, 0},    {44, 3},    {46, 0},    {47, 4},
        {65, 0},    {79, 1},     {89, 0x86}, {145, 4},     {321, 4},   {334, 2},   {336, 2},   {337, 0x82},
        {346, 1},   {473, 4},    {662, 2},   {812, 4},     {813, 4},   {825, 0x89}, {1000, 3}, {1119, 3},
        {1408, 0x86}, {1424, 0x82}, {1426, 2}, {1427, 2}, {1473, 3},  {1483, 6},  {1540, 0x85}, {1566, 0x86},
    };
    // The full byte is compared, top bit included.
    for (const SizeCase &c : cases)
        EXPECT_EQ(FuncParamSizes[c.id], c.size) << "id " << c.id;
    // Every generic record has room for at least its id, except the seven ids listed with size 0.
    std::vector<int> zero;
    // Only generic-reader ids are checked. Masking with 0x7F drops the top bit, so 0x85 counts as
    // 5, and a bare 0x80 would count as zero.
    for (int id : IdsOfReader("FuncRead_Default"))
        if ((FuncParamSizes[id] & 0x7F) == 0)
            zero.push_back(id);
    // The list is in ascending order because IdsOfReader returns ids that way.
    EXPECT_EQ(zero, (std::vector<int>{22, 23, 24, 25, 43, 46, 65}));
}

// Every table is sized by the id count, so the count alone fixes them all.
static_assert(NUM_INSTRUCTIONS == 1567);

// Every id below NUM_INSTRUCTIONS must have a non-null entry in all three handler tables and in
// both reader tables.
TEST(DispatchTables, EveryTableHasAnEntryForEveryId)
{
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        EXPECT_NE(GameFuncs[id], nullptr);
        EXPECT_NE(AniFuncs[id], nullptr);
        EXPECT_NE(MultiScriptFuncs[id], nullptr);
        EXPECT_NE(FuncLoaders[id], nullptr);
        EXPECT_NE(FuncLoaderNames[id], nullptr);
    }
}

// The handler each table holds where the tables differ; every other id has one handler everywhere.
TEST(DispatchTables, ContextsDifferExactlyWhereListed)
{
    // Holds the expected AniFuncNames and MultiScriptFuncNames entries for one id. The game
    // table's name for comparison is InstructionNames.
    struct Difference {
        const char *ani;
        const char *stat;
    };
    // Hand-listed differences. The loops below add the range-based ones.
    std::map<int, Difference> expected = {
        {28, {"Ani_Loop", "Stat_Loop"}},
        {30, {"Ani_Call_Function", "Func_Call_Function"}},
        {39, {"Ani_Stop_Function", "Func_Stop_Function"}},
        {79, {"Ani_FuncBreak", "Func_FuncBreak"}},
        {88, {"Ani_Destroy_Current_Object", "Func_Destroy_Current_Object"}},
        {346, {"Ani_Stop_Current_Function", "Func_Stop_Current_Function"}},
        {78, {"Func_Play_Temp_Music", "Stat_Play_Temp_Music"}},
        {1392, {"Ani_Set_Delay_Chr", "Func_DoNothing"}},
        {1393, {"Ani_Set_Delay_Obj", "Func_DoNothing"}},
        {1394, {"Ani_Set_Delay_Reg", "Func_DoNothing"}},
        {1424, {"Stat_Set_Current_Selection", "Stat_Set_Current_Selection"}},
        {1425, {"Stat_Set_Current_Window", "Stat_Set_Current_Window"}},
    };
    // Inclusive ranges covering 31 ids. In each, the status table holds the empty handler while
    // the animation table keeps the game handler's name.
    const std::pair<int, int> notInStatus[] = {{80, 84},   {347, 349}, {379, 382}, {385, 386}, {472, 472},
                                               {816, 821}, {846, 846}, {949, 956}, {1178, 1178}};
    for (auto [first, last] : notInStatus)
        for (int id : Range(first, last))
        expected[id] = {InstructionNames[id], "Func_DoNothing"};
    // 1263..1280 is 18 ids. With 1408 added, that makes 19 ids that are empty in both contexts.
    std::vector<int> gameOnly = Range(1263, 1280);
    gameOnly.push_back(1408);
    for (int id : gameOnly)
        expected[id] = {"Func_DoNothing", "Func_DoNothing"};
    // 12 listed, plus 31, plus 19 gives 62. A range overlapping another entry would overwrite it
    // and lower the size, so this assert catches overlaps before the main loop.
    ASSERT_EQ(expected.size(), 62u);

    int differing = 0;
    // Ids missing from expected must carry the game name in both contexts.
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        auto it = expected.find((int)id);
        if (it == expected.end()) {
            EXPECT_STREQ(AniFuncNames[id], InstructionNames[id]) << "id " << id;
            EXPECT_STREQ(MultiScriptFuncNames[id], InstructionNames[id]) << "id " << id;
            continue;
        }
        EXPECT_STREQ(AniFuncNames[id], it->second.ani) << "id " << id;
        EXPECT_STREQ(MultiScriptFuncNames[id], it->second.stat) << "id " << id;
        if (std::string(AniFuncNames[id]) != InstructionNames[id] ||
            std::string(MultiScriptFuncNames[id]) != InstructionNames[id])
            differing++;
    }
    // Reaching 62 shows that no expected entry merely repeats the game name.
    EXPECT_EQ(differing, 62);
    // The game table itself does nothing at the animation delays and the status selection.
    for (int id : {1392, 1393, 1394, 1424, 1425})
        EXPECT_EQ(GameFuncs[id], Func_DoNothing) << "id " << id;
}

TEST(DispatchTables, DoNothingIdsDoNothingEverywhere)
{
    // No behaviour, then the structure markers.
    for (int id : {22, 23, 24, 25, 43, 65, 153, 848, 849, 353, 355, 471, 731}) {
        EXPECT_EQ(GameFuncs[id], Func_DoNothing) << "id " << id;
        EXPECT_EQ(AniFuncs[id], Func_DoNothing) << "id " << id;
        EXPECT_EQ(MultiScriptFuncs[id], Func_DoNothing) << "id " << id;
    }
    // A status object's script does nothing at the animation-frame ids.
    for (int id : Range(80, 84))
        EXPECT_EQ(MultiScriptFuncs[id], Func_DoNothing) << "id " << id;
    // Wherever a table names the empty handler, it holds it.
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        // The pointer test and the name test must agree both ways. A table holding Func_DoNothing
        // must name it, and a table naming it must hold that pointer.
        EXPECT_EQ(GameFuncs[id] == Func_DoNothing, std::string(InstructionNames[id]) == "Func_DoNothing") << id;
        EXPECT_EQ(AniFuncs[id] == Func_DoNothing, std::string(AniFuncNames[id]) == "Func_DoNothing") << id;
        EXPECT_EQ(MultiScriptFuncs[id] == Func_DoNothing, std::string(MultiScriptFuncNames[id]) == "Func_DoNothing")
            << id;
    }
}

// A missing handler is the stand-in of its own table, so that its report names the handler that
// table would run.
TEST(DispatchTables, MissingHandlersUseTheirTablesStandIn)
{
    const InstructionHandler standIns[] = {Func_NotAvailable, Ani_NotAvailable, Stat_NotAvailable};
    const InstructionTable *tables[] = {&GameFuncs, &AniFuncs, &MultiScriptFuncs};
    for (int t = 0; t < 3; t++) {
        for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
            for (int s = 0; s < 3; s++) {
                if (s != t) {
                    EXPECT_NE((*tables[t])[id], standIns[s]) << "table " << t << " id " << id;
                }
            }
        }
    }
    for (InstructionHandler h : standIns)
        EXPECT_TRUE(Handler_Is_Pending(h));
    EXPECT_FALSE(Handler_Is_Pending(Func_DoNothing));
    EXPECT_TRUE(Reader_Is_Pending(FuncRead_NotAvailable));
}

TEST(LoopEntry, SwitchingChangesOnlyTheLoopEntry)
{
    // A full copy of the table, so that every id can be compared after the switch.
    const InstructionTable before = GameFuncs;
    EXPECT_EQ(GameFuncs[28], Func_Loop);
    EXPECT_EQ(AniFuncs[28], Ani_Loop);

    // Switch_Loop_Handler writes only GameFuncs[28] and returns the handler it replaced. Passing
    // that value back restores the previous state.
    InstructionHandler saved = Switch_Loop_Handler(Object_Loop);
    EXPECT_EQ(saved, Func_Loop);
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
        EXPECT_EQ(GameFuncs[id], id == 28 ? Object_Loop : before[id]) << "id " << id;

    // Nested contexts put back what they found.
    InstructionHandler savedInner = Switch_Loop_Handler(Player_Loop);
    // Nested switches return the outer switch's handler, so restoring in reverse order unwinds
    // them.
    EXPECT_EQ(savedInner, Object_Loop);
    EXPECT_EQ(GameFuncs[28], Player_Loop);
    EXPECT_EQ(Switch_Loop_Handler(savedInner), Player_Loop);
    EXPECT_EQ(GameFuncs[28], Object_Loop);

    // Any handler is accepted, even the animation table's loop.
    Switch_Loop_Handler(Ani_Loop);
    EXPECT_EQ(GameFuncs[28], Ani_Loop);
    Switch_Loop_Handler(saved);
    // The table equals the snapshot again, which leaves the shared GameFuncs as other tests expect
    // it.
    EXPECT_TRUE(GameFuncs == before);
    // The other tables never change.
    EXPECT_EQ(AniFuncs[28], Ani_Loop);
    // For the status table only the name is checked.
    EXPECT_EQ(MultiScriptFuncNames[28], std::string("Stat_Loop"));
}

} // namespace
