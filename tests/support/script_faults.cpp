// The death-test half of the script fixture, kept apart so that the rest needs no test framework.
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
