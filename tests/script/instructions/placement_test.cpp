#include "script/instructions/instructions.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <utility>

namespace {

using Ids = std::set<uint32_t>;

Ids Range(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges)
{
    Ids ids;
    for (const auto &[first, last] : ranges)
        for (uint32_t id = first; id <= last; id++)
            ids.insert(id);
    return ids;
}

// The ids each table fills with the empty handler: markers, unused ids, and instructions a kind
// of script does not serve. Every id listed does nothing, and every other id of the tables is
// something else unless the game table itself does nothing there.
TEST(EmptyHandlerPlacement, EachTableHoldsTheEmptyHandlerAtItsIds)
{
    const Ids game = {22, 23, 24, 25, 43, 65, 153, 353, 355, 471, 731, 848, 849, 1392, 1393, 1394, 1424, 1425};
    Ids animation = game;
    for (uint32_t id : {1392u, 1393u, 1394u, 1424u, 1425u})
        animation.erase(id);
    animation.merge(Range({{1263, 1280}, {1408, 1408}}));
    Ids status = game;
    status.erase(1424);
    status.erase(1425);
    status.merge(Range({{80, 84}, {347, 349}, {379, 382}, {385, 386}, {472, 472}, {816, 821}, {846, 846},
                        {949, 956}, {1178, 1178}, {1263, 1280}, {1408, 1408}}));
    const struct {
        const char *name;
        const InstructionTable &table;
        const Ids &ids;
    } tables[] = {{"game", GameFuncs, game}, {"animation", AniFuncs, animation}, {"status", MultiScriptFuncs, status}};
    for (const auto &t : tables) {
        SCOPED_TRACE(t.name);
        for (uint32_t id : t.ids)
            EXPECT_EQ(t.table[id], Func_DoNothing) << id;
        // Where the game table runs an instruction, the other tables do nothing only where listed.
        for (uint32_t id = 0; id < NUM_INSTRUCTIONS; id++)
            if (!t.ids.count(id) && GameFuncs[id] != Func_DoNothing) {
                EXPECT_NE(t.table[id], Func_DoNothing) << id;
            }
    }
}

} // namespace
