/*
 * Checks that Init_GObject_Funcs fills each object behaviour table. The test pins each table's
 * size, expects slot 0 to be Obj_DoNothing, and expects every later slot to be set and distinct
 * from the others.
 */
#include "objects/objects.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Table {
    const char *name;
    ObjectBehaviour *entries;
    uint32_t count;
    // Pins the table's NUM_ constant, so resizing a table fails the test until this count is
    // updated.
    uint32_t expected_count;
};

std::vector<Table> Tables()
{
    return {
        {"MoverFuncs", MoverFuncs, NUM_MOVER_FUNCS, 6},
        {"DrawerFuncs", DrawerFuncs, NUM_DRAWER_FUNCS, 8},
        {"CollisionFuncs", CollisionFuncs, NUM_COLLISION_FUNCS, 5},
        {"PCollisionFuncs", PCollisionFuncs, NUM_PCOLLISION_FUNCS, 2},
        {"DebugPlaceFuncs", DebugPlaceFuncs, NUM_DEBUG_PLACE_FUNCS, 2},
        {"DebugDrawFuncs", DebugDrawFuncs, NUM_DEBUG_DRAW_FUNCS, 5},
        {"ItemFuncs", ItemFuncs, NUM_ITEM_FUNCS, 2},
    };
}

TEST(BehaviourTables, InitFillsEveryTableWithDoNothingFirstAndDistinctEntriesAfter)
{
    for (const Table &t : Tables()) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.count, t.expected_count);
        // Nulling the entries first means a slot that Init_GObject_Funcs skips shows up as
        // nullptr, not as a value left from an earlier call.
        for (uint32_t e = 0; e < t.count; e++)
            t.entries[e] = nullptr;
        Init_GObject_Funcs();
        EXPECT_EQ(t.entries[0], Obj_DoNothing);
        // The item table is all do-nothing; every other entry is a behaviour of its own.
        for (uint32_t e = 1; e < t.count; e++) {
            ASSERT_NE(t.entries[e], nullptr);
            // Requires Obj_DoNothing in later slots exactly when the table is ItemFuncs: any other
            // table holding it, or ItemFuncs lacking it, fails.
            EXPECT_EQ(t.entries[e] == Obj_DoNothing, t.entries == ItemFuncs) << e;
            for (uint32_t f = 1; f < e; f++)
                EXPECT_NE(t.entries[e], t.entries[f]) << e << " " << f;
        }
    }
}

} // namespace
