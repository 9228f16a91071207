// Player collision entries 1-3 and the enemy touch: collectible items, the two plane switches
// that hand the player from one solid tile plane to another, and the attack boxes that make a
// player flash. Each works on the current object and the current player, whose box the collision
// pass has moved into the wrapped copy of the world being visited.

#include "objects/behaviours/behaviours.h"
#include "objects/behaviours/boxes.h"

#include "brask/brask.h"
#include "files/files.h"
#include "objects/objects.h"
#include "objects/spawn/spawn.h"
#include "sound/sound.h"

namespace {

using namespace behaviour_boxes;

constexpr int32_t ENEMY_TOUCH_SOUND = 10;
constexpr int32_t ENEMY_FLASH_FRAMES = 60;
// How far along a switch line (either side of the object) a player is switched.
constexpr int64_t SWITCH_REACH = 32;

// The object and player a player-collision callback works on, with the type's value list 0 when
// it has the three entries the callbacks read; none of it when there is no object of an ordinary
// type or no player with values.
struct Meeting {
    ObjectRecord *object = nullptr;
    const EnemyDef *type = nullptr;
    PlayerSlot *player = nullptr;
    const int32_t *list = nullptr;   // value list 0, or none when shorter than 3

    bool Valid() const { return object && type && player; }
    int64_t X() const { return object->Values[ObjValue_X_Pos]; }
    int64_t Y() const { return object->Values[ObjValue_Y_Pos]; }
};

Meeting Meet()
{
    Meeting m;
    ObjectRecord *object = CurrObj;
    PlayerSlot *player = CurrPlayer_Ptr;
    if (!object || !object->Values || !player || !Player_Has_Values(*player))
        return m;
    const EnemyDef *type = Ordinary_Type(object->Values[ObjValue_Type]);
    if (!type)
        return m;
    m.object = object;
    m.type = type;
    m.player = player;
    if (type->Num_Value_Lists > 0 && type->Value_Lists && type->Value_List_Lengths &&
        type->Value_List_Lengths[0] >= 3)
        m.list = type->Value_Lists[0];
    return m;
}

// Adds `amount` to the player value at `index` of the constants-then-variables block, clamped to
// `limit` on the side the amount moves toward; the sum is taken in 64 bits, so it always fits once
// clamped. An index past the block changes nothing.
void Raise_Player_Value(int32_t index, int32_t amount, int32_t limit)
{
    if (!CurrPlayer_Data || index < 0 || uint64_t(index) >= uint64_t(NumPlayerConstants) + NumPlayerVars)
        return;
    int32_t &value = CurrPlayer_Data[index];
    int64_t sum = int64_t(value) + amount;
    if ((amount > 0 && sum > limit) || (amount <= 0 && sum < limit))
        sum = limit;
    value = int32_t(sum);
}

// The plane a switch gives for a velocity: L[0] moving toward +, L[1] toward -, none standing.
void Switch_Plane(const Meeting &m, int32_t velocity)
{
    int32_t *vars = m.player->Vars;
    if (velocity > 0)
        vars[Player_Solid_Plane_1] = m.list[0];
    else if (velocity < 0)
        vars[Player_Solid_Plane_1] = m.list[1];
}

// A switch line through (x, y) across (horizontal) or down: the player must be on the ground unless
// L[2] allows the air, span the line inclusively and come within SWITCH_REACH of the object along
// it, strictly.
void Plane_Switch(bool horizontal)
{
    const Meeting m = Meet();
    if (!m.Valid() || !m.list)
        return;
    const int32_t *vars = m.player->Vars;
    if (m.list[2] == 0 && vars[Player_On_Path] == 0)
        return;
    const PlayerSlot &p = *m.player;
    const int64_t left = p.World_Left, right = p.World_Right, top = p.World_Top, bottom = p.World_Bottom;
    const int64_t x = m.X(), y = m.Y();
    if (horizontal) {
        if (right > x - SWITCH_REACH && left < x + SWITCH_REACH && top <= y && y <= bottom)
            Switch_Plane(m, vars[Player_Y_Vel]);
    } else {
        if (left <= x && x <= right && bottom > y - SWITCH_REACH && top < y + SWITCH_REACH)
            Switch_Plane(m, vars[Player_X_Vel]);
    }
}

} // namespace

void Obj_Collide_Item()
{
    const Meeting m = Meet();
    if (!m.Valid())
        return;
    // The plain bounds whatever the orientation: an item is collected by its unturned box.
    const SpriteFrame *frame = Object_Current_Frame(*m.object);
    if (!frame)
        return;
    const PlayerSlot &p = *m.player;
    const int64_t x = m.X(), y = m.Y();
    if (!(int64_t(p.World_Right) > x + frame->Main_Bound[0] && int64_t(p.World_Left) < x + frame->Main_Bound[1] &&
          int64_t(p.World_Bottom) > y + frame->Main_Bound[2] && int64_t(p.World_Top) < y + frame->Main_Bound[3]))
        return;
    if (m.list)
        Raise_Player_Value(m.list[0], m.list[1], m.list[2]);
    const EnemyDef &type = *m.type;
    if (type.Num_Sounds > 0 && type.Sounds)
        Play_Sound(type.Sounds[0], 0);
    if (type.Num_Types > 0 && type.Types) {
        const bool values = type.Num_Value_Lists == 2 && type.Value_Lists && type.Value_List_Lengths;
        SpawnObject(type.Types[0], int32_t(x), int32_t(y), SPAWN_DEFAULT_PRIORITY, 0, 0,
                    values ? type.Value_Lists[1] : nullptr, values ? type.Value_List_Lengths[1] : 0);
    }
    m.object->Values[ObjValue_Type] = 0;
}

void Obj_Collide_Horizontal_PlaneSwitch()
{
    Plane_Switch(true);
}

void Obj_Collide_Vertical_PlaneSwitch()
{
    Plane_Switch(false);
}

void Obj_Collide_Enemy()
{
    ObjectRecord *object = CurrObj;
    PlayerSlot *player = CurrPlayer_Ptr;
    if (!object || !player || !Player_Has_Values(*player) || object->Ani_Scripts.SlotCount == 0)
        return;
    if (!Attack_Touches(*object, player->Hurt, player->Num_Hurt))
        return;
    Play_Sound(ENEMY_TOUCH_SOUND, 0);
    player->Vars[Player_Flash_Timer] = ENEMY_FLASH_FRAMES;
}
