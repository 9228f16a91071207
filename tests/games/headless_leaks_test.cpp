// The headless runner leaves nothing allocated behind it: run with leak detection on (in the
// sanitizer build; elsewhere the check finds nothing to report), through the demo's title into its
// level, it ends with status 0 and no leak report.
#include "game_copy.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

TEST(HeadlessRunner, EndsWithNothingLeaked)
{
    GameCopy demo(DEMO_GAME);
    const std::string command = "cd '" + demo.dir.path + "' && ASAN_OPTIONS=detect_leaks=1 " + YARVHEADLESS +
                                " --audio sound.wav demo 300 2>&1";
    FILE *out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, n);
    const int status = pclose(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    EXPECT_EQ(text.find("LeakSanitizer"), std::string::npos) << text.substr(text.find("LeakSanitizer") == std::string::npos ? 0 : text.find("LeakSanitizer"), 4000);
    EXPECT_NE(text.find("\n300 "), std::string::npos) << "every frame ran";
}

} // namespace
