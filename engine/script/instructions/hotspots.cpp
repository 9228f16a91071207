// Hotspot instructions: hotspot N of the frame a player or object shows now, turned for the way it
// is mirrored and flipped, plus its position, stored as X and Y in two places of one class. Also
// the shown frame, its box and hot spots as every geometry instruction reads them.

#include "script/instructions/hotspots.h"

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "objects/behaviours/behaviours.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

Shown_Frame Player_Shown_Frame(const PlayerSlot &player)
{
    const SpriteFrame *frame = Player_Current_Frame(player);
    const int32_t number = Player_Frame_Number(player);
    if (!frame)
        TrapErrorf("Character %d has no Frame %d (it has %d Frames)", player.Type, number, player.Num_Frames);
    const int32_t *v = player.Vars;
    return {frame, Player_Mirrored(player), Player_Flipped(player), v[Player_X_Pos], v[Player_Y_Pos], &player, nullptr,
            number};
}

Shown_Frame Object_Shown_Frame(const ObjectRecord &object)
{
    const SpriteFrame *frame = Object_Current_Frame(object);
    const AniFuncStruct &a = object.Ani_Scripts;
    const int32_t number = a.SlotCount && a.Frames ? a.Frames[0] : 0;
    const int32_t *v = object.Values;
    if (!frame)
        TrapErrorf("Object Type %d Sprite Set %d has no Frame %d", v ? v[ObjValue_Type] : 0,
                   v ? v[ObjValue_SprSet] : 0, number);
    const int32_t flags = v[ObjValue_Flags];
    return {frame, (flags & 1) != 0, (flags & 2) != 0, v[ObjValue_X_Pos], v[ObjValue_Y_Pos], nullptr, &object, number};
}

PlayerSlot &Current_Player_Checked()
{
    if (!CurrPlayer_Ptr || !Player_Has_Values(*CurrPlayer_Ptr))
        TrapError("There is no current player");
    return *CurrPlayer_Ptr;
}

ObjectRecord &Current_Object_Checked()
{
    if (!CurrObj || CurrObj == &ObjectNone || !CurrObj->Values)
        TrapError("There is no current object");
    return *CurrObj;
}

ObjectRecord &Projectile_Checked()
{
    if (!ProjectileObject || !ProjectileObject->Values)
        TrapError("There is no projectile object");
    return *ProjectileObject;
}

namespace {

// Hot spot n of the list chosen for one axis (1 when turned on that axis), checked.
const int32_t *Hotspot_Entry(const Shown_Frame &shown, int32_t n, bool turned)
{
    const SpriteFrame &f = *shown.frame;
    const int32_t(*list)[2] = turned ? f.Hotspots_Mirrored : f.Hotspots;
    if (n < 0 || n >= f.Num_Hotspots || !list) {
        if (shown.player)
            TrapErrorf("Character %d Frame %d contains %d Hotspots (Command requested Hotspot ID %d)",
                       shown.player->Type, shown.number, f.Num_Hotspots, n);
        const int32_t *v = shown.object->Values;
        TrapErrorf("Object Type %d Sprite Set %d Frame %d contains %d Hotspots (Command requested Hotspot ID %d)",
                   v[ObjValue_Type], v[ObjValue_SprSet], shown.number, f.Num_Hotspots, n);
    }
    return list[n];
}

} // namespace

int32_t Hotspot_X(const Shown_Frame &shown, int32_t n)
{
    return Hotspot_Entry(shown, n, shown.mirrored)[0];
}

int32_t Hotspot_Y(const Shown_Frame &shown, int32_t n)
{
    return Hotspot_Entry(shown, n, shown.flipped)[1];
}

HitBox Shown_Box(const Shown_Frame &shown)
{
    const SpriteFrame &f = *shown.frame;
    const int32_t *x = shown.mirrored ? f.Main_Bound_Mirrored : f.Main_Bound;
    const int32_t *y = shown.flipped ? f.Main_Bound_Mirrored : f.Main_Bound;
    return {x[0], x[1], y[2], y[3]};
}

namespace {

// Word 1 the hotspot number (a constant), words 2 and 3 the destinations of X and Y (lock slot 3).
template <class D, class S>
void Store_Hotspot()
{
    const Shown_Frame s = Locked_Shown_Frame<S>();
    const int32_t x = Add(Hotspot_X(s, ThisFunc[1]), s.x);
    const int32_t y = Add(Hotspot_Y(s, ThisFunc[1]), s.y);
    int32_t *dx = D::template Place<3>(&ThisFunc[2]);
    int32_t *dy = D::template Place<3>(&ThisFunc[3]);
    *dx = x;
    *dy = y;
}

} // namespace

#define YARV_DEFINE_HOTSPOT_FORM(D, S) \
    void Func_##D##_Equ_##S##_Hotspot() { Store_Hotspot<D, S>(); }
HOTSPOT_HANDLERS(YARV_DEFINE_HOTSPOT_FORM)
