// Key maps: named control entries bound to keys, folded into flag bytes after the raw key planes.
#include "game/flow/flow.h"
#include "base/sys.h"

#include "files/files.h"
#include "game/flow/reset.h"
#include "script/script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

uint16_t ***KeyMap;
char **KeyMapName;
char ***KeyName;
char KeyMapFile[KEY_MAP_FILE_BUFFER] = "keymap.def";

namespace {

// The shape the maps were read with. Scripts may write the count registers; the maps' memory and
// the flag block keep this shape until the next read or clear.
uint32_t Maps, Entries, Keys;

void Free_Maps()
{
    for (uint32_t m = 0; m < Maps; m++) {
        for (uint32_t e = 0; e < Entries; e++) {
            free(KeyMap[m][e]);
            free(KeyName[m][e]);
        }
        free(KeyMap[m]);
        free(KeyName[m]);
        free(KeyMapName[m]);
    }
    free(KeyMap);
    free(KeyName);
    free(KeyMapName);
    KeyMap = nullptr;
    KeyName = nullptr;
    KeyMapName = nullptr;
    Maps = Entries = Keys = 0;
}

// The next value as a plain number.
int32_t Read_Count(BFile *f)
{
    char text[512];
    Read_Def_String_NoAlias(f, text);
    return GetStringValue(text);
}

char *Read_Name(BFile *f)
{
    char text[512];
    Read_Def_String_NoAlias(f, text);
    return CopyText(text);
}

void Check_Count(int32_t value, int32_t most, const char *what, const char *path)
{
    if (value < 0 || value > most)
        QuitErrorf("Number of %s %d out of range 0-%d in \"%s\"", what, value, most, path);
}

// The key table keeps its key planes and gets a cleared mapped area of the new size.
void Size_Key_Table(uint16_t size)
{
    const uint16_t old = key_table ? Total_Keys : 0;
    key_table = (uint8_t *)CheckedRealloc(key_table, size, "the key table");
    const uint16_t kept = old < KEY_PLANE_BYTES ? old : (uint16_t)KEY_PLANE_BYTES;
    memset(key_table + kept, 0, size - kept);
    Total_Keys = size;
}

} // namespace

// What the key instructions reach the maps through.
uint16_t *Key_Map_Code_Slot(uint32_t map, uint32_t entry, uint32_t slot)
{
    return map < Maps && entry < Entries && slot < Keys ? &KeyMap[map][entry][slot] : nullptr;
}

void Save_Game_Key_Maps()
{
    Save_KeyMap_File(KeyMapFile);
}

void Read_KeyMap_File(const char *path)
{
    BFile f{};
    if (!bopen(path, &f))
        QuitErrorf("File \"%s\" not found", path);
    Free_Maps();

    const int32_t maps = Read_Count(&f);
    const int32_t entries = Read_Count(&f);
    const int32_t keys = Read_Count(&f);
    Check_Count(entries, MAX_KEY_MAP_ENTRIES, "Entries per Map", path);
    Check_Count(keys, MAX_KEYS_PER_ENTRY, "Keys per Entry", path);
    const int32_t flags = 3 * entries;
    Check_Count(maps, flags ? (UINT16_MAX - (int32_t)KEY_PLANE_BYTES) / flags : UINT16_MAX, "Maps", path);
    Registers[REG_KEY_MAPS] = maps;
    Registers[REG_KEY_MAP_ENTRIES] = entries;
    Registers[REG_KEY_ENTRY_KEYS] = keys;
    Num_KeyFlags_In_Map = (uint8_t)flags;

    if (maps > 0) {
        KeyMap = (uint16_t ***)CheckedZalloc(maps, sizeof *KeyMap, "the key maps");
        KeyName = (char ***)CheckedZalloc(maps, sizeof *KeyName, "the key maps");
        KeyMapName = (char **)CheckedZalloc(maps, sizeof *KeyMapName, "the key maps");
    }
    // Counted from here on, so that a fatal read part-way leaves a shape that frees exactly what exists.
    Entries = (uint32_t)entries;
    Keys = (uint32_t)keys;
    for (int32_t m = 0; m < maps; m++) {
        KeyMap[m] = (uint16_t **)CheckedZalloc(entries, sizeof **KeyMap, "the key maps");
        KeyName[m] = (char **)CheckedZalloc(entries, sizeof **KeyName, "the key maps");
        Maps = (uint32_t)m + 1;
        KeyMapName[m] = Read_Name(&f);
        for (int32_t e = 0; e < entries; e++) {
            KeyMap[m][e] = (uint16_t *)CheckedZalloc(keys, sizeof ***KeyMap, "the key maps");
            KeyName[m][e] = Read_Name(&f);
            for (int32_t k = 0; k < keys; k++) {
                Read_Def_String(&f, tempstring);
                const int32_t code = GetStringValue(tempstring);
                if (code < 0 || code > MAX_KEY_CODE)
                    QuitErrorf("Key code %d out of range 0-%d in \"%s\"", code, MAX_KEY_CODE, path);
                KeyMap[m][e][k] = (uint16_t)code;
            }
        }
    }
    Size_Key_Table((uint16_t)(KEY_PLANE_BYTES + maps * flags));
    bclose(&f);
}

void Save_KeyMap_File(const char *path)
{
    SysSave save;
    FILE *f = OpenGameFileForWriting(path, save);
    if (!f)
        return;
    fprintf(f, ";;;;;;;;;;;;\n;Keymap File\n;;;;;;;;;;;;\n\n");
    // The counts of the maps as held (the count registers hold the same unless a script wrote
    // them), so that the file always reads back.
    fprintf(f, "Number of Maps:            %3u\n", Maps);
    fprintf(f, "Number of Entries per Map: %3u\n", Entries);
    fprintf(f, "Number of Keys per Entry:  %3u\n", Keys);
    for (uint32_t m = 0; m < Maps; m++) {
        fprintf(f, "\nMap %2u -     Name:   %s\n", m, KeyMapName[m]);
        for (uint32_t e = 0; e < Entries; e++) {
            fprintf(f, "         Entry %2u:   %s\n", e, KeyName[m][e]);
            for (uint32_t k = 0; k < Keys; k++)
                fprintf(f, "           Key %2u: %3u\n", k, KeyMap[m][e][k]);
        }
    }
    save.Commit();
}

void Clear_KeyMap()
{
    Free_Maps();
    Registers[REG_KEY_MAPS] = 0;
    Registers[REG_KEY_MAP_ENTRIES] = 0;
    Registers[REG_KEY_ENTRY_KEYS] = 0;
}

void Reset_Flow_KeyMaps()
{
    Free_Maps();
    snprintf(KeyMapFile, sizeof KeyMapFile, "%s", "keymap.def");
}

void Map_Keys()
{
    if (!key_table)
        return;
    const uint32_t n = Entries;
    uint32_t a = KEY_PLANE_BYTES;
    for (uint32_t m = 0; m < Maps; m++, a += 2 * n) {
        for (uint32_t e = 0; e < n; e++, a++) {
            uint8_t pressed = 0, held = 0, repeat = 0;
            for (uint32_t k = 0; k < Keys; k++) {
                const uint16_t key = KeyMap[m][e][k];
                repeat |= key_table[256 + key];
                held |= key_table[128 + key];
                pressed |= key_table[key];
            }
            key_table[a + 2 * n] = repeat;
            key_table[a + n] = held;
            key_table[a] = pressed;
        }
    }
}
