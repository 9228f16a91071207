// The camera follow: the view of a player trails it inside a window and stays inside the level.

#include "brask/brask.h"

#include <algorithm>

#include "files/files.h"
#include "script/script.h"

namespace {

// Camera arithmetic is done in 64 bits, so that far-off positions and large steps compare exactly;
// a register keeps the low 32 bits of the result.
inline int32_t Low32(int64_t v)
{
    return int32_t(uint32_t(uint64_t(v)));
}

// One axis of the wrap step: a position past either bound of a wrapping level moves by the wrap
// size, the view with it, and the planes' scroll offset the other way so that they do not jump.
void Wrap_Axis(int32_t &position, int32_t &view, int32_t low, int32_t high, int32_t size, int32_t &plane_offset)
{
    if (position < low) {
        position = Low32(int64_t(position) + size);
        view = Low32(int64_t(view) + size);
        plane_offset = Low32(int64_t(plane_offset) - size);
    } else if (position > high) {
        position = Low32(int64_t(position) - size);
        view = Low32(int64_t(view) - size);
        plane_offset = Low32(int64_t(plane_offset) + size);
    }
}

// One axis of the window step: the view moves by at most `step` toward keeping the position
// between view + near and view + far.
void Follow_Axis(int32_t position, int32_t &view, int32_t near, int32_t far, int32_t step)
{
    if (position < int64_t(view) + near)
        view = Low32(std::max(int64_t(view) - step, int64_t(position) - near));
    if (position > int64_t(view) + far)
        view = Low32(std::min(int64_t(view) + step, int64_t(position) - far));
}

// A view register of a level that does not wrap stays between the level's low bound and its high
// bound less the view's size.
void Clamp_View(int32_t &view, int32_t low, int32_t high, int32_t size)
{
    if (view < low)
        view = low;
    else if (view > int64_t(high) - size)
        view = Low32(int64_t(high) - size);
}

} // namespace

bool Player_Has_Values(const PlayerSlot &slot)
{
    return slot.Vars && NumPlayerConstants >= NUM_BUILTIN_PLAYER_CONSTANTS && NumPlayerVars >= NUM_BUILTIN_PLAYER_VARS;
}

void UpdateVP_Wrap_And_Window()
{
    PlayerSlot *slot = CurrPlayer_Ptr;
    if (!slot || !Player_Has_Values(*slot) || slot->Index > 1)
        return;
    const uint32_t p = slot->Index;
    int32_t *v = slot->Vars;
    const int32_t *c = slot->Constants;
    int32_t *r = Registers;
    if (r[REG_WRAP_X_ON_P0 + p])
        Wrap_Axis(v[Player_X_Pos], v[Player_VPX], r[REG_LEFT_BOUND_P0 + p], r[REG_RIGHT_BOUND_P0 + p],
                  r[REG_WRAP_WIDTH_P0 + p], r[REG_PLANE_OFFSET_X_P0 + p]);
    if (r[REG_WRAP_Y_ON_P0 + p])
        Wrap_Axis(v[Player_Y_Pos], v[Player_VPY], r[REG_TOP_BOUND_P0 + p], r[REG_BOTTOM_BOUND_P0 + p],
                  r[REG_WRAP_HEIGHT_P0 + p], r[REG_PLANE_OFFSET_Y_P0 + p]);
    Follow_Axis(v[Player_X_Pos], v[Player_VPX], c[1], c[2], c[5]);
    Follow_Axis(v[Player_Y_Pos], v[Player_VPY], c[3], c[4], c[6]);
}

void UpdateVP()
{
    PlayerSlot *slot = CurrPlayer_Ptr;
    if (!slot || !Player_Has_Values(*slot) || slot->Index > 1)
        return;
    UpdateVP_Wrap_And_Window();
    const uint32_t p = slot->Index;
    const int32_t *v = slot->Vars;
    int32_t *r = Registers;
    int32_t &view_x = r[REG_VIEW_X_P0 + p];
    int32_t &view_y = r[REG_VIEW_Y_P0 + p];
    view_x = Low32(int64_t(v[Player_VPX]) + v[Player_VP_XPan]);
    view_y = Low32(int64_t(v[Player_VPY]) + v[Player_VP_YPan]);
    if (!r[REG_WRAP_X_ON_P0 + p])
        Clamp_View(view_x, r[REG_LEFT_BOUND_P0 + p], r[REG_RIGHT_BOUND_P0 + p], r[REG_VIEW_WIDTH]);
    if (!r[REG_WRAP_Y_ON_P0 + p])
        Clamp_View(view_y, r[REG_TOP_BOUND_P0 + p], r[REG_BOTTOM_BOUND_P0 + p], r[REG_VIEW_HEIGHT]);
}
