// The entry of every test program. Each test starts from the engine's start-up state and the
// program's starting folder, so a program passes the same whether it runs all its tests in one
// process or CTest runs each test in a process of its own.
#include "assembly/assembly.h"
#include "base/sys.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "testsupport.h"

namespace {

class StartUpStateEachTest : public ::testing::EmptyTestEventListener {
public:
    explicit StartUpStateEachTest(std::string folder) : folder_(std::move(folder)) {}

    void OnTestStart(const ::testing::TestInfo &) override
    {
        // Tests move into temporary folders that are gone by the next test.
        if (!folder_.empty() && !SysChangeFolder(folder_.c_str()))
            ADD_FAILURE() << "Cannot return to the starting folder " << folder_;
        Reset_Engine_State();
    }

private:
    std::string folder_;
};

// A death test's child ends through exit() (QuitError, TrapError). Its last step there would be the
// sanitizer's module destructors unpoisoning the shadow of every instrumented global (some hundred
// thousand, most of them the undefined-behaviour checks' own data), which in a forked child copies
// each shadow page it writes: most of the time a death test took. Exit handlers registered since
// main began (the tests' own among them) have run by now, and its output is flushed, so the child
// ends here with the status it asked for.
void EndDeathTestChildAtExit(int status, void *)
{
    if (::testing::internal::InDeathTestChild()) {
        fflush(nullptr);
        _exit(status);
    }
}

std::string WorkingFolder()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

} // namespace

int main(int argc, char **argv)
{
    Install_Engine();
    ::testing::InitGoogleTest(&argc, argv);
    on_exit(EndDeathTestChildAtExit, nullptr);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StartUpStateEachTest(WorkingFolder()));
    return RUN_ALL_TESTS();
}
