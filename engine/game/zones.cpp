// The zone and act being played: their folders and numbers, the debug list, the act's boundary
// events, and the camera bounds that follow the targets the level and the events set.
#include "game/game.h"

#include "CommonIO/CommonIO.h"
#include "game/reset.h"
#include "script/script.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Holds the zone and act being played and clears them on reset, keeps the live boundary-event list
// as a private deep copy, and steps the current player's camera bounds toward their targets on
// each Update_Bounds call. Set_Boundary_Events always frees the old live list first, so callers
// need not free it. Bounds live in Registers, with each player-1 register one past its player-0
// register.
char ZoneName[FILE_NAME_BUFFER];
char ActName[FILE_NAME_BUFFER];
int32_t loadedzone;
int32_t loadedact;
uint16_t ActInitInitFunc;
uint16_t *DebugListing;
uint8_t Num_Debug_Objects;
BoundaryEventRecord *BoundaryEvent;
uint16_t NumBoundaryEvents;
// Increases each time the live list is freed, including by Set_Boundary_Events, so a changed list
// can be noticed.
uint32_t BoundaryEventGeneration;
uint8_t BoundaryIgnoreFlag;

bool Boundary_Events_Overlap(const BoundaryEventRecord &a, const BoundaryEventRecord &b)
{
    // Edges are inclusive: a.right 10 and b.left 10 count as overlapping.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

void Free_Boundary_Events(BoundaryEventRecord *&events, uint16_t &count)
{
    // Only freeing the live list bumps the generation; other lists are freed silently.
    if (&events == &BoundaryEvent)
        BoundaryEventGeneration++;
    for (uint16_t i = 0; events && i < count; i++) {
        free(events[i].funcs);
        free(events[i].repeat);
    }
    free(events);
    events = nullptr;
    count = 0;
}

void Set_Boundary_Events(const BoundaryEventRecord *events, uint16_t count)
{
    Free_Boundary_Events(BoundaryEvent, NumBoundaryEvents);
    if (count == 0)
        return;
    BoundaryEvent = static_cast<BoundaryEventRecord *>(
        CheckedZalloc(count, sizeof(BoundaryEventRecord), "the boundary events"));
    // Each record gets its own funcs and repeat arrays, so the live list never shares memory with
    // the caller's records.
    for (uint16_t i = 0; i < count; i++) {
        BoundaryEventRecord &copy = BoundaryEvent[i];
        copy = events[i];
        const uint16_t n = events[i].num_funcs;
        copy.funcs = static_cast<uint16_t *>(CheckedAlloc(n * sizeof(uint16_t), "the boundary events"));
        copy.repeat = static_cast<uint8_t *>(CheckedAlloc(n, "the boundary events"));
        if (n) {
            memcpy(copy.funcs, events[i].funcs, n * sizeof(uint16_t));
            memcpy(copy.repeat, events[i].repeat, n);
        }
    }
    NumBoundaryEvents = count;
}

namespace {

// One bound on the low side (left or top) of a view whose near edge is at `edge`.
void Step_Low_Bound(int32_t &bound, int32_t target, int64_t edge)
{
    // Above target: a bound already past edge - 16 eases down by 2, never below target; otherwise
    // it snaps. With edge 100 and target 50, bound 90 becomes 88, but bound 80 jumps to 50.
    if (bound > target)
        bound = bound > edge - 16 ? int32_t(std::max<int64_t>(int64_t(bound) - 2, target)) : target;
    if (bound < target) {
        // A target beyond the view edge pulls the bound up to the edge at once, then 2 per call:
        // bound 50, edge 100, target 120 gives 100, then 102.
        if (target > edge) {
            int64_t moved = std::max<int64_t>(int64_t(bound) + 2, edge);
            bound = int32_t(std::min<int64_t>(moved, target));
        } else {
            bound = target;
        }
    }
}

// One bound on the high side (right or bottom) of a view whose far edge is at `edge`.
void Step_High_Bound(int32_t &bound, int32_t target, int64_t edge)
{
    // Mirrors Step_Low_Bound, with 16 pixels beyond the far edge as the easing zone.
    if (bound < target)
        bound = bound < edge + 16 ? int32_t(std::min<int64_t>(int64_t(bound) + 2, target)) : target;
    if (bound > target) {
        if (target < edge) {
            int64_t moved = std::min<int64_t>(int64_t(bound) - 2, edge);
            bound = int32_t(std::max<int64_t>(moved, target));
        } else {
            bound = target;
        }
    }
}

constexpr uint32_t BOUND_REGISTERS[] = {REG_LEFT_BOUND_P0, REG_TOP_BOUND_P0, REG_RIGHT_BOUND_P0,
                                        REG_BOTTOM_BOUND_P0};

} // namespace

void Update_Bounds()
{
    const int32_t p = Registers[REG_CURRENT_PLAYER];
    // Only two players have bounds; any other number names none.
    if (p == 0 || p == 1) {
        int32_t *r = Registers;
        // Widened so that x + w cannot overflow.
        const int64_t x = r[REG_VIEW_X_P0 + p];
        const int64_t y = r[REG_VIEW_Y_P0 + p];
        const int64_t w = r[REG_VIEW_WIDTH];
        const int64_t h = r[REG_VIEW_HEIGHT];
        Step_Low_Bound(r[REG_LEFT_BOUND_P0 + p], r[REG_TARGET_LEFT_P0 + p], x);
        Step_High_Bound(r[REG_RIGHT_BOUND_P0 + p], r[REG_TARGET_RIGHT_P0 + p], x + w);
        Step_Low_Bound(r[REG_TOP_BOUND_P0 + p], r[REG_TARGET_TOP_P0 + p], y);
        Step_High_Bound(r[REG_BOTTOM_BOUND_P0 + p], r[REG_TARGET_BOTTOM_P0 + p], y + h);
    }
    // In play types 0 and 1, player 1's four bounds copy player 0's, whichever player was stepped.
    if (Play_Type == 0 || Play_Type == 1)
        for (uint32_t reg : BOUND_REGISTERS)
            Registers[reg + 1] = Registers[reg];
}

void Clear_Debug_List()
{
    free(DebugListing);
    DebugListing = nullptr;
    Num_Debug_Objects = 0;
}

void Reset_Game_Zones()
{
    ZoneName[0] = 0;
    ActName[0] = 0;
    loadedzone = 0;
    loadedact = 0;
    ActInitInitFunc = 0;
    Clear_Debug_List();
    Free_Boundary_Events(BoundaryEvent, NumBoundaryEvents);
    BoundaryIgnoreFlag = 0;
}
