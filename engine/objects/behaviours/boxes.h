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
// over. visit returns true to stop; the result says whether it did.
template <typename Visit> bool For_Each_Running_Frame(const ObjectRecord &object, Visit &&visit)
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

// Box k of one kind of the frame in world pixels at (x, y): left and right from the turned copy
// when mirrored, top and bottom from it when flipped.
using WorldBox = ProjectileBox;
inline WorldBox Frame_Box(const int32_t (*plain)[4], const int32_t (*turned)[4], uint32_t k, bool mirrored,
                          bool flipped, int64_t x, int64_t y)
{
    const int32_t *xs = mirrored ? turned[k] : plain[k];
    const int32_t *ys = flipped ? turned[k] : plain[k];
    return WorldBox{x + xs[0], x + xs[1], y + ys[2], y + ys[3]};
}

// Strict overlap: boxes that only share an edge do not touch.
template <typename Box> bool Touch(const Box &h, const WorldBox &k)
{
    return int64_t(h.Right) > k.Left && int64_t(h.Left) < k.Right && int64_t(h.Bottom) > k.Top &&
           int64_t(h.Top) < k.Bottom;
}

// Whether an attack box of one of the object's running slots touches one of the `count` boxes of
// `list`, each list box tried against every attack box of a slot before the next slot.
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
        for (uint32_t h = 0; h < count; h++)
            for (uint32_t k = 0; k < frame.Num_Attack; k++)
                if (Touch(list[h], Frame_Box(frame.Attack_Boxes, frame.Attack_Boxes_Mirrored, k, mirrored, flipped, x, y)))
                    return true;
        return false;
    });
}

} // namespace behaviour_boxes
