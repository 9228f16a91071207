// Hotspot instructions: hotspot N of the frame a player shows now, turned for the way it is
// mirrored and flipped, plus the player's position, stored as X and Y in two places of one class.

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

// The offset of hotspot N in a player's current frame, list 1 for X when the sprite is drawn
// mirrored, list 1 for Y when it is drawn flipped. The frame and N are checked.
struct Hotspot {
    int32_t x, y;
};

Hotspot Player_Hotspot(const PlayerSlot *player, int32_t n)
{
    const SpriteFrame *current = Player_Current_Frame(*player);
    const int32_t frame = Player_Frame_Number(*player);
    if (!current)
        TrapErrorf("Character %d has no Frame %d (it has %d Frames)", player->Type, frame, player->Num_Frames);
    const SpriteFrame &sprite = *current;
    const int32_t *vars = player->Vars;
    const bool mirrored = Player_Mirrored(*player);
    const bool flipped = Player_Flipped(*player);
    const int32_t(*xList)[2] = mirrored ? sprite.Hotspots_Mirrored : sprite.Hotspots;
    const int32_t(*yList)[2] = flipped ? sprite.Hotspots_Mirrored : sprite.Hotspots;
    if (n < 0 || n >= sprite.Num_Hotspots || !xList || !yList)
        TrapErrorf("Character %d Frame %d contains %d Hotspots (Command requested Hotspot ID %d)", player->Type,
                   frame, sprite.Num_Hotspots, n);
    return {Add(xList[n][0], vars[Player_X_Pos]), Add(yList[n][1], vars[Player_Y_Pos])};
}

// Word 1 the hotspot number (a constant), words 2 and 3 the destinations of X and Y (lock slot 3).
template <class D>
void Store_Chr_Hotspot()
{
    Hotspot spot = Player_Hotspot(Locked_Player<1>(), ThisFunc[1]);
    int32_t *x = D::template Place<3>(&ThisFunc[2]);
    int32_t *y = D::template Place<3>(&ThisFunc[3]);
    *x = spot.x;
    *y = spot.y;
}

} // namespace

#define YARV_DEFINE_HOTSPOT_FORM(D, S) \
    void Func_##D##_Equ_##S##_Hotspot() { Store_##S##_Hotspot<D>(); }
PLAYER_HOTSPOT_HANDLERS(YARV_DEFINE_HOTSPOT_FORM)
