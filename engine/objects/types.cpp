// The loaded object types, numbered game, zone, act.

#include "objects/objects.h"
#include "objects/reset.h"

#include <cstdlib>

#include "base/base.h"

// EnemyDefs holds Num_EnemyDefs entries while non-null; Resize_Object_Types keeps the two in step.
EnemyDef *EnemyDefs;
uint16_t Num_EnemyDefs;
uint16_t Num_Act_EnemyDefs;

SpriteFrame *Object_Current_Frame(const ObjectRecord &object)
{
    const AniFuncStruct &a = object.Ani_Scripts;
    // No slots, no frame array or no values gives no frame; otherwise slot 0's frame is looked up
    // in the object's type and sprite set.
    if (a.SlotCount == 0 || !a.Frames || !object.Values)
        return nullptr;
    return Object_Type_Frame(Object_Type(object.Values[ObjValue_Type]), object.Values[ObjValue_SprSet], a.Frames[0]);
}

void Free_Object_Type(EnemyDef &type)
{
    // Each string is freed before the array holding it, and a null array is skipped. The spawn
    // names use the spawn string count as well.
    for (uint32_t s = 0; type.Spawn_Strings && s < type.Num_Spawn_Strings; s++)
        std::free(type.Spawn_Strings[s]);
    for (uint32_t s = 0; type.Spawn_Names && s < type.Num_Spawn_Strings; s++)
        std::free(type.Spawn_Names[s].Names);
    for (uint32_t l = 0; type.Value_Lists && l < type.Num_Value_Lists; l++)
        std::free(type.Value_Lists[l]);
    std::free(type.Spawn_Strings);
    std::free(type.Spawn_Names);
    std::free(type.Sprite_Sets);
    std::free(type.Sprite_Set_Sizes);
    std::free(type.Sprite_Set_Characters);
    std::free(type.Animations);
    std::free(type.Sounds);
    std::free(type.Types);
    std::free(type.Value_List_Lengths);
    std::free(type.Value_Lists);
    // Leaves the entry as a fresh EnemyDef{}, the same state Resize_Object_Types gives new
    // entries.
    type = EnemyDef{};
}

void Resize_Object_Types(uint32_t count)
{
    // A null array counts as holding nothing, whatever Num_EnemyDefs says.
    const uint32_t held = EnemyDefs ? Num_EnemyDefs : 0;
    // Shrinking frees the contents of the dropped entries before the array changes; going from 5
    // to 3 frees entries 3 and 4.
    for (uint32_t t = count; t < held; t++)
        Free_Object_Type(EnemyDefs[t]);
    if (count == 0) {
        std::free(EnemyDefs);
        EnemyDefs = nullptr;
    } else {
        EnemyDefs = static_cast<EnemyDef *>(CheckedRealloc(EnemyDefs, count * sizeof(EnemyDef), "object types"));
        // Growing from 3 to 5 starts entries 3 and 4 empty.
        for (uint32_t t = held; t < count; t++)
            EnemyDefs[t] = EnemyDef{};
    }
    Num_EnemyDefs = uint16_t(count);
}

uint32_t Num_Object_Types()
{
    return Num_EnemyDefs;
}

bool Object_Type_Debug_Placeable(uint32_t type)
{
    const EnemyDef *def = Object_Type(int32_t(type));
    return def && (def->Type_Flags & TYPE_FLAG_DEBUG_PLACE);
}

void Reset_Objects_Types()
{
    // Frees every type and the art sets, then zeroes the act type count and the art counts of each
    // level.
    Resize_Object_Types(0);
    Num_Act_EnemyDefs = 0;
    Release_Art_Sets(0);
    Num_Game_Art_Pointers = 0;
    Num_Zone_Art_Pointers = 0;
    Num_Act_Art_Pointers = 0;
}
