// What the projectile movers and the projectile collision pass share: the projectile, the cached
// frame bounds, the view test's results; and the collision pass itself, a stand-in for now.

#include "objects/behaviours/behaviours.h"

#include "files/files.h"
#include "objects/objects.h"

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

void Projectile_Collisions()
{
    if (ProjectileOnScreen == 255)
        ProjectileOnScreen = 0;
    const uint32_t view = ProjectileOnScreen < 2 ? ProjectileOnScreen : 0;
    for (uint32_t area = 0; area < NUM_COLLISION_AREAS; area++)
        for (uint32_t i = 0; i < NumCollisionObjects[view][area]; i++)
            if (CollisionObject[view][area][i] != CurrObj)
                QuitErrorf("%s is not available in this build", "Projectile_Collisions");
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
    ProjectileOnScreen = 255;
    ProjectileCollisionOffsetX = ProjectileCollisionOffsetY = 0;
    Mover_Calls = Mover_Test_Calls{Projectile_Collisions};
}
