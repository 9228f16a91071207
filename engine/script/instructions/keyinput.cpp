// Key instructions: a key byte tested (forms.h), the next key press waited for, a map's held flags
// packed into a number or forced from one (replays, demos, keys from the network), and the key
// maps' codes read, changed and saved (control set-up screens). Game data may name any map, entry,
// key slot or register: whatever lies outside the key table or the maps as read stops the script.

#include <cstdint>

#include "script/instructions/forms.h"
#include "script/script.h"

using namespace operands;

#define YARV_VALUE_FORM YARV_VALUE_HANDLER
#define YARV_JUMP_FORM YARV_JUMP_HANDLER
YARV_KEY_FORMS
#undef YARV_VALUE_FORM
#undef YARV_JUMP_FORM

namespace {

// The key codes of the key planes: a map's code outside them would name no key.
constexpr uint32_t KEY_CODES = KEY_PLANE_BYTES / 4;
constexpr uint32_t REPEAT_PLANE = 2 * KEY_CODES;

// A register operand named directly: the word holds its number, bit 30 set or not.
int32_t &Named_Register(int32_t word)
{
    const int32_t id = int32_t(uint32_t(word) & ~0x40000000u);
    Test_Register(id);
    return Registers[uint32_t(id)];
}

// The flag block of a map of `entries` entries: its pressed, held and repeat flags, 3 x entries
// bytes from 512 + map x 3 x entries. The whole block must lie inside the key table.
uint8_t *Map_Flags(int32_t map, int32_t entries)
{
    const uint64_t size = 3 * uint64_t(uint32_t(entries));
    if (map < 0 || !key_table || KEY_PLANE_BYTES + uint64_t(uint32_t(map) + 1) * size > Total_Keys) [[unlikely]]
        TrapErrorf("Key map %d of %d entries is outside the key table of %u bytes", map, entries,
                   unsigned(Total_Keys));
    return key_table + KEY_PLANE_BYTES + uint32_t(map) * size;
}

// Words 1-3: map, entry and key slot, each a register or a constant.
uint16_t &Key_Code(const int32_t *record)
{
    const int32_t map = Reg_Or_Const(record[1]);
    const int32_t entry = Reg_Or_Const(record[2]);
    const int32_t slot = Reg_Or_Const(record[3]);
    uint16_t *code = Key_Map_Code(uint32_t(map), uint32_t(entry), uint32_t(slot));
    if (!code) [[unlikely]]
        TrapErrorf("Key map %d, entry %d, key %d is outside the key maps", map, entry, slot);
    return *code;
}

} // namespace

// Word 1 the map, word 2 the destination. Entries from 32 on have no bit.
void Func_Pack_Keys()
{
    const int32_t map = Reg_Or_Const(ThisFunc[1]);
    int32_t &destination = Named_Register(ThisFunc[2]);
    const int32_t entries = Registers[REG_KEY_MAP_ENTRIES];
    uint32_t bits = 0;
    if (entries > 0) {
        const uint8_t *held = Map_Flags(map, entries) + entries;
        for (int32_t k = 0; k < entries && k < 32; k++)
            if (held[k])
                bits |= 1u << k;
    }
    destination = int32_t(bits);
}

// Word 1 the map, word 2 the register with the new bits, word 3 the register with the previous
// ones, which takes the new. An entry reads as pressed only in the frame its bit turns on; the
// repeat flags stay as the keys left them.
void Func_Force_Keys()
{
    const int32_t map = Reg_Or_Const(ThisFunc[1]);
    const uint32_t next = uint32_t(Named_Register(ThisFunc[2]));
    int32_t &previous = Named_Register(ThisFunc[3]);
    const uint32_t turned_on = next & ~uint32_t(previous);
    const int32_t entries = Registers[REG_KEY_MAP_ENTRIES];
    uint8_t *flags = entries > 0 ? Map_Flags(map, entries) : nullptr;
    previous = int32_t(next);
    for (int32_t k = 0; k < entries; k++) {
        flags[entries + k] = k < 32 ? (next >> k) & 1 : 0;
        flags[k] = k < 32 ? (turned_on >> k) & 1 : 0;
    }
}

// Word 4 the destination.
void Func_KeyMap_GetEntry()
{
    const uint16_t code = Key_Code(ThisFunc);
    Named_Register(ThisFunc[4]) = code;
}

// Word 4 the source; its low 16 bits are the code. A code that names no key is refused: the maps'
// flags would be read from outside the key planes, and the saved file would not load again.
void Func_KeyMap_SetEntry()
{
    const uint32_t code = uint32_t(Named_Register(ThisFunc[4])) & 0xFFFF;
    uint16_t &slot = Key_Code(ThisFunc);
    if (code >= KEY_CODES) [[unlikely]]
        TrapErrorf("Key code %u is above the last key code %u", code, KEY_CODES - 1);
    slot = uint16_t(code);
}

void Func_KeyMap_Save()
{
    Save_Key_Maps();
}

// Word 1 the destination. Without a key pulse the slot's turn ends on this instruction, which
// runs again next frame.
void Func_GetNextKeyPress()
{
    int32_t &destination = Named_Register(ThisFunc[1]);
    if (key_table && Total_Keys >= KEY_PLANE_BYTES)
        for (uint32_t k = 0; k < KEY_CODES; k++)
            if (key_table[REPEAT_PLANE + k]) {
                destination = int32_t(k);
                return;
            }
    BreakFunction = 1;
}
