// Bound, hot-spot and pointer getters: an edge or the middle of the main box of the frame a player
// or an object shows, the world position of one of its hot spots, or the script handle of a
// player or object, into a variable. The wrapped forms read the current player or the projectile
// as the collision passes place it in the wrapped copy of the world they are testing.

#include <array>

#include "brask/brask.h"
#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"
#include "script/instructions/geometry_list.h"
#include "script/instructions/handlers.h"
#include "script/instructions/hotspots.h"
#include "script/instructions/instructions.h"
#include "script/instructions/operands.h"
#include "script/script.h"

using namespace operands;

namespace {

// The box values of selectors 0-5: left, top, right, bottom, middle X, middle Y, in world pixels.
std::array<int32_t, 6> Box_Values(const Shown_Frame &f)
{
    const HitBox b = Shown_Box(f);
    return {Add(f.x, b.Left),  Add(f.y, b.Top),    Add(f.x, b.Right),
            Add(f.y, b.Bottom), Add(f.x, Box_Middle(b.Left, b.Right)), Add(f.y, Box_Middle(b.Top, b.Bottom))};
}

// The owners as the wrapped forms see them: the values of selectors 0-7 (the box edges, its
// middle, the position), and the shown frame at that position.
template <class O>
struct Wrapped;

template <>
struct Wrapped<Chr> {
    static std::array<int32_t, 8> Values()
    {
        const PlayerSlot &p = Current_Player_Checked();
        return {p.World_Left, p.World_Top, p.World_Right, p.World_Bottom, p.World_Mid_X, p.World_Mid_Y, p.World_X, p.World_Y};
    }
    static Shown_Frame Frame()
    {
        const PlayerSlot &p = Current_Player_Checked();
        Shown_Frame f = Player_Shown_Frame(p);
        f.x = p.World_X;
        f.y = p.World_Y;
        return f;
    }
};

template <>
struct Wrapped<Obj> {
    static std::array<int32_t, 8> Values()
    {
        return {Object_MBounds[0], Object_MBounds[2], Object_MBounds[1], Object_MBounds[3],
                Object_MPoint_X,   Object_MPoint_Y,   Object_Trans_X,    Object_Trans_Y};
    }
    static Shown_Frame Frame()
    {
        Shown_Frame f = Object_Shown_Frame(Projectile_Checked());
        f.x = Object_Trans_X;
        f.y = Object_Trans_Y;
        return f;
    }
};

// Word 1 the selector, word 2 the destination (lock slot 3); a selector past the table writes
// nothing.
template <class D, class O>
void Store_Main_Bound()
{
    const uint32_t s = uint32_t(ThisFunc[1]);
    if (s >= 6)
        return;
    const std::array<int32_t, 6> values = Box_Values(Locked_Shown_Frame<O>());
    *D::template Place<3>(&ThisFunc[2]) = values[s];
}

template <class D, class O>
void Store_Main_Bound_Wrapped()
{
    const uint32_t s = uint32_t(ThisFunc[1]);
    if (s >= 8)
        return;
    const std::array<int32_t, 8> values = Wrapped<O>::Values();
    *D::template Place<3>(&ThisFunc[2]) = values[s];
}

// Word 1 the hot-spot number, word 2 the destination.
template <class D>
void Store_Hotspot_X(const Shown_Frame &f)
{
    const int32_t x = Add(f.x, Hotspot_X(f, ThisFunc[1]));
    *D::template Place<3>(&ThisFunc[2]) = x;
}

template <class D>
void Store_Hotspot_Y(const Shown_Frame &f)
{
    const int32_t y = Add(f.y, Hotspot_Y(f, ThisFunc[1]));
    *D::template Place<3>(&ThisFunc[2]) = y;
}

// Word 1 the hot-spot number, words 2 and 3 the destinations of X and Y, written in that order.
template <class D, class O>
void Store_Hotspot_Wrapped()
{
    const Shown_Frame f = Wrapped<O>::Frame();
    const int32_t x = Add(f.x, Hotspot_X(f, ThisFunc[1]));
    const int32_t y = Add(f.y, Hotspot_Y(f, ThisFunc[1]));
    *D::template Place<3>(&ThisFunc[2]) = x;
    *D::template Place<3>(&ThisFunc[3]) = y;
}

// The handles: the current player is the current slot, whether or not a character is in it.
ScriptHandle Current_Handle(Chr)
{
    if (!CurrPlayer_Ptr)
        TrapError("There is no current player");
    return Player_ScriptHandle(CurrPlayer_Ptr);
}
ScriptHandle Current_Handle(Obj) { return Object_ScriptHandle(&Current_Object_Checked()); }
ScriptHandle Locked_Handle(Chr) { return Player_ScriptHandle(Locked_Player<1>()); }
ScriptHandle Locked_Handle(Obj) { return Object_ScriptHandle(Locked_Object<1>()); }

// Word 1 the destination.
template <class D>
void Store_Handle(ScriptHandle handle)
{
    *D::template Place<3>(&ThisFunc[1]) = int32_t(handle);
}

} // namespace

#define YARV_DEFINE_GETTERS(D, O)                                                                             \
    void Func_##D##_Equ_##O##_MainBound() { Store_Main_Bound<D, O>(); }                                       \
    void Func_##D##_Equ_##O##_HotspotX() { Store_Hotspot_X<D>(Locked_Shown_Frame<O>()); }                      \
    void Func_##D##_Equ_##O##_HotspotY() { Store_Hotspot_Y<D>(Locked_Shown_Frame<O>()); }                      \
    void Func_##D##_Equ_##O##_MainBound_Wrapped() { Store_Main_Bound_Wrapped<D, O>(); }                       \
    void Func_##D##_Equ_##O##_Hotspot_Wrapped() { Store_Hotspot_Wrapped<D, O>(); }                            \
    void Func_##D##_Equ_##O##_HotspotX_Wrapped() { Store_Hotspot_X<D>(Wrapped<O>::Frame()); }                  \
    void Func_##D##_Equ_##O##_HotspotY_Wrapped() { Store_Hotspot_Y<D>(Wrapped<O>::Frame()); }                  \
    void Func_##D##_Equ_Pointer_Curr_##O() { Store_Handle<D>(Current_Handle(O{})); }                           \
    void Func_##D##_Equ_Pointer_Locked_##O() { Store_Handle<D>(Locked_Handle(O{})); }
GETTER_HANDLERS(YARV_DEFINE_GETTERS)
