// The player-object collision pass: the current player's boxes in world pixels against every object
// the last draw of its view saw, one wrapped copy of the world after the other.

#include "brask/brask.h"
#include "brask/reset.h"

#include <memory>
#include <vector>

#include "CommonIO/CommonIO.h"
#include "objects/objects.h"
#include "script/script.h"

namespace {

// The attack and hurt lists of one running pass. A pass started from a collision script (nested)
// takes the next entry, so the outer pass's lists stay as they were; the entries are kept, so a
// pass allocates nothing once its depth has been reached before.
struct PassBoxes {
    HitBox Attack[MAX_PLAYER_BOXES];
    HitBox Hurt[MAX_PLAYER_BOXES];
    uint8_t Num_Attack;
    uint8_t Num_Hurt;
};
std::vector<std::unique_ptr<PassBoxes>> Pass_Boxes;
size_t Pass_Depth;

PassBoxes &Enter_Pass()
{
    if (Pass_Depth == Pass_Boxes.size())
        Pass_Boxes.push_back(std::make_unique<PassBoxes>());
    PassBoxes &boxes = *Pass_Boxes[Pass_Depth++];
    boxes.Num_Attack = boxes.Num_Hurt = 0;
    return boxes;
}

// Every world value wraps at 32 bits: wrap sizes come from registers that scripts write, and the
// shifts of a pass must add up to nothing exactly.
inline int32_t Add(int32_t a, uint32_t b)
{
    return int32_t(uint32_t(a) + b);
}

// The frame's boxes of one kind, moved to (x, y), appended while the list has room: left and right
// from the mirrored copy when mirrored, top and bottom from it when flipped.
void Append_Boxes(HitBox *list, uint8_t &count, uint8_t num, const int32_t (*plain)[4],
                  const int32_t (*turned)[4], bool mirrored, bool flipped, int32_t x, int32_t y)
{
    if (!plain || !turned)
        return;
    const int32_t (*xs)[4] = mirrored ? turned : plain;
    const int32_t (*ys)[4] = flipped ? turned : plain;
    for (uint32_t k = 0; k < num && count < MAX_PLAYER_BOXES; k++)
        list[count++] = HitBox{Add(x, uint32_t(xs[k][0])), Add(x, uint32_t(xs[k][1])), Add(y, uint32_t(ys[k][2])),
                               Add(y, uint32_t(ys[k][3]))};
}

// The boxes of every animation slot that runs a function, in slot order.
void Collect_Boxes(const PlayerSlot &player, PassBoxes &boxes, int32_t x, int32_t y)
{
    const AniFuncStruct &animation = player.Ani_Scripts;
    if (!animation.SlotFunctions)
        return;
    const bool mirrored = Player_Mirrored(player);
    const bool flipped = Player_Flipped(player);
    for (uint32_t s = 0; s < animation.SlotCount; s++) {
        if (animation.SlotFunctions[s] >= animation.FunctionCount)
            continue;
        const SpriteFrame *frame = Player_Frame_At(player, animation.Frames ? animation.Frames[s] : 0);
        if (!frame)
            continue;
        Append_Boxes(boxes.Attack, boxes.Num_Attack, frame->Num_Attack, frame->Attack_Boxes,
                     frame->Attack_Boxes_Mirrored, mirrored, flipped, x, y);
        Append_Boxes(boxes.Hurt, boxes.Num_Hurt, frame->Num_Hurt, frame->Hurt_Boxes, frame->Hurt_Boxes_Mirrored,
                     mirrored, flipped, x, y);
    }
}

void Shift_Boxes(HitBox *list, uint8_t count, uint32_t dx, uint32_t dy)
{
    for (uint32_t k = 0; k < count; k++) {
        list[k].Left = Add(list[k].Left, dx);
        list[k].Right = Add(list[k].Right, dx);
        list[k].Top = Add(list[k].Top, dy);
        list[k].Bottom = Add(list[k].Bottom, dy);
    }
}

// Moves the world fields as they stand, and the pass's boxes, by (dx, dy).
void Shift(PlayerSlot &player, PassBoxes &boxes, uint32_t dx, uint32_t dy)
{
    player.World_Left = Add(player.World_Left, dx);
    player.World_Right = Add(player.World_Right, dx);
    player.World_Mid_X = Add(player.World_Mid_X, dx);
    player.World_X = Add(player.World_X, dx);
    player.World_Top = Add(player.World_Top, dy);
    player.World_Bottom = Add(player.World_Bottom, dy);
    player.World_Mid_Y = Add(player.World_Mid_Y, dy);
    player.World_Y = Add(player.World_Y, dy);
    Shift_Boxes(boxes.Attack, boxes.Num_Attack, dx, dy);
    Shift_Boxes(boxes.Hurt, boxes.Num_Hurt, dx, dy);
}

// The type of an object's code when it is an ordinary loaded one (1 to the count - 1): a dead
// object, a special code or a type that is not loaded has no collision behaviour. In line, since
// the pass asks twice for every object it visits.
inline const EnemyDef *Ordinary_Type(int32_t code)
{
    return code > 0 && code < int32_t(Num_EnemyDefs) && EnemyDefs ? &EnemyDefs[code] : nullptr;
}

// Every object of the area's list, the count read again after each: the callback of its type, then
// the collision script of the type it names afterwards.
void Visit_Area(uint32_t view, uint32_t area)
{
    ObjectRecord *const *const list = CollisionObject[view][area];
    const uint16_t &count = NumCollisionObjects[view][area];
    for (uint32_t i = 0; i < count; i++) {
        ObjectRecord *object = list[i];
        if (!object || !object->Values)
            continue;
        const EnemyDef *type = Ordinary_Type(object->Values[ObjValue_Type]);
        if (!type)
            continue;
        CurrObj = object;
        CurrObjValues = object->Values;
        if (type->Collision_Callback)
            type->Collision_Callback();
        // The callback may have killed the object, changed its type or grown its values.
        type = Ordinary_Type(object->Values[ObjValue_Type]);
        if (!type)
            continue;
        CurrObj = object;
        CurrObjValues = object->Values;
        CurrFuncStruct = &CollideObject;
        Func_RunFunction(type->Collision_Script);
    }
}

// The areas in visiting order, with the shift that takes the boxes there from the previous area's
// place, in wrap widths and heights.
struct AreaStep {
    uint8_t area;
    int8_t dx, dy;
};
constexpr AreaStep AREA_STEPS[NUM_COLLISION_AREAS] = {
    {4, 0, 0}, {3, 1, 0}, {5, -2, 0}, {2, 0, 1}, {1, 1, 0}, {0, 1, 0}, {6, 0, -2}, {7, -1, 0}, {8, -1, 0},
};

} // namespace

void Set_Player_World_Fields(PlayerSlot &player)
{
    const int32_t x = player.Vars[Player_X_Pos], y = player.Vars[Player_Y_Pos];
    player.World_Left = Add(x, uint32_t(player.Box_Left));
    player.World_Right = Add(x, uint32_t(player.Box_Right));
    player.World_Top = Add(y, uint32_t(player.Box_Top));
    player.World_Bottom = Add(y, uint32_t(player.Box_Bottom));
    player.World_Mid_X = Add(x, uint32_t(player.Box_Mid_X));
    player.World_Mid_Y = Add(y, uint32_t(player.Box_Mid_Y));
    player.World_X = x;
    player.World_Y = y;
}

void Player_Collisions()
{
    PlayerSlot *const player = CurrPlayer_Ptr;
    if (!player || !Player_Has_Values(*player))
        return;
    ObjectRecord *const kept_object = CurrObj;
    int32_t *const kept_values = CurrObjValues;
    const uint32_t view = Play_Type == 2 && player->Index == 1 ? 1 : 0;
    const uint32_t width = uint32_t(Registers[REG_WRAP_WIDTH_P0 + view]);
    const uint32_t height = uint32_t(Registers[REG_WRAP_HEIGHT_P0 + view]);

    Set_Player_World_Fields(*player);
    const int32_t x = player->World_X, y = player->World_Y;

    PassBoxes &boxes = Enter_Pass();
    Collect_Boxes(*player, boxes, x, y);
    HitBox *const outer_attack = player->Attack;
    HitBox *const outer_hurt = player->Hurt;
    const uint8_t outer_num_attack = player->Num_Attack;
    const uint8_t outer_num_hurt = player->Num_Hurt;
    player->Attack = boxes.Attack;
    player->Hurt = boxes.Hurt;
    player->Num_Attack = boxes.Num_Attack;
    player->Num_Hurt = boxes.Num_Hurt;

    CurrFuncStruct = &CollideObject;
    for (const AreaStep &step : AREA_STEPS) {
        Shift(*player, boxes, uint32_t(int32_t(step.dx)) * width, uint32_t(int32_t(step.dy)) * height);
        // A script may have reloaded the player blocks under the pass.
        if (Player_Has_Values(*player))
            player->Vars[Player_Collision_Area] = step.area;
        Visit_Area(view, step.area);
    }
    Shift(*player, boxes, width, height);

    CurrObj = kept_object;
    CurrObjValues = kept_values;
    player->Attack = outer_attack;
    player->Hurt = outer_hurt;
    player->Num_Attack = outer_num_attack;
    player->Num_Hurt = outer_num_hurt;
    if (Player_Has_Values(*player))
        player->Vars[Player_Collision_Area] = AREA_PLAIN;
    Pass_Depth--;
}

void Reset_Brask_Collisions()
{
    Pass_Boxes.clear();
    Pass_Boxes.shrink_to_fit();
    Pass_Depth = 0;
}
