// Boundary events: rectangles of the act that run game functions when a player, its view or its
// box reaches them.

#include "objects/passes/passes.h"

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "game/game.h"
#include "script/script.h"

namespace {

int32_t Wrap(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value)));
}

// The world box from the frame the player shows; without one the box stays as it was.
void Update_World_Box(PlayerSlot &slot)
{
    const SpriteFrame *frame = Player_Current_Frame(slot);
    if (!frame)
        return;
    const int32_t *vars = slot.Vars;
    const int64_t x = vars[Player_X_Pos];
    const int64_t y = vars[Player_Y_Pos];
    const int32_t *m = Player_Mirrored(slot) ? frame->Main_Bound_Mirrored : frame->Main_Bound;
    const int32_t *f = Player_Flipped(slot) ? frame->Main_Bound_Mirrored : frame->Main_Bound;
    const int32_t mode = vars[Player_Path_Mode];
    if ((vars[Player_Flags] & 0x400) && (mode == 1 || mode == 3)) {
        // On a wall the box is turned a quarter.
        slot.World_Top = Wrap(y + f[0]);
        slot.World_Bottom = Wrap(y + f[1]);
        slot.World_Left = Wrap(x + m[2]);
        slot.World_Right = Wrap(x + m[3]);
    } else {
        slot.World_Left = Wrap(x + m[0]);
        slot.World_Right = Wrap(x + m[1]);
        slot.World_Top = Wrap(y + f[2]);
        slot.World_Bottom = Wrap(y + f[3]);
    }
}

// Whether the event fires for player p.
bool Event_Reached(const BoundaryEventRecord &e, const PlayerSlot &slot, uint32_t p)
{
    const auto inside = [&e](int32_t x, int32_t y) {
        return e.left <= x && x < e.right && e.top <= y && y < e.bottom;
    };
    switch (e.trigger) {
    case 0:
        return inside(Registers[REG_VIEW_X_P0 + p], Registers[REG_VIEW_Y_P0 + p]);
    case 1:
        return inside(slot.Vars[Player_X_Pos], slot.Vars[Player_Y_Pos]);
    case 2:
        return e.left <= slot.World_Right && e.right >= slot.World_Left && e.top <= slot.World_Bottom &&
               e.bottom >= slot.World_Top;
    default:
        return true;
    }
}

} // namespace

void Check_Boundary_Events()
{
    // The player is the record current on entry: the functions run below may make another one
    // current, or write any number into register 9.
    PlayerSlot *const slot = CurrPlayer_Ptr;
    if (!slot || slot < Players || slot >= Players + NumPlayerStructs || !slot->Vars)
        return;
    const uint32_t p = uint32_t(slot - Players);
    Update_World_Box(*slot);
    const uint32_t generation = BoundaryEventGeneration;
    const uint8_t mark = uint8_t(0x10u << p);
    // The event left out is the one that fired last before this check: two overlapping events
    // then take turns, one per check, instead of both firing every frame.
    const int32_t last = slot->Vars[Player_Curr_Boundary];
    for (uint32_t k = 0; k < NumBoundaryEvents; k++) {
        if (int64_t(k) == last)
            continue;
        BoundaryIgnoreFlag = 0;
        if (!Event_Reached(BoundaryEvent[k], *slot, p))
            continue;
        for (uint32_t j = 0; j < BoundaryEvent[k].num_funcs; j++) {
            if (BoundaryEvent[k].repeat[j] & mark)
                break;
            CurrFuncStruct = &GameFuncStruct;
            Func_RunFunction(BoundaryEvent[k].funcs[j]);
            // A function that reloaded the act or zone freed the events this walk is at.
            if (BoundaryEventGeneration != generation)
                return;
            uint8_t &flags = BoundaryEvent[k].repeat[j];
            if (!BoundaryIgnoreFlag && flags)
                flags |= (flags & 2) ? mark : 0xF0;
        }
        if (!BoundaryIgnoreFlag)
            slot->Vars[Player_Curr_Boundary] = int32_t(k);
    }
}
