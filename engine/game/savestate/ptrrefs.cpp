// The handle lists of "ptrs.def", and handles as a state file stores them.
#include "game/savestate/savestate.h"

#include "base/base.h"
#include "brask/brask.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Each list holds register or player-variable numbers whose values are handles, filled by
// LoadPtrRefs and emptied by ClearPtrRefs.
uint32_t *RegObjPtrs;
uint32_t *RegChrPtrs;
uint32_t *PVarObjPtrs;
uint32_t *PVarChrPtrs;
uint32_t NumRegObjPtrs;
uint32_t NumRegChrPtrs;
uint32_t NumPVarObjPtrs;
uint32_t NumPVarChrPtrs;
uint8_t PtrsLoaded;

namespace {

// The game folder the lists were read for.
std::string Lists_Folder;

// A stored value with the top bit set is a position (object index or player slot) in the low bits;
// STORED_NONE stands for no match; any value below STORED_INDEX is stored unchanged.
constexpr uint32_t STORED_INDEX = 0x80000000u;
constexpr uint32_t STORED_NONE = 0xFFFFFFFFu;

// One section: a count, then the names. Each name becomes its alias's number plus `base`; a
// number outside [base, base + room) is dropped with a message.
void Read_Section(BFile *f, uint32_t base, uint32_t room, uint32_t *&list, uint32_t &count)
{
    char text[512];
    Read_Def_String_NoAlias(f, text);
    // A count of zero or less reads no names and leaves an empty list.
    const int32_t listed = GetStringValue(text);
    std::vector<uint32_t> kept;
    for (int32_t i = 0; i < listed; i++) {
        char name[512];
        Read_Def_String_NoAlias(f, name);
        char number[512];
        // The alias lookup rewrites `number` in place, so `name` keeps the text as written for the
        // message.
        snprintf(number, sizeof number, "%s", name);
        FindAlias(number, NumAliases, AliasValue, AliasName, 0);
        const int64_t value = GetStringValue(number);
        // With room 10, a value of 3 is kept as base + 3, while 10 or -1 is dropped.
        if (value < 0 || value >= int64_t(room)) {
            AddMessagef("ptrs.def: %s is out of range", name);
            continue;
        }
        kept.push_back(base + uint32_t(value));
    }
    count = uint32_t(kept.size());
    // No allocation when every name was dropped: the list stays null with count 0.
    list = count ? static_cast<uint32_t *>(CheckedAlloc(count * sizeof(uint32_t), "the handle lists")) : nullptr;
    if (count)
        memcpy(list, kept.data(), count * sizeof(uint32_t));
}

} // namespace

void ClearPtrRefs()
{
    for (uint32_t **list : {&RegObjPtrs, &RegChrPtrs, &PVarObjPtrs, &PVarChrPtrs}) {
        free(*list);
        *list = nullptr;
    }
    NumRegObjPtrs = NumRegChrPtrs = NumPVarObjPtrs = NumPVarChrPtrs = 0;
    PtrsLoaded = 0;
    // Clearing the folder makes the next LoadPtrRefs read the file again.
    Lists_Folder.clear();
}

void LoadPtrRefs()
{
    // The lists are read once per game folder and read again only after the folder changes.
    if (PtrsLoaded && Lists_Folder == GameFolder)
        return;
    ClearPtrRefs();
    // Marked loaded before the open, so a missing file leaves empty lists and is not tried again
    // for the same folder.
    PtrsLoaded = 1;
    Lists_Folder = GameFolder;
    BFile f{};
    if (!bopen(GameFolder[0] ? "/ptrs.def" : "ptrs.def", &f))
        return;
    // Only variables past the built-in ones may be listed, e.g. 40 variables with 32 built-in give
    // room 8; zero when there are none past them.
    const uint32_t game_vars = NumPlayerVars > NUM_BUILTIN_PLAYER_VARS ? NumPlayerVars - NUM_BUILTIN_PLAYER_VARS : 0;
    Read_Section(&f, NUM_RESERVED_REGISTERS, Num_Registers, RegObjPtrs, NumRegObjPtrs);
    Read_Section(&f, NUM_RESERVED_REGISTERS, Num_Registers, RegChrPtrs, NumRegChrPtrs);
    Read_Section(&f, NUM_BUILTIN_PLAYER_VARS, game_vars, PVarObjPtrs, NumPVarObjPtrs);
    Read_Section(&f, NUM_BUILTIN_PLAYER_VARS, game_vars, PVarChrPtrs, NumPVarChrPtrs);
    bclose(&f);
}

int32_t FindObject(const ObjectRecord *record)
{
    // The record's own List_ID is tried first, then a scan of the objects in use, capped at
    // NUM_OBJECTS; -1 when nothing matches.
    if (!record || !Registers)
        return -1;
    const uint32_t used = uint32_t(Registers[REG_OBJECTS_IN_USE]) < NUM_OBJECTS ? uint32_t(Registers[REG_OBJECTS_IN_USE])
                                                                                 : NUM_OBJECTS;
    if (record->List_ID < used && Object[record->List_ID] == record)
        return record->List_ID;
    for (uint32_t i = 0; i < used; i++) {
        if (Object[i] == record)
            return int32_t(i);
    }
    return -1;
}

uint32_t ObjPtrToID(int32_t value)
{
    // Non-negative values are plain numbers; only negative ones are handles, e.g. an object found
    // at position 5 is stored as 0x80000005.
    if (value >= 0)
        return uint32_t(value);
    const int32_t at = FindObject(Object_Handle_Record(uint32_t(value)));
    return at >= 0 ? STORED_INDEX | uint32_t(at) : STORED_NONE;
}

uint32_t ChrPtrToID(int32_t value)
{
    if (value >= 0)
        return uint32_t(value);
    const uint32_t handle = uint32_t(value);
    const uint32_t slot = handle & ~HANDLE_TAG_MASK;
    // Only handles carrying the player tag, with a slot below NumPlayerStructs, become an index.
    return (handle & HANDLE_TAG_MASK) == PLAYER_HANDLE_TAG && slot < NumPlayerStructs ? STORED_INDEX | slot
                                                                                       : STORED_NONE;
}

bool IDToObjPtr(uint32_t stored, int32_t &value)
{
    // Plain values and STORED_NONE come back unchanged, STORED_NONE as -1.
    if (stored < STORED_INDEX || stored == STORED_NONE) {
        value = int32_t(stored);
        return true;
    }
    const uint32_t at = stored & ~STORED_INDEX;
    // An index past the objects in use fails with `value` untouched, so objects must be loaded
    // before this is called.
    if (!Registers || at >= uint32_t(Registers[REG_OBJECTS_IN_USE]) || at >= NUM_OBJECTS)
        return false;
    value = int32_t(Object_ScriptHandle(Object[at]));
    return true;
}

bool IDToChrPtr(uint32_t stored, int32_t &value)
{
    if (stored < STORED_INDEX || stored == STORED_NONE) {
        value = int32_t(stored);
        return true;
    }
    const uint32_t slot = stored & ~STORED_INDEX;
    // Fails with `value` untouched when the slot is past the player slots.
    if (slot >= NumPlayerStructs)
        return false;
    value = int32_t(Player_ScriptHandle(&Players[slot]));
    return true;
}
