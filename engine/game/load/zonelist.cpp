// The zone list: "zones.lst" of the game root names each zone and gives its folder.
#include "game/load/gameload.h"

#include "files/files.h"
#include "game/load/loadtext.h"

#include <cstdlib>

uint8_t NumZones;
char **ZoneNames;

void Read_Zones_Aliases()
{
    BFile f{};
    if (!bopen("zones.lst", &f))
        return;
    const uint32_t zones = Count_Pairs(&f, 255, "Zones");
    Clear_Zones_List();
    ZoneNames = static_cast<char **>(CheckedZalloc(zones ? zones : 1, sizeof(char *), "the zone list"));
    NumZones = uint8_t(zones);
    char value[512];
    for (uint32_t zone = 0; zone < zones; zone++) {
        Read_Def_String_NoAlias(&f, value);
        Add_Name_Aliases(value, int32_t(zone), 36, 0);
        Read_Def_String_NoAlias(&f, value);
    }
    bclose(&f);
}

void Read_Zones_List()
{
    BFile f{};
    if (!NumZones || !bopen("zones.lst", &f))
        return;
    char value[512];
    for (uint32_t zone = 0; zone < NumZones; zone++) {
        Read_Def_String_NoAlias(&f, value);
        Read_Def_String_NoAlias(&f, value);
        free(ZoneNames[zone]);
        ZoneNames[zone] = CopyText(value);
    }
    bclose(&f);
}

void Clear_Zones_List()
{
    for (uint32_t zone = 0; ZoneNames && zone < NumZones; zone++)
        free(ZoneNames[zone]);
    free(ZoneNames);
    ZoneNames = nullptr;
    NumZones = 0;
}
