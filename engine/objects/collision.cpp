// The per-view collision lists: the draw pass files every object it finds into the list of the
// wrapped copy of the world it was seen in; the collision passes walk them.

#include "objects/objects.h"
#include "objects/reset.h"

#include <cstring>

ObjectRecord *CollisionObject[2][NUM_COLLISION_AREAS][NUM_OBJECTS];
uint16_t NumCollisionObjects[2][NUM_COLLISION_AREAS];

void Reset_Objects_Collision()
{
    std::memset(CollisionObject, 0, sizeof CollisionObject);
    std::memset(NumCollisionObjects, 0, sizeof NumCollisionObjects);
}
