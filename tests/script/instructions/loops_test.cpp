// The step loop the schedulers run (Step_Loop: the step forms' bodies in line, nested runs taken in
// the loop) against the plain loop it stands for (slots::Run_Slot): a table of script functions,
// compiled from source, run frame by frame through each, and after every frame every register, every
// slot record of the scheduler and the fault report compared.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/sys.h"
#include "compile_fixture.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script/slots.h"
#include "script_fixture.h"
#include "testsupport.h"

namespace {

struct Unwound {};
void ThrowingHook(int) { throw Unwound{}; }

// A record word changed after compiling: one the compiler would not write (a register past the
// file), so that a run faults on it.
struct Patch {
    uint16_t function, record, word;
    int32_t value;
};

struct Case {
    const char *name;
    std::vector<std::string> functions; // function 0 is called; the others are run or called by it
    int frames;
    std::vector<Patch> patches = {};
};

// Instruction ids by number: 28 Loop, 30 Call_Function, 39 Stop_Function, 79 FuncBreak, 346
// Stop_Current_Function, 350/353/354/471/355 Switch, Case, BreakCase, DefaultCase, EndSwitch, 822
// Run_Function, 847 GoTo, 850 StateSwitch.
const Case Cases[] = {
    {"values and a do-while across frames",
     {"~Eval R0 = 7\n~Do\n~Eval R1 += R0\n~Eval R2 = R1 * 3\n~Eval R3 = R2 / 4\n~Eval R4 = R2 % 5\n"
      "~Eval R5 = R4 - R1\n#79\n~While R1 < 40\n~Eval R6 = 1\n"},
     8},
    {"conditions with both outcomes",
     {"~Do\n~Eval R0 += 1\n~If R0 < 3\n~Eval R1 += 1\n~Else\n~Eval R2 += 1\n~EndIf\n~If R0 == 4\n~Eval R3 = R0\n"
      "~EndIf\n#79\n~While R0 < 6\n"},
     8},
    {"a switch and a state switch on a counter",
     {"~Do\n#350: R0\n#353: 0\n~Eval R1 += 1\n#354\n#353: 2\n~Eval R1 += 10\n#354\n#471\n~Eval R1 += 100\n#355\n"
      "#850: R0: 4: +1: +2: +3: +4\n~Eval R2 += 1\n~Eval R2 += 2\n~Eval R2 += 4\n~Eval R2 += 8\n"
      "~Eval R0 += 1\n#79\n~While R0 < 4\n"},
     6},
    {"a counted loop instruction",
     {"@Top\n~Eval R1 += 2\n#28: @Top: r4: 3\n~Eval R2 = R1\n#79\n#847: @Top\n"}, 4},
    {"nested runs deeper than the loop keeps callers, one yielding inside",
     {"~Eval R0 += 1\n#822: 1\n~Eval R10 = R9\n#79\n", "~Eval R1 += 1\n#822: 2\n", "~Eval R2 += 1\n#822: 3\n",
      "~Eval R3 += 1\n#822: 4\n", "~Eval R4 += 1\n#822: 5\n", "~Eval R5 += 1\n#822: 6\n", "~Eval R6 += 1\n#822: 7\n",
      "~Eval R7 += 1\n#822: 8\n", "~Eval R8 += 1\n#822: 9\n", "~Eval R9 += 1\n#79\n~Eval R9 += 100\n#822: 10\n",
      "~Eval R11 += 1\n"},
     5},
    {"a run of a function that runs already, and of one past the list",
     {"#822: 1\n#822: 0\n#822: 99\n~Eval R0 += 1\n#79\n", "~Eval R1 += 1\n#79\n~Eval R1 += 10\n"}, 4},
    {"calls, stops of other functions and a stop of itself",
     {"#30: 1\n#30: 2\n#79\n~Eval R0 += 1\n#39: 1\n#79\n~Eval R0 += 10\n#346\n~Eval R0 += 100\n",
      "~Do\n~Eval R1 += 1\n#79\n~Forever\n", "~Eval R2 += 1\n#79\n~Eval R2 += 1\n"},
     5},
    {"a nested run that stops its caller",
     {"~Eval R0 += 1\n#822: 1\n~Eval R0 += 10\n#79\n", "~Eval R1 += 1\n#39: 0\n~Eval R1 += 10\n"}, 3},
    {"a division by zero after a frame",
     {"~Eval R0 = 1\n#79\n~Eval R1 = R0 / R2\n~Eval R3 = 1\n"}, 3},
    {"a register past the file inside a nested run",
     {"~Eval R0 = 1\n#822: 1\n~Eval R0 = 2\n", "~Eval R1 = 5\n~Eval R2 = 6\n"}, 2, {{1, 1, 1, 5000}}},
};

// A function's source with the game registers its expressions name (an expression takes no operand
// tags) given local aliases: R5 in a "~" statement is Varf, the alias of game register 5.
std::string Aliased(const std::string &source)
{
    std::string text;
    for (int r = 0; r < 12; r++)
        text += ".Alias Var" + std::string(1, char('a' + r)) + " R" + std::to_string(r) + "\n";
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("~", 0) == 0)
            for (size_t at = line.find('R'); at != std::string::npos; at = line.find('R', at + 1)) {
                const bool tag = at + 1 < line.size() && std::isdigit((unsigned char)line[at + 1]);
                if (tag && !std::isalnum((unsigned char)line[at - 1])) {
                    size_t end = at + 1;
                    while (end < line.size() && std::isdigit((unsigned char)line[end]))
                        end++;
                    const int r = std::stoi(line.substr(at + 1, end - at - 1));
                    line.replace(at, end - at, "Var" + std::string(1, char('a' + r)));
                }
            }
        text += line + "\n";
    }
    return text;
}

// The case's functions compiled, with a world for their operands.
struct Compiled {
    ScriptWorld world;
    TempDir dir;
    std::vector<FuncEntry> entries;
    FuncMeta meta{};

    explicit Compiled(const Case &c) : entries(c.functions.size())
    {
        EXPECT_TRUE(SysChangeFolder(dir.path.c_str()));
        meta.Total_Count = meta.Game_Count = uint16_t(entries.size());
        meta.Entries = entries.data();
        CurrFuncMeta = &meta;
        for (size_t f = 0; f < entries.size(); f++) {
            dir.Write("func.txt", Aliased(c.functions[f]) + "# End\n");
            BFile file{};
            EXPECT_TRUE(bopen("func.txt", &file));
            CompileFuncID = uint16_t(f);
            ReadFuncEntry(&file, &entries[f].Instructions, &entries[f]);
            bclose(&file);
        }
        CurrFuncMeta = nullptr;
        for (const Patch &p : c.patches)
            entries[p.function].Instructions[p.record][p.word] = p.value;
    }
    ~Compiled()
    {
        for (FuncEntry &entry : entries)
            Release_Func_Instructions(&entry);
    }
};

// Function 0 called in a game scheduler of their own.
struct LoopWorld : Compiled {
    CompiledRun run;
    FuncStruct &fs = run.fs;

    explicit LoopWorld(const Case &c) : Compiled(c), run(entries.data(), uint16_t(entries.size())) {}
};

// What a frame leaves: every register, the scheduler's slots, and the fault report if it faulted.
struct Frame {
    std::vector<int32_t> registers;
    std::vector<uint16_t> functions, instructions;
    std::string fault;
};

Frame Taken(const FuncStruct &fs)
{
    Frame frame;
    frame.registers.assign(Registers, Registers + NUM_RESERVED_REGISTERS + Num_Registers);
    frame.functions.assign(fs.SlotFunctions, fs.SlotFunctions + fs.SlotCount);
    frame.instructions.assign(fs.SlotInstructions, fs.SlotInstructions + fs.SlotCount);
    return frame;
}

// The state before the first frame, then after each frame until the first fault.
std::vector<Frame> Run_Frames(const Case &c, slots::SlotRunner runner)
{
    LoopWorld w(c);
    slots::Slot_Runner = runner;
    std::vector<Frame> frames = {Taken(w.fs)};
    for (int f = 0; f < c.frames; f++) {
        testing::internal::CaptureStderr();
        bool faulted = false;
        try {
            w.run.Pass();
        } catch (const Unwound &) {
            faulted = true;
        }
        const std::string report = testing::internal::GetCapturedStderr();
        frames.push_back(Taken(w.fs));
        if (faulted) {
            frames.back().fault = report;
            break;
        }
    }
    return frames;
}

// Puts the installed step loop and the fatal exit back, however the test ends.
struct Runner_Kept {
    slots::SlotRunner installed = slots::Slot_Runner;
    Runner_Kept() { SetFatalHook(ThrowingHook); }
    ~Runner_Kept()
    {
        SetFatalHook(nullptr);
        slots::Slot_Runner = installed;
    }
};

TEST(StepLoopAgainstPlainLoop, EveryFunctionOfTheTableLeavesTheSameRecordsRegistersAndFaults)
{
    const Runner_Kept kept;
    int faulted = 0;
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Frame> plain = Run_Frames(c, slots::Run_Slot<slots::Called_Steps>);
        const std::vector<Frame> stepped = Run_Frames(c, slots::Step_Loop());
        ASSERT_EQ(stepped.size(), plain.size());
        for (size_t f = 0; f < plain.size(); f++) {
            EXPECT_EQ(stepped[f].registers, plain[f].registers) << "frame " << f;
            EXPECT_EQ(stepped[f].functions, plain[f].functions) << "frame " << f;
            EXPECT_EQ(stepped[f].instructions, plain[f].instructions) << "frame " << f;
            EXPECT_EQ(stepped[f].fault, plain[f].fault) << "frame " << f;
        }
        faulted += !plain.back().fault.empty();
        // Something ran: a table function that changed no register would compare equal whatever
        // the loops did.
        EXPECT_NE(plain.back().registers, plain.front().registers);
    }
    EXPECT_EQ(faulted, 2) << "the two cases that end in a fault";
}

} // namespace
