// The step loop runs the value and flow instructions in line; each must leave exactly what its
// handler leaves (values, the slot's next instruction, a fault), on ordinary and edge operands.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/base.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script/slots.h"
#include "script_fixture.h"

namespace {

struct Unwound {};
void ThrowingHook(int) { throw Unwound{}; }

// Values by index, the same for every class (shifted per class so a wrong class shows): zero, the
// extremes, shift counts past 31, small divisors.
int32_t Pattern(uint32_t i)
{
    static const int32_t values[] = {0, -1, INT_MIN, INT_MAX, 33, 7, -3, 31, 1, 100, -100000, 0x12345678, 2};
    return values[i % std::size(values)];
}

// Operand words after the id: ordinary indices, zeros (a constant divisor of 0), indices past every
// array, a word whose low 16 bits are a valid jump.
const std::vector<int32_t> WORDS[] = {
    {3, 5, 7, 2, 9, 11, 4, 6, 8, 10, 12, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {2, 1, 12, 3, 1, 4, 2, 6, 3, 8, 4, 10},
    {10, 11, 6, 1, 4000, 5, 70000, 9, 12, 2, 1, 3},
    {4000, 6, 3, 0, 7, 1, 8, 2, 9, 3, 10, 4},
    {8, 70000, 1, 12, 1, 2, 3, 4, 5, 6, 7, 8},
};

// A world in which every class of operand can be read, and a function whose record 0 is the one
// tested, followed by ends of frame as far as any jump word can reach.
struct StepWorld : OneRunningSlot {
    std::vector<int32_t> record;
    int32_t endFrame[1] = {79};
    std::vector<int32_t *> code;
    FuncEntry entry{};

    StepWorld() : OneRunningSlot(2)
    {
        code.assign(70002, endFrame);
        entry.Count = static_cast<uint16_t>(0xFFFF);
        entry.Instructions = code.data();
        entry.Name = const_cast<char *>("Steps");
        entry.Path = const_cast<char *>("funcs/steps.def");
        fs.FunctionList = &entry;
        fs.FunctionCount = 1;
        fs.HandlerTable = GameFuncs.data();
    }

    void Prepare(int32_t id, const std::vector<int32_t> &words)
    {
        record.assign(1, id);
        record.insert(record.end(), words.begin(), words.end());
        record.resize(128, 1); // room for the cases and states a word can count
        code[0] = record.data();
        for (uint32_t r = 0; r < NUM_RESERVED_REGISTERS + Num_Registers; r++)
            Registers[r] = Pattern(r);
        for (int p = 0; p < 2; p++)
            for (uint32_t v = 0; v < NumPlayerConstants + NumPlayerVars; v++)
                Players[p].Constants[v] = Pattern(v + 1);
        for (int o = 0; o < 4; o++)
            for (uint32_t v = 0; v < Object[o]->Num_Values; v++)
                Object[o]->Values[v] = Pattern(v + 2 + o);
        slotFunctions[0] = 0;
        slotInstructions[0] = 0;
        CurrFuncStruct = RunningFuncStruct = &fs;
        CurrFuncID = 0;
        BreakFunction = 0;
    }

    std::vector<int32_t> Values() const
    {
        std::vector<int32_t> all(Registers, Registers + NUM_RESERVED_REGISTERS + Num_Registers);
        for (int p = 0; p < 2; p++)
            all.insert(all.end(), Players[p].Constants, Players[p].Constants + NumPlayerConstants + NumPlayerVars);
        for (int o = 0; o < 4; o++)
            all.insert(all.end(), Object[o]->Values, Object[o]->Values + Object[o]->Num_Values);
        return all;
    }
};

struct Outcome {
    bool fault;
    int32_t next; // the instruction the slot goes on at
    std::vector<int32_t> values;
};

// The handler on its own: the slot goes on after the index the handler leaves.
Outcome ByHandler(StepWorld &w, int32_t id, const std::vector<int32_t> &words)
{
    w.Prepare(id, words);
    ThisFunc = w.record.data();
    try {
        GameFuncs[id]();
    } catch (const Unwound &) {
        return {true, 0, w.Values()};
    }
    return {false, w.slotInstructions[0] + 1, w.Values()};
}

// The scheduler's pass: the slot stops at the end of frame it goes on at, one past it.
Outcome ByLoop(StepWorld &w, int32_t id, const std::vector<int32_t> &words)
{
    w.Prepare(id, words);
    try {
        Process_Funcs();
    } catch (const Unwound &) {
        return {true, 0, w.Values()};
    }
    return {false, w.slotInstructions[0] - 1, w.Values()};
}

TEST(StepLoop, EveryInstructionWithAStepFormRunsInTheLoopAsItsHandlerDoes)
{
    StepWorld w;
    SetFatalHook(ThrowingHook);
    testing::internal::CaptureStderr();
    int tested = 0, faults = 0;
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        if (slots::Known_Handlers[id] == nullptr)
            continue;
        tested++;
        for (const std::vector<int32_t> &words : WORDS) {
            const Outcome handler = ByHandler(w, int32_t(id), words);
            const Outcome loop = ByLoop(w, int32_t(id), words);
            faults += handler.fault;
            const std::string where = std::string(InstructionNames[id]) + " on words " + std::to_string(words[0]) +
                                      ", " + std::to_string(words[1]) + ", " + std::to_string(words[2]);
            EXPECT_EQ(loop.fault, handler.fault) << where;
            EXPECT_EQ(loop.next, handler.next) << where;
            EXPECT_EQ(loop.values, handler.values) << where;
        }
    }
    testing::internal::GetCapturedStderr();
    SetFatalHook(nullptr);
    // The value families, the conditions and jumps, with both outcomes of the checks.
    EXPECT_GT(tested, 800);
    EXPECT_GT(faults, 100);
}

} // namespace
