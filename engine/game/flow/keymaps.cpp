// Key maps: named control entries bound to keys, folded into flag bytes after the raw key planes.
#include "game/flow/flow.h"
#include "base/sys.h"

#include "files/files.h"
#include "game/flow/reset.h"
#include "script/script.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Reads a key-map file. For the game being loaded every fault is fatal (the token reader reports a
// cut file and a value too long itself); checked, each fault ends the read with the same report's
// text instead, for a screen that must stay up whatever a game's file holds.
class Key_Map_Reader {
public:
    Key_Map_Reader(BFile *f, const char *path, bool checked)
        : f_(f), path_(path), checked_(checked), quiet_(NoQuitError)
    {
        if (checked_) {
            NoQuitError = 2;
            // As long as the file, so that the token reader meets no value too long for it.
            value_.resize(size_t(f->size) + 1);
        }
    }
    ~Key_Map_Reader() { NoQuitError = quiet_; }
    Key_Map_Reader(const Key_Map_Reader &) = delete;
    Key_Map_Reader &operator=(const Key_Map_Reader &) = delete;

    // The next value into `text`, its alias name replaced by its number when `aliases`.
    bool Next(char (&text)[512], bool aliases)
    {
        if (!checked_) {
            if (aliases)
                Read_Def_String(f_, text);
            else
                Read_Def_String_NoAlias(f_, text);
            return true;
        }
        const uint8_t type = Read_Def_String_NoAlias(f_, value_.data(), value_.size());
        if (type == 255)
            return Fail("File ended unexpectedly");
        const size_t length = strlen(value_.data());
        if (length >= sizeof text)
            return Fail("Value is longer than %d characters", int(sizeof text) - 1);
        memcpy(text, value_.data(), length + 1);
        if (!aliases)
            return true;
        // A name this game's aliases do not hold ends the read, not the program.
        const uint32_t missed = AliasesMissed;
        AliasMissesQuiet = true;
        Resolve_Def_Alias(type, text, sizeof text);
        AliasMissesQuiet = false;
        if (AliasesMissed != missed)
            return Fail("Can't find alias:\n\"%s\"", value_.data());
        return true;
    }

    bool Count(int32_t *value)
    {
        char text[512];
        if (!Next(text, false))
            return false;
        *value = GetStringValue(text);
        return true;
    }

    bool Name(char **name)
    {
        char text[512];
        if (!Next(text, false))
            return false;
        *name = CopyText(text);
        return true;
    }

    bool Check_Count(int32_t value, int32_t most, const char *what)
    {
        if (value < 0 || value > most)
            return Fail("Number of %s %d out of range 0-%d in \"%s\"", what, value, most, path_);
        return true;
    }

    // Fatal, or false with the text kept.
    bool Fail(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        char text[1024];
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof text, format, args);
        va_end(args);
        if (!checked_)
            QuitError(text);
        fault_ = text;
        return false;
    }

    const std::string &Fault() const { return fault_; }

private:
    BFile *f_;
    const char *path_;
    bool checked_;
    uint8_t quiet_;
    std::vector<char> value_;
    std::string fault_;
};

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

namespace {

// Reads the open file into the maps and sizes the key table; false (checked) with the fault, the
// maps then freed.
bool Read_Key_Maps(BFile *f, const char *path, bool checked, std::string *fault)
{
    Free_Maps();
    Key_Map_Reader read(f, path, checked);
    int32_t maps = 0, entries = 0, keys = 0;
    bool good = read.Count(&maps) && read.Count(&entries) && read.Count(&keys) &&
                read.Check_Count(entries, MAX_KEY_MAP_ENTRIES, "Entries per Map") &&
                read.Check_Count(keys, MAX_KEYS_PER_ENTRY, "Keys per Entry") &&
                read.Check_Count(maps, entries ? (UINT16_MAX - (int32_t)KEY_PLANE_BYTES) / (3 * entries) : UINT16_MAX,
                                 "Maps");
    if (good) {
        Registers[REG_KEY_MAPS] = maps;
        Registers[REG_KEY_MAP_ENTRIES] = entries;
        Registers[REG_KEY_ENTRY_KEYS] = keys;
        Num_KeyFlags_In_Map = (uint8_t)(3 * entries);
        if (maps > 0) {
            KeyMap = (uint16_t ***)CheckedZalloc(maps, sizeof *KeyMap, "the key maps");
            KeyName = (char ***)CheckedZalloc(maps, sizeof *KeyName, "the key maps");
            KeyMapName = (char **)CheckedZalloc(maps, sizeof *KeyMapName, "the key maps");
        }
        // Counted from here on, so that a read ended part-way leaves a shape that frees exactly
        // what exists.
        Entries = (uint32_t)entries;
        Keys = (uint32_t)keys;
    }
    for (int32_t m = 0; good && m < maps; m++) {
        KeyMap[m] = (uint16_t **)CheckedZalloc(entries, sizeof **KeyMap, "the key maps");
        KeyName[m] = (char **)CheckedZalloc(entries, sizeof **KeyName, "the key maps");
        Maps = (uint32_t)m + 1;
        good = read.Name(&KeyMapName[m]);
        for (int32_t e = 0; good && e < entries; e++) {
            KeyMap[m][e] = (uint16_t *)CheckedZalloc(keys, sizeof ***KeyMap, "the key maps");
            good = read.Name(&KeyName[m][e]);
            for (int32_t k = 0; good && k < keys; k++) {
                good = read.Next(tempstring, true);
                const int32_t code = good ? GetStringValue(tempstring) : 0;
                if (good && (code < 0 || code > MAX_KEY_CODE))
                    good = read.Fail("Key code %d out of range 0-%d in \"%s\"", code, MAX_KEY_CODE, path);
                KeyMap[m][e][k] = (uint16_t)code;
            }
        }
    }
    if (!good) {
        Clear_KeyMap();
        *fault = read.Fault();
        return false;
    }
    Size_Key_Table((uint16_t)(KEY_PLANE_BYTES + maps * Num_KeyFlags_In_Map));
    return true;
}

} // namespace

void Read_KeyMap_File(const char *path)
{
    BFile f{};
    if (!bopen(path, &f))
        QuitErrorf("File \"%s\" not found", path);
    std::string fault;
    Read_Key_Maps(&f, path, false, &fault);
    bclose(&f);
}

KeyMapRead Read_KeyMap_File_Checked(const char *root, const char *path, std::string *fault)
{
    BFile f{};
    const BOpen opened = bopenHead(root, path, &f, PACK_MAX_ENTRY_SIZE);
    if (opened != BOpen::Loaded) {
        Clear_KeyMap();
        if (opened == BOpen::Absent)
            return KeyMapRead::Missing;
        *fault = TooLargeText(path);
        return KeyMapRead::Damaged;
    }
    const bool read = Read_Key_Maps(&f, path, true, fault);
    bclose(&f);
    return read ? KeyMapRead::Read : KeyMapRead::Damaged;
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
