// User tables: the store, beside the interpreter's other tables, where both the loaders and the
// table instructions reach it, and the loaders of the listing, list and table files.
#include "script/script.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "base/base.h"
#include "files/files.h"
#include "script/reset.h"

UserTableEntry UserTable[MAX_USER_TABLES + 1];
uint16_t Num_Zone_UserTables;
uint16_t Num_Act_UserTables;
uint16_t Num_UserTables;

namespace {

constexpr uint8_t KIND_USER_TABLE = 35;
constexpr uint32_t TABLE_TYPE_TEXT = 8;
constexpr uint32_t TEXT_KINDS = 5;

// Gives a table its length in bytes and its TableSign byte, with what a read derives from them.
void Set_Shape(UserTableEntry &entry, uint32_t length, uint8_t sign)
{
    entry.Length = length;
    entry.TableSign = sign;
    entry.Words = length >> 1;
    entry.DWords = length >> 2;
    entry.Byte_Mask = sign ? 0xFF : -1;
    entry.Word_Mask = sign ? 0xFFFF : -1;
}

void Set_Sign(UserTableEntry &entry, uint8_t sign)
{
    Set_Shape(entry, entry.Length, sign);
}

uint32_t Bank_Base(uint8_t bank)
{
    if (bank == 0)
        return 0;
    return bank == 1 ? Num_Game_UserTables : uint32_t(Num_Game_UserTables) + Num_Zone_UserTables;
}

// Lets go of a table's bytes: a shared table leaves them to the table they came from; a table whose
// bytes other tables share hands them to the first of those.
void Release_Bytes(uint32_t table)
{
    UserTableEntry &entry = UserTable[table];
    if (entry.Bytes && !entry.Shared) {
        bool handed = false;
        for (uint32_t t = table + 1; t < Num_UserTables && !handed; t++) {
            if (UserTable[t].Shared && UserTable[t].Bytes == entry.Bytes) {
                UserTable[t].Shared = 0;
                handed = true;
            }
        }
        if (!handed)
            free(entry.Bytes);
    }
    entry.Bytes = nullptr;
    entry.Shared = 0;
}

// Frees every table from number `first` on; the total becomes `first`. A table's bytes are shared
// only by later tables of its bank, which go with it.
void Drop_Tables_From(uint32_t first)
{
    for (uint32_t t = first; t < Num_UserTables; t++) {
        if (!UserTable[t].Shared)
            free(UserTable[t].Bytes);
        UserTable[t] = {};
    }
    if (first < Num_UserTables)
        Num_UserTables = uint16_t(first);
}

// Makes `count` the size of the bank (the banks after it dropped), with empty tables; returns
// the bank's first table number.
uint32_t Set_Bank(uint8_t bank, int64_t count)
{
    if (count < 0 || count > int64_t(MAX_USER_TABLES))
        QuitErrorf("%lld User Tables: a count of 0 to %u was expected", (long long)count, MAX_USER_TABLES);
    const uint32_t base = Bank_Base(bank);
    Drop_Tables_From(base);
    const uint32_t total = base + uint32_t(count);
    if (total > MAX_USER_TABLES)
        QuitErrorf("%u User Tables in all, more than %u", total, MAX_USER_TABLES);
    if (bank == 0)
        Num_Game_UserTables = uint16_t(count);
    if (bank <= 1)
        Num_Zone_UserTables = bank == 1 ? uint16_t(count) : 0;
    Num_Act_UserTables = bank == 2 ? uint16_t(count) : 0;
    Num_UserTables = uint16_t(total);
    return base;
}

uint32_t Bank_Count(uint8_t bank)
{
    return bank == 0 ? Num_Game_UserTables : bank == 1 ? Num_Zone_UserTables : Num_Act_UserTables;
}

void Expect_Table(uint16_t table)
{
    if (table >= Num_UserTables)
        QuitErrorf("User table %u is outside the %u tables", unsigned(table), unsigned(Num_UserTables));
}

// Gives table `table` a zero-filled buffer of `length` bytes (it was empty).
uint8_t *New_Table(uint16_t table, uint32_t length)
{
    Expect_Table(table);
    Release_Bytes(table);
    UserTableEntry &entry = UserTable[table];
    entry.Bytes = static_cast<uint8_t *>(CheckedZalloc(length ? length : 1, 1, "a user table"));
    Set_Shape(entry, length, entry.TableSign);
    return entry.Bytes;
}

// A binary table file: byte j of the file at j XOR `swap` (0 none, 1 pairs, 3 groups of four).
// The buffer is the file's size rounded up to the group, so the last group lands inside.
void Read_Table_Bytes(const char *path, uint16_t table, uint32_t swap)
{
    Expect_Table(table);
    BFile f{};
    if (!bopen3(path, &f))
        QuitErrorf("File \"%s\" not found", path);
    const uint32_t length = (f.size + swap) & ~swap;
    uint8_t *bytes = New_Table(table, length);
    for (uint32_t j = 0; j < f.size; j++)
        bytes[j ^ swap] = f.data[j];
    bclose(&f);
}

// The tables a listing or list file loaded, by the file and the way it was read: a file named again
// the same way is shared, not read again.
class Loaded_Tables {
public:
    // The table that loaded `path` by `way` already; -1 when none did (it is recorded as `table`).
    int32_t Find_Or_Add(const char *path, char way, uint16_t table)
    {
        char normal[512];
        std::string key = NormalisePath(path, normal, sizeof normal) ? normal : path;
        key += '\0';
        key += way;
        const auto found = tables_.emplace(std::move(key), table);
        return found.second ? -1 : int32_t(found.first->second);
    }

private:
    std::unordered_map<std::string, uint16_t> tables_;
};

// The way a type reads its file: a binary reordering, or text.
char Way_Of(uint32_t type)
{
    switch (type) {
    case 1: case 6:
        return '1';
    case 3:
        return '3';
    case TABLE_TYPE_TEXT:
        return 't';
    default:
        return '0';
    }
}

// One table of a listing or list file, loaded by its type (or given the bytes of a table the same
// file loaded before).
void Load_Table(const char *path, uint32_t type, uint16_t table, Loaded_Tables &loaded)
{
    if (type <= TABLE_TYPE_TEXT) {
        const int32_t earlier = loaded.Find_Or_Add(path, Way_Of(type), table);
        if (earlier >= 0) {
            UserTableEntry &entry = UserTable[table];
            const UserTableEntry &first = UserTable[earlier];
            Release_Bytes(table);
            entry.Bytes = first.Bytes;
            entry.Shared = 1;
            Set_Shape(entry, first.Length, type == TABLE_TYPE_TEXT ? first.TableSign : type >= 5 ? 1 : 0);
            return;
        }
    }
    switch (type) {
    case 0: case 2: case 4: case 5: case 7:
        Read_Table_Binary(path, table);
        break;
    case 1: case 6:
        Read_Table_Binary_WordSwap(path, table);
        break;
    case 3:
        Read_Table_Binary_DWordSwap(path, table);
        break;
    case TABLE_TYPE_TEXT:
        Read_Table_Def(path, table);
        return;
    default:
        // Nothing is loaded: the table stays empty, so every read of it stops the script.
        return;
    }
    Set_Sign(UserTable[table], type >= 5 ? 1 : 0);
}

// A path token and a type token (the type may be an alias), then the table loaded.
void Read_Path_And_Type(BFile *f, uint16_t table, Loaded_Tables &loaded)
{
    char path[512];
    char type[512];
    Read_Def_String_NoAlias(f, path);
    Read_Def_String(f, type);
    Load_Table(path, uint32_t(GetStringValue(type)), table, loaded);
}

} // namespace

void Read_Table_Binary(const char *path, uint16_t table)
{
    Read_Table_Bytes(path, table, 0);
}

void Read_Table_Binary_WordSwap(const char *path, uint16_t table)
{
    Read_Table_Bytes(path, table, 1);
}

void Read_Table_Binary_DWordSwap(const char *path, uint16_t table)
{
    Read_Table_Bytes(path, table, 3);
}

void Read_Table_Def(const char *path, uint16_t table)
{
    Expect_Table(table);
    BFile f{};
    if (!bopen(path, &f))
        QuitErrorf("File \"%s\" not found", path);
    f.mode = 1;
    char token[512];
    Read_Def_String(&f, token);
    const uint32_t kind = uint32_t(GetStringValue(token));
    Read_Def_String_NoAlias(&f, token);
    const uint32_t count = uint32_t(GetStringValue(token)) & 0xFFFF;
    // Kinds 3 and 4 read unsigned; a kind above 4 holds nothing.
    Set_Sign(UserTable[table], kind > 2 ? 1 : 0);
    if (kind < TEXT_KINDS) {
        // Each value is a token of at least one character: a count the file cannot hold would
        // make a table of nothing but zeros.
        if (count > f.size)
            QuitErrorf("Table \"%s\": %u values counted in a file of %u bytes", path, count, f.size);
        static constexpr uint32_t widths[TEXT_KINDS] = {1, 2, 4, 1, 2};
        const uint32_t width = widths[kind];
        uint8_t *bytes = New_Table(table, count * width);
        for (uint32_t n = 0; n < count; n++) {
            Read_Def_String(&f, token);
            const uint32_t value = uint32_t(GetStringValue(token));
            for (uint32_t b = 0; b < width; b++)
                bytes[n * width + b] = uint8_t(value >> (8 * b));
        }
    }
    bclose(&f);
}

void PreRead_UserTable_Listing(uint8_t bank)
{
    BFile f{};
    if (!bopen("tables.lst", &f))
        return;
    const uint32_t count = CountParamLines(&f) / 3;
    const uint32_t base = Set_Bank(bank, count);
    char line[512];
    for (uint32_t k = 0; k < count; k++) {
        Read_Def_String_NoAlias(&f, line);
        Add_Name_Aliases(line, int32_t(base + k), KIND_USER_TABLE, bank);
        Read_Def_String_NoAlias(&f, line);
        Read_Def_String_NoAlias(&f, line);
    }
    bclose(&f);
}

void Read_UserTable_Listing(uint8_t bank)
{
    BFile f{};
    if (!bopen("tables.lst", &f))
        return;
    const uint32_t base = Bank_Base(bank);
    const uint32_t count = Bank_Count(bank);
    char names[512];
    Loaded_Tables loaded;
    for (uint32_t k = 0; k < count; k++) {
        Read_Def_String_NoAlias(&f, names);
        Read_Path_And_Type(&f, uint16_t(base + k), loaded);
    }
    bclose(&f);
}

void Read_UserTable_File(const char *path, uint8_t bank)
{
    BFile f{};
    if (!bopen(path, &f))
        return;
    char token[512];
    Read_Def_String_NoAlias(&f, token);
    const uint32_t base = Set_Bank(bank, GetStringValue(token));
    const uint32_t count = Bank_Count(bank);
    Loaded_Tables loaded;
    for (uint32_t k = 0; k < count; k++)
        Read_Path_And_Type(&f, uint16_t(base + k), loaded);
    bclose(&f);
}

void Clear_Game_UserTables()
{
    Set_Bank(0, 0);
}

void Clear_Zone_UserTables()
{
    Set_Bank(1, 0);
}

void Clear_Act_UserTables()
{
    Set_Bank(2, 0);
}

void Reset_Script_UserTables()
{
    Clear_Game_UserTables();
}
