/*
 * Checks that each scope clear of a function list (game, zone, act) releases the names and
 * instruction records from its scope onward, zeroes the counts of those scopes and keeps the
 * entries array. It also checks that XMFunc becomes -1 only when it points into a released entry.
 */
#include "base/base.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A list of 4 game, 2 zone and 1 act entries, each named and owning one instruction record.
void FillList(FuncMeta &list)
{
    list.Game_Count = 4;
    list.Zone_Count = 2;
    list.Act_Count = 1;
    list.Total_Count = 7;
    // One spare entry beyond the seven used shows that clearing keeps the allocated size.
    list.Entries_Size = 8;
    list.Entries = (FuncEntry *)CheckedZalloc(8, sizeof(FuncEntry), "test");
    for (int s = 0; s < 7; s++) {
        FuncEntry &e = list.Entries[s];
        e.Name = CopyText(("f" + std::to_string(s)).c_str());
        e.Count = 1;
        e.Instructions = (int32_t **)CheckedZalloc(1, sizeof(int32_t *), "test");
        e.Instructions[0] = (int32_t *)CheckedZalloc(1, sizeof(int32_t), "test");
    }
}

struct ClearCase {
    void (*clear)(FuncMeta *);
    int16_t before;
    int16_t after;
    uint16_t total;
};

TEST(ScriptListClearing, ReleasesTheScopeAndDropsTheTrackerFunctionPastIt)
{
    // For example, Clear_Zone_Funcs with XMFunc 4 cuts the total to the 4 game entries; 4 is at or
    // past that total, so XMFunc becomes -1, while 3 is kept.
    const ClearCase cases[] = {
        {Clear_Zone_Funcs, 4, -1, 4}, {Clear_Zone_Funcs, 3, 3, 4},  {Clear_Zone_Funcs, -1, -1, 4},
        {Clear_Act_Funcs, 6, -1, 6},  {Clear_Act_Funcs, 5, 5, 6},   {Clear_Game_Funcs, 0, -1, 0},
    };
    for (const ClearCase &c : cases) {
        SCOPED_TRACE(c.before);
        FuncMeta list{};
        FillList(list);
        XMFunc = c.before;
        c.clear(&list);
        EXPECT_EQ(XMFunc.load(), c.after);
        EXPECT_EQ(list.Total_Count, c.total);
        EXPECT_EQ(list.Game_Count, c.total ? 4 : 0);
        EXPECT_EQ(list.Zone_Count, c.total == 6 ? 2 : 0);
        EXPECT_EQ(list.Act_Count, 0);
        EXPECT_EQ(list.Entries_Size, 8u) << "the entries stay";
        for (int s = 0; s < 7; s++) {
            // Entries at or past the new total are released, and those below keep their name and
            // records.
            EXPECT_EQ(list.Entries[s].Name == nullptr, s >= c.total) << s;
            EXPECT_EQ(list.Entries[s].Instructions == nullptr, s >= c.total) << s;
        }
        // Clearing the game scope releases whatever the case left, before the entries array itself
        // is freed.
        Clear_Game_Funcs(&list);
        free(list.Entries);
    }
}

} // namespace
