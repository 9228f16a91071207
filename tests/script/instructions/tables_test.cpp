/*
 * Checks the user-table read instructions end to end. Table files are written to a temporary
 * folder and loaded through a list file, then the GetTable handlers read elements as bytes, words
 * or dwords. The tests trace how each file type orders, signs and pads bytes, and which reads stop
 * the script with a report. They also check how a reload or a cleared zone bank replaces earlier
 * tables. Finally, every member of the GetTable family must compile from its statement to its own
 * id and take table, index and destination from the operand classes its name gives.
 */
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/value_lists.h"
#include "script/script.h"
#include "brask/brask.h"
#include "compile_fixture.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using W = ScriptWorld;

// Each int is cut to its low byte, so 0xFF and -1 both give the byte FF; this lets the tests spell
// binary table files inline.
std::string Bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values)
        text += char(uint8_t(v));
    return text;
}

// A folder of table files, loaded as the game's bank through a list file of (path, type) pairs.
struct TableFolder {
    TempDir dir;
    explicit TableFolder(const std::vector<std::pair<std::string, std::string>> &files,
                         const std::vector<std::pair<std::string, int>> &tables)
    {
        EXPECT_TRUE(SysChangeFolder(dir.path.c_str()));
        for (const auto &[name, text] : files)
            dir.Write(name, text);
        // The list names the count first, then one Path/Type pair per table; its order sets the
        // table numbers from 0 upward, and the same file may appear under several types.
        std::string list = "Count: " + std::to_string(tables.size()) + "\n";
        for (const auto &[path, type] : tables)
            list += "Path: " + path + "\nType: " + std::to_string(type) + "\n";
        dir.Write("tables.def", list);
        Read_UserTable_File("tables.def", 0);
    }
};

// Element e of table t at the given size, read into register 300 by the Reg/Const/Reg member.
int32_t Element(InstructionHandler handler, int32_t table, int32_t element)
{
    // The element comes from register 301 and the table is a constant operand word, so one call
    // serves every size; register 300 ends with whatever the handler wrote.
    Registers[301] = element;
    W::Run(handler, {0, table, 301, 300});
    return Registers[300];
}

// a.bin holds 01 80 FF 7F so that sign and byte order each change the result: word 0 is 0x8001,
// which is -32767 signed and 0x0180 with pairs swapped. ff.bin is the same under any order or
// sign, and odd.bin has three bytes to show padding. The text files give kind 4 words, kind 2
// dwords over continued lines and in $ hex, and a kind 9 table that yields no bytes.
const std::vector<std::pair<std::string, std::string>> ElementFiles = {
    {"a.bin", Bytes({0x01, 0x80, 0xFF, 0x7F})},
    {"ff.bin", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
    {"odd.bin", Bytes({0xB0, 0xB1, 0xB2})},
    {"k4.txt", "Kind: 4\nCount: 2\nData: 65535, -1\n"},
    {"k2.txt", "Kind: 2\nCount: 3\nData: 1,\n  -2,\n  $12345678\n"},
    {"k9.txt", "Kind: 9\nCount: 2\nData: 1, 2\n"},
};

TEST(UserTables, ElementsByTypeSizeAndSign)
{
    W world;
    // Tables 0-6 follow the list: a.bin as types 0, 5 and 1, the kind 4 text, odd.bin as type 1,
    // then the kind 2 and kind 9 texts; text files are listed with type 8.
    TableFolder folder(ElementFiles, {{"a.bin", 0}, {"a.bin", 5}, {"a.bin", 1}, {"k4.txt", 8}, {"odd.bin", 1},
                                      {"k2.txt", 8}, {"k9.txt", 8}});
    const auto B = Func_Reg_GetTable_BYTE_ConstT_RegI;
    const auto Wd = Func_Reg_GetTable_WORD_ConstT_RegI;
    const auto D = Func_Reg_GetTable_DWORD_ConstT_RegI;
    struct Case {
        const char *name;
        InstructionHandler handler;
        int32_t table, element, expected;
    } cases[] = {
        {"type 0 word 1, signed", Wd, 0, 1, 0x7FFF},
        {"type 0 word 0, signed", Wd, 0, 0, -32767},
        {"type 0 byte 1, signed", B, 0, 1, -128},
        {"type 5 word 0, unsigned", Wd, 1, 0, 0x8001},
        {"type 5 byte 2, unsigned", B, 1, 2, 0xFF},
        {"type 1 word 0, pairs swapped", Wd, 2, 0, 0x0180},
        {"type 0 dword", D, 0, 0, 0x7FFF8001},
        {"kind 4 word 0", Wd, 3, 0, 65535},
        {"kind 4 word 1", Wd, 3, 1, 65535},
        {"odd type 1: b1 b0 00 b2, dword", D, 4, 0, int32_t(0xB200B0B1u)},
        {"odd type 1: the padding byte", B, 4, 2, 0},
        {"kind 2 over continued lines", D, 5, 1, -2},
        {"kind 2 hexadecimal", D, 5, 2, 0x12345678},
    };
    // For example, type 0 dword 0 reads the bytes little-endian, 7F FF 80 01 from high to low,
    // giving 0x7FFF8001. odd.bin under type 1 becomes b1 b0 00 b2, a zero byte padding it to four
    // before the pairs are swapped.
    for (const Case &c : cases)
        EXPECT_EQ(Element(c.handler, c.table, c.element), c.expected) << c.name;
    // Kind 4 stored -1 as 65535 above because its table reads unsigned.
    EXPECT_EQ(UserTable[3].TableSign, 1) << "kind 4 reads unsigned";
    EXPECT_EQ(UserTable[6].TableSign, 1) << "a kind above 4 still marks the table unsigned";
    // The kind 9 table holds no bytes, so any read of it faults, as the death test below shows.
    EXPECT_EQ(UserTable[4].Length, 4u) << "the rounded size";
    EXPECT_EQ(UserTable[6].Length, 0u);
}

TEST(UserTables, FourFFBytesReadAsMinusOneUnderEveryType)
{
    W world;
    std::vector<std::pair<std::string, int>> tables;
    // Eight tables over the same file, one per type, so the table number equals the type.
    for (int type = 0; type <= 7; type++)
        tables.emplace_back("ff.bin", type);
    TableFolder folder(ElementFiles, tables);
    for (int type = 0; type <= 7; type++)
        EXPECT_EQ(Element(Func_Reg_GetTable_DWORD_ConstT_RegI, type, 0), -1) << "type " << type;
}

TEST(UserTablesDeathTest, ReadsOutsideTheStoreStop)
{
    // Tables 0 and 1 are 4-byte copies of a.bin and table 2 is the empty kind 9 table; each case
    // names the register holding its element. An element of 0x40000000 times 4 bytes wraps to 0 in
    // 32 bits and table 65536 wraps to 0 in 16 bits, yet both still fault, so neither bound is
    // checked on a truncated value.
    const FaultCase cases[] = {
        {"a word past the end", Func_Reg_GetTable_WORD_ConstT_RegI, 0, 301, 300,
         "Element 2 of 2 bytes is outside user table 0 of 4 bytes"},
        {"a dword across the end", Func_Reg_GetTable_DWORD_ConstT_RegI, 1, 302, 300,
         "Element 1 of 4 bytes is outside user table 1 of 4 bytes"},
        {"a negative element", Func_Reg_GetTable_BYTE_ConstT_RegI, 0, 303, 300,
         "Element -1 of 1 bytes is outside user table 0 of 4 bytes"},
        {"the table count", Func_Reg_GetTable_BYTE_ConstT_RegI, 3, 302, 300,
         "User table 3 is outside the 3 tables, reading element 1"},
        {"a kind-9 table", Func_Reg_GetTable_BYTE_ConstT_RegI, 2, 304, 300,
         "Element 0 of 1 bytes is outside user table 2 of 0 bytes"},
        {"a huge element whose bytes wrap in 32 bits", Func_Reg_GetTable_DWORD_ConstT_RegI, 0, 305, 300,
         "Element 1073741824 of 4 bytes is outside user table 0 of 4 bytes"},
        {"a negative table", Func_Reg_GetTable_WORD_ConstT_RegI, -1, 304, 300,
         "User table -1 is outside the 3 tables, reading element 0"},
        {"the last 16-bit table number", Func_Reg_GetTable_BYTE_ConstT_RegI, 65535, 304, 300,
         "User table 65535 is outside the 3 tables, reading element 0"},
        {"one past every 16-bit table number", Func_Reg_GetTable_DWORD_ConstT_RegI, 65536, 304, 300,
         "User table 65536 is outside the 3 tables, reading element 0"},
    };
    ExpectFaults(cases, [] {
        // The folder outlives the dying child's scope: its report ends the process.
        static TableFolder *folder = new TableFolder({{"a.bin", Bytes({1, 2, 3, 4})}, {"k9.txt", "Kind: 9\nCount: 1\nData: 1\n"}},
                                                     {{"a.bin", 0}, {"a.bin", 0}, {"k9.txt", 8}});
        (void)folder;
        // Registers 301-305 hold the elements 2, 1, -1, 0 and 0x40000000 that the cases name.
        Registers[301] = 2;
        Registers[302] = 1;
        Registers[303] = -1;
        Registers[304] = 0;
        Registers[305] = 0x40000000;
    });
}

// Tables a later, smaller list or a cleared zone bank dropped read as missing, not as what they held.
TEST(UserTablesDeathTest, DroppedTablesStop)
{
    const FaultCase cases[] = {
        {"a game table past the smaller list", Func_Reg_GetTable_BYTE_ConstT_RegI, 2, 301, 300,
         "User table 2 is outside the 1 tables, reading element 0"},
        {"a table of the cleared zone bank", Func_Reg_GetTable_WORD_ConstT_RegI, 1, 301, 300,
         "User table 1 is outside the 1 tables, reading element 0"},
    };
    ExpectFaults(cases, [] {
        // Three game tables first; loading the one-table list into bank 0 leaves a single game
        // table, so table 2 becomes missing.
        static TableFolder *folder = new TableFolder({{"a.bin", Bytes({1, 2, 3, 4})}}, {{"a.bin", 0}, {"a.bin", 5}, {"a.bin", 1}});
        folder->dir.Write("one.def", "Count: 1\nPath: a.bin\nType: 0\n");
        Read_UserTable_File("one.def", 0);
        // Table 1 is the table this load into bank 1 filled; clearing the zone bank leaves a
        // single table again, so table 1 reads as missing.
        Read_UserTable_File("one.def", 1);
        Clear_Zone_UserTables();
        Registers[301] = 0;
    });
}

// A table number loaded again reads by its new file's length and sign only.
TEST(UserTables, TablesLoadedAgainReadByTheirNewLengthAndSign)
{
    W world;
    // Table 0 starts as the unsigned kind 4 table and table 1 as the unsigned type 5 table; the
    // second list reuses both numbers with files read signed and leaves only two tables.
    TableFolder folder(ElementFiles, {{"k4.txt", 8}, {"a.bin", 5}, {"a.bin", 0}});
    EXPECT_EQ(Element(Func_Reg_GetTable_WORD_ConstT_RegI, 0, 1), 65535);
    folder.dir.Write("again.def", "Count: 2\nPath: odd.bin\nType: 0\nPath: k2.txt\nType: 8\n");
    Read_UserTable_File("again.def", 0);
    const struct {
        const char *name;
        InstructionHandler handler;
        int32_t table, element, expected;
    } cases[] = {
        {"was kind 4 unsigned, now type 0: signed byte", Func_Reg_GetTable_BYTE_ConstT_RegI, 0, 1, int32_t(0xFFFFFFB1)},
        {"signed word", Func_Reg_GetTable_WORD_ConstT_RegI, 0, 0, int32_t(0xFFFFB1B0)},
        {"was type 5 unsigned, now kind 2", Func_Reg_GetTable_DWORD_ConstT_RegI, 1, 2, 0x12345678},
        {"its bytes read signed", Func_Reg_GetTable_BYTE_ConstT_RegI, 1, 4, -2},
    };
    // odd.bin as type 0 reads byte 1 as B1, sign-extended to 0xFFFFFFB1, and word 0 as B1B0,
    // sign-extended likewise. Byte 4 of the kind 2 table is FE, the low byte of the stored -2.
    for (const auto &c : cases)
        EXPECT_EQ(Element(c.handler, c.table, c.element), c.expected) << c.name;
    // Type 0 keeps odd.bin at three bytes, where type 1 rounded it to four.
    EXPECT_EQ(UserTable[0].Length, 3u);
    EXPECT_EQ(Num_UserTables, 2);
}

// One member of the family: its classes as the list gives them.
struct Member {
    const char *name;
    const char *destination, *size, *table, *index;
};

// Expands the family list once per member and builds the handler's name from its four classes. The
// test checks that name against InstructionNames, so the list order must match the ids counting up
// from 1284.
const Member Members[] = {
#define YARV_MEMBER(D, SIZE, TABLE, ELEMENT) \
    {"Func_" #D "_GetTable_" #SIZE "_" #TABLE "T_" #ELEMENT "I", #D, #SIZE, #TABLE, #ELEMENT},
    GET_TABLE_HANDLERS(YARV_MEMBER)
#undef YARV_MEMBER
};

// Each class's operand in source for the table, index and destination roles, and where the test
// puts its value: game registers 10-12, player constants 3-5 of lock slot 3, object values
// 5-7 of lock slot 3.
std::string Operand(const std::string &cls, int role)
{
    // Role 0 is the table, 1 the index and 2 the destination; a Const operand is the literal 1,
    // which as the table picks the table of ascending bytes.
    static const char *const names[3][3] = {{"rt", "ri", "rd"}, {"pt", "pi", "pd"}, {"ot", "oi", "od"}};
    if (cls == "Const")
        return "1";
    return names[cls == "Reg" ? 0 : cls == "Chr" ? 1 : 2][role];
}

int32_t *Place(const std::string &cls, int role)
{
    // Any class other than Reg or Chr falls through to the object values of lock slot 3.
    if (cls == "Reg")
        return &Registers[NUM_RESERVED_REGISTERS + 10 + role];
    if (cls == "Chr")
        return &LockedPlayer3->Constants[3 + role];
    return &LockedObject3->Values[5 + role];
}

struct EveryMember : testing::Test, Compiler {
    W world;
    EveryMember()
    {
        AddAlias("rt", 10, 2, 0);
        AddAlias("ri", 11, 2, 0);
        AddAlias("rd", 12, 2, 0);
        AddAlias("pt", 3, 3, 0);
        AddAlias("pi", 4, 3, 0);
        AddAlias("pd", 5, 3, 0);
        AddAlias("ot", 5, 7, 0);
        AddAlias("oi", 6, 7, 0);
        AddAlias("od", 7, 7, 0);
        // Slot 3 differs from slots 1 and 2, whose records hold nothing, so a wrong slot shows.
        LockedPlayer = LockedPlayer2 = &Players[0];
        LockedObject = LockedObject2 = Object[0];
        LockedPlayer3 = &Players[1];
        LockedObject3 = Object[1];
        // Table 0 all zeros, table 1 the bytes 0x10 + j.
        std::string bytes;
        for (int j = 0; j < 16; j++)
            bytes += char(0x10 + j);
        Write("zero.bin", std::string(16, '\0'));
        Write("t.bin", bytes);
        Write("tables.def", "Count: 2\nPath: zero.bin\nType: 0\nPath: t.bin\nType: 0\n");
        Read_UserTable_File("tables.def", 0);
    }
};

TEST_F(EveryMember, EachStatementGetsItsIdAndReadsTheElementItsClassesName)
{
    // The member count fixes the id range 1284..1391 that the loop checks.
    static_assert(std::size(Members) == 108);
    for (size_t k = 0; k < std::size(Members); k++) {
        const Member &m = Members[k];
        SCOPED_TRACE(m.name);
        // Ids are consecutive in list order.
        const int32_t id = int32_t(1284 + k);
        EXPECT_STREQ(InstructionNames[id], m.name);
        const std::string size = m.size;
        const std::string keyword = size == "BYTE" ? "TableB" : size == "WORD" ? "TableW" : "TableD";
        const FuncEntry &e = Compile("~" + keyword + " " + Operand(m.destination, 2) + " = " + Operand(m.table, 0) +
                                     "[" + Operand(m.index, 1) + "]\n");
        ASSERT_EQ(e.Instructions[0][0], id);

        // A non-constant table operand is set to 1, the index to 2 and the destination to -7.
        // Because table 0 is all zeros, a read from the wrong place or a missed write shows in the
        // result.
        if (std::string(m.table) != "Const")
            *Place(m.table, 0) = 1;
        *Place(m.index, 1) = 2;
        *Place(m.destination, 2) = -7;
        CompiledRun(entries).Pass();
        // Element 2 at each size, little-endian: a byte at offset 2 gives 0x12, a word at offset 4
        // gives 0x1514, a dword at offset 8 gives 0x1B1A1918.
        const int32_t expected = size == "BYTE" ? 0x12 : size == "WORD" ? 0x1514 : 0x1B1A1918;
        EXPECT_EQ(*Place(m.destination, 2), expected);
        // Clearing all nine places keeps one member's operands from feeding the next member's run.
        for (int role = 0; role < 3; role++)
            for (const char *cls : {"Reg", "Chr", "Obj"})
                *Place(cls, role) = 0;
    }
}

} // namespace
