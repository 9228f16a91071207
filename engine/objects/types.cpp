// The loaded object types, numbered game, zone, act.

#include "objects/objects.h"
#include "objects/reset.h"

#include <cstdlib>

EnemyDef *EnemyDefs;
uint16_t Num_EnemyDefs;

const EnemyDef *Object_Type(int32_t code)
{
    if (code < 0 || code >= int32_t(Num_EnemyDefs) || !EnemyDefs)
        return nullptr;
    return &EnemyDefs[code];
}

void Reset_Objects_Types()
{
    for (uint32_t t = 0; EnemyDefs && t < Num_EnemyDefs; t++) {
        EnemyDef &type = EnemyDefs[t];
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
        std::free(type.Animations);
        std::free(type.Sounds);
        std::free(type.Types);
        std::free(type.Value_List_Lengths);
        std::free(type.Value_Lists);
    }
    std::free(EnemyDefs);
    EnemyDefs = nullptr;
    Num_EnemyDefs = 0;
}
