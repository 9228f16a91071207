// A game folder is outside input: whatever links, special files or huge files it holds, no read
// or write of game data may reach beyond it, block the engine or fill its memory.
#include "base/sys.h"
#include "game_copy.h"
#include "fatal_pattern.h"
#include "files/files.h"
#include "brask/brask.h"
#include "game/game.h"
#include "game_fixture.h"
#include "packfixture.h"
#include "script/script.h"
#include "sound/sound.h"
#include "CommonIO/CommonIO.h"
#include "game/flow/flow.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Cwd()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// Everything below a folder, links not followed: file contents, link targets, folders.
std::map<std::string, std::string> Snapshot(const std::string &folder)
{
    std::map<std::string, std::string> seen;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder)) {
        std::string name = fs::relative(e.path(), folder).string();
        if (e.is_symlink())
            seen[name] = "link " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            seen[name] = "folder";
        else if (e.is_regular_file())
            seen[name] = "file " + ReadFileText(e.path().string());
        else
            seen[name] = "special";
    }
    return seen;
}

// A test that would hang on a special file is ended by SIGALRM instead of blocking the run.
struct Watchdog {
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
};

// A game folder full of links, beside a folder "outside" that nothing may read or change, and a
// program folder for the fatal dump. Every test ends by comparing "outside" with how it began.
class Confinement : public ::testing::Test {
protected:
    GameFolderFixture fx;
    std::string outside, program;
    std::map<std::string, std::string> before;

    void Link(const std::string &name, const std::string &target) const
    {
        fs::create_directories(fs::path(fx.game + "/" + name).parent_path());
        fs::create_symlink(target, fx.game + "/" + name);
    }

    void SetUp() override
    {
        outside = fx.root.path + "/outside";
        program = fx.root.path + "/program";
        fx.root.Write("outside/secret.txt", "SECRET");
        fx.root.Write("outside/dir/inner.txt", "OUTSIDE INNER");
        fx.Write("real.txt", "INSIDE");
        fx.Write("sub/inner.txt", "SUB INNER");
        Link("file_link", "../outside/secret.txt");
        Link("abs_file_link", outside + "/secret.txt");
        Link("dir_link", "../outside/dir");
        Link("abs_dir_link", outside + "/dir");
        Link("chain_a", "chain_b");
        Link("chain_b", "../outside/secret.txt");
        Link("dangling", "../outside/created.txt");
        Link("sub/up_and_out", "../../outside");
        Link("in_link", "real.txt");
        Link("abs_in_link", fx.game + "/real.txt");
        Link("in_dir_link", "sub");
        Link("sub/up_link", "../real.txt");
        fs::create_directories(program + "/dump");
        snprintf(MainFolder, sizeof MainFolder, "%s", program.c_str());
        fx.Enter();
        InitRam();
        before = Snapshot(outside);
    }

    void TearDown() override { EXPECT_EQ(Snapshot(outside), before) << "something outside the game folder changed"; }

    // Packs a folder "src" with the given files into the game's archive and opens it.
    void ArchiveGame(const std::map<std::string, std::string> &files)
    {
        for (const auto &[name, content] : files)
            fx.root.Write("src/" + name, content);
        fx.BuildArchiveFrom("src");
        ASSERT_EQ(OpenPack("game.ypk"), 1);
    }
};

// A read of game data: null when the file was not found, else what was read.
struct Reader {
    const char *name;
    bool (*read)(const char *path, std::string &content);
};

bool ByPack(const char *path, std::string &content)
{
    if (!packopen(path))
        return false;
    // Archive reads are not bounded by the entry, so read exactly its size.
    packseek(0, SEEK_END);
    long size = packtell();
    packrewind();
    content.assign(size > 0 && size < 64 ? (size_t)size : 0, 0);
    content.resize(packread(content.data(), 1, content.size()));
    packclose();
    return true;
}

template <int (*open)(const char *, BFile *)> bool ByBFile(const char *path, std::string &content)
{
    BFile f;
    if (!open(path, &f))
        return false;
    content.assign((const char *)f.data, f.size);
    bclose(&f);
    return true;
}

const Reader readers[] = {{"packopen", ByPack}, {"bopen", ByBFile<bopen>}, {"bopen3", ByBFile<bopen3>}};

struct ReadCase {
    const char *path;
    const char *content; // null: "not found"
};

const ReadCase readCases[] = {
    {"real.txt", "INSIDE"},
    {"in_link", "INSIDE"},
    {"/in_link", "INSIDE"},
    {"abs_in_link", "INSIDE"},
    {"in_dir_link/inner.txt", "SUB INNER"},
    {"sub/up_link", "INSIDE"},
    {"file_link", nullptr},
    {"/file_link", nullptr},
    {"abs_file_link", nullptr},
    {"dir_link/inner.txt", nullptr},
    {"/dir_link/inner.txt", nullptr},
    {"abs_dir_link/inner.txt", nullptr},
    {"chain_a", nullptr},
    {"dangling", nullptr},
    {"sub/up_and_out/secret.txt", nullptr},
    {"sub/../dir_link/inner.txt", nullptr},
};

void CheckReads()
{
    for (const Reader &r : readers) {
        for (const ReadCase &c : readCases) {
            SCOPED_TRACE(std::string(r.name) + " " + c.path);
            std::string content;
            bool found = r.read(c.path, content);
            EXPECT_EQ(found, c.content != nullptr);
            if (found && c.content) {
                EXPECT_EQ(content, c.content);
            }
        }
    }
}

TEST_F(Confinement, ReadsFollowOnlyLinksThatStayInside)
{
    CheckReads();
}

// What every reader finds at the path: the content, or "(not found)" (the readers must agree).
std::string ReadByAll(const char *path)
{
    std::string first;
    for (const Reader &r : readers) {
        std::string content;
        if (!r.read(path, content))
            content = "(not found)";
        if (&r == readers)
            first = content;
        EXPECT_EQ(content, first) << r.name << " " << path;
    }
    return first;
}

TEST_F(Confinement, LinksSwappedInAfterTheGameFolderIsKeptAreStillRefused)
{
    EXPECT_EQ(ReadByAll("real.txt"), "INSIDE");
    EXPECT_EQ(ReadByAll("sub/inner.txt"), "SUB INNER");
    fs::remove(fx.game + "/real.txt");
    Link("real.txt", "../outside/secret.txt");
    fs::rename(fx.game + "/sub", fx.game + "/sub_old");
    Link("sub", outside + "/dir");
    for (const char *path : {"real.txt", "/real.txt", "in_link", "sub/inner.txt", "in_dir_link/inner.txt"})
        EXPECT_EQ(ReadByAll(path), "(not found)") << path;
    EXPECT_EQ(ReadByAll("sub_old/inner.txt"), "SUB INNER");
}

TEST_F(Confinement, ReadsFollowAGameSwitchAndAGameFolderMadeAnew)
{
    const std::string other = fx.root.Sub("other");
    fx.root.Write("other/real.txt", "OTHER");
    EXPECT_EQ(ReadByAll("/real.txt"), "INSIDE");
    for (const std::string &game : {other, fx.game, other}) {
        SetGameFolder(game.c_str());
        ASSERT_TRUE(SysChangeFolder(game.c_str()));
        EXPECT_EQ(ReadByAll("/real.txt"), game == other ? "OTHER" : "INSIDE") << game;
        EXPECT_EQ(ReadByAll("real.txt"), game == other ? "OTHER" : "INSIDE") << game;
    }
    // The game reloaded after its folder was made anew under the same name.
    fs::rename(other, fx.root.Sub("other_old"));
    fx.root.Write("other/real.txt", "REMADE");
    SetGameFolder(other.c_str());
    ASSERT_TRUE(SysChangeFolder(other.c_str()));
    EXPECT_EQ(ReadByAll("/real.txt"), "REMADE");
    EXPECT_EQ(ReadByAll("real.txt"), "REMADE");
}

TEST_F(Confinement, ReadsInAnArchiveGameFallBackOnlyToFilesInside)
{
    ArchiveGame({{"packed.txt", "PACKED"}});
    CheckReads();
    EXPECT_EQ(FileExtern, 0) << "every plain file was closed again";
}

TEST_F(Confinement, DotDotAboveTheArchiveRootIsNotFound)
{
    ArchiveGame({{"packed.txt", "PACKED"}, {"a/x.txt", "X"}});
    std::string content;
    const ReadCase cases[] = {
        {"../../packed.txt", nullptr}, {"../packed.txt", nullptr}, {"/../packed.txt", nullptr},
        {"a/../../packed.txt", nullptr}, {"a/../packed.txt", "PACKED"}, {"a/x.txt", "X"},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.path);
        content.clear();
        EXPECT_EQ(ByPack(c.path, content), c.content != nullptr);
        if (c.content) {
            EXPECT_EQ(content, c.content);
        }
    }
    ASSERT_EQ(packchdir("a"), 1);
    EXPECT_EQ(ByPack("../packed.txt", content), true);
    EXPECT_EQ(ByPack("../../packed.txt", content), false);
}

struct ChdirCase {
    const char *path;
    int result;
    const char *folder; // where the process then is, below the game folder
};

const ChdirCase chdirCases[] = {
    {"dir_link", 0, ""},
    {"/dir_link", 0, ""},
    {"abs_dir_link", 0, ""},
    {"sub/up_and_out", 0, ""},
    {"in_dir_link", 1, "/sub"},
};

TEST_F(Confinement, ChangingFolderNeverFollowsALinkOut)
{
    for (const ChdirCase &c : chdirCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(packchdir(c.path), c.result);
        EXPECT_EQ(Cwd(), fx.game + c.folder);
        ASSERT_TRUE(SysChangeFolder(fx.game.c_str()));
    }
    std::string content;
    EXPECT_FALSE(ByPack("inner.txt", content)) << "the outside folder's file stays out of reach";
}

TEST_F(Confinement, ChangingFolderInAnArchiveGameNeverFollowsALinkOut)
{
    // The archive holds folders of the same names, so only the real folder can make it fail.
    ArchiveGame({{"dir_link/a.txt", "A"}, {"abs_dir_link/a.txt", "A"}, {"in_dir_link/a.txt", "A"}});
    for (const ChdirCase &c : chdirCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(packchdir(c.path), c.result);
        EXPECT_EQ(Cwd(), fx.game + c.folder);
        EXPECT_STREQ(pcurrdir, c.result ? "/in_dir_link" : "/") << "nothing moves when refused";
        ASSERT_EQ(packchdir("/"), 1);
    }
    std::string content;
    EXPECT_FALSE(ByPack("inner.txt", content));
}

struct WriteCase {
    const char *name;
    const char *written; // the file that receives it, below the game folder; null when refused
};

const WriteCase writeCases[] = {
    {"new.lev", "/new.lev"},
    {"in_dir_link/through.lev", "/sub/through.lev"},
    {"in_link", nullptr}, // never written through a link, even one that stays inside
    {"file_link", nullptr},
    {"abs_file_link", nullptr},
    {"chain_a", nullptr},
    {"dangling", nullptr},
    {"dir_link/new.lev", nullptr},
    {"abs_dir_link/new.lev", nullptr},
    {"sub/up_and_out/new.lev", nullptr},
};

struct Writer {
    const char *name;
    void (*save)(const char *path);
};
std::ostream &operator<<(std::ostream &out, const Writer &w) { return out << w.name; }

class ConfinedWriters : public Confinement, public ::testing::WithParamInterface<Writer> {};

TEST_P(ConfinedWriters, WriteNeverThroughALink)
{
    void (*save)(const char *) = GetParam().save;
    for (const WriteCase &c : writeCases) {
        SCOPED_TRACE(c.name);
        save(c.name);
        EXPECT_EQ(LastMessage(), std::string(c.written ? "Saved " : "Can't save ") + c.name);
        if (c.written) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fx.game + c.written)));
        }
    }
    EXPECT_EQ(ReadFileText(fx.game + "/real.txt"), "INSIDE");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(fx.game + "/in_link")));
}

TEST_P(ConfinedWriters, NeverReplaceTheOpenArchiveOrAFileBeingRead)
{
    void (*save)(const char *) = GetParam().save;
    ArchiveGame({{"packed.txt", "PACKED"}});
    const std::string archive = ReadFileText(fx.game + "/game.ypk");
    fx.Write("open.lev", "BEING READ");
    ASSERT_EQ(packopen("open.lev"), 1);
    const char *refused[] = {"game.ypk", "/game.ypk", "sub/../game.ypk", "open.lev", "in_dir_link/../open.lev"};
    for (const char *name : refused) {
        SCOPED_TRACE(name);
        save(name);
        EXPECT_EQ(LastMessage(), std::string("Can't save ") + name);
    }
    char head[4];
    EXPECT_EQ(packread(head, 1, 4), 4u);
    EXPECT_EQ(std::string(head, 4), "BEIN");
    packclose();
    EXPECT_EQ(ReadFileText(fx.game + "/game.ypk"), archive);
    EXPECT_EQ(ReadFileText(fx.game + "/open.lev"), "BEING READ");
    std::string content;
    EXPECT_TRUE(ByPack("packed.txt", content));
    EXPECT_EQ(content, "PACKED");
}

INSTANTIATE_TEST_SUITE_P(LevelAndTileFiles, ConfinedWriters,
                         ::testing::Values(Writer{"Level", Save_Level}, Writer{"Tiles", Save_Tiles}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Confinement, RegisterDumpNeverWritesThroughALink)
{
    const std::string targets[] = {"../outside/secret.txt", outside + "/secret.txt", "chain_b", "../outside/created.txt",
                                   "real.txt"};
    for (const std::string &target : targets) {
        SCOPED_TRACE(target);
        Link("reglist.txt", target);
        Dump_Registers();
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(fx.game + "/reglist.txt")));
        fs::remove(fx.game + "/reglist.txt");
    }
    EXPECT_EQ(ReadFileText(fx.game + "/real.txt"), "INSIDE");
    Dump_Registers();
    EXPECT_EQ(ReadFileText(fx.game + "/reglist.txt").substr(0, 20), "Num User Registers: ");
}

// Every writer of game files, each with the file it writes (below the game folder).
struct GameWriter {
    const char *what;
    const char *file;
    void (*write)();
};

const GameWriter gameWriters[] = {
    {"Save_Level", "saved.lev", [] { Save_Level("saved.lev"); }},
    {"Save_Tiles", "saved.til", [] { Save_Tiles("saved.til"); }},
    {"Dump_Registers", "reglist.txt", Dump_Registers},
    {"Save_KeyMap_File", "keymap.def", [] { Save_KeyMap_File("keymap.def"); }},
    {"Dump_Objects", "objlist.txt",
     [] {
         Init_Object_Pointers();
         Dump_Objects();
     }},
    {"screenshot", "sh000007.tga",
     [] {
         static uint8_t pixels[16];
         double_buffer = pixels;
         BufferSize = sizeof pixels;
         Save_TGA_Size(7, 4, 4);
         double_buffer = nullptr;
         BufferSize = 0;
     }},
};

TEST_F(Confinement, NoWriterWritesThroughAHardLink)
{
    NoPack = 1;
    fx.Write("keep.txt", "KEEP");
    for (const GameWriter &w : gameWriters) {
        SCOPED_TRACE(w.what);
        const std::string file = fx.game + "/" + w.file;
        // A hard link to a file outside, and one to a file inside: the writer refuses both.
        for (const std::string &target : {outside + "/secret.txt", fx.game + "/keep.txt"}) {
            SCOPED_TRACE(target);
            fs::create_hard_link(target, file);
            w.write();
            EXPECT_EQ(ReadFileText(file), target == outside + "/secret.txt" ? "SECRET" : "KEEP");
            EXPECT_EQ(fs::hard_link_count(file), 2u);
            fs::remove(file);
        }
        // Without the link the same writer saves.
        w.write();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_GT(fs::file_size(file), 0u);
        EXPECT_EQ(SaveLeftovers(fx.game), std::vector<std::string>{});
    }
    EXPECT_EQ(ReadFileText(fx.game + "/keep.txt"), "KEEP");
}

TEST_F(Confinement, AGameFolderSwappedForALinkOutIsNeverFollowed)
{
    // Beside the game folder's own files, the same names outside, for a read or a save to find.
    fx.root.Write("outside/real.txt", "OUTSIDE");
    fx.root.Write("outside/sub/inner.txt", "OUTSIDE SUB");
    Link("abs_sub", fx.game + "/sub");
    EXPECT_EQ(ReadByAll("/real.txt"), "INSIDE");
    before = Snapshot(outside);
    // While the engine runs, the game folder moves away and a link to outside takes its name.
    const std::string moved = fx.root.Sub("moved");
    fs::remove(moved);
    fs::rename(fx.game, moved);
    fs::create_directory_symlink(outside, fx.game);
    ASSERT_TRUE(SysChangeFolder(fx.root.path.c_str()));
    // Another root asked for in between does not make the game folder looked up again.
    std::string data;
    EXPECT_EQ(SysLoadFileBeneath(program.c_str(), "dump", data, 16), SysLoad::Absent);
    // A link with an absolute target outside names a place inside the root's name now: it still
    // leads out of the folder the game was opened from.
    for (const char *path : {"/real.txt", "/abs_in_link", "/abs_sub/inner.txt", "/sub/inner.txt", "/abs_file_link",
                             "/abs_dir_link/inner.txt"}) {
        const std::string content = ReadByAll(path);
        EXPECT_TRUE(content == "INSIDE" || content == "SUB INNER" || content == "(not found)") << path << ": " << content;
    }
    Save_Level("/abs_dir_link/planted.lev");
    EXPECT_EQ(LastMessage(), "Can't save /abs_dir_link/planted.lev");
    Save_Level("/abs_sub/planted.lev");
    Save_Level("/planted.lev");
    Dump_Registers();
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside + "/planted.lev")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside + "/sub/planted.lev")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside + "/reglist.txt")));
    // They went to the folder the game was opened from, under its new name.
    EXPECT_TRUE(fs::is_regular_file(moved + "/sub/planted.lev"));
    EXPECT_TRUE(fs::is_regular_file(moved + "/planted.lev"));
}

// The fatal report's dump of the current file, with MainFolder's "dump" folder set up by `prepare`.
class FatalDump : public Confinement {
protected:
    BFile script;

    void Quit()
    {
        memcpy(CreateBFile(&script, 11), "SCRIPT TEXT", 11);
        script.name = strdup("evil.def");
        script.folder = strdup("/");
        CurrentScript = &script;
        EXPECT_EXIT(QuitError("bad data"), testing::ExitedWithCode(1), FatalMessage("bad data"));
        CurrentScript = nullptr;
        bclose(&script);
    }
};

TEST_F(FatalDump, NeverFollowsALinkOut)
{
    struct Case {
        const char *what;
        void (*prepare)(const std::string &dump, const std::string &outside);
    };
    const Case cases[] = {
        {"dump folder linked out",
         [](const std::string &dump, const std::string &out) {
             fs::remove_all(dump);
             fs::create_directory_symlink(out + "/dir", dump);
         }},
        {"DUMP.def linked out",
         [](const std::string &dump, const std::string &out) { fs::create_symlink(out + "/secret.txt", dump + "/DUMP.def"); }},
        {"DUMP.def dangling",
         [](const std::string &dump, const std::string &out) { fs::create_symlink(out + "/created.txt", dump + "/DUMP.def"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(program + "/dump");
        fs::create_directories(program + "/dump");
        c.prepare(program + "/dump", outside);
        Quit();
    }
}

TEST_F(FatalDump, GoesToTheProgramFolderWhateverTheWorkingFolder)
{
    ASSERT_EQ(packchdir("sub"), 1);
    fs::create_directories(fx.game + "/sub/dump");
    Quit();
    EXPECT_EQ(ReadFileText(program + "/dump/DUMP.def"), "\n\r\n\rSCRIPT TEXT");
    EXPECT_FALSE(fs::exists(fx.game + "/sub/dump/DUMP.def"));
}

TEST_F(FatalDump, WithoutAProgramFolderNothingIsDumped)
{
    MainFolder[0] = 0;
    fs::create_directories(fx.game + "/dump");
    Quit();
    EXPECT_FALSE(fs::exists(fx.game + "/dump/DUMP.def"));
}

TEST_F(Confinement, SpecialFilesAreNeverReadOrWrittenAndNeverBlock)
{
    Watchdog watchdog(20);
    ASSERT_EQ(mkfifo((fx.game + "/fifo.def").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((fx.game + "/game.ypk").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((program + "/dump/DUMP.def").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((fx.game + "/reglist.txt").c_str(), 0600), 0);
    std::string content;
    for (const Reader &r : readers)
        EXPECT_FALSE(r.read("fifo.def", content)) << r.name;
    EXPECT_FALSE(ByBFile<bopen2>("fifo.def", content));
    EXPECT_EQ(OpenPack("game.ypk"), 0);
    EXPECT_EQ(NoPack, 1);
    Save_Level("fifo.def");
    EXPECT_EQ(LastMessage(), "Can't save fifo.def");
    Save_Tiles("fifo.def");
    EXPECT_EQ(LastMessage(), "Can't save fifo.def");
    Dump_Registers();
    EXPECT_EQ(packchdir("fifo.def"), 0);
    BFile script;
    CreateBFile(&script, 1);
    CurrentScript = &script;
    // A forked death test does not inherit the alarm: it sets its own.
    EXPECT_EXIT(
        {
            alarm(20);
            QuitError("fifo dump");
        },
        testing::ExitedWithCode(1), FatalMessage("fifo dump"));
    CurrentScript = nullptr;
    bclose(&script);
    EXPECT_EQ(fs::status(fx.game + "/fifo.def").type(), fs::file_type::fifo);
}

TEST_F(Confinement, AGameReachedThroughALinkedPathStillWorks)
{
    fs::create_directory_symlink(fx.game, fx.root.Sub("linked"));
    SetGameFolder((fx.root.Sub("linked") + "/").c_str());
    EXPECT_EQ(std::string(GameFolder), fx.game);
    ASSERT_TRUE(SysChangeFolder(fx.root.Sub("linked").c_str()));
    ASSERT_EQ(packchdir("sub"), 1);
    char where[512];
    packgetcwd(where);
    EXPECT_STREQ(where, "/sub");
    std::string content;
    EXPECT_TRUE(ByPack("inner.txt", content));
    EXPECT_EQ(content, "SUB INNER");
    EXPECT_TRUE(ByPack("/in_link", content));
    Save_Level("saved.lev");
    EXPECT_EQ(LastMessage(), "Saved saved.lev");
    EXPECT_TRUE(fs::is_regular_file(fx.game + "/sub/saved.lev"));
}

// The largest entry an archive can hold (a 3-byte size); a plain definition file may not be larger.
constexpr uint64_t LargestFile = 0xFFFFFF;

TEST_F(Confinement, DefinitionFilesLargerThanAnArchiveEntryAreFatal)
{
    const std::string huge = fx.game + "/huge.def";
    fx.Write("huge.def", "");
    fs::resize_file(huge, LargestFile + 2); // sparse: nothing is written
    const std::string message = "File \"huge.def\" is larger than 16777215 bytes";
    BFile f;
    EXPECT_EXIT(bopen("huge.def", &f), testing::ExitedWithCode(1), FatalMessage(message));
    EXPECT_EXIT(bopen3("huge.def", &f), testing::ExitedWithCode(1), FatalMessage(message));
    EXPECT_EXIT(bopen2("huge.def", &f), testing::ExitedWithCode(1), FatalMessage(message));
    fs::resize_file(huge, LargestFile);
    ASSERT_EQ(bopen("huge.def", &f), 1) << "the largest size an archive entry can have still loads";
    EXPECT_EQ(f.size, LargestFile);
    bclose(&f);
}

} // namespace

// ---------------------------------------------------------------------------
// Every instruction that names a file, fed the same names that lead out of the game folder.
// ---------------------------------------------------------------------------

namespace {

// What an instruction reports for a file it cannot open: an on-screen message, or a fatal report
// ("%s" stands for the name); a long name stops the loaders and savers before any path is made.
struct FileInstruction {
    const char *what;
    InstructionHandler handler;
    int32_t id, word2;
    const char *report;
    bool fatal;
    bool long_name_stops;
};

const FileInstruction fileInstructions[] = {
    {"Load_Level", Func_Load_Level, 33, 0, "Can't open %s", false, true},
    {"Load_Tiles", Func_Load_Tiles, 34, 0, "Can't open %s", false, true},
    {"Load_Objects", Func_Load_Objects, 35, 0, "Can't open %s", false, true},
    {"Save_Objects", Func_Save_Objects, 1133, 0, "Cannot write file %s", false, true},
    {"Save_Level", Func_Save_Level, 1443, 0, "Can't save %s", false, true},
    {"Save_Tiles", Func_Save_Tiles, 1444, 0, "Can't save %s", false, true},
    {"Play_Temp_Music", Func_Play_Temp_Music, 78, 0, "File \"%s\" not found", true, false},
    {"Reload_Character", Func_Reload_Character, 1441, 0, "File \"%s\" not found", true, false},
    {"Load_New_Global_Palette", Func_Load_New_Global_Palette, 1442, 0, "Image file not found", false, false},
    // A failed open of a script file posts nothing and leaves it closed.
    {"FileOpen read", Func_FileOpen, 1445, 0, "(before)", false, false},
    {"FileOpen hard write", Func_FileOpen, 1445, 1, "(before)", false, false},
    {"FileOpen rewrite", Func_FileOpen, 1445, 2, "(before)", false, false},
};

std::string Named(const char *report, const std::string &name)
{
    std::string out = report;
    const size_t at = out.find("%s");
    return at == std::string::npos ? out : out.replace(at, 2, name);
}

TEST_F(Confinement, NoInstructionNamesAFileOutsideTheGameFolder)
{
    Watchdog watchdog(60);
    fx.root.Write("x", "ABOVE");
    ASSERT_EQ(mkfifo((fx.game + "/fifo").c_str(), 0600), 0);
    const std::string names[] = {"../x", "a/../../x", "/../x", "\\..\\x", "file_link", "dangling", "fifo",
                                 std::string(600, 'n')};
    OneRunningSlot slot;
    Grow_Texts(1);
    NumTexts = NumGameTexts = 1;
    // One character type for the reload to read again.
    Resize_Player_Info(1);
    SetFatalHook(Throw_Fatal);
    for (const FileInstruction &ins : fileInstructions) {
        for (const std::string &name : names) {
            SCOPED_TRACE(std::string(ins.what) + " " + name.substr(0, 20));
            free(Texts[0]);
            Texts[0] = CopyText(name.c_str());
            AddMessage("(before)");
            testing::internal::CaptureStderr();
            bool stopped = false;
            try {
                ScriptWorld::Run(ins.handler, {ins.id, 0, ins.word2});
            } catch (const std::runtime_error &) {
                stopped = true;
            }
            const std::string errors = testing::internal::GetCapturedStderr();
            const bool long_name = name.size() == 600;
            if (long_name && ins.long_name_stops) {
                EXPECT_TRUE(stopped);
                EXPECT_NE(errors.find("The path of text 0 is longer than 511 characters"), std::string::npos) << errors;
            } else if (ins.fatal) {
                EXPECT_TRUE(stopped);
                // A long name is cut in the report.
                EXPECT_NE(errors.find(Named(ins.report, name).substr(0, 100)), std::string::npos) << errors;
            } else {
                EXPECT_FALSE(stopped) << errors;
                EXPECT_EQ(LastMessage(), Named(ins.report, name));
            }
            EXPECT_EQ(ReadFileAccess, 0);
            EXPECT_EQ(WriteFileAccess, 0);
            EXPECT_EQ(ReadFileText(fx.root.path + "/x"), "ABOVE");
            EXPECT_EQ(fs::status(fx.game + "/fifo").type(), fs::file_type::fifo);
            EXPECT_FALSE(fs::exists(fs::symlink_status(outside + "/created.txt")));
            ASSERT_TRUE(SysChangeFolder(fx.game.c_str()));
        }
    }
    SetFatalHook(nullptr);
    EXPECT_EQ(SaveLeftovers(fx.game), std::vector<std::string>{});
    std::vector<std::string> above;
    for (const fs::directory_entry &e : fs::directory_iterator(fx.root.path))
        above.push_back(e.path().filename().string());
    std::sort(above.begin(), above.end());
    EXPECT_EQ(above, (std::vector<std::string>{"game", "outside", "program", "x"})) << "nothing made beside the game";
}

TEST_F(Confinement, AScriptWriteFileIsRefusedWhereASaveIs)
{
    ArchiveGame({{"packed.txt", "PACKED"}});
    const std::string archive = ReadFileText(fx.game + "/game.ypk");
    fx.Write("open.lev", "BEING READ");
    fx.Write("keep.txt", "KEEP");
    fs::create_hard_link(fx.game + "/keep.txt", fx.game + "/hard.txt");
    ASSERT_EQ(packopen("open.lev"), 1);
    ScriptWorld world;
    Grow_Texts(1);
    NumTexts = NumGameTexts = 1;
    for (const char *name : {"game.ypk", "/game.ypk", "open.lev", "in_link", "hard.txt", "sub", ""}) {
        for (int32_t mode : {1, 2}) {
            SCOPED_TRACE(std::string(name) + " mode " + std::to_string(mode));
            free(Texts[0]);
            Texts[0] = CopyText(name);
            ScriptWorld::Run(Func_FileOpen, {1445, 0, mode});
            EXPECT_EQ(WriteFileAccess, 0);
            EXPECT_EQ(ScriptWriteFile, nullptr);
        }
    }
    packclose();
    EXPECT_EQ(ReadFileText(fx.game + "/game.ypk"), archive);
    EXPECT_EQ(ReadFileText(fx.game + "/open.lev"), "BEING READ");
    EXPECT_EQ(ReadFileText(fx.game + "/keep.txt"), "KEEP");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(fx.game + "/in_link")));
    EXPECT_EQ(SaveLeftovers(fx.game), std::vector<std::string>{});
}

} // namespace
