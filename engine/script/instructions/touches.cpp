// Contact tests of object scripts: whether the current object's boxes overlap those of the current
// player or of the projectile being tested, whether one touches or hits a side of the other, whether
// the player or projectile moves a whole pixel, and whether an object lies on a screen.
//
// Boxes are four signed 32-bit edges; world boxes add positions in wrapping 32-bit arithmetic, as
// the collision passes place the players' boxes.

#include "CommonIO/CommonIO.h"
#include "base/sys.h"
#include "brask/brask.h"
#include "objects/behaviours/behaviours.h"
#include "objects/behaviours/boxes.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/hotspots.h"
#include "script/instructions/jumps.h"
#include "script/instructions/operands.h"
#include "script/script.h"

#include <climits>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#define CONTACT_AVX2 1
#endif

using namespace operands;

bool Contact_Wide_Steps = SysCpuHasAvx2();

namespace {

struct Box {
    int32_t x1, x2, y1, y2;
};

// Strict: boxes that only share an edge do not overlap.
inline bool Overlap(const Box &a, const Box &b)
{
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

// The box kinds the collide tests name; any other number is an empty set.
constexpr int32_t KIND_MAIN = 0, KIND_ATTACK = 1, KIND_HURT = 2;

// One side's set of boxes, of its own box type (HitBox or ProjectileBox: left, right, top,
// bottom), compared in signed 32 bits.
template <class B>
struct Box_Set {
    const B *list;
    uint32_t count;
};

template <class B>
inline Box To_Box(const B &b)
{
    return {int32_t(b.Left), int32_t(b.Right), int32_t(b.Top), int32_t(b.Bottom)};
}

// Whether the box overlaps any box of the set, one box after another: the way of a set too long to
// lay out as lanes.
template <class B>
inline bool Overlaps_Any(const Box &mine, const Box_Set<B> &set)
{
    for (uint32_t i = 0; i < set.count; i++)
        if (Overlap(mine, To_Box(set.list[i])))
            return true;
    return false;
}

// The current player as the other side: its world box and lists as its collision pass placed them.
struct Player_Party {
    const PlayerSlot &p;
    HitBox main{p.World_Left, p.World_Right, p.World_Top, p.World_Bottom};

    Box Main() const { return To_Box(main); }
    int32_t X_Count() const { return p.Vars[Player_X_Count]; }
    int32_t Y_Count() const { return p.Vars[Player_Y_Count]; }

    Box_Set<HitBox> Set(int32_t kind) const
    {
        if (kind == KIND_MAIN)
            return {&main, 1};
        if (kind == KIND_ATTACK && p.Attack)
            return {p.Attack, p.Num_Attack};
        if (kind == KIND_HURT && p.Hurt)
            return {p.Hurt, p.Num_Hurt};
        return {nullptr, 0};
    }
};

// The projectile under test: its boxes as the projectile pass placed them.
struct Projectile_Party {
    const ObjectRecord &o;
    ProjectileBox main{Object_MBounds[0], Object_MBounds[1], Object_MBounds[2], Object_MBounds[3]};

    // Values 17 and 18: what remains of its move this frame, in 1/256 pixels.
    static constexpr uint32_t X_COUNT = 17, Y_COUNT = 18;

    Box Main() const { return To_Box(main); }
    int32_t X_Count() const
    {
        Test_Object_Value(X_COUNT, &o);
        return o.Values[X_COUNT];
    }
    int32_t Y_Count() const
    {
        Test_Object_Value(Y_COUNT, &o);
        return o.Values[Y_COUNT];
    }

    Box_Set<ProjectileBox> Set(int32_t kind) const
    {
        if (kind == KIND_MAIN)
            return {&main, 1};
        if (kind == KIND_ATTACK && Object_Attack)
            return {Object_Attack, Object_NumAttack};
        if (kind == KIND_HURT && Object_Hurt)
            return {Object_Hurt, Object_NumHurt};
        return {nullptr, 0};
    }
};

// One box of a frame list in world pixels: X edges from the list chosen for X, Y edges from the one
// chosen for Y, at (x, y).
inline Box World_Box(const int32_t *xs, const int32_t *ys, int32_t x, int32_t y)
{
    return {Add(x, xs[0]), Add(x, xs[1]), Add(y, ys[2]), Add(y, ys[3])};
}

// A list of boxes of one frame as they lie in the world.
struct Box_Run {
    const int32_t (*xs)[4], (*ys)[4];
    uint32_t count;
    int32_t x, y;

    Box At(uint32_t k) const { return World_Box(xs[k], ys[k], x, y); }
};

// Where slot s's boxes sit: the object's position, shifted (Offset) by the values its offset bytes
// name, subtracted on a mirrored X or flipped Y axis, as the offset drawers draw it.
template <bool Offset>
void Slot_Origin(const ObjectRecord &o, uint32_t s, bool mirrored, bool flipped, int32_t &x, int32_t &y)
{
    x = o.Values[ObjValue_X_Pos];
    y = o.Values[ObjValue_Y_Pos];
    if constexpr (Offset) {
        const AniFuncStruct &a = o.Ani_Scripts;
        const int32_t dx = a.XOffsets ? int32_t(behaviour_boxes::Offset_Term(o, a.XOffsets[s])) : 0;
        const int32_t dy = a.YOffsets ? int32_t(behaviour_boxes::Offset_Term(o, a.YOffsets[s])) : 0;
        x = mirrored ? Subtract(x, dx) : Add(x, dx);
        y = flipped ? Subtract(y, dy) : Add(y, dy);
    }
}

// The object's main box: that of the frame of animation slot 0, running or not. False when it has
// no such slot or frame.
template <bool Offset>
bool Object_Main_Run(const ObjectRecord &o, Box_Run &run)
{
    const SpriteFrame *frame = Object_Current_Frame(o);
    if (!frame)
        return false;
    const int32_t flags = o.Values[ObjValue_Flags];
    const bool mirrored = (flags & 1) != 0, flipped = (flags & 2) != 0;
    run.xs = mirrored ? &frame->Main_Bound_Mirrored : &frame->Main_Bound;
    run.ys = flipped ? &frame->Main_Bound_Mirrored : &frame->Main_Bound;
    run.count = 1;
    Slot_Origin<Offset>(o, 0, mirrored, flipped, run.x, run.y);
    return true;
}

template <bool Offset>
bool Object_Main_Box(const ObjectRecord &o, Box &box)
{
    Box_Run run;
    if (!Object_Main_Run<Offset>(o, run))
        return false;
    box = run.At(0);
    return true;
}

// Calls visit(run) for every list of the object's set `kind`: its main box, or the attack or hurt
// boxes of the frame of every running slot in slot order. visit returns true to stop.
template <bool Offset, typename Visit>
[[gnu::always_inline]] inline bool Each_Object_Run(const ObjectRecord &o, int32_t kind, Visit &&visit)
{
    if (kind == KIND_MAIN) {
        Box_Run run;
        return Object_Main_Run<Offset>(o, run) && visit(run);
    }
    if (kind != KIND_ATTACK && kind != KIND_HURT)
        return false;
    const AniFuncStruct &a = o.Ani_Scripts;
    const EnemyDef *type = behaviour_boxes::Ordinary_Type(o.Values[ObjValue_Type]);
    if (!type || !a.SlotFunctions || !a.Frames)
        return false;
    const int32_t flags = o.Values[ObjValue_Flags];
    const bool mirrored = (flags & 1) != 0, flipped = (flags & 2) != 0;
    for (uint32_t s = 0; s < a.SlotCount; s++) {
        if (a.SlotFunctions[s] >= a.FunctionCount)
            continue;
        const SpriteFrame *frame = Object_Type_Frame(type, o.Values[ObjValue_SprSet], a.Frames[s]);
        if (!frame)
            continue;
        const bool attack = kind == KIND_ATTACK;
        const int32_t(*plain)[4] = attack ? frame->Attack_Boxes : frame->Hurt_Boxes;
        const int32_t(*turned)[4] = attack ? frame->Attack_Boxes_Mirrored : frame->Hurt_Boxes_Mirrored;
        const uint32_t count = attack ? frame->Num_Attack : frame->Num_Hurt;
        if (!plain || !turned || count == 0)
            continue;
        Box_Run run{mirrored ? turned : plain, flipped ? turned : plain, count, 0, 0};
        Slot_Origin<Offset>(o, s, mirrored, flipped, run.x, run.y);
        if (visit(run))
            return true;
    }
    return false;
}

// The other side's boxes edge by edge, so that a box of the object is compared with four or eight
// of them in a few vector steps and no branch per edge (boxes that meet on one axis and miss on the
// other make such branches mispredict): eight lanes with AVX2, four (the baseline vectors of every
// 64-bit target) without.
using Lanes4 = int32_t __attribute__((vector_size(16)));
using Lanes8 = int32_t __attribute__((vector_size(32)));
template <class V>
constexpr uint32_t LANES = sizeof(V) / sizeof(int32_t);

// The longest set laid out as lanes (on the stack); longer ones are compared box by box.
constexpr uint32_t MOST_LANED_BOXES = 32;

struct Laned_Set {
    int32_t left[MOST_LANED_BOXES], right[MOST_LANED_BOXES], top[MOST_LANED_BOXES], bottom[MOST_LANED_BOXES];
    uint32_t count;

    // Lanes past the set's last box, up to a whole group of eight, hold a box that overlaps
    // nothing: its left edge is the largest number, which no right edge exceeds.
    template <class B>
    explicit Laned_Set(const Box_Set<B> &set) : count(set.count)
    {
        for (uint32_t i = 0; i < count; i++) {
            const Box b = To_Box(set.list[i]);
            left[i] = b.x1;
            right[i] = b.x2;
            top[i] = b.y1;
            bottom[i] = b.y2;
        }
        for (uint32_t i = count; i < Groups<Lanes8>() * LANES<Lanes8>; i++) {
            left[i] = INT32_MAX;
            right[i] = top[i] = bottom[i] = 0;
        }
    }

    template <class V>
    uint32_t Groups() const
    {
        return (count + LANES<V> - 1) / LANES<V>;
    }
};

// Edges of a box in every lane, or of a group of boxes lane by lane.
template <class V>
struct Edges {
    V left, right, top, bottom;
};

template <class V>
[[gnu::always_inline]] inline Edges<V> Group(const Laned_Set &set, uint32_t g)
{
    Edges<V> edges;
    memcpy(&edges.left, set.left + g * LANES<V>, sizeof edges.left);
    memcpy(&edges.right, set.right + g * LANES<V>, sizeof edges.right);
    memcpy(&edges.top, set.top + g * LANES<V>, sizeof edges.top);
    memcpy(&edges.bottom, set.bottom + g * LANES<V>, sizeof edges.bottom);
    return edges;
}

template <class V>
[[gnu::always_inline]] inline Edges<V> Spread(const Box &box)
{
    return {V{} + box.x1, V{} + box.x2, V{} + box.y1, V{} + box.y2};
}

// Marks in `met` the lanes where two boxes overlap.
template <class V>
[[gnu::always_inline]] inline void Mark_Overlaps(V &met, const Edges<V> &mine, const Edges<V> &theirs)
{
    met |= (mine.left < theirs.right) & (theirs.left < mine.right) & (mine.top < theirs.bottom) &
           (theirs.top < mine.bottom);
}

// Marks the lanes where a box of the run overlaps a box of the set's first `Held` groups, or of
// all its groups (Held 0). Held groups are loaded once and stay in registers. (Each box is spread
// into a named local: built inside a call, the compiler fills its lanes one by one.)
template <class V, uint32_t Held>
[[gnu::always_inline]] inline void Mark_Run(V &met, const Box_Run &run, const Laned_Set &set)
{
    if constexpr (Held != 0) {
        Edges<V> theirs[Held];
        for (uint32_t g = 0; g < Held; g++)
            theirs[g] = Group<V>(set, g);
        for (uint32_t k = 0; k < run.count; k++) {
            const Edges<V> mine = Spread<V>(run.At(k));
            for (uint32_t g = 0; g < Held; g++)
                Mark_Overlaps(met, mine, theirs[g]);
        }
    } else {
        const uint32_t groups = set.Groups<V>();
        for (uint32_t k = 0; k < run.count; k++) {
            const Edges<V> mine = Spread<V>(run.At(k));
            for (uint32_t g = 0; g < groups; g++) {
                const Edges<V> theirs = Group<V>(set, g);
                Mark_Overlaps(met, mine, theirs);
            }
        }
    }
}

// Whether some box of the run overlaps some box of the laned set: every pair is compared, and the
// result looked at once. Sets of one or two groups (the usual case) are held in registers.
template <class V>
[[gnu::always_inline]] inline bool Run_Meets_Lanes(const Box_Run &run, const Laned_Set &set)
{
    V met{};
    switch (set.Groups<V>()) {
    case 1: Mark_Run<V, 1>(met, run, set); break;
    case 2: Mark_Run<V, 2>(met, run, set); break;
    default: Mark_Run<V, 0>(met, run, set); break;
    }
    uint64_t words[sizeof met / sizeof(uint64_t)];
    memcpy(words, &met, sizeof words);
    uint64_t any = 0;
    for (uint64_t w : words)
        any |= w;
    return any != 0;
}

bool Run_Meets_Lanes_Plain(const Box_Run &run, const Laned_Set &set)
{
    return Run_Meets_Lanes<Lanes4>(run, set);
}

#ifdef CONTACT_AVX2
__attribute__((target("avx2"))) bool Run_Meets_Lanes_Wide(const Box_Run &run, const Laned_Set &set)
{
    return Run_Meets_Lanes<Lanes8>(run, set);
}
#endif

bool Run_Meets(const Box_Run &run, const Laned_Set &set)
{
#ifdef CONTACT_AVX2
    if (Contact_Wide_Steps)
        return Run_Meets_Lanes_Wide(run, set);
#endif
    return Run_Meets_Lanes_Plain(run, set);
}

// Word 1 the other side's box kind, word 2 the object's: on when some pair overlaps.
template <bool Offset, class Party>
uint32_t Collide(const int32_t *record, const Party &other)
{
    const ObjectRecord &o = Current_Object_Checked();
    const auto theirs = other.Set(record[1]);
    bool met = false;
    if (theirs.count > MOST_LANED_BOXES) {
        met = Each_Object_Run<Offset>(o, record[2], [&theirs](const Box_Run &run) {
            for (uint32_t k = 0; k < run.count; k++)
                if (Overlaps_Any(run.At(k), theirs))
                    return true;
            return false;
        });
    } else if (theirs.count != 0) {
        const Laned_Set lanes(theirs);
        met = Each_Object_Run<Offset>(o, record[2], [&lanes](const Box_Run &run) { return Run_Meets(run, lanes); });
    }
    return met ? GO_ON : Jump_Word(record[3]);
}

// Whether P touches side s of O exactly: left, right, top, bottom; any other side is false.
bool Touches(const Box &o, const Box &p, int32_t side)
{
    const bool across = o.y1 < p.y2 && p.y1 < o.y2;
    const bool along = o.x1 < p.x2 && p.x1 < o.x2;
    switch (side) {
    case 0: return o.x1 == p.x2 && across;
    case 1: return o.x2 == p.x1 && across;
    case 2: return o.y1 == p.y2 && along;
    case 3: return o.y2 == p.y1 && along;
    default: return false;
    }
}

// A whole pixel or more of movement either way.
inline bool Whole_Pixel(int32_t count)
{
    return count >= 256 || count <= -256;
}

// Touch, and with Impact a move of a pixel or more toward that side.
template <bool Impact, class Party>
bool Touch_Test(int32_t side, const Party &other)
{
    const ObjectRecord &o = Current_Object_Checked();
    Box mine;
    if (!Object_Main_Box<false>(o, mine) || !Touches(mine, other.Main(), side))
        return false;
    if constexpr (Impact) {
        switch (side) {
        case 0: return other.X_Count() >= 256;
        case 1: return other.X_Count() <= -256;
        case 2: return other.Y_Count() >= 256;
        default: return other.Y_Count() <= -256;
        }
    }
    return true;
}

// Word 2 the expected truth: the script goes on into the block when the result equals it.
inline uint32_t Expect(const int32_t *record, bool result)
{
    return int32_t(result) == record[2] ? GO_ON : Jump_Word(record[3]);
}

Player_Party The_Player()
{
    return {Current_Player_Checked()};
}

Projectile_Party The_Projectile()
{
    return {Projectile_Checked()};
}

// A position cut to a signed 16-bit number.
inline int64_t Cut16(int32_t v)
{
    return int16_t(uint16_t(uint32_t(v)));
}

// One axis of the screen test: v (cut) within [view, view + size], or, with wrap on, v less or plus
// the wrap size (each cut again).
bool On_Axis(int32_t v, int32_t view, int32_t size, int32_t wrap_on, int32_t wrap_size)
{
    const int64_t low = view, high = int64_t(view) + size;
    auto in = [&](int64_t c) { return c >= low && c <= high; };
    if (in(Cut16(v)))
        return true;
    return wrap_on && (in(Cut16(Subtract(v, wrap_size))) || in(Cut16(Add(v, wrap_size))));
}

bool On_View(int32_t x, int32_t y, uint32_t view)
{
    const int32_t *r = Registers;
    return On_Axis(x, r[REG_VIEW_X_P0 + view], r[REG_VIEW_WIDTH], r[REG_WRAP_X_ON_P0 + view],
                   r[REG_WRAP_WIDTH_P0 + view]) &&
           On_Axis(y, r[REG_VIEW_Y_P0 + view], r[REG_VIEW_HEIGHT], r[REG_WRAP_Y_ON_P0 + view],
                   r[REG_WRAP_HEIGHT_P0 + view]);
}

// Word 1 the kind: 0 the view registers, 1 the collision area the last object pass gave it.
bool On_A_Screen(int32_t kind)
{
    const ObjectRecord &o = *Locked_Object<1>();
    if (kind == 1)
        return o.CollisionArea != 255;
    if (kind != 0 || !o.Values)
        return false;
    const int32_t x = o.Values[ObjValue_X_Pos], y = o.Values[ObjValue_Y_Pos];
    return On_View(x, y, 0) || (Play_Type >= 2 && On_View(x, y, 1));
}

} // namespace

void Func_If_Object_Collide_Player() { Go(Collide<false>(ThisFunc, The_Player())); }
void Func_If_Object_Collide_Projectile() { Go(Collide<false>(ThisFunc, The_Projectile())); }
void Func_If_Object_Offset_Collide_Player() { Go(Collide<true>(ThisFunc, The_Player())); }
void Func_If_Object_Offset_Collide_Projectile() { Go(Collide<true>(ThisFunc, The_Projectile())); }

void Func_If_Player_Touch_Object() { Go(Expect(ThisFunc, Touch_Test<false>(ThisFunc[1], The_Player()))); }
void Func_If_Projectile_Touch_Object() { Go(Expect(ThisFunc, Touch_Test<false>(ThisFunc[1], The_Projectile()))); }
void Func_If_Player_Impact_Object() { Go(Expect(ThisFunc, Touch_Test<true>(ThisFunc[1], The_Player()))); }
void Func_If_Projectile_Impact_Object() { Go(Expect(ThisFunc, Touch_Test<true>(ThisFunc[1], The_Projectile()))); }

// Word 1 the axis: 0 X, anything else Y.
void Func_If_Player_Collision_Axis()
{
    const Player_Party p = The_Player();
    Go(Expect(ThisFunc, Whole_Pixel(ThisFunc[1] == 0 ? p.X_Count() : p.Y_Count())));
}

void Func_If_Projectile_Collision_Axis()
{
    const Projectile_Party p = The_Projectile();
    Go(Expect(ThisFunc, Whole_Pixel(ThisFunc[1] == 0 ? p.X_Count() : p.Y_Count())));
}

void Func_If_Object_Range() { Go(Expect(ThisFunc, On_A_Screen(ThisFunc[1]))); }
