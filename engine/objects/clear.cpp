// Emptying the object tables at level start, on the way to the game selection and when a scope's
// status objects are cleared.

#include "objects/objects.h"

#include "script/script.h"

#include <cstring>

void Clear_Objects()
{
    std::memset(NumCollisionObjects, 0, sizeof NumCollisionObjects);
    Num_Of_Dead_Objects = 0;
    Num_Spawned_Objects = 0;
    if (Registers)
        Registers[REG_OBJECTS_IN_USE] = 0;
    // Every record, used or not: a free record may still hold what its last object left.
    for (ObjectRecord *record : Object) {
        if (record)
            Reset_Object_Record(*record);
    }
    Num_Of_Reset_Objects = 0;
    for (ObjectRecord *record : ResetObject) {
        if (record)
            Reset_Object_Record(*record);
    }
}
