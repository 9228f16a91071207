// Start-up's test for the engine's data folder, made where it stands: a folder or a link to one
// counts, anything else does not, and the current folder stays.
#include "base/sys.h"
#include "game/start/start.h"
#include "linux/main.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Each case makes a fresh folder, gives it a "data" entry of one kind, moves into it and checks
// Data_Folder_Present. A plain file or a link to a missing target does not count, and the working
// folder must stay where it was.
TEST(DataFolder, AFolderOrALinkToOneIsTheDataFolder)
{
    TempDir elsewhere;
    // Makes "real" in the other temporary folder as a target for the link cases; "gone" is never
    // created.
    elsewhere.Write("real/sfx/.keep", "");
    struct Case {
        const char *name;
        void (*make)(const TempDir &here, const TempDir &elsewhere);
        bool present;
    };
    const Case cases[] = {
        {"none", [](const TempDir &, const TempDir &) {}, false},
        {"a file", [](const TempDir &here, const TempDir &) { here.Write("data", "x"); }, false},
        {"a folder", [](const TempDir &here, const TempDir &) { here.Write("data/fonts.def", "x"); }, true},
        {"a link to a folder elsewhere",
         [](const TempDir &here, const TempDir &other) {
             std::filesystem::create_directory_symlink(other.Sub("real"), here.Sub("data"));
         },
         true},
        {"a link to nothing",
         [](const TempDir &here, const TempDir &other) {
             std::filesystem::create_directory_symlink(other.Sub("gone"), here.Sub("data"));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        c.make(here, elsewhere);
        // Stops the case if the change of folder fails, since every later check depends on it.
        ASSERT_TRUE(SysChangeFolder(here.path.c_str()));
        EXPECT_EQ(Data_Folder_Present(), c.present);
        // Compared with equivalent, not by string, so that different spellings of the same folder
        // still match.
        EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), here.path));
    }
}

} // namespace
