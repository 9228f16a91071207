// The run-time script fault report, and the reports of handlers and readers this build lacks.

#include "base/sys.h"
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "files/files.h"
#include "game/game.h"
#include "files/compiler/compiler.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "testsupport.h"

namespace {

// A game scheduler with two slots; slot 1 runs function 1 ("Spring_Bounce", compiled from a
// function list, so with a line table) and is executing its third instruction.
struct RunningScript {
    // Both entries share this one pointer array, and ThisFunc is set to record 2, the instruction
    // that slot 1 is executing.
    int32_t records[4][2] = {{44, 0}, {45, 0}, {50, 0}, {346, 0}};
    int32_t *instructions[4] = {records[0], records[1], records[2], records[3]};
    int32_t lines[3] = {4, 7, 9};
    char name0[16] = "Init";
    char name1[16] = "Spring_Bounce";
    char path[32] = "funcs/spring.def";
    FuncEntry entries[2] = {};
    uint16_t slotFunctions[2] = {0, 1};
    // Slot 1's index 2 is the one the report turns into a line through lines[2].
    uint16_t slotInstructions[2] = {0, 2};
    FuncStruct fs;

    RunningScript()
    {
        entries[0].Count = 1;
        entries[0].Instructions = instructions;
        entries[0].Name = name0;
        entries[0].Path = path;
        entries[1].Count = 4;
        entries[1].Instructions = instructions;
        entries[1].Name = name1;
        entries[1].Path = path;
        entries[1].Lines = lines;
        fs.HandlerTable = GameFuncs.data();
        fs.SlotFunctions = slotFunctions;
        fs.SlotInstructions = slotInstructions;
        fs.FunctionList = entries;
        fs.FunctionCount = 2;
        fs.SlotCount = 2;
        // The current scheduler and the running scheduler are both set here, and CurrFuncID
        // selects slot 1, so the report names function 1.
        CurrFuncStruct = RunningFuncStruct = &fs;
        CurrFuncID = 1;
        ThisFunc = records[2];
    }
};

// The expected text is a regex anchored at both ends, so stderr must match exactly, including the
// three newlines that end the report.
std::string Report(const std::string &name, const std::string &path, const std::string &line, const std::string &error)
{
    return "^Exception\n\nFunction:\n" + name + "\n" + path + "\n\nApproximate Line Number:\n" + line +
           "\n\nError:\n" + error + "\n\n\n$";
}

TEST(TrapError, ReportsTheRunningFunctionFileAndLine)
{
    RunningScript script;
    EXPECT_EXIT(TrapError("Division by 0"), testing::ExitedWithCode(1),
                Report("Spring_Bounce", "funcs/spring.def", "9", "Division by 0"));
    // ErrorTrap must produce the same report as TrapError.
    EXPECT_EXIT(ErrorTrap("Division by 0"), testing::ExitedWithCode(1),
                Report("Spring_Bounce", "funcs/spring.def", "9", "Division by 0"));
}

TEST(TrapError, LineUnknownWithoutLineTableOrEntry)
{
    {
        // Act functions are compiled without a line table.
        RunningScript script;
        // With no line table, the line falls back to "unknown" while the name and path are still
        // reported.
        script.entries[1].Lines = nullptr;
        EXPECT_EXIT(TrapError("Division by 0"), testing::ExitedWithCode(1),
                    Report("Spring_Bounce", "funcs/spring.def", "unknown", "Division by 0"));
    }
    {
        // The appended stop instruction has no line of its own.
        RunningScript script;
        // Index 3 is past the three-entry line table, so the line is unknown.
        script.slotInstructions[1] = 3;
        EXPECT_EXIT(TrapError("Division by 0"), testing::ExitedWithCode(1),
                    Report("Spring_Bounce", "funcs/spring.def", "unknown", "Division by 0"));
    }
    {
        // No scheduler is running at all.
        CurrFuncStruct = nullptr;
        // With CurrFuncStruct null, the name, path and line all fall back to "unknown".
        EXPECT_EXIT(TrapError("Division by 0"), testing::ExitedWithCode(1),
                    Report("unknown", "unknown", "unknown", "Division by 0"));
    }
}

TEST(TrapError, PercentSignsAreLiteral)
{
    RunningScript script;
    // Percent conversions in both the name and the message must come out verbatim, so neither is
    // used as a format string.
    strcpy(script.name1, "Spin%d%s");
    EXPECT_EXIT(TrapError("100% of %s"), testing::ExitedWithCode(1),
                Report("Spin%d%s", "funcs/spring.def", "9", "100% of %s"));
}

TEST(TrapError, ReportIsCutAt511Characters)
{
    RunningScript script;
    // The head is 77 characters long, so kept is 434 and the 600-character message is cut to 434
    // x's, with the closing newlines after the cut.
    std::string head = "Function:\nSpring_Bounce\nfuncs/spring.def\n\nApproximate Line Number:\n9\n\nError:\n";
    std::string message(600, 'x');
    std::string kept = std::to_string(511 - head.size());
    EXPECT_EXIT(TrapError(message.c_str()), testing::ExitedWithCode(1),
                "^Exception\n\n" + head + "x{" + kept + "}\n\n$");
}

// This prints the process's working folder as it exits, so the death regex can check where
// TrapError left it.
void PrintFolderAtExit()
{
    char cwd[PATH_MAX];
    fprintf(stderr, "exit folder %s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
}

TEST(TrapError, EndsInTheProgramsFolder)
{
    TempDir dir;
    char real[PATH_MAX];
    ASSERT_NE(realpath(dir.path.c_str(), real), nullptr);
    ASSERT_LT(strlen(real), sizeof MainFolder);
    // realpath resolves links, so MainFolder matches what getcwd later prints.
    strcpy(MainFolder, real);
    RunningScript script;
    // Inside the death child the folder is moved to the root first, and the printer is registered
    // only if that move worked. The output can then show the folder only if TrapError changed back
    // to MainFolder before exiting.
    EXPECT_EXIT(
        {
            if (SysChangeFolder("/"))
                atexit(PrintFolderAtExit);
            TrapError("Division by 0");
        },
        testing::ExitedWithCode(1), "Division by 0\n\n\nexit folder " + std::string(real) + "\n$");
}

// A handler this build lacks stops the script and names the handler its own table would run.
TEST(NotAvailable, HandlerReportNamesTheInstruction)
{
    struct Case {
        InstructionHandler standIn;
        int32_t id;
        const char *name;
    };
    const Case cases[] = {
        {Func_NotAvailable, 1565, "Func_DrawLine"},
        {Func_NotAvailable, 28, "Func_Loop"},
        {Ani_NotAvailable, 30, "Ani_Call_Function"},
        {Ani_NotAvailable, 1392, "Ani_Set_Delay_Chr"},
        {Stat_NotAvailable, 28, "Stat_Loop"},
        {Stat_NotAvailable, 78, "Stat_Play_Temp_Music"},
        {Stat_NotAvailable, 0, "Stat_Destroy"},
    };
    for (const Case &c : cases) {
        RunningScript script;
        // The id goes into word 0 of the record that ThisFunc points at.
        script.records[2][0] = c.id;
        EXPECT_EXIT(c.standIn(), testing::ExitedWithCode(1),
                    Report("Spring_Bounce", "funcs/spring.def", "9",
                           std::string("Instruction ") + c.name + " is not available in this build"))
            << c.name;
    }
}

// Dispatch reads the low 16 bits of word 0.
TEST(NotAvailable, HandlerReadsTheLowHalfOfWordZero)
{
    RunningScript script;
    // Only the low 16 bits, 1566, may choose the name, and the set high bits must not affect it.
    script.records[2][0] = 0x70000000 | 1566;
    EXPECT_EXIT(Func_NotAvailable(), testing::ExitedWithCode(1),
                "Error:\nInstruction Func_DrawRect is not available in this build\n");
}

TEST(NotAvailable, ReaderStopsTheLoadNamingTheReader)
{
    // With 66 as its last argument, the reader's report names FuncRead_If and the load exits with
    // code 1.
    EXPECT_EXIT(FuncRead_NotAvailable(nullptr, 0, 66), testing::ExitedWithCode(1),
                "Error:\nOperand reader FuncRead_If is not available in this build\n");
}

} // namespace
