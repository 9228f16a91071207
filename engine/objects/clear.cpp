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
    // Every record, used or not: a free record may still hold what its last object left. A status
    // object's live state goes first (also for 9002 and 9003, which hold one before their first
    // draw); the reset frees any state a record owns whatever its type says by now.
    ObjectRecord *current = CurrObj;
    int32_t *values = CurrObjValues;
    for (ObjectRecord *record : Object) {
        if (!record)
            continue;
        switch (record->Values[ObjValue_Type]) {
        case OBJ_STATUS:
        case OBJ_PLAYER_STATUS:
        case OBJ_STATUS_UNDRAWN:
        case OBJ_PLAYER_STATUS_UNDRAWN:
            CurrObj = record;
            CurrObjValues = record->Values;
            Destroy_Stat_Object();
            break;
        default:
            break;
        }
        Reset_Object_Record(*record);
    }
    // The reset may have moved the current object's values.
    CurrObj = current;
    CurrObjValues = current ? current->Values : values;
    Num_Of_Reset_Objects = 0;
    for (ObjectRecord *record : ResetObject) {
        if (record)
            Reset_Object_Record(*record);
    }
}
