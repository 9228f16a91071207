// The one confined open of game data, by the kernel's lookup and by the step-by-step walk.
#include "base/sys.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Opener {
    const char *name;
    int (*open)(const char *root, const char *relative, SysAccess access, bool links);
};
std::ostream &operator<<(std::ostream &out, const Opener &o) { return out << o.name; }

// A folder "game" full of links beside a folder "outside".
class OpenBeneath : public ::testing::TestWithParam<Opener> {
protected:
    TempDir root;
    std::string game, outside;

    void Link(const std::string &name, const std::string &target) const { fs::create_symlink(target, game + "/" + name); }

    void SetUp() override
    {
        game = root.Sub("game");
        outside = root.Sub("outside");
        root.Write("outside/secret.txt", "SECRET");
        fs::create_directories(outside + "/dir");
        root.Write("game/real.txt", "INSIDE");
        root.Write("game/sub/inner.txt", "SUB");
        Link("in_link", "real.txt");
        Link("abs_in_link", game + "/real.txt");
        Link("in_dir_link", "sub");
        Link("sub/up_link", "../real.txt");
        Link("file_link", "../outside/secret.txt");
        Link("abs_file_link", outside + "/secret.txt");
        Link("chain_a", "chain_b");
        Link("chain_b", "../outside/secret.txt");
        Link("dangling", "../outside/created.txt");
        Link("dir_link", "../outside/dir");
        Link("sub/up_and_out", "../../outside");
        Link("loop", "loop");
        ASSERT_EQ(mkfifo((game + "/fifo").c_str(), 0600), 0);
    }
};

TEST_P(OpenBeneath, FollowsOnlyLinksThatStayInsideAndOpensOnlyRegularFiles)
{
    struct Case {
        const char *path;
        SysAccess access;
        bool links;
        int error;             // 0: opens
        const char *content;   // what a read then gives
    };
    const Case cases[] = {
        {"real.txt", SysAccess::Read, true, 0, "INSIDE"},
        {"in_link", SysAccess::Read, true, 0, "INSIDE"},
        {"abs_in_link", SysAccess::Read, true, 0, "INSIDE"},
        {"in_dir_link/inner.txt", SysAccess::Read, true, 0, "SUB"},
        {"sub/up_link", SysAccess::Read, true, 0, "INSIDE"},
        {"sub/../real.txt", SysAccess::Read, true, 0, "INSIDE"},
        {"file_link", SysAccess::Read, true, EXDEV, nullptr},
        {"abs_file_link", SysAccess::Read, true, EXDEV, nullptr},
        {"chain_a", SysAccess::Read, true, EXDEV, nullptr},
        {"dangling", SysAccess::Read, true, EXDEV, nullptr},
        {"sub/up_and_out/secret.txt", SysAccess::Read, true, EXDEV, nullptr},
        {"../game/real.txt", SysAccess::Read, true, EXDEV, nullptr},
        {"loop", SysAccess::Read, true, ELOOP, nullptr},
        {"fifo", SysAccess::Read, true, EINVAL, nullptr},
        {"sub", SysAccess::Read, true, EINVAL, nullptr},
        {"in_link", SysAccess::Read, false, ELOOP, nullptr},
        {"in_dir_link/inner.txt", SysAccess::Read, false, ELOOP, nullptr},
        {"new.txt", SysAccess::Write, true, 0, nullptr},
        {"in_dir_link/new.txt", SysAccess::Write, true, 0, nullptr},
        {"in_link", SysAccess::Write, true, ELOOP, nullptr},
        {"dangling", SysAccess::Write, true, ELOOP, nullptr},
        {"dir_link/new.txt", SysAccess::Write, true, EXDEV, nullptr},
        {"fifo", SysAccess::Write, true, ENXIO, nullptr},
        {"in_dir_link", SysAccess::Folder, true, 0, nullptr},
        {"", SysAccess::Folder, true, 0, nullptr},
        {"dir_link", SysAccess::Folder, true, EXDEV, nullptr},
        {"sub/up_and_out", SysAccess::Folder, true, EXDEV, nullptr},
        {"..", SysAccess::Folder, true, EXDEV, nullptr},
    };
    auto open = GetParam().open;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.links ? "" : " without links"));
        errno = 0;
        int fd = open(game.c_str(), c.path, c.access, c.links);
        if (c.error) {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(errno, c.error) << strerror(errno);
            continue;
        }
        ASSERT_GE(fd, 0) << strerror(errno);
        if (c.content) {
            char buffer[16] = {};
            EXPECT_EQ(read(fd, buffer, sizeof buffer - 1), (ssize_t)strlen(c.content));
            EXPECT_STREQ(buffer, c.content);
        }
        close(fd);
    }
    EXPECT_TRUE(fs::is_regular_file(game + "/sub/new.txt"));
    EXPECT_FALSE(fs::exists(outside + "/created.txt"));
    EXPECT_TRUE(fs::is_empty(outside + "/dir"));
    EXPECT_EQ(ReadFileText(outside + "/secret.txt"), "SECRET");
}

INSTANTIATE_TEST_SUITE_P(KernelAndWalk, OpenBeneath,
                         ::testing::Values(Opener{"Kernel", SysOpenBeneath}, Opener{"Walk", SysOpenBeneathByWalk}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
