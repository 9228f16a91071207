// The sprite-set table of the object types, and clearing a scope's sets, behaviour scripts and
// types together (types point at the sets' frame arrays, so neither may outlive the other).

#include "objects/objects.h"

#include <cstdlib>

#include "files/files.h"

std::vector<SpriteFrame *> ObjectArt;
std::vector<uint16_t> Num_Art_Frames;
std::vector<const char *> ObjectArtNames;
OwnedTexts ObjectArtFileNames;
uint16_t Num_Game_Art_Pointers;
uint16_t Num_Zone_Art_Pointers;
uint16_t Num_Act_Art_Pointers;
uint16_t Num_Art_Pointers;

namespace {

// The four tables `count` long: sets past it released, new entries empty.
void Resize_Art_Tables(uint32_t count)
{
    for (size_t i = count; i < ObjectArt.size(); i++) {
        SpriteFrame *frames = ObjectArt[i];
        for (uint32_t f = 0; frames && f < Num_Art_Frames[i]; f++)
            Sprite_Delete(&frames[f]);
        std::free(frames);
        std::free(ObjectArtFileNames[i]);
    }
    ObjectArt.resize(count, nullptr);
    Num_Art_Frames.resize(count, 0);
    ObjectArtNames.resize(count, nullptr);
    ObjectArtFileNames.resize(count, nullptr);
    if (count == 0) {
        // Gives the memory back, so a cleared game holds nothing.
        std::vector<SpriteFrame *>().swap(ObjectArt);
        std::vector<uint16_t>().swap(Num_Art_Frames);
        std::vector<const char *>().swap(ObjectArtNames);
        std::vector<char *>().swap(ObjectArtFileNames);
    }
    Num_Art_Pointers = uint16_t(count);
}

template <void (*Clear)(FuncMeta *)>
void Clear_Behaviour_Lists()
{
    for (FuncMeta *list : {&MoverFuncsData, &DrawerFuncsData, &CollisionFuncsData, &ProjectileCollisionFuncsData,
                           &AnimationFuncsData, &DBPlaceFuncsData, &DBDrawFuncsData})
        Clear(list);
}

} // namespace

uint32_t Set_Art_Count(uint8_t scope, uint32_t n)
{
    uint32_t first = 0;
    if (scope != 0)
        first = scope == 1 ? Num_Game_Art_Pointers : uint32_t(Num_Game_Art_Pointers) + Num_Zone_Art_Pointers;
    // Counted from the scope's first set, so the name pass and the load pass may both set it.
    const uint32_t total = first + n;
    if (n > UINT16_MAX || total > UINT16_MAX)
        QuitErrorf("Too many sprite sets: %u more after %u", n, first);
    switch (scope) {
    case 0: Num_Game_Art_Pointers = uint16_t(n); break;
    case 1: Num_Zone_Art_Pointers = uint16_t(n); break;
    default: Num_Act_Art_Pointers = uint16_t(n); break;
    }
    Resize_Art_Tables(total);
    return first;
}

void Release_Art_Sets(uint32_t first)
{
    Resize_Art_Tables(first < ObjectArt.size() ? first : uint32_t(ObjectArt.size()));
}

void Clear_Game_Objects()
{
    Release_Art_Sets(0);
    Clear_Behaviour_Lists<Clear_Game_Funcs>();
    Resize_Object_Types(0);
    Num_Game_Art_Pointers = Num_Zone_Art_Pointers = Num_Act_Art_Pointers = 0;
    Num_Game_EnemyDefs = 0;
    Num_Zone_EnemyDefs = 0;
    Num_Act_EnemyDefs = 0;
}

void Clear_Zone_Objects()
{
    Release_Art_Sets(Num_Game_Art_Pointers);
    Clear_Behaviour_Lists<Clear_Zone_Funcs>();
    if (Num_EnemyDefs > Num_Game_EnemyDefs)
        Resize_Object_Types(Num_Game_EnemyDefs);
    Num_Zone_Art_Pointers = Num_Act_Art_Pointers = 0;
    Num_Zone_EnemyDefs = 0;
    Num_Act_EnemyDefs = 0;
}

void Clear_Act_Objects()
{
    Release_Art_Sets(uint32_t(Num_Game_Art_Pointers) + Num_Zone_Art_Pointers);
    Clear_Behaviour_Lists<Clear_Act_Funcs>();
    const uint32_t kept = uint32_t(Num_Game_EnemyDefs) + Num_Zone_EnemyDefs;
    if (Num_EnemyDefs > kept)
        Resize_Object_Types(kept);
    Num_Act_Art_Pointers = 0;
    Num_Act_EnemyDefs = 0;
}
