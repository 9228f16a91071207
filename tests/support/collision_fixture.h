// What the collision tests share: sprite frames with attack and hurt boxes, owned arrays for the
// fields of hand-built object types (freed with the type), objects filed in the collision lists,
// and the log of what the callbacks and scripts saw.
#pragma once

#include "CommonIO/CommonIO.h"
#include "objects/objects.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

// A frame with the given attack and hurt boxes; the turned copy of each box is the box + 100.
struct BoxFrame {
    std::vector<std::array<int32_t, 4>> attack, hurt, attack_turned, hurt_turned;

    BoxFrame(std::vector<std::array<int32_t, 4>> a, std::vector<std::array<int32_t, 4>> h)
        : attack(a), hurt(h), attack_turned(Turned(a)), hurt_turned(Turned(h))
    {
    }
    static std::vector<std::array<int32_t, 4>> Turned(std::vector<std::array<int32_t, 4>> boxes)
    {
        for (auto &b : boxes)
            for (int32_t &v : b)
                v += 100;
        return boxes;
    }
    SpriteFrame Frame()
    {
        SpriteFrame f{};
        f.Num_Attack = uint8_t(attack.size());
        f.Num_Hurt = uint8_t(hurt.size());
        f.Attack_Boxes = reinterpret_cast<int32_t(*)[4]>(attack.data());
        f.Attack_Boxes_Mirrored = reinterpret_cast<int32_t(*)[4]>(attack_turned.data());
        f.Hurt_Boxes = reinterpret_cast<int32_t(*)[4]>(hurt.data());
        f.Hurt_Boxes_Mirrored = reinterpret_cast<int32_t(*)[4]>(hurt_turned.data());
        return f;
    }
};

// A C-allocated copy of the items (one zeroed entry more), as the type loaders own their arrays.
template <typename T> T *Owned_Array(std::initializer_list<T> items)
{
    T *array = static_cast<T *>(std::calloc(items.size() + 1, sizeof(T)));
    std::copy(items.begin(), items.end(), array);
    return array;
}

// Object[used++] with type and tag (value 5), filed in the view's collision list of the area.
inline ObjectRecord *List_Object(uint32_t &used, uint32_t view, uint32_t area, int32_t type, int32_t tag)
{
    ObjectRecord *o = Object[used++];
    o->Values[ObjValue_Type] = type;
    o->Values[ObjValue_Argument] = tag;
    CollisionObject[view][area][NumCollisionObjects[view][area]++] = o;
    return o;
}

// The entries of a log, space-separated.
inline std::string Joined(const std::vector<std::string> &log)
{
    std::string text;
    for (const std::string &s : log)
        text += (text.empty() ? "" : " ") + s;
    return text;
}
