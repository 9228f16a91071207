// What the object-file readers and writers of every layout share: the little-endian fields, the
// bank coding, and the checked load of a block of entries (the whole block is read once to check
// it before anything of it is kept).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/datareader.h"
#include "files/tags.h"
#include "game/datafile.h"
#include "objects/objects.h"
#include "objects/spawn/objfile.h"
#include "script/script.h"

namespace objfile_io {

constexpr uint16_t NO_LINK = 0xFFFF;
constexpr uint32_t ZONE_CODE = 0x4000;
constexpr uint32_t ACT_CODE = 0x8000;
// The decoder's zone range starts 36 codes below ZONE_CODE.
constexpr uint32_t ZONE_DECODE_FIRST = 0x3FDC;
// Older layouts store the type and common values 1 to 6.
constexpr uint32_t OLD_BASE_COUNT = 7;
// The version written, and the base values it stores (the type and values 1 to 12).
constexpr uint8_t OBJFILE_VERSION = 5;
constexpr uint8_t WRITTEN_BASE_COUNT = 13;
// An entry's reset kinds: none, a reset copy made at load, the three fields of a state record.
constexpr uint8_t RESET_NONE = 0;
constexpr uint8_t RESET_COPY = 1;
constexpr uint8_t RESET_STATE = 2;

// Ordinary types carry scheduler records, links and a reset block.
inline bool Has_Scripts(int32_t type)
{
    return type <= OBJ_CUBE_WORLD - 1;
}

inline uint16_t Le16(DataReader &r)
{
    uint8_t b[2];
    Data_Bytes(r, b, 2);
    return uint16_t(b[0] | b[1] << 8);
}

inline uint32_t Le32(DataReader &r)
{
    uint8_t b[4];
    Data_Bytes(r, b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

inline void Put_Le16(DataWriter &w, uint32_t value)
{
    Put_Byte(w, value);
    Put_Byte(w, value >> 8);
}

inline void Put_Le32(DataWriter &w, uint32_t value)
{
    Put_Le16(w, value);
    Put_Le16(w, value >> 16);
}

// The bank coding, shared by types (32-bit codes) and function ids (16-bit codes).
inline uint32_t Decode_Id(uint32_t code, uint32_t game, uint32_t zone)
{
    if (code == 0xFFFF)
        return code;
    if (code >= ACT_CODE)
        return code - ACT_CODE + game + zone;
    if (code >= ZONE_DECODE_FIRST)
        return code - ZONE_CODE + game;
    return code;
}

inline uint32_t Encode_Id(uint32_t id, uint32_t game, uint32_t zone)
{
    if (id == 0xFFFF)
        return id;
    if (id >= game + zone)
        return ACT_CODE + id - game - zone;
    if (id < game)
        return id;
    return ZONE_CODE + id - game;
}

inline uint32_t Decode_Type(DataReader &r)
{
    return Decode_Id(Le32(r), Num_Game_EnemyDefs, Num_Zone_EnemyDefs);
}

// The code a type is written as: a special type from 9001 as it is while that code reads back as
// the type (below the decoder's zone range), every other type by its bank.
inline uint32_t Encode_Type(int32_t type)
{
    if (type > OBJ_SPECIAL_FIRST && uint32_t(type) < ZONE_DECODE_FIRST)
        return uint32_t(type);
    return Encode_Id(uint32_t(type), Num_Game_EnemyDefs, Num_Zone_EnemyDefs);
}

// Whether the code the engine writes for the type reads back as the type: a type that is not (a
// small negative number, say) could not survive a save and a load.
inline bool Type_Writable(int32_t type)
{
    return int32_t(Decode_Id(Encode_Type(type), Num_Game_EnemyDefs, Num_Zone_EnemyDefs)) == type;
}

// Whether a type belongs to a loaded bank, is the dead object's (0) or is a special type: an object
// of any other type is not written to a layout file, so such a file could not be saved whole.
inline bool Type_Held(int32_t type)
{
    return type == 0 || type >= OBJ_SPECIAL_FIRST || (type > 0 && uint32_t(type) < Num_EnemyDefs);
}

// Whether a script function id is written as a 16-bit code that reads back as the id: the free-slot
// mark, or an id below it that the bank coding keeps.
inline bool Function_Writable(uint32_t id, uint32_t game, uint32_t zone)
{
    if (id == 0xFFFF)
        return true;
    return id < 0xFFFF && Decode_Id(uint16_t(Encode_Id(id, game, zone)), game, zone) == id;
}

// The id a slot's code names; false when the engine could not write it back as a code that names
// it again (the bank coding would change it at each save and load).
inline bool Decode_Function(uint16_t code, uint16_t game, uint16_t zone, uint16_t &id)
{
    const uint32_t decoded = Decode_Id(code, game, zone);
    id = uint16_t(decoded);
    return code == 0xFFFF || (decoded != 0xFFFF && Function_Writable(decoded, game, zone));
}

// The first reason a block being read was refused, naming the entry and the field (empty when it
// gave none): the object-file loader posts it before its "Bad object file" line.
inline std::string &Refusal()
{
    static std::string refusal;
    return refusal;
}

// Records the reason (the first one holds) and gives false, for the reader to return.
inline bool Refuse(const char *format, ...) __attribute__((format(printf, 1, 2)));
inline bool Refuse(const char *format, ...)
{
    if (Refusal().empty()) {
        char text[128];
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof text, format, args);
        va_end(args);
        Refusal() = text;
    }
    return false;
}

// The type an entry's code names, when the engine could write it back (and, in a layout file, when
// a bank holds it); otherwise the refusal.
inline bool Check_Type(uint32_t code, int32_t type, bool level, uint32_t index)
{
    if (Type_Writable(type) && (!level || Type_Held(type)))
        return true;
    return Refuse("Entry %u: type code 0x%X names no type", index, code);
}

// Objects of these types carry the status-object record; value 13 names their live state.
inline bool Is_Status_Type(int32_t type)
{
    return type == OBJ_STATUS || type == OBJ_PLAYER_STATUS;
}

constexpr uint32_t STAT_STATE_VALUE = 13;

// Value 13 and, for a player's status object, value 14 (its player).
inline uint32_t Stat_Values_Needed(int32_t type)
{
    return type == OBJ_PLAYER_STATUS ? 15u : 14u;
}

inline uint32_t Table_Bound(int32_t count)
{
    const uint32_t used = uint32_t(count);
    return used < NUM_OBJECTS ? used : NUM_OBJECTS;
}

// The table slot of entry `index` (none during the check walk), sized and typed for the entry;
// `added` as in Resize_Object_Values.
inline ObjectRecord *Start_Entry(ObjectRecord **table, uint32_t first, uint32_t index, int32_t type,
                                 uint32_t num_values, Values_Left added = Values_Left::Zero)
{
    ObjectRecord *o = table ? table[first + index] : nullptr;
    if (o) {
        Resize_Object_Values(*o, uint16_t(num_values), added);
        o->Values[ObjValue_Type] = type;
        o->List_ID = uint16_t(first + index);
        o->Spawn_Type = type;
        if (CurrObj == o)
            CurrObjValues = o->Values;
    }
    return o;
}

// Reads the values of an entry: `base` stored values (1 to base-1), then the rest from 13 on.
// Without a record the bytes are only read past.
inline void Read_Values(DataReader &r, ObjectRecord *o, uint32_t g, uint32_t num_values)
{
    if (!o) {
        const uint32_t stored = (g > 1 ? g - 1 : 0) + (num_values - NUM_OBJECT_BASE_VALUES);
        uint8_t scratch[256];
        for (uint64_t left = uint64_t(stored) * 4; left && !r.failed;) {
            const size_t take = left < sizeof scratch ? size_t(left) : sizeof scratch;
            Data_Bytes(r, scratch, take);
            left -= take;
        }
        return;
    }
    int32_t *v = o->Values;
    for (uint32_t i = 1; i < NUM_OBJECT_BASE_VALUES; i++)
        v[i] = i < g ? int32_t(Le32(r)) : 0;
    for (uint32_t i = NUM_OBJECT_BASE_VALUES; i < num_values; i++)
        v[i] = int32_t(Le32(r));
}

// What a check walk counts for the checks that need the whole block.
using BlockNeeds = ObjectRoom;

// The room a check-only read (Check_Objects_Real) measures blocks against, in place of the live
// tables': what earlier blocks of the same read take from tables that will have been emptied. Null
// otherwise.
extern BlockNeeds *Check_Room;

// Set by each load of a block: true when the block went into an empty table, from its first
// entry on, with its priorities already in the order the table keeps (no sort would move an
// entry); false otherwise.
extern bool Block_In_Order;

// The fast reader's buffer freed (it is kept between loads).
void Release_Held_File();

// The object count of a layout that keeps it in the file's last four bytes, its entries starting
// at `entries`: the reader then ends before the count. False when there is no room for it.
bool Read_Trailing_Count(DataReader &r, uint64_t entries, uint32_t &objects);
// After the entries of such a layout: the count's four bytes are read past too.
void End_Trailing_Count(DataReader &r, uint64_t whole);

// Loads `objects` entries from the reader's position into table[first...], first = *count.
// read(r, objects, table, first, index, needs) reads entry `index`; with a null table it is the
// check walk, which reads everything, keeps nothing and says whether the entry passes. Only when
// every entry and the block's needs pass are the entries read again into the table, with the
// current scheduler pointers kept; *count then grows by `objects`.
template <typename ReadEntry>
bool Load_Block(DataReader &r, uint32_t objects, ObjectRecord **table, int32_t *count, ReadEntry read)
{
    const uint32_t first = Table_Bound(*count);
    if (r.failed || objects > NUM_OBJECTS - first)
        return false;
    const uint64_t start = r.pos;
    BlockNeeds needs;
    for (uint32_t i = 0; i < objects; i++)
        if (!read(r, objects, nullptr, first, i, needs))
            return false;
    if (!table && Check_Room) {
        BlockNeeds &room = *Check_Room;
        if (needs.reset_copies > NUM_OBJECTS - room.reset_copies ||
            needs.status_objects > NUM_OBJECTS - room.status_objects)
            return false;
        room.reset_copies += needs.reset_copies;
        room.status_objects += needs.status_objects;
        *count = int32_t(first + objects);
        return true;
    }
    if (needs.reset_copies > NUM_OBJECTS - Table_Bound(Num_Of_Reset_Objects))
        return false;
    // Records being filled may give back live states of their own; counting them as kept makes
    // this check the stricter one.
    if (needs.status_objects > NUM_OBJECTS - Num_Live_Stat_Objects())
        return false;
    if (!Data_Seek(r, start))
        return false;

    FuncStruct *const scripts = CurrFuncStruct;
    AniFuncStruct *const animation = Curr_Animation;
    for (uint32_t i = 0; i < objects; i++)
        read(r, objects, table, first, i, needs);
    CurrFuncStruct = scripts;
    Curr_Animation = animation;
    *count = int32_t(first + objects);
    return true;
}

} // namespace objfile_io
