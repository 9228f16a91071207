/*
 * Checks that Reset_Base returns the base layer's globals to their start values. The test first
 * sets the folders, the video mode, the fatal hook, a message, the random state (through rnd) and
 * a directory listing to other values, then resets and reads each one back. The out-of-memory
 * reporter must come through the reset unchanged.
 */
#include "base/base.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

void AnyHook(int) {}

TEST(BaseReset, EmptiesTheFoldersMessagesAndListingAndDropsTheFatalHook)
{
    const OutOfMemoryReporter reporter = ReportOutOfMemory;
    strcpy(GameFolder, "/games/x");
    strcpy(MainFolder, "/opt/yarv");
    CMDLN_vmode = 4;
    SetFatalHook(AnyHook);
    AddMessage("left over");
    rnd();
    DirectoryListing = static_cast<char **>(malloc(2 * sizeof(char *)));
    DirectoryListing[0] = strdup("a/");
    DirectoryListing[1] = strdup("b.txt");
    DirectoryListingSize = 2;

    Reset_Base();
    EXPECT_STREQ(GameFolder, "");
    EXPECT_STREQ(MainFolder, "");
    EXPECT_EQ(CMDLN_vmode, 2);
    EXPECT_EQ(SetFatalHook(nullptr), nullptr);
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "");
    EXPECT_EQ(MessageTimer[MESSAGE_LINES - 1], 0);
    EXPECT_EQ(rns, 0u);
    EXPECT_EQ(DirectoryListing, nullptr);
    EXPECT_EQ(DirectoryListingSize, 0);
    EXPECT_EQ(ReportOutOfMemory, reporter) << "the report installed at start-up stays";
}

} // namespace
