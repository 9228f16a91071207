// Clearing every object but the special ones.

#include "objects/objects.h"

#include <algorithm>
#include <cstring>

#include "script/script.h"

void Clear_External_Objects()
{
    std::memset(NumCollisionObjects, 0, sizeof NumCollisionObjects);
    Num_Of_Dead_Objects = 0;
    Num_Spawned_Objects = 0;
    const uint32_t used = std::min(uint32_t(Registers[REG_OBJECTS_IN_USE]), NUM_OBJECTS);
    for (uint32_t i = 0; i < NUM_OBJECTS; i++) {
        if (Object[i]->Values[ObjValue_Type] >= OBJ_SPECIAL_FIRST)
            continue;
        Reset_Object_Record(*Object[i]);
        if (i < used)
            Num_Of_Dead_Objects++;
    }
    Sort_Objects();
    Registers[REG_OBJECTS_IN_USE] = int32_t(used - Num_Of_Dead_Objects);
    // A kept object of priority 0 or less can end past the used part: it has left the table, and
    // its live status state with it.
    for (uint32_t i = used - Num_Of_Dead_Objects; i < used; i++)
        Release_Stat_Object(*Object[i]);
    Num_Of_Dead_Objects = 0;
    Num_Of_Reset_Objects = 0;
    for (ObjectRecord *record : ResetObject)
        Reset_Object_Record(*record);
}
