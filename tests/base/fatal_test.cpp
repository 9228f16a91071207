#include "base/base.h"
#include "files/files.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

// An allocation that cannot be met returns null instead of stopping the test under AddressSanitizer,
// so that the allocator's own report is what ends the process.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1:detect_leaks=0";
}

namespace {

struct Unwound {
    int status;
};

[[noreturn]] void ThrowingHook(int status)
{
    throw Unwound{status};
}

int HookCalls;
void CountingHook(int)
{
    HookCalls++;
}

// Installs a hook for one test and puts the previous one back.
struct HookScope {
    FatalHook previous;
    explicit HookScope(FatalHook hook) : previous(SetFatalHook(hook)) {}
    ~HookScope() { SetFatalHook(previous); }
};

// Both fatal reports end through the hook: one that throws unwinds out of them with the status.
TEST(FatalExit, AnUnwindingHookReturnsControlFromBothReports)
{
    HookScope scope(ThrowingHook);
    const struct {
        const char *name;
        void (*report)();
    } reports[] = {
        {"QuitError", [] { QuitError("stop"); }},
        {"TrapError", [] { TrapError("stop"); }},
    };
    for (const auto &r : reports) {
        try {
            r.report();
            ADD_FAILURE() << r.name << " returned";
        } catch (const Unwound &u) {
            EXPECT_EQ(u.status, 1) << r.name;
        }
    }
}

TEST(FatalExit, WithoutAHookOrWithOneThatReturnsTheProcessEndsWithTheStatus)
{
    EXPECT_EXIT(QuitError("plain"), testing::ExitedWithCode(1), "Error:\nplain\n");
    EXPECT_EXIT(
        {
            SetFatalHook(CountingHook);
            FatalExit(3);
        },
        testing::ExitedWithCode(3), "");
}

TEST(FatalExit, SetFatalHookReturnsTheHookItReplaces)
{
    FatalHook before = SetFatalHook(CountingHook);
    EXPECT_EQ(SetFatalHook(before), CountingHook);
}

// A failed allocation is a fatal report naming what it was for, in QuitError's form.
TEST(CheckedAllocation, AnAllocationThatCannotBeMetIsFatalAndNamesWhatItWasFor)
{
    const size_t huge = SIZE_MAX / 2;
    const std::string report = "Error:\nOut of memory for the test table\n";
    EXPECT_EXIT(CheckedAlloc(huge, "the test table"), testing::ExitedWithCode(1), report);
    EXPECT_EXIT(CheckedZalloc(huge, 4, "the test table"), testing::ExitedWithCode(1), report);
    EXPECT_EXIT(
        {
            void *block = CheckedAlloc(16, "a block");
            CheckedRealloc(block, huge, "the test table");
        },
        testing::ExitedWithCode(1), report);
}

TEST(CheckedAllocation, ASizeOfZeroStillGivesABlockAndCopiesKeepTheirText)
{
    void *block = CheckedAlloc(0, "nothing");
    EXPECT_NE(block, nullptr);
    block = CheckedRealloc(block, 0, "nothing");
    EXPECT_NE(block, nullptr);
    free(block);
    void *zeroed = CheckedZalloc(0, 8, "nothing");
    EXPECT_NE(zeroed, nullptr);
    free(zeroed);

    char *copy = CopyText("abcdef", 3);
    EXPECT_STREQ(copy, "abc");
    free(copy);
}

} // namespace
