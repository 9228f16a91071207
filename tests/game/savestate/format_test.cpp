// The bytes of a state file as the guide describes them (docs/state-files.md), the files that are
// refused with the running level left exactly as it was, and the saves that are refused.
#include "base/base.h"
#include "base/messagecount.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/savestate/savestate.h"
#include "game/start/start.h"
#include "objects/objects.h"
#include "objects/spawn/objfile.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "state_game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Reads count bytes at `at` as one big-endian number, most significant byte first: bytes 00 17
// give 23. at() throws if the file is shorter than the read.
uint32_t Big(const std::string &bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; i++)
        value = value << 8 | uint8_t(bytes.at(at + i));
    return value;
}

// The inverse of Big: fills the bytes from the last one backwards, so only the low count bytes of
// value are written.
void Put_Big(std::string &bytes, size_t at, uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; i--, value >>= 8)
        bytes.at(at + i) = char(value & 0xFF);
}

void Write_File(const std::string &path, const std::string &bytes)
{
    // trunc replaces any earlier content, and the temporary stream closes at the end of the
    // statement, so the file is complete before it is loaded.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The first four bytes of the open pack-layer file.
std::string Data_Magic()
{
    // The caller must already have opened the file with packopen; exactly four bytes are read.
    char magic[4] = {};
    for (char &c : magic)
        c = char(packgetc());
    return std::string(magic, 4);
}

// A section's end is taken as the start of the section after it.
struct Section {
    std::string name;
    size_t at;
};

// Where each section of the state file begins, read as the guide describes the file while the
// game that wrote it runs: the embedded level, tile set and object blocks are measured by the
// engine's own check-only readers.
class StateMap {
public:
    // Read runs in the constructor body, after bytes and path_ are set, and fills sections,
    // palettes, planes and objects.
    StateMap(const std::string &path) : bytes(ReadFileText(path)), path_(path) { Read(); }

    std::string bytes;
    std::vector<Section> sections;
    // Filled by the tile check; its per-set entry counts size the palette cycling section at 3
    // bytes each.
    TilePaletteShape palettes{};
    // The plane count found by the level check; the planes section holds 4 bytes per plane.
    uint8_t planes = 0;
    // The object count found by the object check, compared against the stored REG_OBJECTS_IN_USE.
    int32_t objects = 0;

    // Returns the first section with that name; an unknown name records a test failure and returns
    // 0, so the test keeps running.
    size_t At(const std::string &name) const
    {
        for (const Section &s : sections)
            if (s.name == name)
                return s.at;
        ADD_FAILURE() << "no section " << name;
        return 0;
    }
    // The start of the next section, or the file size for the last section or for a name not
    // found.
    size_t End(const std::string &name) const
    {
        for (size_t i = 0; i + 1 < sections.size(); i++)
            if (sections[i].name == name)
                return sections[i + 1].at;
        return bytes.size();
    }

private:
    std::string path_;
    size_t at_ = 0;

    void Mark(const std::string &name) { sections.push_back({name, at_}); }
    // Moves past a NUL-terminated name, its terminator included.
    void String() { at_ = bytes.find('\0', at_) + 1; }
    // A part read by a loader of its own: from at_ to where it leaves the file.
    template <typename Check> void Embedded(Check check)
    {
        // The file is reopened through the pack layer at at_, the engine's check reads the block,
        // and packtell gives the new position, so the block's length is whatever that reader
        // consumed. A failed open returns from this function early.
        ASSERT_TRUE(packopen(path_.c_str()));
        packseek(long(at_), SEEK_SET);
        EXPECT_TRUE(check());
        at_ = size_t(packtell());
        packclose();
    }
    // A count byte, then 4 bytes per entry: a count of 3 gives 13 bytes.
    size_t Function_Record(size_t at) const { return 1 + 4 * size_t(uint8_t(bytes.at(at))); }
    size_t Animation_Record(size_t at) const
    {
        // A slot count byte, 14 bytes per slot, then a counter count byte and 2 bytes per counter:
        // 2 slots and 1 counter give 1 + 28 + 1 + 2 = 32 bytes.
        const size_t slots = uint8_t(bytes.at(at));
        const size_t counters = uint8_t(bytes.at(at + 1 + 14 * slots));
        return 1 + 14 * slots + 1 + 2 * counters;
    }

    // Each Mark records the offset before the section is skipped, so the sections must be walked
    // in the order the file holds them.
    void Read()
    {
        Mark("magic");
        // Four magic letters and a version byte.
        at_ += 5;
        Mark("game name");
        String();
        Mark("zone and act");
        at_ += 8;
        Mark("player count");
        at_ += 1;
        Mark("register count");
        at_ += 4;
        Mark("automatic scroll");
        at_ += 4;
        Mark("level name");
        String();
        Mark("level");
        Embedded([this] { return Check_Level_Real(1, &planes); });
        Mark("tile name");
        String();
        Mark("tiles");
        Embedded([this] { return Check_Tiles_Real(1, &palettes); });
        Mark("object name");
        String();
        Mark("objects");
        // The first object check fills room; its reset_copies then gives the count for the
        // reset-object block, which is read with the same room.
        ObjectRoom room;
        Embedded([this, &room] { return Check_Objects_Real(&objects, room); });
        Mark("reset objects");
        int32_t resets = int32_t(room.reset_copies);
        Embedded([&resets, &room] { return Check_Objects_Real(&resets, room); });
        for (uint32_t p = 0; p < NumPlayerStructs; p++) {
            Mark("player " + std::to_string(p));
            // The character type is the record's second byte. Its 2-byte header is followed by 4
            // bytes per constant and variable, 8 more bytes, the animation and function records,
            // and 2 bytes per animation only when the type names a loaded character.
            const uint8_t type = uint8_t(bytes.at(at_ + 1));
            at_ += 2 + 4 * size_t(NumPlayerConstants + NumPlayerVars) + 8;
            at_ += Animation_Record(at_);
            at_ += Function_Record(at_);
            if (type < Num_Player_Types)
                at_ += 2 * size_t(Player_Info[type].Num_Animations);
        }
        Mark("registers");
        // 4 bytes for each reserved and game register.
        at_ += 4 * size_t(NUM_RESERVED_REGISTERS + Num_Registers);
        Mark("game scripts");
        at_ += Function_Record(at_);
        Mark("planes");
        at_ += 4 * size_t(planes);
        Mark("palette cycling");
        for (int p = 0; p < palettes.count; p++)
            at_ += 3 * size_t(palettes.entries[p]);
        Mark("global palette");
        at_ += 3 * 256;
        Mark("palette banks");
        at_ += 2 * 512 * 6;
        Mark("effects record");
        // A type byte and a kill-state byte, then the fixed-size effects data.
        at_ += 2 + SFX_RECORD_BYTES;
        Mark("music record");
        // A type byte, a 2-byte size, then that many bytes: a size of 23 gives 26 bytes.
        at_ += 3 + Big(bytes, at_ + 1, 2);
        // The map accounts for every byte of the file only when this holds.
        EXPECT_EQ(at_, bytes.size()) << "the file ends after the music record";
    }
};

class StateFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string game;

    // ptrs false writes the game without its handle lists, as the test that passes false relies
    // on. The level must be running with more than 37 objects in use, because the tests name
    // Object[37] and Object[38].
    void Start(bool ptrs = true)
    {
        game = Write_State_Game(dir.path, 40, ptrs);
        ASSERT_TRUE(Headless_Start(game.c_str()));
        for (int frame = 1; frame <= 30; frame++)
            Run_Frame();
        ASSERT_EQ(Registers[REG_LEVEL_STATE], 1);
        ASSERT_GT(Registers[REG_OBJECTS_IN_USE], 37);
    }
    std::string Saved(const std::string &name = "s.sta")
    {
        // The name is resolved inside the game folder, which is where the bytes are read back
        // from.
        Save_State(name.c_str());
        EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "State Saved!");
        return ReadFileText(game + "/" + name);
    }
    uint32_t Register_Word(const StateMap &map, int reg) const
    {
        // The register's 4-byte big-endian word in the saved registers section.
        return Big(map.bytes, map.At("registers") + 4 * size_t(reg), 4);
    }
};

TEST_F(StateFile, HandlesAreStoredAsIndicesWithBit31AndTheRecordsHaveTheirSizes)
{
    Start();
    // The last table record is not live after Start, so its handle names nothing that gets saved.
    const uint32_t stale = Object_Handle(*Object[NUM_OBJECTS - 1]);
    ASSERT_FALSE(Object_Is_Live(Object[NUM_OBJECTS - 1]));
    struct Case {
        const char *what;
        int reg;
        int32_t value;
        uint32_t stored;
    };
    // An object handle in a listed register is stored as bit 31 plus its table index (37 gives
    // 0x80000025), and a player handle as bit 31 plus the player number. A value in a listed
    // register that names nothing of the register's kind is stored as -1. Plain values, and any
    // value in an unlisted register, are stored as they are.
    const Case cases[] = {
        {"an object at table position 37", SG_BOSS, int32_t(Object_Handle(*Object[37])), 0x80000025},
        {"player 1", SG_HERO, int32_t(Player_ScriptHandle(&Players[1])), 0x80000001},
        {"none", SG_BOSS, -1, 0xFFFFFFFF},
        {"a negative value naming nothing", SG_BOSS, -7, 0xFFFFFFFF},
        {"an object handle in the player list", SG_HERO, int32_t(Object_Handle(*Object[3])), 0xFFFFFFFF},
        {"a record past the used objects", SG_BOSS, int32_t(stale), 0xFFFFFFFF},
        {"a plain value", SG_PLAIN, 5, 5},
        {"a plain value in a listed register", SG_BOSS, 123, 123},
        {"a handle in a register not listed", SG_OTHER, int32_t(Object_Handle(*Object[37])),
         Object_Handle(*Object[37])},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case puts the register back so that the next case saves the same level.
        const int32_t kept = Registers[c.reg];
        Registers[c.reg] = c.value;
        Saved();
        const StateMap map(game + "/s.sta");
        EXPECT_EQ(Register_Word(map, c.reg), c.stored);
        EXPECT_EQ(Registers[c.reg], c.value) << "the running register is left as it is";
        Registers[c.reg] = kept;
    }

    // A built-in contact variable and the listed player variables of player 1.
    Players[1].Vars[Player_On_Path] = int32_t(Object_Handle(*Object[37]));
    // Object 38 becomes 0x80000026, and player 0 becomes 0x80000000 in the buddy variable.
    Players[1].Vars[SG_TARGET] = int32_t(Object_Handle(*Object[38]));
    Players[1].Vars[SG_BUDDY] = int32_t(Player_ScriptHandle(&Players[0]));
    Saved();
    const StateMap map(game + "/s.sta");
    // The variables follow the 2 header bytes and the constants.
    const size_t vars = map.At("player 1") + 2 + 4 * size_t(NumPlayerConstants);
    EXPECT_EQ(Big(map.bytes, vars + 4 * Player_On_Path, 4), 0x80000025u);
    EXPECT_EQ(Big(map.bytes, vars + 4 * SG_TARGET, 4), 0x80000026u);
    EXPECT_EQ(Big(map.bytes, vars + 4 * SG_BUDDY, 4), 0x80000000u);

    EXPECT_EQ(map.bytes.substr(0, 5), std::string("BSTA\x01", 5));
    // The game name "game" and its NUL follow the magic.
    EXPECT_EQ(map.bytes.substr(5, 5), std::string("game\0", 5));
    EXPECT_EQ(Big(map.bytes, map.At("register count"), 4), Num_Registers);
    // The stored object count matches the number of objects the check-only reader found.
    EXPECT_EQ(Big(map.bytes, map.At("registers") + 4 * REG_OBJECTS_IN_USE, 4), uint32_t(map.objects));
    // The effects record: its type, the kill state, then 302 bytes; the music record with nothing
    // playing: its type, then 23 bytes after its size.
    const size_t effects = map.At("effects record"), music = map.At("music record");
    EXPECT_EQ(map.bytes.at(effects), 0);
    EXPECT_EQ(map.bytes.at(effects + 1), 0);
    EXPECT_EQ(music - effects - 2, SFX_RECORD_BYTES);
    EXPECT_EQ(map.bytes.at(music), 1);
    EXPECT_EQ(Big(map.bytes, music + 1, 2), 23u);
    EXPECT_EQ(map.bytes.size() - music - 3, 23u);
    // A free effect channel: number -1.
    EXPECT_EQ(Big(map.bytes, effects + 2, 4), 0xFFFFFFFFu);
}

TEST_F(StateFile, WithoutHandleListsGameRegistersAreWrittenAsTheyAre)
{
    // Without the lists, game registers and player variables keep raw handles, but the built-in
    // contact variable is still stored as bit 31 plus 5.
    Start(false);
    Registers[SG_BOSS] = int32_t(Object_Handle(*Object[37]));
    Registers[SG_HERO] = int32_t(Player_ScriptHandle(&Players[1]));
    Players[0].Vars[SG_TARGET] = int32_t(Object_Handle(*Object[5]));
    Players[0].Vars[Player_Cant_Go_Left] = int32_t(Object_Handle(*Object[5]));
    Saved();
    const StateMap map(game + "/s.sta");
    EXPECT_EQ(Register_Word(map, SG_BOSS), Object_Handle(*Object[37]));
    EXPECT_EQ(Register_Word(map, SG_HERO), Player_ScriptHandle(&Players[1]));
    const size_t vars = map.At("player 0") + 2 + 4 * size_t(NumPlayerConstants);
    EXPECT_EQ(Big(map.bytes, vars + 4 * SG_TARGET, 4), Object_Handle(*Object[5]));
    EXPECT_EQ(Big(map.bytes, vars + 4 * Player_Cant_Go_Left, 4), 0x80000005u) << "the built-in contacts always";
}

// Each damaged or foreign file is refused with its message, and a save made afterwards is the
// same to the byte as one made before.
TEST_F(StateFile, ARefusedFileLeavesTheLevelAsItWas)
{
    Start();
    Registers[SG_BOSS] = int32_t(Object_Handle(*Object[37]));
    // Every refused load below is followed by a save that must equal these bytes.
    const std::string good = Saved();
    const StateMap map(game + "/s.sta");
    const std::string damaged = "State file is damaged!";
    struct Case {
        std::string what;
        std::string bytes;
        std::string message;
    };
    std::vector<Case> cases;
    auto add = [&](const std::string &what, const std::function<void(std::string &)> &change,
                   const std::string &message) {
        std::string bytes = good;
        change(bytes);
        cases.push_back({what, bytes, message});
    };
    // Byte 8 is the last letter of "game", so the name becomes "gamf".
    add("another game's name", [](std::string &b) { b[8] = 'f'; }, "State is from a different game!");
    add("a player count", [&](std::string &b) { b[map.At("player count")] = 3; },
        "Number of Active Players Doesn't Match!");
    add("a register count", [&](std::string &b) { Put_Big(b, map.At("register count"), Num_Registers + 1, 4); },
        "Number of Registers Doesn't Match!");
    add("magic XSTA", [](std::string &b) { b[0] = 'X'; }, "Not a state file of this version!");
    add("version 2", [](std::string &b) { b[4] = 2; }, "Not a state file of this version!");
    // Every section is cut at its start and at its midpoint; cuts inside the 5-byte magic, at 0
    // and 2, give the version message instead of the damage message.
    for (size_t i = 0; i < map.sections.size(); i++) {
        const Section &s = map.sections[i];
        const size_t end = map.End(s.name);
        for (size_t cut : {s.at, s.at + (end - s.at) / 2}) {
            const std::string message = cut < 5 ? "Not a state file of this version!" : damaged;
            add("cut at " + std::to_string(cut) + " in " + s.name, [cut](std::string &b) { b.resize(cut); }, message);
        }
    }
    // An index equal to the count is one past the last saved object.
    add("an object index past the count",
        [&](std::string &b) { Put_Big(b, map.At("registers") + 4 * SG_BOSS, 0x80000000u | uint32_t(map.objects), 4); },
        damaged);
    add("an object index in a player variable",
        [&](std::string &b) {
            // Player 0's listed target variable is given index 4095.
            Put_Big(b, map.At("player 0") + 2 + 4 * (NumPlayerConstants + SG_TARGET), 0x80000000u | 4095, 4);
        },
        damaged);
    add("the object count not the objects'",
        [&](std::string &b) { Put_Big(b, map.At("registers") + 4 * REG_OBJECTS_IN_USE, uint32_t(map.objects) - 1, 4); },
        damaged);
    // The game-scripts record must have at least one entry. That entry's first two bytes, low byte
    // first, are set to Total_Count, one past the last function number.
    add("a function number past the game's functions",
        [&](std::string &b) {
            ASSERT_GT(uint8_t(b[map.At("game scripts")]), 0);
            const size_t at = map.At("game scripts") + 1;
            b[at] = char(GameFuncData.Total_Count & 0xFF);
            b[at + 1] = char(GameFuncData.Total_Count >> 8);
        },
        damaged);
    // The first effect channel's number is set to NumSFX, one past the last effect.
    add("a sound number past the effects", [&](std::string &b) { Put_Big(b, map.At("effects record") + 2, NumSFX, 4); },
        damaged);
    add("a music record of a size no record has",
        [&](std::string &b) {
            // Declaring size 24 and inserting one byte keeps the file's length consistent with the
            // declared size, so only the size itself is wrong.
            Put_Big(b, map.At("music record") + 1, 24, 2);
            b.insert(map.At("music record") + 3 + 4, 1, '\0');
        },
        damaged);
    add("one trailing byte", [](std::string &b) { b.push_back('\0'); }, damaged);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Write_File(game + "/bad.sta", c.bytes);
        // Each bad file goes under a separate name, so s.sta stays the good save.
        Load_State("bad.sta");
        EXPECT_EQ(std::string(MessageStrings[MESSAGE_LINES - 1]), c.message);
        EXPECT_EQ(Saved("after.sta"), good) << "the level is as it was";
    }
    // A name that opens nothing has a message of its own.
    Load_State("missing.sta");
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "Can't open State!");
}

// A slot may hold any character type: a script may set any, and a game without characters runs
// with 0. A type that names no loaded character loads as a slot without a character.
TEST_F(StateFile, EveryCharacterTypeLoads)
{
    Start();
    // Only type 0 names a loaded character, so 1, 200 and 255 take the record path without the
    // animation table.
    ASSERT_EQ(Num_Player_Types, 1);
    for (const uint8_t type : {uint8_t(0), uint8_t(1), uint8_t(200), uint8_t(255)}) {
        SCOPED_TRACE(int(type));
        Players[1].Type = type;
        Saved();
        // Clearing the type before loading means the check below passes only if the load restored
        // it.
        Players[1].Type = 0;
        Load_State("s.sta");
        EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], "State Loaded!");
        EXPECT_EQ(Players[1].Type, type);
    }
}

// A save to the current file writes where the names a loaded state gives say: a state naming a
// file of another kind as its level, tile set or object layout file (the game's "ver", its
// definition files) is refused, and the saves then write where they wrote before. A file of the
// right kind, or a name that opens nothing, is kept, and the saves write there.
TEST_F(StateFile, AStateNamingAFileOfAnotherKindIsRefused)
{
    Start();
    // Saving the layout here and pointing objfile at it below makes the state name placed.obj.
    Save_Objects("placed.obj");
    Save_Objects_V1("old.obj"); // the tag-less layout
    snprintf(objfile, sizeof objfile, "placed.obj");
    const std::string good = Saved();
    const StateMap map(game + "/s.sta");
    std::filesystem::copy_file(game + "/level.lev", game + "/copy.lev");
    std::filesystem::copy_file(game + "/tiles.til", game + "/copy.til");
    std::filesystem::copy_file(game + "/placed.obj", game + "/copy.obj");
    // These files are read now so the test can show that no save wrote over them.
    const char *const kept_files[] = {"ver", "game.def", "keymap.def", "hero.def"};
    std::vector<std::string> kept;
    for (const char *file : kept_files)
        kept.push_back(ReadFileText(game + "/" + file));

    struct Case {
        const char *section;
        const char *name;
        bool loads;
    };
    const Case cases[] = {
        {"level name", "ver", false},
        {"level name", "game.def", false},
        {"level name", "tiles.til", false},
        {"level name", "placed.obj", false},
        {"tile name", "ver", false},
        {"tile name", "level.lev", false},
        {"tile name", "keymap.def", false},
        {"object name", "ver", false},
        {"object name", "hero.def", false},
        {"level name", "copy.lev", true},
        {"level name", "new.lev", true},
        {"tile name", "copy.til", true},
        {"object name", "copy.obj", true},
        {"object name", "old.obj", true},
        {"object name", "new.obj", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.name);
        std::string bytes = good;
        const size_t at = map.At(c.section);
        // The name is replaced up to its NUL, so later sections shift with its length; the loader
        // reads names up to their NUL and so still finds them.
        bytes.replace(at, bytes.find('\0', at) - at, c.name);
        Write_File(game + "/named.sta", bytes);
        Load_State("named.sta");
        EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], c.loads ? "State Loaded!" : "State file is damaged!");

        // The current-file saves, as the save instructions' current-file form makes them.
        const std::string names[] = {levfile, tilefile, objfile};
        EXPECT_EQ(names[0], c.loads && !strcmp(c.section, "level name") ? c.name : "level.lev");
        EXPECT_EQ(names[1], c.loads && !strcmp(c.section, "tile name") ? c.name : "tiles.til");
        EXPECT_EQ(names[2], c.loads && !strcmp(c.section, "object name") ? c.name : "placed.obj");
        Save_Level(levfile);
        EXPECT_EQ(MessageStrings[MESSAGE_LINES - 1], "Saved " + names[0]);
        Save_Tiles(tilefile);
        EXPECT_EQ(MessageStrings[MESSAGE_LINES - 1], "Saved " + names[1]);
        Save_Objects(objfile);
        EXPECT_EQ(MessageStrings[MESSAGE_LINES - 1], "Saved " + names[2]);
        for (size_t i = 0; i < kept.size(); i++)
            EXPECT_TRUE(ReadFileText(game + "/" + kept_files[i]) == kept[i]) << kept_files[i] << " was written over";
        // What was written reads back as its kind.
        ASSERT_TRUE(packopen(names[0].c_str()));
        // Each file written must start with its own kind's magic, so nothing of another kind was
        // overwritten.
        EXPECT_EQ(Data_Magic(), "BLEV");
        packclose();
        ASSERT_TRUE(packopen(names[1].c_str()));
        EXPECT_EQ(Data_Magic(), "BTIL");
        packclose();
        ASSERT_TRUE(packopen(names[2].c_str()));
        EXPECT_EQ(Data_Magic(), "BOBJ");
        packclose();
        // Back to the game's own names for the next case; the sound the loads posted goes to the
        // mixer, as the next frame would hand it over.
        Load_State("s.sta");
        ASSERT_STREQ(MessageStrings[MESSAGE_LINES - 1], "State Loaded!");
        Service_Audio();
    }
}

// A save that is refused or fails says so, never "State Saved!", and leaves an earlier file at
// its path as it was.
TEST_F(StateFile, ARefusedSaveLeavesTheEarlierFile)
{
    Start();
    // A folder beside the game folder, reached through a link to a file, a link to a folder and a
    // parent path, and holding a file each save must leave as it is.
    const std::string outside = dir.path + "/outside";
    std::filesystem::create_directories(outside);
    Write_File(outside + "/target.sta", "earlier");
    std::filesystem::create_symlink(outside + "/target.sta", game + "/link.sta");
    std::filesystem::create_symlink(outside, game + "/away");
    const std::string earlier = Saved("s.sta");
    struct Case {
        const char *what;
        const char *path;
        std::function<void()> before, after;
    };
    const Case cases[] = {
        {"a link to a file outside", "link.sta", {}, {}},
        {"through a linked folder", "away/target.sta", {}, {}},
        {"outside the game folder", "../outside/target.sta", {}, {}},
        {"a level the file cannot hold", "s.sta", [] { Tile_Plane[0].map[0] = 40000; },
         [] { Tile_Plane[0].map[0] = 0; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            c.before();
        // Exactly one new message means the failure was the only thing posted.
        const uint64_t posted = MessageCount();
        Save_State(c.path);
        EXPECT_EQ(MessageCount() - posted, 1u) << "no State Saved!";
        EXPECT_EQ(std::string(MessageStrings[MESSAGE_LINES - 1]), std::string("Cannot write file ") + c.path);
        if (c.after)
            c.after();
        EXPECT_EQ(ReadFileText(outside + "/target.sta"), "earlier");
        EXPECT_EQ(ReadFileText(game + "/s.sta"), earlier);
        // A refused or failed save leaves no partial files in the game folder.
        EXPECT_TRUE(SaveLeftovers(game).empty());
    }
}

} // namespace
