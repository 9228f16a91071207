/*
 * Exercises the script's file instructions against a real game folder. Mode 0 opens a file for
 * reading, mode 1 writes a new or emptied file, mode 2 updates a file in place, and other modes do
 * nothing. Further tests cover big-endian value reads and writes to and from registers and
 * lock-slot values, terminated strings, and seeks inside archive entries. They also cover the
 * limits on one file's size, on the number and total size of a game's save files, and on a system
 * file-size limit. The ScriptFiles fixture enters the folder and keeps texts 0-3; Open puts a name
 * in text 0; Holds runs an If record and reports whether it jumped. Death and fork tests check
 * what stays on disk when the program stops partway through a write.
 */
#include "base/base.h"
#include "base/frontend.h"
#include "base/messagecount.h"
#include "child_wait.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "game_fixture.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using W = ScriptWorld;

// Holds compares the slot's position with these two values after an If record has run.
constexpr int32_t JUMP = 77;      // the jump word of the If records
constexpr int32_t AT = 5;         // where the running slot stands before an If
// OR'd into a record word, makes the word name a register that holds the value.
constexpr int32_t REG = int32_t(REGISTER_FLAG);

// A game folder made the working folder, one running slot with its locks, and texts 0-3.
struct ScriptFiles : testing::Test, OneRunningSlot {
    GameFolderFixture fx;

    ScriptFiles()
    {
        fx.Enter();
        // Text 0 holds the names Open uses; texts 1-3 take the strings read or written.
        Grow_Texts(4);
        NumTexts = NumGameTexts = 4;
    }

    static void Text(uint32_t number, const std::string &text)
    {
        // Texts are heap copies, so the old one is freed before it is replaced.
        free(Texts[number]);
        Texts[number] = CopyText(text.c_str());
    }

    static void Open(const std::string &name, int32_t mode)
    {
        Text(0, name);
        // Record words: the text holding the name, then the mode.
        W::Run(Func_FileOpen, {1445, 0, mode});
    }

    // Whether the If record holds (the slot goes on) or jumps.
    bool Holds(InstructionHandler handler, int32_t selector, int32_t expected)
    {
        // The If words are the selector, the expected value and the jump target; a record that
        // holds leaves AT, one that fails sets JUMP, and any other position fails the check.
        slotInstructions[0] = AT;
        W::Run(handler, {0, selector, expected, JUMP});
        EXPECT_TRUE(slotInstructions[0] == AT || slotInstructions[0] == JUMP);
        return slotInstructions[0] == AT;
    }

    // The newest on-screen messages, oldest first.
    static std::vector<std::string> Last(int count)
    {
        std::vector<std::string> out;
        // MessageStrings keeps its newest line last, at MESSAGE_LINES - 1.
        for (int i = MESSAGE_LINES - count; i < MESSAGE_LINES; i++)
            out.emplace_back(MessageStrings[i]);
        return out;
    }

    std::string File(const std::string &name) const { return ReadFileText(fx.game + "/" + name); }
};

TEST_F(ScriptFiles, ValuesAreBigEndianFromAndIntoEveryClass)
{
    Open("/values.bin", 1);
    ASSERT_EQ(WriteFileAccess, 1);
    Registers[300] = 4660;
    // 4660 is 0x1234, written high byte first: the DWORD gives 00 00 12 34, the WORD gives 12 34
    // and the BYTE gives only 34.
    W::Run(Func_WriteFile_Reg_DWORDs, {1462, 300, 1});
    W::Run(Func_WriteFile_Reg_WORDs, {1461, 300, 1});
    W::Run(Func_WriteFile_Reg_BYTEs, {1460, 300, 1});
    // Writes come from lock slot 1, the count from a register.
    LockedObject->Values[10] = 0x01020304;
    LockedObject->Values[11] = -2;
    Registers[302] = 2;
    // Two values are written from index 10 with the count taken from register 302; -2 goes out as
    // FF FF FF FE.
    W::Run(Func_WriteFile_Obj_DWORDs, {1468, 10, REG | 302});
    LockedPlayer->Constants[5] = 0xABCD;
    W::Run(Func_WriteFile_Chr_WORDs, {1464, 5, 1});
    // A count of 0 or less moves nothing and tests nothing.
    W::Run(Func_WriteFile_Reg_DWORDs, {1462, 99999, 0});
    Registers[304] = -3;
    W::Run(Func_WriteFile_Reg_DWORDs, {1462, 300, REG | 304});
    W::Run(Func_FileClose, {1446, 1});
    // 17 bytes: 4 + 2 + 1 from register 300, 8 from the object and 2 from the player; the two
    // empty writes add nothing, and register 99999 is never checked.
    EXPECT_EQ(File("values.bin"), std::string("\x00\x00\x12\x34\x12\x34\x34\x01\x02\x03\x04\xFF\xFF\xFF\xFE\xAB\xCD", 17));

    fx.Write("read.bin", std::string("\xFF\xFE\x80\x00\x00\x01\x7F\x10", 8));
    Open("read.bin", 0);
    ASSERT_EQ(ReadFileAccess, 1);
    // FF FE read as a WORD gives 65534, so values are not sign-extended.
    W::Run(Func_ReadFile_Reg_WORDs, {1452, 301, 1});
    EXPECT_EQ(Registers[301], 65534);
    // Reads go into lock slot 3.
    W::Run(Func_ReadFile_Obj_BYTEs, {1457, 9, 1});
    EXPECT_EQ(LockedObject3->Values[9], 0x80);
    // The next bytes, 00 00 01 7F, make 0x17F.
    W::Run(Func_ReadFile_Chr_DWORDs, {1456, 7, 1});
    EXPECT_EQ(LockedPlayer3->Constants[7], 0x17F);
    // Past the end every missing byte reads 255.
    W::Run(Func_ReadFile_Reg_DWORDs, {1453, 303, 1});
    // Only 0x10 was left, so it lands in the top byte.
    EXPECT_EQ(uint32_t(Registers[303]), 0x10FFFFFFu);
    // Selector 0 asks about the read file; the read that went past the end makes EOF hold with
    // expected 1.
    EXPECT_TRUE(Holds(Func_If_FileEOF, 0, 1));
}

TEST(ScriptFilesDeathTest, AVariablePastTheLastStopsTheScriptBeforeAnyByteMoves)
{
    GameFolderFixture fx;
    fx.Enter();
    fx.Write("keep.bin", "KEEP");
    fx.Write("source.bin", "ABCDEFGHIJKL");
    struct Case {
        InstructionHandler handler;
        int32_t first, count;
        const char *fault;
    };
    // Each run crosses its array's end partway: 11 + 3 reaches 13, 354 + 3 reaches 356 and 47 + 2
    // reaches 48.
    const Case cases[] = {
        {Func_WriteFile_Obj_DWORDs, 11, 3, "Object ID 13 is out of range for this Object"},
        {Func_ReadFile_Reg_DWORDs, 354, 3, "Register ID 356 is out of range"},
        {Func_ReadFile_Chr_BYTEs, 47, 2, "Player Variable ID 48 is out of range"},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(
            {
                OneRunningSlot slot;
                Grow_Texts(2);
                NumTexts = NumGameTexts = 2;
                Texts[0] = CopyText("keep.bin");
                Texts[1] = CopyText("source.bin");
                W::Run(Func_FileOpen, {1445, 0, 2});
                W::Run(Func_FileOpen, {1445, 1, 0});
                W::Run(c.handler, {0, c.first, c.count});
            },
            testing::ExitedWithCode(1), Fault(c.fault));
        // Checked after the child has exited: the object write faulted before its first DWORD
        // reached keep.bin.
        EXPECT_EQ(ReadFileText(fx.game + "/keep.bin"), "KEEP") << c.fault;
    }
}

// A fatal report after a script began a new save leaves the file it would replace byte for byte:
// the exit abandons the save instead of putting the half-written file in place.
TEST(ScriptFilesDeathTest, AFatalReportAfterAWriteLeavesTheOldSave)
{
    GameFolderFixture fx;
    fx.Enter();
    const std::string old(2800, 'S');
    fx.Write("slot.sav", old);
    struct Case {
        const char *what;
        void (*fault)();
        std::string report;
    };
    // One case ends through QuitError; the other ends through a register range fault inside the
    // write (354 + 3 reaches 356).
    const Case cases[] = {
        {"QuitError", [] { QuitError("Stopped mid-save"); }, FatalMessage("Stopped mid-save")},
        {"TrapError", [] { W::Run(Func_WriteFile_Reg_DWORDs, {1462, 354, 3}); }, Fault("Register ID 356 is out of range")},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(
            {
                OneRunningSlot slot;
                Grow_Texts(1);
                NumTexts = NumGameTexts = 1;
                Texts[0] = CopyText("/slot.sav");
                W::Run(Func_FileOpen, {1445, 0, 1});
                Registers[300] = 0x48414C46; // "HALF"
                W::Run(Func_WriteFile_Reg_DWORDs, {1462, 300, 1});
                c.fault();
            },
            testing::ExitedWithCode(1), c.report);
        // The half-written HALF never replaced the 2800 bytes.
        EXPECT_TRUE(ReadFileText(fx.game + "/slot.sav") == old) << c.what;
        // Nothing the save began is left beside the file.
        EXPECT_EQ(SaveLeftovers(fx.game), std::vector<std::string>{}) << c.what;
    }
}

TEST_F(ScriptFiles, OpensClosesAndTheirMessages)
{
    fx.Write("old.sav", "OLD");
    // Mode 2 on an existing file gives WriteFileAccess 2.
    Open("old.sav", 2);
    EXPECT_EQ(WriteFileAccess, 2);
    // Selector 1 is the write file and 0 the read file; the expected value is the access number,
    // or 0 for none.
    EXPECT_TRUE(Holds(Func_If_FileOpen, 1, 2));
    EXPECT_FALSE(Holds(Func_If_FileOpen, 1, 1));
    EXPECT_TRUE(Holds(Func_If_FileOpen, 0, 0));
    Registers[300] = 'N';
    W::Run(Func_WriteFile_Reg_BYTEs, {1460, 300, 1});
    W::Run(Func_FileClose, {1446, 1});
    EXPECT_EQ(File("old.sav"), "NLD") << "updated in place, nothing emptied";

    // Mode 2 on a missing file opens it as a new one, with access 1.
    Open("new.sav", 2);
    EXPECT_EQ(WriteFileAccess, 1);
    EXPECT_TRUE(Holds(Func_If_FileOpen, 1, 1));
    // Opening a second write file closes the first, which puts new.sav in place.
    Open("hard.sav", 1);
    EXPECT_EQ(Last(3), (std::vector<std::string>{"Attempted to open file for hard write but",
                                                   "a write file was already open", "Closing original file..."}));
    EXPECT_TRUE(fs::is_regular_file(fx.game + "/new.sav"));
    Open("new.sav", 2);
    EXPECT_EQ(Last(3)[0], "Attempted to open file for rewrite but");
    EXPECT_EQ(WriteFileAccess, 2);
    // Selector 7 also closes the write file.
    W::Run(Func_FileClose, {1446, 7});
    EXPECT_EQ(WriteFileAccess, 0);
    W::Run(Func_FileClose, {1446, 1});
    EXPECT_EQ(Last(2), (std::vector<std::string>{"Attempted to close write file handle", "but it wasn't actually open..."}));
    Registers[300] = 9;
    // With nothing open, the position reads 0 and a message is posted.
    W::Run(Func_FileGetPos, {1447, 1, 300});
    EXPECT_EQ(Registers[300], 0);
    EXPECT_EQ(Last(2)[0], "Attempted to get write file handle pos");
    W::Run(Func_WriteFile_Reg_BYTEs, {1460, 300, 1});
    EXPECT_EQ(Last(2), (std::vector<std::string>{"Attempted to write write file handle", "but it wasn't actually open..."}));
    W::Run(Func_FileSeek, {1448, 1, 0, 0});
    EXPECT_EQ(Last(2)[0], "Attempted to seek write file handle");
    Open("x.sav", 3);
    EXPECT_EQ(WriteFileAccess, 0) << "an unknown mode does nothing";
    EXPECT_FALSE(fs::exists(fx.game + "/x.sav"));

    fx.Write("a.txt", "A");
    fx.Write("b.txt", "B");
    Open("a.txt", 0);
    Open("b.txt", 0);
    EXPECT_EQ(Last(3), (std::vector<std::string>{"Attempted to open file for read but", "a read file was already open",
                                                   "Closing original file..."}));
    W::Run(Func_ReadFile_Reg_BYTEs, {1451, 300, 1});
    EXPECT_EQ(Registers[300], 'B');
    W::Run(Func_FileClose, {1446, 0});
    EXPECT_EQ(ReadFileAccess, 0);
    // A missing file leaves nothing open.
    Open("missing.txt", 0);
    EXPECT_EQ(ReadFileAccess, 0);
    EXPECT_EQ(Last(1)[0], "Closing original file...") << "a close and a failed open post nothing";
    W::Run(Func_ReadFile_Reg_BYTEs, {1451, 300, 1});
    EXPECT_EQ(Registers[300], 'B') << "nothing is read";
    EXPECT_EQ(Last(2), (std::vector<std::string>{"Attempted to read read file handle", "but it wasn't actually open..."}));
    EXPECT_FALSE(Holds(Func_If_FileEOF, 0, 0)) << "a file not open counts as at its end";
    EXPECT_EQ(Last(2)[0], "Attempted to read read file handle");
}

TEST_F(ScriptFiles, StringsAreReadToTheTerminatorAndWrittenExpanded)
{
    fx.Write("s.txt", "ab\ncd" + std::string(600, 'x') + "\ny");
    Open("s.txt", 0);
    // Text 1 takes the string and 10 (newline) ends it; the terminator itself is not stored.
    W::Run(Func_ReadFile_String, {1469, 1, 10});
    EXPECT_STREQ(Texts[1], "ab");
    Registers[300] = 'x';
    // The terminator can come from a register: 'x' stops the read after cd.
    W::Run(Func_ReadFile_String, {1469, 1, REG | 300});
    EXPECT_STREQ(Texts[1], "cd");
    W::Run(Func_ReadFile_String, {1469, 2, 10});
    // Of the run of 600 x's, at most 511 are kept; the next read gives only y, so the rest of that
    // line up to its newline is passed over.
    EXPECT_EQ(std::string(Texts[2]), std::string(511, 'x')) << "at most 511 characters";
    W::Run(Func_ReadFile_String, {1469, 2, 10});
    EXPECT_STREQ(Texts[2], "y") << "the end of the file ends the string";

    Open("/out.txt", 1);
    Registers[300] = 12345;
    Text(3, "score !r300!");
    // !r300! expands to register 300's value, and no terminator is written, so the two writes run
    // together.
    W::Run(Func_WriteFile_String, {1470, 3});
    W::Run(Func_WriteFile_String, {1470, 3});
    W::Run(Func_FileClose, {1446, 1});
    EXPECT_EQ(File("out.txt"), "score 12345score 12345");
}

TEST_F(ScriptFiles, ArchiveEntriesAreReadWithinThemselvesAndKeepTheirPlace)
{
    // e.bin and other.txt exist only inside the archive built from src.
    fx.root.Write("src/e.bin", "0123456789");
    fx.root.Write("src/other.txt", "OTHER");
    fx.BuildArchiveFrom("src");
    ASSERT_EQ(OpenPack("game.ypk"), 1);
    Open("e.bin", 0);
    ASSERT_EQ(ReadFileAccess, 1);
    EXPECT_TRUE(Holds(Func_If_FileEOF, 0, 0));
    Registers[302] = -4; // a negative offset comes in a register
    // Origin 2 is the entry's end, so 10 - 4 = 6 and the DWORD reads '6' '7' '8' '9'.
    W::Run(Func_FileSeek, {1448, 0, REG | 302, 2});
    W::Run(Func_ReadFile_Reg_DWORDs, {1453, 300, 1});
    EXPECT_EQ(Registers[300], 0x36373839);
    W::Run(Func_FileGetPos, {1447, 0, 301});
    EXPECT_EQ(Registers[301], 10);
    EXPECT_TRUE(Holds(Func_If_FileEOF, 0, 1)) << "an entry is at its end as soon as its position is";
    // Seeks stay within the entry.
    Registers[302] = -100;
    // Origin 1 is the current position; 10 - 100 is held at the entry's start, 0.
    W::Run(Func_FileSeek, {1448, 0, REG | 302, 1});
    W::Run(Func_ReadFile_Reg_BYTEs, {1451, 300, 1});
    EXPECT_EQ(Registers[300], '0');
    // Origin 0 is the start; 50 is held at the entry's end, 10.
    W::Run(Func_FileSeek, {1448, 0, 50, 0});
    W::Run(Func_FileGetPos, {1447, 0, 301});
    EXPECT_EQ(Registers[301], 10);
    W::Run(Func_FileSeek, {1448, 0, 3, 9});
    W::Run(Func_FileGetPos, {1447, 0, 301});
    EXPECT_EQ(Registers[301], 10) << "an unknown origin leaves the position";
    // A loader reading meanwhile takes nothing of the script's file, nor the script of the loader's.
    W::Run(Func_FileSeek, {1448, 0, 1, 0});
    ASSERT_EQ(packopen("other.txt"), 1);
    EXPECT_EQ(packgetc(), 'O');
    W::Run(Func_ReadFile_Reg_BYTEs, {1451, 300, 1});
    EXPECT_EQ(packgetc(), 'T');
    packclose();
    EXPECT_EQ(Registers[300], '1');
    W::Run(Func_ReadFile_Reg_BYTEs, {1451, 300, 1});
    EXPECT_EQ(Registers[300], '2');
    // The same name opened for writing is a plain file beside the archive.
    Open("/e.bin", 1);
    W::Run(Func_WriteFile_Reg_BYTEs, {1460, 300, 1});
    W::Run(Func_FileClose, {1446, 1});
    EXPECT_EQ(File("e.bin"), "2");
}

TEST_F(ScriptFiles, APlainFileIsAtItsEndOnlyAfterAReadWentPast)
{
    fx.Write("p.bin", "AB");
    Open("p.bin", 0);
    // AB gives 0x4142 and ends exactly at the end without setting EOF.
    W::Run(Func_ReadFile_Reg_WORDs, {1452, 300, 1});
    EXPECT_EQ(Registers[300], 0x4142);
    EXPECT_TRUE(Holds(Func_If_FileEOF, 0, 0));
    W::Run(Func_ReadFile_Reg_BYTEs, {1451, 300, 1});
    // The byte past the end reads 255 and sets EOF.
    EXPECT_EQ(Registers[300], 255);
    EXPECT_TRUE(Holds(Func_If_FileEOF, 0, 1));
    Registers[302] = -1;
    // Origin 2 with -1 puts the position at 1.
    W::Run(Func_FileSeek, {1448, 0, REG | 302, 2});
    W::Run(Func_FileGetPos, {1447, 0, 301});
    EXPECT_EQ(Registers[301], 1);
    EXPECT_TRUE(Holds(Func_If_FileEOF, 0, 0)) << "a seek clears the end";
}

TEST_F(ScriptFiles, TheWriteFileNeverGrowsPastTheLimit)
{
    // The most bytes a write file may reach.
    constexpr int32_t LIMIT = 0xFFFFFF;
    Open("big.sav", 1);
    // A seek to the limit itself is allowed.
    W::Run(Func_FileSeek, {1448, 1, LIMIT, 0});
    W::Run(Func_FileGetPos, {1447, 1, 300});
    EXPECT_EQ(Registers[300], LIMIT);
    const uint64_t posted = MessageCount();
    // Four bytes at the limit would pass it, so nothing is written and the message is posted.
    W::Run(Func_WriteFile_Reg_DWORDs, {1462, 300, 1});
    EXPECT_EQ(LastMessage(), "Script write file limit reached");
    W::Run(Func_WriteFile_Reg_BYTEs, {1460, 300, 1});
    // Neither this write nor the seek to LIMIT + 1 posts a second time.
    W::Run(Func_FileSeek, {1448, 1, 1, 1});
    EXPECT_EQ(MessageCount(), posted + 1) << "once per open";
    W::Run(Func_FileGetPos, {1447, 1, 300});
    EXPECT_EQ(Registers[300], LIMIT) << "the refused seek left the position";
    W::Run(Func_FileClose, {1446, 1});
    // Nothing was written, so the seek alone left the file empty.
    EXPECT_EQ(fs::file_size(fx.game + "/big.sav"), 0u);
    Open("big.sav", 2);
    // From the empty file's end, LIMIT + 1 passes the limit again.
    W::Run(Func_FileSeek, {1448, 1, LIMIT + 1, 2});
    EXPECT_EQ(MessageCount(), posted + 2) << "a new open posts it again";
}

// A write the system cuts short (here a file-size limit of one byte) is reported in both write
// modes, once, and ends the writing; a new or emptied file leaves the old one as it was.
TEST_F(ScriptFiles, AWriteCutShortBySizeLimitIsReported)
{
    struct Case {
        const char *what;
        int32_t mode;
        bool exists;
        const char *after; // the file's bytes after the close
    };
    const Case cases[] = {
        {"update in place", 2, true, "WLDOLD"},
        {"update of a new file", 2, false, "W"},
        {"new or emptied file", 1, true, "OLDOLD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own cut.sav: removed, then written as OLDOLD if the case needs
        // it to exist.
        fs::remove(fx.game + "/cut.sav");
        if (c.exists)
            fx.Write("cut.sav", "OLDOLD");
        Open("cut.sav", c.mode);
        ASSERT_NE(WriteFileAccess, 0);
        // The size limit and the SIGXFSZ handling are kept so both can be restored after the
        // writes.
        struct rlimit was;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process.
        void (*const was_signal)(int) = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = was;
        // With a 1-byte limit, only the file's first byte can be written.
        small.rlim_cur = 1;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // A marker, so Last(2) shows exactly one report after it.
        AddMessage("(before)");
        Registers[300] = 0x574F4C44; // "WOLD"
        // 2000 DWORDs make 8000 bytes, so the limit is crossed whether the bytes reach the file at
        // once or later.
        for (int i = 0; i < 2000; i++)
            W::Run(Func_WriteFile_Reg_DWORDs, {1462, 300, 1});
        W::Run(Func_FileClose, {1446, 1});
        // Restored before the checks, so the reads and the later cases are not limited.
        setrlimit(RLIMIT_FSIZE, &was);
        signal(SIGXFSZ, was_signal);
        EXPECT_EQ(Last(2), (std::vector<std::string>{"(before)", "Can't save cut.sav"}));
        // The in-place update keeps the one W that fit over OLDOLD (WLDOLD), the new file holds
        // that W alone, and the emptied file's cut copy is never put in place, so OLDOLD stays.
        EXPECT_EQ(File("cut.sav"), c.after);
        EXPECT_EQ(SaveLeftovers(fx.game), std::vector<std::string>{});
    }
}

// A game's scripts write at most 256 files in a run, 16 MiB - 1 bytes in all; files written again
// count once, and what a file held before it is written again does not count twice.
TEST_F(ScriptFiles, AGamesSaveFilesAreBoundedInNumberAndSize)
{
    const uint64_t posted = MessageCount();
    // 256 distinct files, half opened for update and half as new, each given one byte.
    for (int i = 0; i < 256; i++) {
        Open("/s" + std::to_string(i) + ".sav", i % 2 ? 1 : 2);
        ASSERT_NE(WriteFileAccess, 0) << i;
        W::Run(Func_WriteFile_Reg_BYTEs, {1460, 300, 1});
        W::Run(Func_FileClose, {1446, 1});
    }
    EXPECT_EQ(MessageCount(), posted);
    // The 257th new name is refused before anything is created.
    Open("/one_more.sav", 1);
    EXPECT_EQ(WriteFileAccess, 0);
    EXPECT_EQ(Last(2), (std::vector<std::string>{"Script save files limit reached:", "a game writes at most 256 files"}));
    EXPECT_FALSE(fs::exists(fx.game + "/one_more.sav"));
    // Reopening a file already written adds no file to the count.
    Open("s7.sav", 2);
    EXPECT_EQ(WriteFileAccess, 2) << "a file the game wrote before";

    // One file nearly the whole allowance (sparse: a seek, then four bytes), then another.
    Open("/big.sav", 2);
    EXPECT_EQ(WriteFileAccess, 0) << "a new file past the count";
    Open("s0.sav", 1);
    // The seek plus four bytes makes s0 0xFFFFFF - 270 bytes; with the 255 one-byte files s1-s255,
    // that leaves 15 bytes free.
    W::Run(Func_FileSeek, {1448, 1, 0xFFFFFF - 4 - 255 - 15, 0});
    W::Run(Func_WriteFile_Reg_DWORDs, {1462, 300, 1});
    W::Run(Func_FileClose, {1446, 1});
    EXPECT_EQ(fs::file_size(fx.game + "/s0.sav"), 0xFFFFFFu - 255 - 15);
    const uint64_t before = MessageCount();
    // Emptying s1 gives back its byte: 0xFFFFFF - (0xFFFFFF - 270) - 254 leaves 16, exactly four
    // DWORDs.
    Open("s1.sav", 1);
    W::Run(Func_WriteFile_Reg_DWORDs, {1462, 300, 4});
    EXPECT_EQ(MessageCount(), before) << "16 bytes fit beside the others";
    // A 17th byte passes the total.
    W::Run(Func_WriteFile_Reg_BYTEs, {1460, 300, 1});
    EXPECT_EQ(Last(2), (std::vector<std::string>{"Script save files limit reached:",
                                                   "a game's files hold at most 16777215 bytes"}));
    W::Run(Func_FileClose, {1446, 1});
    EXPECT_EQ(fs::file_size(fx.game + "/s1.sav"), 16u);
    // Emptying the big file gives its room back.
    Open("s0.sav", 1);
    W::Run(Func_FileClose, {1446, 1});
    // With s0 emptied, s1 can grow by 4000 bytes from its end.
    Open("s1.sav", 2);
    W::Run(Func_FileSeek, {1448, 1, 0, 2});
    for (int i = 0; i < 100; i++)
        W::Run(Func_WriteFile_Reg_DWORDs, {1462, 300, 10});
    W::Run(Func_FileClose, {1446, 1});
    EXPECT_EQ(fs::file_size(fx.game + "/s1.sav"), 16u + 4000);
}

TEST_F(ScriptFiles, TheEngineResetClosesBothAndPutsTheWrittenFileInPlace)
{
    fx.Write("r.bin", "R");
    Open("r.bin", 0);
    // A new write file is opened while a read file is also open.
    Open("/reset.sav", 1);
    Registers[300] = 'W';
    W::Run(Func_WriteFile_Reg_BYTEs, {1460, 300, 1});
    EXPECT_FALSE(fs::exists(fx.game + "/reset.sav")) << "a new file is put in place when it is closed";
    Reset_Engine_State();
    EXPECT_EQ(ReadFileAccess, 0);
    EXPECT_EQ(WriteFileAccess, 0);
    EXPECT_EQ(ScriptWriteFile, nullptr);
    EXPECT_EQ(File("reset.sav"), "W");
    EXPECT_EQ(SaveLeftovers(fx.game), std::vector<std::string>{});
}

// What a program that ends leaves on disk: the child writes "/end.sav", then ends as `end` does
// without closing the file.
TEST(ScriptFilesProcess, WhatWasWrittenIsOnDiskWhenTheProgramEnds)
{
    struct Case {
        const char *what;
        int32_t mode;
        void (*end)();
    };
    const Case cases[] = {
        {"ExitProgram, new file", 1,
         [] {
             // _exit flushes no stdio buffer, so the four bytes must be on disk before the front
             // end is called.
             FrontEnd.ExitProgram = [] { _exit(0); };
             W::Run(Func_ExitProgram, {1554});
         }},
        {"ExitProgram, updated file", 2,
         [] {
             FrontEnd.ExitProgram = [] { _exit(0); };
             W::Run(Func_ExitProgram, {1554});
         }},
        {"normal quit, new file", 1, [] { exit(0); }},
        {"normal quit, updated file", 2, [] { exit(0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameFolderFixture fx;
        fx.Write("end.sav", "old contents");
        // Buffered output is flushed before fork so that it is not written twice, once by each
        // process.
        fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            fx.Enter();
            ScriptWorld world;
            Grow_Texts(1);
            NumTexts = NumGameTexts = 1;
            Texts[0] = CopyText("/end.sav");
            W::Run(Func_FileOpen, {1445, 0, c.mode});
            Registers[300] = 0x53415645; // "SAVE"
            W::Run(Func_WriteFile_Reg_DWORDs, {1462, 300, 1});
            c.end();
            // Reached only if the end returned; the distinct code 3 then fails the check on the
            // wait.
            _exit(3);
        }
        bool ended = false;
        EXPECT_EQ(Wait_For_Child(pid, ended, std::chrono::seconds(60)), 0);
        // Mode 1 leaves only SAVE; mode 2 writes SAVE over "old ", the first four bytes of "old
        // contents", giving SAVEcontents.
        EXPECT_EQ(ReadFileText(fx.game + "/end.sav"), c.mode == 1 ? "SAVE" : "SAVEcontents");
        EXPECT_EQ(SaveLeftovers(fx.game), std::vector<std::string>{});
    }
}

} // namespace
