// The half of the script fixture that uses the test framework (death tests, slot comparisons), kept
// apart so that the rest needs none.
#include "script_fixture.h"

#include <gtest/gtest.h>

void ExpectFaults(std::span<const FaultCase> cases, void (*setup)())
{
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                ScriptWorld world;
                setup();
                ScriptWorld::Run(c.handler, {0, c.w1, c.w2, c.w3});
            },
            testing::ExitedWithCode(1), Fault(c.message));
    }
}

void Expect_Same_Animation_Slots(const AniFuncStruct &a, const AniFuncStruct &b)
{
    ASSERT_EQ(a.SlotCount, b.SlotCount);
    for (int s = 0; s < a.SlotCount; s++) {
        SCOPED_TRACE(testing::Message() << "slot " << s);
        EXPECT_EQ(a.SlotFunctions[s], b.SlotFunctions[s]);
        EXPECT_EQ(a.SlotInstructions[s], b.SlotInstructions[s]);
        EXPECT_EQ(a.DelayAccumulators[s], b.DelayAccumulators[s]);
        EXPECT_EQ(a.DelaySteps[s], b.DelaySteps[s]);
        EXPECT_EQ(a.DelayThresholds[s], b.DelayThresholds[s]);
        EXPECT_EQ(a.Frames[s], b.Frames[s]);
        EXPECT_EQ(a.XOffsets[s], b.XOffsets[s]);
        EXPECT_EQ(a.YOffsets[s], b.YOffsets[s]);
    }
}
