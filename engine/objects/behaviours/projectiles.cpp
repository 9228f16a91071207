// What the projectile movers and the projectile collision pass share: the projectile, the cached
// frame bounds, the view test's results; the collision pass itself, which walks the objects of
// the projectile's view with its geometry moved into each wrapped copy of the world, and the
// built-in projectile-collision callback that decides a hit by boxes.

#include "objects/behaviours/behaviours.h"
#include "objects/behaviours/boxes.h"

#include "CommonIO/CommonIO.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script/script.h"
#include "sound/sound.h"

#include <memory>
#include <vector>

ObjectRecord *ProjectileObject;
int32_t Object_MainBounds[4];
int32_t Object_TileBounds[2];
int32_t Object_Midpoint_X;
int32_t Object_Midpoint_Y;
int32_t Object_MBounds[4];
int32_t Object_MPoint_X;
int32_t Object_MPoint_Y;
int32_t Object_Trans_X;
int32_t Object_Trans_Y;
uint8_t Object_Collision_Area;
ProjectileBox *Object_Attack;
uint16_t Object_NumAttack;
ProjectileBox *Object_Hurt;
uint16_t Object_NumHurt;

uint8_t ProjectileOnScreen = 255;
int32_t ProjectileCollisionOffsetX;
int32_t ProjectileCollisionOffsetY;

Mover_Test_Calls Mover_Calls = {Projectile_Collisions};

void Cache_Object_Bounds(const ObjectRecord &object)
{
    const SpriteFrame *frame = Object_Current_Frame(object);
    if (!frame) {
        for (int32_t &bound : Object_MainBounds)
            bound = 0;
        Object_TileBounds[0] = Object_TileBounds[1] = 0;
        Object_Midpoint_X = Object_Midpoint_Y = 0;
        return;
    }
    const int32_t flags = object.Values[ObjValue_Flags];
    const int32_t *across = (flags & 1) ? frame->Main_Bound_Mirrored : frame->Main_Bound;
    const int32_t *down = (flags & 2) ? frame->Main_Bound_Mirrored : frame->Main_Bound;
    Object_MainBounds[0] = across[0];
    Object_MainBounds[1] = across[1];
    Object_MainBounds[2] = down[2];
    Object_MainBounds[3] = down[3];
    // The edges one pixel inward and the midpoints, taken in 64 bits and kept at 32.
    Object_TileBounds[0] = int32_t(uint32_t(int64_t(across[0]) + 1));
    Object_TileBounds[1] = int32_t(uint32_t(int64_t(across[1]) - 1));
    Object_Midpoint_X = int32_t((int64_t(across[0]) + across[1]) >> 1);
    Object_Midpoint_Y = int32_t((int64_t(down[2]) + down[3]) >> 1);
}

namespace {

using namespace behaviour_boxes;

// The sound a projectile makes when an enemy's attack box meets it.
constexpr int32_t PROJECTILE_HIT_SOUND = 20;
// The box counts are 16-bit.
constexpr size_t MAX_PROJECTILE_BOXES = 0xFFFF;

// The box lists of one running pass. A pass started from a collision script (nested) takes the
// next entry, so the outer pass's lists stay as they were; entries and their buffers are kept, so
// a pass allocates nothing once its depth and box counts have been reached before.
struct PassLists {
    std::vector<ProjectileBox> attack, hurt;
};
std::vector<std::unique_ptr<PassLists>> Pass_Lists;
size_t Pass_Depth;

// Everything a pass sets that describes the projectile, kept to be put back when it ends.
struct Geometry {
    ObjectRecord *projectile;
    int32_t bounds[4];
    int32_t point_x, point_y, trans_x, trans_y;
    uint8_t area;
    ProjectileBox *attack, *hurt;
    uint16_t num_attack, num_hurt;
};

Geometry Current_Geometry()
{
    return Geometry{ProjectileObject, {Object_MBounds[0], Object_MBounds[1], Object_MBounds[2], Object_MBounds[3]},
                    Object_MPoint_X, Object_MPoint_Y, Object_Trans_X, Object_Trans_Y, Object_Collision_Area,
                    Object_Attack, Object_Hurt, Object_NumAttack, Object_NumHurt};
}

void Set_Geometry(const Geometry &g)
{
    ProjectileObject = g.projectile;
    for (int i = 0; i < 4; i++)
        Object_MBounds[i] = g.bounds[i];
    Object_MPoint_X = g.point_x;
    Object_MPoint_Y = g.point_y;
    Object_Trans_X = g.trans_x;
    Object_Trans_Y = g.trans_y;
    Object_Collision_Area = g.area;
    Object_Attack = g.attack;
    Object_Hurt = g.hurt;
    Object_NumAttack = g.num_attack;
    Object_NumHurt = g.num_hurt;
}

// The 32-bit globals keep the low 32 bits of what they come to in 64.
int32_t Low32(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value)));
}

PassLists &Enter_Pass()
{
    if (Pass_Depth == Pass_Lists.size())
        Pass_Lists.push_back(std::make_unique<PassLists>());
    PassLists &lists = *Pass_Lists[Pass_Depth++];
    lists.attack.clear();
    lists.hurt.clear();
    return lists;
}

void Append_Boxes(std::vector<ProjectileBox> &list, const SpriteFrame &frame, bool attack, bool mirrored,
                  bool flipped, int64_t x, int64_t y)
{
    const int32_t (*plain)[4] = attack ? frame.Attack_Boxes : frame.Hurt_Boxes;
    const int32_t (*turned)[4] = attack ? frame.Attack_Boxes_Mirrored : frame.Hurt_Boxes_Mirrored;
    if (!plain || !turned)
        return;
    const uint32_t num = attack ? frame.Num_Attack : frame.Num_Hurt;
    const int32_t (*xs)[4] = mirrored ? turned : plain;
    const int32_t (*ys)[4] = flipped ? turned : plain;
    for (uint32_t k = 0; k < num && list.size() < MAX_PROJECTILE_BOXES; k++)
        list.push_back(Frame_Box(xs, ys, k, x, y));
}

// The attack and hurt boxes of every running slot's frame, in slot order, at (x, y).
void Collect_Boxes(const ObjectRecord &projectile, PassLists &lists, int64_t x, int64_t y)
{
    const int32_t flags = projectile.Values[ObjValue_Flags];
    const bool mirrored = (flags & 1) != 0, flipped = (flags & 2) != 0;
    For_Each_Running_Frame(projectile, [&](const SpriteFrame &frame) {
        Append_Boxes(lists.attack, frame, true, mirrored, flipped, x, y);
        Append_Boxes(lists.hurt, frame, false, mirrored, flipped, x, y);
        return false;
    });
    Object_Attack = lists.attack.data();
    Object_Hurt = lists.hurt.data();
    Object_NumAttack = uint16_t(lists.attack.size());
    Object_NumHurt = uint16_t(lists.hurt.size());
}

void Shift_Boxes(std::vector<ProjectileBox> &list, int64_t dx, int64_t dy)
{
    for (ProjectileBox &b : list) {
        b.Left += dx;
        b.Right += dx;
        b.Top += dy;
        b.Bottom += dy;
    }
}

// Moves the geometry as it stands, and the pass's boxes, by (dx, dy).
void Shift(PassLists &lists, int64_t dx, int64_t dy)
{
    Object_MBounds[0] = Low32(Object_MBounds[0] + dx);
    Object_MBounds[1] = Low32(Object_MBounds[1] + dx);
    Object_MBounds[2] = Low32(Object_MBounds[2] + dy);
    Object_MBounds[3] = Low32(Object_MBounds[3] + dy);
    Object_MPoint_X = Low32(Object_MPoint_X + dx);
    Object_MPoint_Y = Low32(Object_MPoint_Y + dy);
    Object_Trans_X = Low32(Object_Trans_X + dx);
    Object_Trans_Y = Low32(Object_Trans_Y + dy);
    Shift_Boxes(lists.attack, dx, dy);
    Shift_Boxes(lists.hurt, dx, dy);
}

// Every object of the area's list, the count read again after each; false once the projectile
// has been killed.
bool Visit_Area(ObjectRecord *projectile, uint32_t view, uint32_t area)
{
    ObjectRecord *const *const list = CollisionObject[view][area];
    const uint16_t &count = NumCollisionObjects[view][area];
    for (uint32_t i = 0; i < count; i++) {
        ObjectRecord *const object = list[i];
        if (!object)
            continue;
        CurrObj = object;
        if (object == projectile || !object->Values)
            continue;
        CurrObjValues = object->Values;
        const EnemyDef *type = Ordinary_Type(object->Values[ObjValue_Type]);
        if (type) {
            CurrFuncStruct = &PCollideObject;
            if (type->PCollision_Callback)
                type->PCollision_Callback();
            // The callback may have killed either side, changed the object's type or grown values.
            type = Ordinary_Type(object->Values[ObjValue_Type]);
            // A script number past the list runs nothing, and is not asked for.
            if (type && projectile->Values[ObjValue_Type] > 0 &&
                type->PCollision_Script < PCollideObject.FunctionCount) {
                CurrObj = object;
                CurrObjValues = object->Values;
                CurrFuncStruct = &PCollideObject;
                Func_RunFunction(type->PCollision_Script);
            }
        }
        if (projectile->Values[ObjValue_Type] == 0)
            return false;
    }
    return true;
}

// The wrap areas in visiting order: the plain world first, then its row, then the rows above and
// below.
constexpr uint8_t AREA_ORDER[NUM_COLLISION_AREAS] = {4, 3, 5, 2, 1, 0, 6, 7, 8};

} // namespace

void Projectile_Collisions()
{
    ObjectRecord *const projectile = CurrObj;
    if (!projectile || !projectile->Values)
        return;
    int32_t *const kept_values = CurrObjValues;
    const bool kept_own_values = kept_values == projectile->Values;
    if (ProjectileOnScreen == 255)
        ProjectileOnScreen = 0;
    const uint32_t view = ProjectileOnScreen < 2 ? ProjectileOnScreen : 0;
    const int32_t offset_x = ProjectileCollisionOffsetX, offset_y = ProjectileCollisionOffsetY;
    const Geometry outer = Current_Geometry();

    int32_t *v = projectile->Values;
    v[ObjValue_X_Pos] = Low32(int64_t(v[ObjValue_X_Pos]) + offset_x);
    v[ObjValue_Y_Pos] = Low32(int64_t(v[ObjValue_Y_Pos]) + offset_y);
    const int64_t x = v[ObjValue_X_Pos], y = v[ObjValue_Y_Pos];
    ProjectileObject = projectile;
    Object_MBounds[0] = Low32(x + Object_MainBounds[0]);
    Object_MBounds[1] = Low32(x + Object_MainBounds[1]);
    Object_MBounds[2] = Low32(y + Object_MainBounds[2]);
    Object_MBounds[3] = Low32(y + Object_MainBounds[3]);
    Object_MPoint_X = Low32(x + Object_Midpoint_X);
    Object_MPoint_Y = Low32(y + Object_Midpoint_Y);
    Object_Trans_X = Low32(x);
    Object_Trans_Y = Low32(y);
    PassLists &lists = Enter_Pass();
    Collect_Boxes(*projectile, lists, x, y);

    const int64_t width = Registers[REG_WRAP_WIDTH_P0 + view];
    const int64_t height = Registers[REG_WRAP_HEIGHT_P0 + view];
    int64_t at_x = 0, at_y = 0;
    bool killed = false;
    CurrFuncStruct = &PCollideObject;
    for (const uint8_t area : AREA_ORDER) {
        // An object drawn in the left copy of the world is met by moving the projectile right.
        const int64_t dx = (1 - area % 3) * width, dy = (1 - area / 3) * height;
        Shift(lists, dx - at_x, dy - at_y);
        at_x = dx;
        at_y = dy;
        Object_Collision_Area = area;
        if (!Visit_Area(projectile, view, area)) {
            killed = true;
            break;
        }
    }

    CurrObj = projectile;
    // The projectile's values may have been moved by a script that grew them.
    CurrObjValues = kept_own_values ? projectile->Values : kept_values;
    Pass_Depth--;
    Set_Geometry(outer);
    if (Pass_Depth == 0)
        ProjectileObject = nullptr;
    if (!killed) {
        v = projectile->Values;
        v[ObjValue_X_Pos] = Low32(int64_t(v[ObjValue_X_Pos]) - offset_x);
        v[ObjValue_Y_Pos] = Low32(int64_t(v[ObjValue_Y_Pos]) - offset_y);
    }
}

void Obj_PCollide_Enemy()
{
    ObjectRecord *const object = CurrObj;
    ObjectRecord *const projectile = ProjectileObject;
    if (!object || !projectile || object == projectile || object->Ani_Scripts.SlotCount == 0)
        return;
    if (!Attack_Touches(*object, Object_Hurt, Object_NumHurt))
        return;
    Play_Sound(PROJECTILE_HIT_SOUND, 0);
    AniFuncStruct *const kept = Curr_Animation;
    AniFuncStruct &a = projectile->Ani_Scripts;
    Curr_Animation = &a;
    Ani_Stop_All_Funcs();
    // The type's third animation from its first instruction, in the one slot left; a type with
    // fewer animations starts nothing.
    const EnemyDef *type = projectile->Values ? Ordinary_Type(projectile->Values[ObjValue_Type]) : nullptr;
    if (type && type->Animations && type->Num_Animations > 2 && type->Animations[2] < a.FunctionCount) {
        Ani_GrowFuncStruct();
        if (a.SlotCount > 0)
            a.SlotFunctions[a.SlotCount - 1] = type->Animations[2];
    }
    Curr_Animation = kept;
}

void Reset_Objects_Behaviours_State()
{
    ProjectileObject = nullptr;
    for (int32_t &bound : Object_MainBounds)
        bound = 0;
    Object_TileBounds[0] = Object_TileBounds[1] = 0;
    Object_Midpoint_X = Object_Midpoint_Y = 0;
    for (int32_t &bound : Object_MBounds)
        bound = 0;
    Object_MPoint_X = Object_MPoint_Y = Object_Trans_X = Object_Trans_Y = 0;
    Object_Collision_Area = 0;
    Object_Attack = Object_Hurt = nullptr;
    Object_NumAttack = Object_NumHurt = 0;
    Pass_Lists.clear();
    Pass_Lists.shrink_to_fit();
    Pass_Depth = 0;
    ProjectileOnScreen = 255;
    ProjectileCollisionOffsetX = ProjectileCollisionOffsetY = 0;
    Mover_Calls = Mover_Test_Calls{Projectile_Collisions};
}
