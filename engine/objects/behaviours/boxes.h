// What the collision behaviours share about an object's boxes: the frames its running animation
// slots show, and its attack boxes met against another side's list of boxes. Positions and box
// edges add in 64 bits, so a box moved far away is compared exactly.
#pragma once

#include "objects/behaviours/behaviours.h"
#include "objects/objects.h"

#include <cstdint>

namespace behaviour_boxes {

// The type of an object's code when it is an ordinary loaded one (1 to the count - 1).
inline const EnemyDef *Ordinary_Type(int32_t code)
{
    return code > 0 ? Object_Type(code) : nullptr;
}

// Calls visit(frame) for the frame of every animation slot that runs a script, in slot order, in
// the sprite set of value 4 of the object's type; slots whose frame the type lacks are passed
// over. visit returns true to stop; the result says whether it did. Always in line: the collision
// passes run it for every object they meet.
template <typename Visit>
[[gnu::always_inline]] inline bool For_Each_Running_Frame(const ObjectRecord &object, Visit &&visit)
{
    const AniFuncStruct &a = object.Ani_Scripts;
    if (!a.SlotFunctions || !a.Frames || !object.Values)
        return false;
    const EnemyDef *type = Ordinary_Type(object.Values[ObjValue_Type]);
    if (!type)
        return false;
    for (uint32_t s = 0; s < a.SlotCount; s++) {
        if (a.SlotFunctions[s] >= a.FunctionCount)
            continue;
        const SpriteFrame *frame = Object_Type_Frame(type, object.Values[ObjValue_SprSet], a.Frames[s]);
        if (frame && visit(*frame))
            return true;
    }
    return false;
}

// The object value an animation slot's offset byte names, 0 for none (255) or a value the object
// does not have: what the offset drawers shift a slot's frame by, and the offset collide tests its
// boxes.
inline int64_t Offset_Term(const ObjectRecord &o, uint8_t index)
{
    return index != NO_OFFSET && index < o.Num_Values ? o.Values[index] : 0;
}

// Box k of one kind of the frame in world pixels at (x, y), its left and right from `xs` and its
// top and bottom from `ys`: the plain or the turned copy as the object is mirrored and flipped.
using WorldBox = ProjectileBox;
inline WorldBox Frame_Box(const int32_t (*xs)[4], const int32_t (*ys)[4], uint32_t k, int64_t x, int64_t y)
{
    return WorldBox{x + xs[k][0], x + xs[k][1], y + ys[k][2], y + ys[k][3]};
}

// Strict overlap: boxes that only share an edge do not touch.
template <typename Box> bool Touch(const Box &h, const WorldBox &k)
{
    return int64_t(h.Right) > k.Left && int64_t(h.Left) < k.Right && int64_t(h.Bottom) > k.Top &&
           int64_t(h.Top) < k.Bottom;
}

// Whether an attack box of one of the object's running slots touches one of the `count` boxes of
// `list`: slot by slot, each attack box against every box of the list.
template <typename Box> bool Attack_Touches(const ObjectRecord &object, const Box *list, uint32_t count)
{
    if (!list || count == 0 || !object.Values)
        return false;
    const int32_t flags = object.Values[ObjValue_Flags];
    const bool mirrored = (flags & 1) != 0, flipped = (flags & 2) != 0;
    const int64_t x = object.Values[ObjValue_X_Pos], y = object.Values[ObjValue_Y_Pos];
    return For_Each_Running_Frame(object, [&](const SpriteFrame &frame) {
        if (!frame.Attack_Boxes || !frame.Attack_Boxes_Mirrored)
            return false;
        const int32_t (*xs)[4] = mirrored ? frame.Attack_Boxes_Mirrored : frame.Attack_Boxes;
        const int32_t (*ys)[4] = flipped ? frame.Attack_Boxes_Mirrored : frame.Attack_Boxes;
        for (uint32_t k = 0; k < frame.Num_Attack; k++) {
            const WorldBox attack = Frame_Box(xs, ys, k, x, y);
            for (uint32_t h = 0; h < count; h++)
                if (Touch(list[h], attack))
                    return true;
        }
        return false;
    });
}

} // namespace behaviour_boxes
