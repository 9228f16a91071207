// Key instructions: key tests, packing and forcing a map's flags, the next key press, the key maps'
// codes read, changed and saved; and every index outside the key table or the maps stopping the
// script.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brask/brask.h"
#include "game/flow/flow.h"
#include "keymap_text.h"
#include "packfixture.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"
#include "testsupport.h"

namespace {

// Sizes of the key map file the fixture writes. Offsets, bit values and expected messages below
// are all built from them.
constexpr int32_t MAPS = 2, ENTRIES = 8, KEYS = 2;
// A map's block holds its pressed flags at offsets 0 to 7, its held flags at 8 to 15 and its
// repeat flags at 16 to 23, the layout the key tests index.
constexpr uint32_t BLOCK = 3 * ENTRIES;        // flag bytes per map
constexpr int32_t REG_OUT = 300;               // destination and source registers of the tests
constexpr int32_t REGISTER_BIT = 0x40000000;   // a register-or-constant word naming a register

// Key code of map m, entry e, key k in the file the fixture reads.
int32_t Code(int32_t m, int32_t e, int32_t k)
{
    // Every code is distinct and below 128. The largest is Code(1, 7, 1) = 10 + 20 + 14 + 1 = 45.
    return 10 + 20 * m + 2 * e + k;
}

// A running slot in a game folder whose key maps are read: two maps of eight entries of two keys.
struct KeyMapsRead : OneRunningSlot {
    GameFolderFixture fx;
    KeyMapsRead()
    {
        // Enters the game folder, writes keymap.def with Code's values and reads it back, so
        // KeyMap and the flag blocks exist before any test body runs.
        fx.Enter();
        fx.Write("keymap.def", KeyMapSource(MAPS, ENTRIES, KEYS, [](int m, int e, int k) {
            return std::to_string(Code(m, e, k));
        }));
        Read_KeyMap_File("keymap.def");
    }
    // The flag block of map m.
    static uint8_t *Map(int32_t m) { return key_table + KEY_PLANE_BYTES + m * BLOCK; }
};

struct KeyWorld : testing::Test, KeyMapsRead {
    // True when the key test went on into its block (did not jump to word 3).
    bool Takes(int32_t key, int32_t value)
    {
        // Word 3 is the jump target 0x30. A current word that stays 7 means the test passed, and
        // the only other value allowed is the jump.
        slotInstructions[0] = 7;
        ScriptWorld::Run(Func_If_KeyState, {323, key, value, 0x30});
        EXPECT_TRUE(slotInstructions[0] == 7 || slotInstructions[0] == 0x30);
        return slotInstructions[0] == 7;
    }
};

TEST_F(KeyWorld, EveryTableServesTheKeyInstructions)
{
    // Each key instruction ID must map to its handler in the game, animation and multi-script
    // tables alike.
    const std::pair<uint16_t, InstructionHandler> ids[] = {
        {323, Func_If_KeyState},      {1395, Func_Pack_Keys},       {1396, Func_Force_Keys},
        {1556, Func_KeyMap_GetEntry}, {1557, Func_KeyMap_SetEntry}, {1558, Func_KeyMap_Save},
        {1559, Func_GetNextKeyPress}};
    for (auto [id, handler] : ids) {
        EXPECT_EQ(GameFuncs[id], handler) << id;
        EXPECT_EQ(AniFuncs[id], handler) << id;
        EXPECT_EQ(MultiScriptFuncs[id], handler) << id;
    }
}

TEST_F(KeyWorld, KeyTestComparesTheNamedByteWithTheValuesLowByte)
{
    // The running player's block is map 1's.
    PlayerKeyTapTable = Map(1);
    // Per these cases, keys below 128 read the pressed plane and 128 onward the held plane. Keys
    // from KEY_PLANE_BYTES index the map blocks directly, and 0x8000 plus an offset reads the
    // running player's block. The byte must equal the value's low byte, so a value of 0 passes
    // when the byte is clear.
    struct Case {
        const char *name;
        int32_t key;
        uint8_t *byte;
        uint8_t set;
        int32_t value;
        bool takes;
    } cases[] = {
        {"held plane, held, value 1", 128 + 5, &key_table[128 + 5], 1, 1, true},
        {"held plane, not held, value 1", 128 + 5, &key_table[128 + 5], 0, 1, false},
        {"held plane, not held, value 0", 128 + 5, &key_table[128 + 5], 0, 0, true},
        {"held plane, held, value 0", 128 + 5, &key_table[128 + 5], 1, 0, false},
        {"pressed plane, only the low byte of the value", 30, &key_table[30], 1, 0x301, true},
        {"map 1 held flag of entry 2", int32_t(KEY_PLANE_BYTES + BLOCK + ENTRIES + 2), Map(1) + ENTRIES + 2, 1, 1, true},
        {"player's repeat flag of entry 7", 0x8000 + 2 * ENTRIES + 7, Map(1) + 2 * ENTRIES + 7, 1, 1, true},
        {"player's pressed flag of entry 0", 0x8000, Map(1), 0, 1, false},
        {"last byte of the table", int32_t(KEY_PLANE_BYTES + MAPS * BLOCK - 1), Map(1) + BLOCK - 1, 1, 1, true},
    };
    for (const Case &c : cases) {
        *c.byte = c.set;
        EXPECT_EQ(Takes(c.key, c.value), c.takes) << c.name;
        *c.byte = 0;
    }
}

TEST_F(KeyWorld, PackGivesTheMapsHeldFlagsAsBits)
{
    // Map 1's held flags of entries 0 and 3 give bits 0 and 3, so 1 + 8 = 9.
    Map(1)[ENTRIES + 0] = 1;
    Map(1)[ENTRIES + 3] = 1;
    Map(1)[3] = 1;              // pressed and repeat flags and map 0 do not count
    Map(1)[2 * ENTRIES + 5] = 1;
    Map(0)[ENTRIES + 1] = 1;
    ScriptWorld::Run(Func_Pack_Keys, {1395, 1, REG_OUT});
    EXPECT_EQ(Registers[REG_OUT], 9);
    // The map from a register, the destination named with bit 30 set.
    Registers[301] = 0;
    ScriptWorld::Run(Func_Pack_Keys, {1395, REGISTER_BIT | 301, REGISTER_BIT | REG_OUT});
    EXPECT_EQ(Registers[REG_OUT], 2);
    // No entries: 0, whatever the map.
    Registers[REG_KEY_MAP_ENTRIES] = 0;
    ScriptWorld::Run(Func_Pack_Keys, {1395, 77, REG_OUT});
    EXPECT_EQ(Registers[REG_OUT], 0);
}

TEST_F(KeyWorld, ForcePressesAnEntryOnlyInTheFrameItsBitTurnsOn)
{
    Map(0)[2 * ENTRIES + 4] = 1; // a repeat flag stays
    Map(0)[ENTRIES + 6] = 1;     // a held flag not in the bits is cleared
    // Register 301 holds the new held bits, 5 (entries 0 and 2), and register 302 the previous
    // bits, 1. Only entry 2 turns on, so only its pressed flag is set, and 302 then holds 5.
    Registers[301] = 5;
    Registers[302] = 1;
    ScriptWorld::Run(Func_Force_Keys, {1396, 0, 301, 302});
    const std::vector<uint8_t> flags(Map(0), Map(0) + BLOCK);
    std::vector<uint8_t> expected(BLOCK, 0);
    expected[ENTRIES + 0] = expected[ENTRIES + 2] = 1;
    expected[2] = 1;
    expected[2 * ENTRIES + 4] = 1;
    EXPECT_EQ(flags, expected);
    EXPECT_EQ(Registers[302], 5);
    EXPECT_EQ(std::vector<uint8_t>(Map(1), Map(1) + BLOCK), std::vector<uint8_t>(BLOCK, 0)) << "map 1 untouched";

    // With the same bits again, no entry turns on, so no pressed flag is set, while held entry 2
    // stays.
    ScriptWorld::Run(Func_Force_Keys, {1396, 0, 301, 302});
    for (int32_t e = 0; e < ENTRIES; e++)
        EXPECT_EQ(Map(0)[e], 0) << "entry " << e << " still reads as pressed";
    EXPECT_EQ(Map(0)[ENTRIES + 2], 1);
}

TEST_F(KeyWorld, NextKeyPressWaitsOnTheInstructionUntilAKeyPulses)
{
    Registers[REG_OUT] = 1234;
    slotInstructions[0] = 4;
    // The pulse plane starts at 256. Without a pulse, the instruction sets BreakFunction, keeps
    // its word and leaves the register alone.
    key_table[30] = key_table[128 + 30] = 1; // pressed and held, but no pulse
    BreakFunction = 0;
    ScriptWorld::Run(Func_GetNextKeyPress, {1559, REG_OUT});
    EXPECT_EQ(BreakFunction, 1);
    EXPECT_EQ(slotInstructions[0], 4);
    EXPECT_EQ(Registers[REG_OUT], 1234);

    // Pulses at 30, 57 and 127 store 30, the lowest of them, and the run is not broken.
    key_table[256 + 57] = key_table[256 + 30] = key_table[256 + 127] = 1;
    BreakFunction = 0;
    ScriptWorld::Run(Func_GetNextKeyPress, {1559, REG_OUT});
    EXPECT_EQ(BreakFunction, 0);
    EXPECT_EQ(slotInstructions[0], 4);
    EXPECT_EQ(Registers[REG_OUT], 30);
}

TEST_F(KeyWorld, SetEntryChangesTheCodeTheMapsFollowFromTheNextFrame)
{
    // Map 1, entry 7, key 1 reads back Code(1, 7, 1) = 45.
    ScriptWorld::Run(Func_KeyMap_GetEntry, {1556, 1, 7, 1, REG_OUT});
    EXPECT_EQ(Registers[REG_OUT], Code(1, 7, 1));

    // Operands from registers; the source's low 16 bits are the code.
    Registers[301] = 1;
    Registers[302] = 6;
    // Only the low 16 bits are stored, so 0x70000 + 99 becomes code 99.
    Registers[REG_OUT] = 0x70000 + 99;
    ScriptWorld::Run(Func_KeyMap_SetEntry, {1557, REGISTER_BIT | 301, REGISTER_BIT | 302, 0, REG_OUT});
    Registers[REG_OUT] = 0;
    ScriptWorld::Run(Func_KeyMap_GetEntry, {1556, 1, 6, 0, REG_OUT});
    EXPECT_EQ(Registers[REG_OUT], 99);
    EXPECT_EQ(KeyMap[1][6][0], 99);
    EXPECT_EQ(KeyMap[1][6][1], Code(1, 6, 1)) << "the other slot keeps its code";

    // Holding key 99 in the held plane and running Map_Keys sets map 1's held flag of entry 6,
    // which packs as 1 << 6 = 64.
    key_table[128 + 99] = 1;
    Map_Keys();
    ScriptWorld::Run(Func_Pack_Keys, {1395, 1, REG_OUT});
    EXPECT_EQ(Registers[REG_OUT], 1 << 6);
}

TEST_F(KeyWorld, SaveWritesEveryMapToTheKeyMapFile)
{
    Registers[REG_OUT] = 57;
    // Map 0, entry 3, key 1 becomes 57 before the save. Reading the file back must give that code
    // and leave every other code unchanged.
    ScriptWorld::Run(Func_KeyMap_SetEntry, {1557, 0, 3, 1, REG_OUT});
    ScriptWorld::Run(Func_KeyMap_Save, {1558});
    Read_KeyMap_File("keymap.def");
    EXPECT_EQ(Registers[REG_KEY_MAPS], MAPS);
    for (int32_t m = 0; m < MAPS; m++)
        for (int32_t e = 0; e < ENTRIES; e++)
            for (int32_t k = 0; k < KEYS; k++)
                EXPECT_EQ(KeyMap[m][e][k], m == 0 && e == 3 && k == 1 ? 57 : Code(m, e, k)) << m << e << k;
}

// Each case runs a handler in a fresh key world and must stop the script with its report.
struct KeyFault {
    // The words are the instruction record the handler reads through ThisFunc. The message is
    // matched as the fault's report.
    const char *name;
    InstructionHandler handler;
    std::vector<int32_t> words;
    std::string message;
};

class KeyFaults : public testing::TestWithParam<KeyFault> {};

TEST_P(KeyFaults, StopTheScript)
{
    const KeyFault &c = GetParam();
    EXPECT_EXIT(
        {
            KeyMapsRead world;
            Registers[301] = -1;
            Registers[REG_OUT] = 128;
            if (c.words[1] & 0x8000)
                PlayerKeyTapTable = c.name == std::string("player block past the table") ? KeyMapsRead::Map(1) + 1
                                                                                         : KeyMapsRead::Map(1);
            int32_t record[8] = {};
            for (size_t i = 0; i < c.words.size(); i++)
                record[i] = c.words[i];
            ThisFunc = record;
            c.handler();
        },
        testing::ExitedWithCode(1), Fault(c.message));
}

// The table size in bytes as the messages print it: the key planes plus two blocks of 24.
const std::string TABLE = std::to_string(KEY_PLANE_BYTES + MAPS * BLOCK);

INSTANTIATE_TEST_SUITE_P(
    KeyOperands, KeyFaults,
    testing::Values(
        KeyFault{"key past the table", Func_If_KeyState, {323, int32_t(KEY_PLANE_BYTES + MAPS * BLOCK), 1, 0},
                 "Key " + TABLE + " is outside the key table of " + TABLE + " bytes"},
        KeyFault{"high bits of the key", Func_If_KeyState, {323, 0x10005, 1, 0},
                 "Key 65541 is outside the key table of " + TABLE + " bytes"},
        KeyFault{"player flag past the block", Func_If_KeyState, {323, 0x8000 + int32_t(BLOCK), 1, 0},
                 "Key flag 24 is outside the running player's key map"},
        KeyFault{"player block past the table", Func_If_KeyState, {323, 0x8000, 1, 0},
                 "Key flag 0 is outside the running player's key map"},
        KeyFault{"pack of a map past the maps", Func_Pack_Keys, {1395, MAPS, REG_OUT},
                 "Key map 2 of 8 entries is outside the key table of " + TABLE + " bytes"},
        KeyFault{"pack of a negative map", Func_Pack_Keys, {1395, REGISTER_BIT | 301, REG_OUT},
                 "Key map -1 of 8 entries is outside the key table of " + TABLE + " bytes"},
        KeyFault{"pack into no register", Func_Pack_Keys, {1395, 0, 5000}, "Register ID 5000 is out of range"},
        KeyFault{"force of a map past the maps", Func_Force_Keys, {1396, 9, 301, REG_OUT},
                 "Key map 9 of 8 entries is outside the key table of " + TABLE + " bytes"},
        KeyFault{"entry past the map", Func_KeyMap_GetEntry, {1556, 0, ENTRIES, 0, REG_OUT},
                 "Key map 0, entry 8, key 0 is outside the key maps"},
        KeyFault{"key slot past the entry", Func_KeyMap_GetEntry, {1556, 1, 0, KEYS, REG_OUT},
                 "Key map 1, entry 0, key 2 is outside the key maps"},
        KeyFault{"map past the maps", Func_KeyMap_SetEntry, {1557, MAPS, 0, 0, REG_OUT},
                 "Key map 2, entry 0, key 0 is outside the key maps"},
        KeyFault{"negative map", Func_KeyMap_SetEntry, {1557, REGISTER_BIT | 301, 0, 0, REG_OUT},
                 "Key map -1, entry 0, key 0 is outside the key maps"},
        KeyFault{"code that names no key", Func_KeyMap_SetEntry, {1557, 0, 0, 0, REG_OUT},
                 "Key code 128 is above the last key code 127"}),
    [](const testing::TestParamInfo<KeyFault> &info) {
        // Test names may contain only letters, digits and underscores, so every other character of
        // the case name becomes '_'.
        std::string name = info.param.name;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
