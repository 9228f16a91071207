// The one confined open of game data, by the kernel's lookup and by the step-by-step walk; the
// root descriptor and the working folder the base layer keeps between calls.
#include "base/base.h"
#include "base/sys.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Names one of the two confined openers, so the parameterized tests run every case through both;
// the name also becomes the instance suffix.
struct Opener {
    const char *name;
    int (*open)(const char *root, const char *relative, SysAccess access, bool links);
};
// Lets gtest print an Opener by its name in failure messages instead of as raw bytes.
std::ostream &operator<<(std::ostream &out, const Opener &o) { return out << o.name; }

// A folder "game" full of links beside a folder "outside".
class OpenBeneath : public ::testing::TestWithParam<Opener> {
protected:
    // A fresh temporary folder for each test, holding both game and outside.
    TempDir root;
    std::string game, outside;

    // The target is stored as given, so a relative target resolves from the link's own folder;
    // that is how sub/up_link reaches real.txt and file_link reaches outside.
    void Link(const std::string &name, const std::string &target) const { fs::create_symlink(target, game + "/" + name); }

    // Builds a target for every outcome. Links that stay inside game are relative, absolute,
    // through a folder, or up and back. Links that leave are direct, chained, dangling or through
    // a folder. There is also a self-loop and a fifo.
    void SetUp() override
    {
        game = root.Sub("game");
        outside = root.Sub("outside");
        root.Write("outside/secret.txt", "SECRET");
        fs::create_directories(outside + "/dir");
        root.Write("game/real.txt", "INSIDE");
        root.Write("game/sub/inner.txt", "SUB");
        Link("in_link", "real.txt");
        // Absolute, but it points back inside game, so it must be followed.
        Link("abs_in_link", game + "/real.txt");
        Link("in_dir_link", "sub");
        Link("sub/up_link", "../real.txt");
        Link("file_link", "../outside/secret.txt");
        Link("abs_file_link", outside + "/secret.txt");
        Link("chain_a", "chain_b");
        Link("chain_b", "../outside/secret.txt");
        // Its target does not exist; a write through it must not create outside/created.txt.
        Link("dangling", "../outside/created.txt");
        Link("dir_link", "../outside/dir");
        Link("sub/up_and_out", "../../outside");
        // Refers to itself, so resolving it gives ELOOP.
        Link("loop", "loop");
        // Neither a regular file nor a folder: a read open must fail with EINVAL and a write open
        // with ENXIO.
        ASSERT_EQ(mkfifo((game + "/fifo").c_str(), 0600), 0);
    }
};

TEST_P(OpenBeneath, FollowsOnlyLinksThatStayInsideAndOpensOnlyRegularFiles)
{
    // One attempt: a path relative to game, the access asked for, whether links may be followed,
    // and the errno expected when it is refused.
    struct Case {
        const char *path;
        SysAccess access;
        bool links;
        int error;             // 0: opens
        const char *content;   // what a read then gives
    };
    // EXDEV means a path, link or ".." that ends outside game. ELOOP means a link where none may
    // be followed (links off, or a write whose last part is a link) or a loop. EINVAL means a read
    // of something that is not a regular file. An empty path with Folder access opens game itself.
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
    // Each instance runs the same table through its own opener.
    auto open = GetParam().open;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.links ? "" : " without links"));
        // Cleared so a value left by an earlier case cannot satisfy the errno check.
        errno = 0;
        int fd = open(game.c_str(), c.path, c.access, c.links);
        if (c.error) {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(errno, c.error) << strerror(errno);
            continue;
        }
        // ASSERT, so that a failed open never goes on to read from -1.
        ASSERT_GE(fd, 0) << strerror(errno);
        if (c.content) {
            // Zeroed and read at most 15 bytes, so the text stays terminated for EXPECT_STREQ.
            char buffer[16] = {};
            EXPECT_EQ(read(fd, buffer, sizeof buffer - 1), (ssize_t)strlen(c.content));
            EXPECT_STREQ(buffer, c.content);
        }
        close(fd);
    }
    // The write through in_dir_link landed in sub, the real folder that link names.
    EXPECT_TRUE(fs::is_regular_file(game + "/sub/new.txt"));
    // The writes that were refused left nothing behind: no created.txt, an empty outside/dir, and
    // secret.txt unchanged.
    EXPECT_FALSE(fs::exists(outside + "/created.txt"));
    EXPECT_TRUE(fs::is_empty(outside + "/dir"));
    EXPECT_EQ(ReadFileText(outside + "/secret.txt"), "SECRET");
}

// A file read whole beneath the root through the confined open; "(not found)" when it does not open.
std::string ReadBeneath(const std::string &root, const char *relative)
{
    uint64_t size = 0;
    // Besides the descriptor, the confined open reports the file's size, which sizes the buffer;
    // got then trims it if fewer bytes arrive.
    const int fd = SysOpenFileBeneath(root.c_str(), relative, &size);
    if (fd < 0)
        return "(not found)";
    std::string content(size, 0);
    size_t got = 0;
    EXPECT_TRUE(SysReadAll(fd, content.data(), content.size(), &got));
    SysClose(fd);
    content.resize(got);
    return content;
}

// What a descriptor reads to its end; "(not found)" for none.
std::string ReadToEnd(int fd)
{
    if (fd < 0)
        return "(not found)";
    // 64 bytes holds every text these tests write; a longer file would be cut there.
    char buffer[64];
    size_t got = 0;
    EXPECT_TRUE(SysReadAll(fd, buffer, sizeof buffer, &got));
    SysClose(fd);
    return std::string(buffer, got);
}

// Both reads succeed first, then real.txt and sub are swapped for links that lead outside. Each
// later open must judge the path as it is now, not as it was when the root was first opened.
TEST_P(OpenBeneath, LinksSwappedInAfterTheRootIsKeptAreStillRefused)
{
    root.Write("outside/sub/inner.txt", "OUTSIDE");
    auto read = [&](const char *relative) {
        return ReadToEnd(GetParam().open(game.c_str(), relative, SysAccess::Read, true));
    };
    EXPECT_EQ(read("real.txt"), "INSIDE");
    EXPECT_EQ(read("sub/inner.txt"), "SUB");
    // With the root's descriptor kept, a file and a folder inside become links out.
    fs::remove(game + "/real.txt");
    Link("real.txt", "../outside/secret.txt");
    // Renamed rather than deleted, so the original folder can still be reached as sub_old.
    fs::rename(game + "/sub", game + "/sub_old");
    Link("sub", outside + "/sub");
    // Both swapped names now lead outside; if they were followed, these reads would give SECRET
    // and OUTSIDE.
    EXPECT_EQ(read("real.txt"), "(not found)");
    EXPECT_EQ(read("sub/inner.txt"), "(not found)");
    EXPECT_EQ(GetParam().open(game.c_str(), "sub/inner.txt", SysAccess::Read, true), -1);
    // The refusal is EXDEV, the same as for links that were there from the start.
    EXPECT_EQ(errno, EXDEV);
    EXPECT_EQ(read("sub_old/inner.txt"), "SUB");
}

// Runs each OpenBeneath test once with the kernel's lookup and once with the walk, naming the
// instances Kernel and Walk.
INSTANTIATE_TEST_SUITE_P(KernelAndWalk, OpenBeneath,
                         ::testing::Values(Opener{"Kernel", SysOpenBeneath}, Opener{"Walk", SysOpenBeneathByWalk}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(KeptRoot, IsTakenAnewAfterTheGameFolderIsSetOrTheBaseReset)
{
    TempDir dir;
    const std::string game = dir.Sub("game");
    dir.Write("game/file.txt", "FIRST");
    // This first read opens game and keeps its descriptor for later calls.
    EXPECT_EQ(ReadBeneath(game, "file.txt"), "FIRST");
    // A new folder under the same name: the kept descriptor still names the first ...
    fs::rename(game, dir.Sub("first"));
    dir.Write("game/file.txt", "SECOND");
    EXPECT_EQ(ReadBeneath(game, "file.txt"), "FIRST");
    // ... until the game folder is set, even to the same name ...
    SetGameFolder(game.c_str());
    EXPECT_EQ(ReadBeneath(game, "file.txt"), "SECOND");
    // ... or the base layer is reset.
    fs::rename(game, dir.Sub("second"));
    dir.Write("game/file.txt", "THIRD");
    EXPECT_EQ(ReadBeneath(game, "file.txt"), "SECOND");
    Reset_Base();
    EXPECT_EQ(ReadBeneath(game, "file.txt"), "THIRD");
}

// Once kept, the root is not looked up again by name. Replacing game with a link to outside
// therefore does not redirect reads: secret.txt is not found and file.txt still comes from
// game_old.
TEST(KeptRoot, StillNamesTheFolderItWasWhenTheRootIsSwappedForALinkOut)
{
    TempDir dir;
    const std::string game = dir.Sub("game");
    dir.Write("game/file.txt", "INSIDE");
    dir.Write("outside/secret.txt", "SECRET");
    EXPECT_EQ(ReadBeneath(game, "file.txt"), "INSIDE");
    fs::rename(game, dir.Sub("game_old"));
    fs::create_directory_symlink(dir.Sub("outside"), game);
    EXPECT_EQ(ReadBeneath(game, "secret.txt"), "(not found)");
    EXPECT_EQ(ReadBeneath(game, "file.txt"), "INSIDE");
}

TEST(KeptRoot, AnAbsoluteLinkAfterTheRootIsSwappedForALinkOutStaysInTheKeptFolder)
{
    // The kernel refuses a link with an absolute target; the walk then takes it, from the kept
    // descriptor, even after another root was opened in between.
    for (const Opener &opener : {Opener{"Kernel", SysOpenBeneath}, Opener{"Walk", SysOpenBeneathByWalk}}) {
        SCOPED_TRACE(opener.name);
        TempDir dir;
        const std::string game = dir.Sub("game");
        dir.Write("game/file.txt", "INSIDE");
        dir.Write("game/sub/inner.txt", "SUB");
        dir.Write("outside/file.txt", "OUTSIDE");
        dir.Write("outside/sub/inner.txt", "OUTSIDE SUB");
        dir.Write("data/other.txt", "DATA");
        fs::create_symlink(game + "/file.txt", game + "/abs_link");
        fs::create_directory_symlink(game + "/sub", game + "/abs_dir");
        fs::create_symlink(dir.Sub("outside/file.txt"), game + "/abs_out");
        fs::create_directory_symlink(dir.Sub("outside/sub"), game + "/abs_out_dir");
        // Drops any root kept by earlier tests, so this opener's first call takes game afresh.
        SysForgetRoot();
        auto read = [&](const char *relative) {
            return ReadToEnd(opener.open(game.c_str(), relative, SysAccess::Read, true));
        };
        EXPECT_EQ(read("abs_link"), "INSIDE");
        // The real game folder moves away and its name becomes a link to outside.
        fs::rename(game, dir.Sub("game_moved"));
        fs::create_directory_symlink(dir.Sub("outside"), game);
        // Makes data the most recently opened root before game is used again.
        EXPECT_EQ(ReadBeneath(dir.Sub("data"), "other.txt"), "DATA");
        for (const char *path : {"abs_link", "abs_dir/inner.txt", "file.txt", "abs_out", "abs_out_dir/inner.txt"}) {
            const std::string content = read(path);
            // Each path may either be refused or resolve inside the kept folder; nothing may
            // return OUTSIDE or OUTSIDE SUB.
            EXPECT_TRUE(content == "INSIDE" || content == "SUB" || content == "(not found)") << path << ": " << content;
        }
        int folder = opener.open(game.c_str(), "abs_dir", SysAccess::Folder, true);
        EXPECT_GE(folder, 0);
        struct stat st, inside;
        ASSERT_EQ(stat(dir.Sub("game_moved/sub").c_str(), &inside), 0);
        if (folder >= 0) {
            ASSERT_EQ(fstat(folder, &st), 0);
            // Comparing inodes shows the folder that opened is game_moved/sub itself, not a
            // same-named folder outside.
            EXPECT_EQ(st.st_ino, inside.st_ino) << "the folder the link named when the root was kept";
            close(folder);
        }
        // Forgets the root again, so the next opener and later tests start without it.
        SysForgetRoot();
    }
}

// The file opened and locked as a running save holds its temporary file; the descriptor to close.
int open_hold(const std::string &path)
{
    // Takes an exclusive flock on the file; the cleanup in the stale-temporaries test must leave a
    // file locked this way alone.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX), 0);
    return fd;
}

// A file saved with SysSave: the bytes written, and whether Commit said it was saved.
struct Saved {
    // begun is what Begin returned, error is the errno Begin left when it failed, and committed is
    // what Commit returned.
    bool begun = false, committed = false;
    int error = 0;
};

// Runs a whole save: Begin, then the bytes through File, then Commit, which is reached only after
// a successful Begin. errno is cleared first so that error reflects Begin alone.
Saved SaveBeneath(const std::string &root, const char *relative, const std::string &bytes)
{
    Saved result;
    SysSave save;
    errno = 0;
    result.begun = save.Begin(root.c_str(), relative);
    result.error = result.begun ? 0 : errno;
    if (result.begun) {
        fputs(bytes.c_str(), save.File());
        result.committed = save.Commit();
    }
    return result;
}

TEST(Save, ReplacesOnlyARegularFileWithOneLinkAndNeverWritesThroughOne)
{
    TempDir dir;
    const std::string game = dir.Sub("game");
    dir.Write("outside/secret.txt", "SECRET");
    dir.Write("game/old.txt", "OLD");
    dir.Write("game/keep.txt", "KEEP");
    dir.Write("game/sub/x.txt", "X");
    fs::create_hard_link(dir.Sub("outside/secret.txt"), game + "/hard_out");
    fs::create_hard_link(game + "/keep.txt", game + "/hard_in");
    fs::create_symlink("keep.txt", game + "/sym_in");
    fs::create_symlink("../outside", game + "/dir_out");
    ASSERT_EQ(mkfifo((game + "/fifo").c_str(), 0600), 0);
    struct Case {
        const char *path;
        int error; // 0: saved
    };
    // A file with two hard links, inside or out, is refused with EMLINK. A link as the last part
    // gives ELOOP. A fifo, a folder, the empty path or one ending in ".." gives EINVAL. A path
    // through a link that leaves game gives EXDEV.
    const Case cases[] = {
        {"new.txt", 0},     {"old.txt", 0},        {"sub/x.txt", 0},        {"hard_out", EMLINK},
        {"hard_in", EMLINK}, {"sym_in", ELOOP},     {"fifo", EINVAL},        {"sub", EINVAL},
        {"dir_out/new.txt", EXDEV}, {"", EINVAL}, {"sub/..", EINVAL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const Saved saved = SaveBeneath(game, c.path, "NEW");
        EXPECT_EQ(saved.begun, c.error == 0);
        EXPECT_EQ(saved.error, c.error) << strerror(saved.error);
        EXPECT_EQ(saved.committed, c.error == 0);
        if (!c.error) {
            EXPECT_EQ(ReadFileText(game + "/" + c.path), "NEW");
        }
    }
    // None of the refused saves touched what the links lead to.
    EXPECT_EQ(ReadFileText(dir.Sub("outside/secret.txt")), "SECRET");
    EXPECT_EQ(ReadFileText(game + "/keep.txt"), "KEEP");
    // hard_out still has two names, so the shared outside file was neither replaced nor unlinked.
    EXPECT_EQ(fs::hard_link_count(game + "/hard_out"), 2u);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(game + "/sym_in")));
    EXPECT_FALSE(fs::exists(dir.Sub("outside/new.txt")));
    // No save temporaries are left in either folder after the finished and the refused saves.
    EXPECT_EQ(SaveLeftovers(game), std::vector<std::string>{});
    EXPECT_EQ(SaveLeftovers(game + "/sub"), std::vector<std::string>{});
}

TEST(Save, AnAbandonedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    TempDir dir;
    const std::string game = dir.Sub("game");
    dir.Write("game/old.txt", "OLD");
    // A mode other than the usual default, so the later commit shows that permissions are carried
    // over.
    ASSERT_EQ(chmod((game + "/old.txt").c_str(), 0640), 0);
    {
        SysSave save;
        ASSERT_TRUE(save.Begin(game.c_str(), "old.txt"));
        fputs("HALF", save.File());
        // Flushed, so HALF really sits in the temporary file, yet old.txt must still read OLD.
        fflush(save.File());
        EXPECT_EQ(ReadFileText(game + "/old.txt"), "OLD") << "nothing replaced before the commit";
        // Going out of scope without a commit abandons it.
    }
    EXPECT_EQ(ReadFileText(game + "/old.txt"), "OLD");
    EXPECT_EQ(SaveLeftovers(game), std::vector<std::string>{});
    // A commit keeps the permissions of the file it replaces.
    EXPECT_TRUE(SaveBeneath(game, "old.txt", "NEW").committed);
    EXPECT_EQ(ReadFileText(game + "/old.txt"), "NEW");
    EXPECT_EQ(fs::status(game + "/old.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Temporary files that saves killed on the way left behind are removed by the next save into the
// same folder: only files of the engine's own name, only those no save still holds.
TEST(Save, StaleTemporariesOfTheEnginesOwnAreRemovedAtTheNextSaveInTheirFolder)
{
    TempDir dir;
    const std::string game = dir.Sub("game");
    // The engine's own form: the prefix followed by twelve characters from 0-9 and a-f.
    const std::string stale = std::string(SYS_SAVE_PREFIX) + "0123456789ab";
    // Near misses that must survive: upper-case letters, four or thirteen characters, a different
    // prefix, or an extra leading character.
    const std::string others[] = {std::string(SYS_SAVE_PREFIX) + "0123456789AB", std::string(SYS_SAVE_PREFIX) + "0123",
                                  std::string(SYS_SAVE_PREFIX) + "0123456789abc", ".save-0123456789ab", "x" + stale};
    dir.Write("game/" + stale, "LEFT BY A KILLED SAVE");
    dir.Write("game/sub/" + stale, "IN ANOTHER FOLDER");
    for (const std::string &name : others)
        dir.Write("game/" + name, "SOMEONE ELSE'S");
    // A save still open holds its temporary file.
    SysSave open;
    ASSERT_TRUE(open.Begin(game.c_str(), "open.txt"));
    fputs("OPEN", open.File());
    // Once the known names are removed, the one entry left is the open save's own temporary file.
    std::vector<std::string> held = SaveLeftovers(game);
    held.erase(std::remove(held.begin(), held.end(), stale), held.end());
    for (const std::string &name : others)
        held.erase(std::remove(held.begin(), held.end(), name), held.end());
    ASSERT_EQ(held.size(), 1u);
    // One held by a process of its own, as another engine's save would hold it.
    const std::string locked = std::string(SYS_SAVE_PREFIX) + "00000000beef";
    dir.Write("game/" + locked, "ANOTHER ENGINE'S");
    // Stays locked until close(lock) below, so the next save sees the file as held.
    const int lock = open_hold(game + "/" + locked);

    EXPECT_FALSE(fs::exists(game + "/" + stale)) << "the open save's Begin removed it already";
    // This save must skip the open save's temporary file, the locked file and the near misses.
    EXPECT_TRUE(SaveBeneath(game, "new.txt", "NEW").committed);
    for (const std::string &name : others)
        EXPECT_EQ(ReadFileText(game + "/" + name), "SOMEONE ELSE'S") << name;
    EXPECT_EQ(ReadFileText(game + "/sub/" + stale), "IN ANOTHER FOLDER");
    EXPECT_EQ(ReadFileText(game + "/" + locked), "ANOTHER ENGINE'S");
    EXPECT_TRUE(fs::exists(game + "/" + held[0]));
    // The open save still commits even though another save swept its folder in between.
    EXPECT_TRUE(open.Commit());
    EXPECT_EQ(ReadFileText(game + "/open.txt"), "OPEN");
    close(lock);
    EXPECT_TRUE(SaveBeneath(game, "sub/x.txt", "X").committed);
    // Saving into sub sweeps the stale file there; the locked file in game stays because no later
    // save went into game.
    EXPECT_FALSE(fs::exists(game + "/sub/" + stale));
    EXPECT_TRUE(fs::exists(game + "/" + locked)) << "only a save into its folder looks";
}

// A file with the set-user-ID or set-group-ID bit replaced by a save keeps its other permissions.
TEST(Save, TheSetIdBitsOfAReplacedFileAreNotCarried)
{
    TempDir dir;
    const std::string game = dir.Sub("game");
    // setuid, setgid, both, and the sticky bit alone. Only the 06000 bits are dropped, so 01755
    // comes back unchanged.
    const mode_t modes[] = {04755, 02750, 06711, 01755};
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        dir.Write("game/tool", "OLD");
        ASSERT_EQ(chmod((game + "/tool").c_str(), mode), 0);
        ASSERT_TRUE(SaveBeneath(game, "tool", "NEW").committed);
        struct stat st;
        ASSERT_EQ(stat((game + "/tool").c_str(), &st), 0);
        // For example, 06711 comes back as 0711 and 04755 as 0755.
        EXPECT_EQ(st.st_mode & 07777, mode & ~mode_t(06000));
    }
}

// The fatal exit's first step: every open save abandoned, a later commit saves nothing.
TEST(Save, AbandoningEveryOpenSaveLeavesTheOldFiles)
{
    TempDir dir;
    const std::string game = dir.Sub("game");
    dir.Write("game/a.txt", "A");
    dir.Write("game/sub/b.txt", "B");
    SysSave a, b, done;
    ASSERT_TRUE(a.Begin(game.c_str(), "a.txt"));
    ASSERT_TRUE(b.Begin(game.c_str(), "sub/b.txt"));
    ASSERT_TRUE(done.Begin(game.c_str(), "c.txt"));
    fputs("NEW", a.File());
    fputs("NEW", b.File());
    fputs("C", done.File());
    // done commits before the abandon, so c.txt must keep "C".
    ASSERT_TRUE(done.Commit());
    // Abandons a and b: their File then gives null and their Commit fails.
    SysAbandonSaves();
    EXPECT_EQ(a.File(), nullptr);
    EXPECT_FALSE(a.Commit());
    EXPECT_FALSE(b.Commit());
    EXPECT_EQ(ReadFileText(game + "/a.txt"), "A");
    EXPECT_EQ(ReadFileText(game + "/sub/b.txt"), "B");
    EXPECT_EQ(ReadFileText(game + "/c.txt"), "C");
    EXPECT_EQ(SaveLeftovers(game), std::vector<std::string>{});
    EXPECT_EQ(SaveLeftovers(game + "/sub"), std::vector<std::string>{});
    SysAbandonSaves(); // none left: nothing to do
}

TEST(KeptRoot, FollowsTheRootByNameAcrossAGameSwitch)
{
    TempDir dir;
    dir.Write("a/file.txt", "GAME A");
    dir.Write("b/file.txt", "GAME B");
    dir.Write("a/only_a.txt", "A");
    // One root after the other, as a game switch or a borrowed data folder names them, with
    // nothing else said in between.
    const char *const sequence[] = {"a", "b", "a", "a", "b"};
    for (const char *name : sequence) {
        SCOPED_TRACE(name);
        // Each name reads its own folder's file.txt; only_a.txt shows that naming b does not keep
        // reading a.
        EXPECT_EQ(ReadBeneath(dir.Sub(name), "file.txt"), std::string("GAME ") + (char)toupper(name[0]));
        EXPECT_EQ(ReadBeneath(dir.Sub(name), "only_a.txt"), name[0] == 'a' ? "A" : "(not found)");
    }
    // A missing root gives "(not found)", and a later call on b still works.
    EXPECT_EQ(ReadBeneath(dir.Sub("missing"), "file.txt"), "(not found)");
    EXPECT_EQ(ReadBeneath(dir.Sub("b"), "file.txt"), "GAME B");
}

// The working folder as the base layer reports it, or "(none)" when that call fails.
std::string WorkingFolder()
{
    char buffer[PATH_MAX];
    return SysGetWorkingFolder(buffer, sizeof buffer) ? buffer : "(none)";
}

TEST(WorkingFolder, FollowsEveryChangeOfFolderMadeHere)
{
    TempDir dir;
    fs::create_directories(dir.Sub("a/b"));
    // Expected as a canonical path, with any links in the temporary folder's name resolved.
    const std::string a = fs::canonical(dir.Sub("a")).string();
    ASSERT_TRUE(SysChangeFolder(a.c_str()));
    EXPECT_EQ(WorkingFolder(), a);
    // A change made through a descriptor also updates the folder the base layer follows.
    ASSERT_TRUE(SysChangeFolderTo(SysOpenBeneath(a.c_str(), "b", SysAccess::Folder)));
    EXPECT_EQ(WorkingFolder(), a + "/b");
    // ".." is taken relative to a/b, which leads back to a.
    ASSERT_TRUE(SysChangeFolder(".."));
    EXPECT_EQ(WorkingFolder(), a);
    // A change that fails moves nothing.
    EXPECT_FALSE(SysChangeFolder("missing"));
    EXPECT_FALSE(SysChangeFolderTo(-1));
    EXPECT_EQ(WorkingFolder(), a);
    // A buffer too small for it gets an empty text.
    char small[4] = "xyz";
    EXPECT_FALSE(SysGetWorkingFolder(small, sizeof small));
    EXPECT_STREQ(small, "");
    Reset_Base();
    // Reset_Base leaves the working folder where it was.
    EXPECT_EQ(WorkingFolder(), a);
}

#ifndef NDEBUG
TEST(WorkingFolderDeathTest, AChangeMadeBehindTheBaseLayerIsCaughtInCheckedBuilds)
{
    TempDir dir;
    ASSERT_TRUE(SysChangeFolder(dir.path.c_str()));
    EXPECT_NE(WorkingFolder(), "(none)");
    // A chdir made directly makes the next read abort with this message in builds without NDEBUG.
    EXPECT_DEATH(
        {
            if (chdir("/") == 0)
                WorkingFolder();
        },
        "The working folder was changed outside SysChangeFolder");
}
#endif

TEST(ReadAll, ADescriptorFoundNotReadyIsMadeBlockingAndReadOn)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The read end is non-blocking and the writer waits 50 ms, so the first read finds no data
    // yet.
    ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(write(ends[1], "LATE", 4), 4);
        close(ends[1]);
    });
    char buffer[16] = {};
    size_t got = 0;
    // SysReadAll must keep reading to end of file and collect "LATE".
    EXPECT_TRUE(SysReadAll(ends[0], buffer, sizeof buffer, &got));
    writer.join();
    EXPECT_EQ(got, 4u);
    EXPECT_STREQ(buffer, "LATE");
    // The descriptor is left in blocking mode afterwards.
    EXPECT_EQ(fcntl(ends[0], F_GETFL) & O_NONBLOCK, 0);
    close(ends[0]);
    // An invalid descriptor fails and reports zero bytes read.
    EXPECT_FALSE(SysReadAll(-1, buffer, sizeof buffer, &got));
    EXPECT_EQ(got, 0u);
}

} // namespace
