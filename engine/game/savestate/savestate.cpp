// State files: the running level written section by section, and read back in two passes, the
// first checking the whole file against the tables as they will be and keeping nothing, the
// second putting it into the running game.
#include "game/savestate/savestate.h"

#include "CommonIO/CommonIO.h"
#include "Scrollers/Scrollers.h"
#include "base/base.h"
#include "base/sys.h"
#include "brask/brask.h"
#include "files/files.h"
#include "game/datafile.h"
#include "game/flow/flow.h"
#include "game/game.h"
#include "objects/objects.h"
#include "objects/spawn/objfile.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t NO_OBJECT = 0xFFFFFFFFu;
constexpr uint32_t STORED_INDEX = 0x80000000u;
constexpr uint32_t STORED_NONE = 0xFFFFFFFFu;
constexpr uint8_t SFX_RECORD = 0;
constexpr uint8_t MUSIC_RECORD = 1;
// Save_State waits this long for the audio side's snapshot.
constexpr auto SNAPSHOT_WAIT = std::chrono::seconds(1);

// What a register or player variable holds, by the handle lists.
enum class Held : uint8_t { Plain, Object, Player };

struct HeldKinds {
    std::vector<Held> registers;
    std::vector<Held> vars;
};

HeldKinds Held_Kinds()
{
    HeldKinds k;
    k.registers.assign(size_t(NUM_RESERVED_REGISTERS) + Num_Registers, Held::Plain);
    k.vars.assign(NumPlayerVars, Held::Plain);
    const auto mark = [](std::vector<Held> &kinds, const uint32_t *list, uint32_t count, Held held) {
        for (uint32_t i = 0; i < count; i++) {
            if (list[i] < kinds.size() && kinds[list[i]] == Held::Plain)
                kinds[list[i]] = held;
        }
    };
    mark(k.vars, PLAYER_OBJECT_VARS, uint32_t(std::size(PLAYER_OBJECT_VARS)), Held::Object);
    mark(k.registers, RegObjPtrs, NumRegObjPtrs, Held::Object);
    mark(k.registers, RegChrPtrs, NumRegChrPtrs, Held::Player);
    mark(k.vars, PVarObjPtrs, NumPVarObjPtrs, Held::Object);
    mark(k.vars, PVarChrPtrs, NumPVarChrPtrs, Held::Player);
    return k;
}

uint32_t Stored(int32_t value, Held held)
{
    switch (held) {
    case Held::Object:
        return ObjPtrToID(value);
    case Held::Player:
        return ChrPtrToID(value);
    default:
        return uint32_t(value);
    }
}

// Whether a stored value may be loaded: an index must lie below the objects the file holds (or
// the player slots).
bool Stored_Valid(uint32_t stored, Held held, uint32_t objects)
{
    if (held == Held::Plain || stored < STORED_INDEX || stored == STORED_NONE)
        return true;
    const uint32_t at = stored & ~STORED_INDEX;
    return at < (held == Held::Object ? objects : NumPlayerStructs);
}

int32_t Loaded(uint32_t stored, Held held)
{
    int32_t value = int32_t(stored);
    if (held == Held::Object)
        IDToObjPtr(stored, value);
    else if (held == Held::Player)
        IDToChrPtr(stored, value);
    return value;
}

uint32_t Used_Objects()
{
    const uint32_t used = uint32_t(Registers[REG_OBJECTS_IN_USE]);
    return used < NUM_OBJECTS ? used : NUM_OBJECTS;
}

// The position of the object of `type` that works for the slot (value 13), NO_OBJECT for none.
uint32_t Player_Object(const PlayerSlot &slot, int32_t type)
{
    const uint32_t used = Used_Objects();
    for (uint32_t i = 0; i < used; i++) {
        const ObjectRecord *o = Object[i];
        if (o->Values[ObjValue_Type] == type && o->Num_Values > 13 && o->Values[13] == slot.Index)
            return i;
    }
    return NO_OBJECT;
}

// A scheduler as it is written: its slots as they are, with a function number the scheduler takes
// for a free slot (not below its list) written as the free slot it is. Shares the live arrays but
// the function numbers'.
template <typename Scheduler>
Scheduler Written_Form(const Scheduler &live, uint32_t list, std::vector<uint16_t> &functions)
{
    Scheduler copy = live;
    const uint32_t limit = live.FunctionCount < list ? live.FunctionCount : list;
    functions.assign(live.SlotFunctions, live.SlotFunctions + live.SlotCount);
    for (uint16_t &f : functions) {
        if (f >= limit)
            f = FREE_SLOT;
    }
    copy.SlotFunctions = functions.data();
    return copy;
}

void Write_Player(DataWriter &w, const PlayerSlot &slot, const HeldKinds &kinds)
{
    Put_Byte(w, slot.Active);
    Put_Byte(w, slot.Type);
    const bool values = Player_Has_Values(slot);
    for (uint32_t c = 0; c < NumPlayerConstants; c++)
        Put_Long(w, values ? uint32_t(slot.Constants[c]) : 0);
    for (uint32_t v = 0; v < NumPlayerVars; v++)
        Put_Long(w, values ? Stored(slot.Vars[v], kinds.vars[v]) : 0);
    Put_Long(w, Player_Object(slot, OBJ_PLAYER_MOVER));
    Put_Long(w, Player_Object(slot, OBJ_PLAYER_DRAWER));
    std::vector<uint16_t> functions;
    const AniFuncStruct animation = Written_Form(slot.Ani_Scripts, PlayerFuncsData.Total_Count, functions);
    DumpAnimation(&animation, w, 0xFFFF, 0xFFFF);
    const FuncStruct scripts = Written_Form(slot.Scripts, PlayerFuncsData.Total_Count, functions);
    DumpFunction(&scripts, w, 0xFFFF, 0xFFFF);
    if (slot.Type < Num_Player_Types && Player_Info) {
        const uint16_t count = Player_Info[slot.Type].Num_Animations;
        for (uint32_t i = 0; i < count; i++)
            Put_Word(w, slot.Ani_List ? slot.Ani_List[i] : 0);
    }
}

// The whole file; false when the level cannot be written (the file is then dropped).
bool Write_State(FILE *file)
{
    DataWriter w(file);
    Put_Bytes(w, reinterpret_cast<const uint8_t *>(STATE_MAGIC), 4);
    Put_Byte(w, STATE_VERSION);
    SaveString(GameName, w);
    Put_Long(w, uint32_t(loadedzone));
    Put_Long(w, uint32_t(loadedact));
    Put_Byte(w, NumPlayerStructs);
    Put_Long(w, Num_Registers);
    // The whole counter: it counts on past 16 bits in a long level.
    Put_Long(w, uint32_t(bgautoscroll));

    // The level and tile writers write to the file through writers of their own.
    SaveString(levfile, w);
    Data_Flush(w);
    if (!Save_Level_Real(1, file))
        return false;
    SaveString(tilefile, w);
    Data_Flush(w);
    Save_Tiles_Real(1, file);
    SaveString(objfile, w);
    Save_Objects_Real(1, w, Object, Used_Objects());
    Save_Objects_Real(1, w, ResetObject, uint32_t(Num_Of_Reset_Objects));

    const HeldKinds kinds = Held_Kinds();
    for (const PlayerSlot &slot : Players)
        Write_Player(w, slot, kinds);
    for (size_t i = 0; i < kinds.registers.size(); i++)
        Put_Long(w, Stored(Registers[i], kinds.registers[i]));
    std::vector<uint16_t> functions;
    const FuncStruct game = Written_Form(GameFuncStruct, GameFuncData.Total_Count, functions);
    DumpFunction(&game, w, GameFuncData.Game_Count, GameFuncData.Zone_Count);

    for (int i = 0; i < Num_Tile_Planes; i++) {
        const TilePlane &p = Tile_Plane[i];
        Put_Byte(w, p.visible[0]);
        Put_Byte(w, p.visible[1]);
        Put_Word(w, uint16_t(p.effect));
    }
    for (int p = 0; p < Num_Palettes; p++) {
        const TilePalette &pal = Tile_Palette[p];
        for (int e = 0; e < pal.count; e++) {
            const PaletteEntry *entry = pal.entries[e];
            Put_Byte(w, entry ? entry->tick : 0);
            Put_Byte(w, entry ? entry->step : 0);
            Put_Byte(w, pal.rot_counter[e]);
        }
    }
    for (int i = 0; i < 256; i++) {
        Put_Byte(w, GlobalRed[i]);
        Put_Byte(w, GlobalGreen[i]);
        Put_Byte(w, GlobalBlue[i]);
    }
    // Both banks whole, read where they lie: the bank in use stays selected.
    for (int bank = 0; bank < PALETTE_BANKS; bank++) {
        for (int i = 0; i < PALETTE_REGISTERS; i++) {
            const int reg = bank * PALETTE_REGISTERS + i;
            Put_Byte(w, GetPalEntries[reg * 3]);
            Put_Byte(w, GetPalEntries[reg * 3 + 2]);
            Put_Byte(w, GetPalEntries[reg * 3 + 1]);
            Put_Byte(w, TargetRed[reg]);
            Put_Byte(w, TargetGreen[reg]);
            Put_Byte(w, TargetBlue[reg]);
        }
    }

    SoundSaveStep = 0;
    SoundDataFile = &w;
    DumpSFXState();
    DumpMusicState();
    SoundSaveStep = 0;
    SoundDataFile = nullptr;
    return true;
}

// The audio side's snapshot, through the batches: false when it is not back within the wait.
bool Take_Sound_Snapshot()
{
    const uint64_t serial = Ask_Sound_Snapshot();
    const auto deadline = std::chrono::steady_clock::now() + SNAPSHOT_WAIT;
    for (;;) {
        Service_Audio();
        if (Sound_Snapshot_Serial == serial)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// ---------------------------------------------------------------------------
// Reading.
// ---------------------------------------------------------------------------

enum class Verdict { Good, Foreign, OtherGame, Players, Registers, Damaged };

// What the first pass found in the file, which sizes the sections after it.
struct StateShape {
    uint8_t planes = 0;
    TilePaletteShape palettes{};
    int32_t objects = 0;
    int32_t resets = 0;
};

struct StateRead {
    DataReader r;
    bool apply = false;
    StateShape shape;
    HeldKinds kinds;
};

// The reader goes on where a loader that read the pack layer itself left the file.
void Resume(DataReader &r)
{
    const long here = packtell();
    r.pos = here < 0 ? r.size : uint64_t(here);
    r.next = r.end = 0;
}

// A scheduler record, read by `load` (LoadFunction or LoadAnimation, which make the scheduler they
// read into the current one): in the check pass into a scheduler of its own, whose function
// numbers must lie below `limit` (or be free), dropped again by `destroy`; in the apply pass into
// `live`. The current schedulers stay as they were.
template <typename Scheduler, typename Load>
bool Read_Scheduler(StateRead &s, Scheduler *live, uint32_t limit, Load load, void (*destroy)())
{
    FuncStruct *const scripts = CurrFuncStruct;
    AniFuncStruct *const animation = Curr_Animation;
    Scheduler scratch;
    load(s.r, s.apply ? live : &scratch);
    bool good = !s.r.failed;
    if (!s.apply) {
        for (uint32_t slot = 0; slot < scratch.SlotCount; slot++) {
            const uint16_t f = scratch.SlotFunctions[slot];
            good = good && (f == FREE_SLOT || f < limit);
        }
        destroy();
    }
    CurrFuncStruct = scripts;
    Curr_Animation = animation;
    return good;
}

// A player's schedulers: function numbers as they are (count arguments -1).
bool Read_Player_Scripts(StateRead &s, FuncStruct *live)
{
    return Read_Scheduler(
        s, live, PlayerFuncsData.Total_Count,
        [](DataReader &r, FuncStruct *f) { LoadFunction(r, f, 0xFFFF, 0xFFFF); }, Func_DestroyFuncStruct);
}

bool Read_Player_Animation(StateRead &s, AniFuncStruct *live)
{
    return Read_Scheduler(
        s, live, PlayerFuncsData.Total_Count,
        [](DataReader &r, AniFuncStruct *a) { LoadAnimation(r, a, 0xFFFF, 0xFFFF); }, Ani_DestroyFuncStruct);
}

// What a file named in a state file must be: a level, a tile set or an object layout file, by its
// magic, or read whole from its start as the oldest form of its kind, which has none.
struct FileKind {
    char magic[5];
    bool (*oldest)();
};

bool Oldest_Level()
{
    uint8_t planes;
    return Check_Level_Real(0, &planes);
}

bool Oldest_Tiles()
{
    TilePaletteShape shape;
    return Check_Tiles_Real(0, &shape);
}

constexpr FileKind LEVEL_FILE{"BLEV", Oldest_Level};
constexpr FileKind TILE_FILE{"BTIL", Oldest_Tiles};
constexpr FileKind OBJECT_FILE{"BOBJ", Tagless_Object_File_Form};

// A save to the current file writes where the name a state file gives says: the name may not name
// a file of another kind (the game's "ver", a definition, a script), which that save would write
// over. A name that opens nothing (an object layout file the game has yet to write) is kept.
bool May_Keep_Name(const char *name, const FileKind &kind)
{
    if (!name[0] || !packopen(name))
        return true;
    uint8_t head[4];
    DataReader r;
    Data_Start(r);
    Data_Bytes(r, head, sizeof head);
    bool good = !r.failed && memcmp(head, kind.magic, sizeof head) == 0;
    if (!good) {
        packrewind();
        good = kind.oldest();
    }
    packclose();
    return good;
}

// A part of the file that a loader of its own reads, after its file name: `apply` loads it (the
// name kept in `kept`), `check` checks it and the file the name opens must be of `kind`.
template <typename Apply, typename Check>
bool Read_Embedded(StateRead &s, char *kept, size_t size, const FileKind &kind, Apply apply, Check check)
{
    char name[FILE_NAME_BUFFER];
    if (!ReadString(s.r, name, sizeof name))
        return false;
    Data_Finish(s.r);
    if (s.apply) {
        Keep_File_Name(kept, size, name);
        apply();
    } else if (!May_Keep_Name(name, kind) || !check()) {
        return false;
    }
    Resume(s.r);
    return true;
}

bool Read_Player(StateRead &s, PlayerSlot &slot)
{
    DataReader &r = s.r;
    const uint8_t active = Data_Byte(r);
    // Any type byte is one the game can run with: a script may set a slot to any of them, and a
    // game without characters runs with 0. A type that names no loaded character only has no
    // character's parts (below), as in the running game.
    const uint8_t type = Data_Byte(r);
    const bool keep = s.apply && Player_Has_Values(slot);
    if (!Data_Need(r, (uint64_t(NumPlayerConstants) + NumPlayerVars + 2) * 4))
        return false;
    for (uint32_t c = 0; c < NumPlayerConstants; c++) {
        const uint32_t value = Data_Long(r);
        if (keep)
            slot.Constants[c] = int32_t(value);
    }
    for (uint32_t v = 0; v < NumPlayerVars; v++) {
        const uint32_t stored = Data_Long(r);
        if (!Stored_Valid(stored, s.kinds.vars[v], uint32_t(s.shape.objects)))
            return false;
        if (keep)
            slot.Vars[v] = Loaded(stored, s.kinds.vars[v]);
    }
    // The slot keeps no link to its objects (they name their slot): the indices are only checked.
    for (int k = 0; k < 2; k++) {
        const uint32_t at = Data_Long(r);
        if (at != NO_OBJECT && at >= uint32_t(s.shape.objects))
            return false;
    }
    if (!Read_Player_Animation(s, &slot.Ani_Scripts))
        return false;
    const bool character = type < Num_Player_Types && Player_Info;
    if (s.apply) {
        slot.Active = active;
        slot.Type = type;
        if (character) {
            slot.Frames = Player_Info[type].Frames;
            slot.Num_Frames = Player_Info[type].Num_Frames;
        }
    }
    if (!Read_Player_Scripts(s, &slot.Scripts))
        return false;
    if (!character)
        return true;
    const uint16_t count = Player_Info[type].Num_Animations;
    if (!Data_Need(r, count * 2ull))
        return false;
    if (s.apply) {
        free(slot.Ani_List);
        slot.Ani_List = count ? static_cast<uint16_t *>(CheckedZalloc(count, sizeof(uint16_t), "player animation list"))
                              : nullptr;
    }
    for (uint32_t i = 0; i < count; i++) {
        const uint16_t value = Data_Word(r);
        if (s.apply)
            slot.Ani_List[i] = value;
    }
    return !r.failed;
}

// The game's scheduler stops: a function of it that runs is told to end its run.
void Stop_Game_Scripts()
{
    FuncStruct *const current = CurrFuncStruct;
    CurrFuncStruct = &GameFuncStruct;
    if (RunningFuncStruct == &GameFuncStruct)
        BreakFunction = 1;
    Func_DestroyFuncStruct();
    CurrFuncStruct = current;
}

// One sound record: its type byte (and the kill state, for the first) and its body.
bool Read_Sound_Record(StateRead &s, uint8_t expected_types)
{
    DataReader &r = s.r;
    const uint8_t type = Data_Byte(r);
    if (r.failed || type > MUSIC_RECORD || !(expected_types & (1 << type)))
        return false;
    const uint8_t kill = SoundSaveStep == 0 ? Data_Byte(r) : 0;
    if (type == SFX_RECORD) {
        Data_Bytes(r, SFXData, SFX_RECORD_BYTES);
    } else {
        MusicDataSize = Data_Word(r);
        if (MusicDataSize > MUSIC_RECORD_MOST)
            return false;
        Data_Bytes(r, MusicData, MusicDataSize);
    }
    if (r.failed || kill > 1)
        return false;
    if (SoundSaveStep == 0)
        SS_SFXKillState = kill;
    SoundSaveStep |= uint8_t(1 << type);
    return true;
}

// The file from its first byte. The check pass reads it whole and keeps nothing but the sound it
// prepares; the apply pass, after a check that passed, puts it into the running game.
Verdict Read_State(StateRead &s, SoundRestore &sound)
{
    DataReader &r = s.r;
    Data_Start(r);
    if (r.size > MAX_STATE_FILE)
        return Verdict::Damaged;
    uint8_t magic[4];
    Data_Bytes(r, magic, sizeof magic);
    const uint8_t version = Data_Byte(r);
    if (r.failed || memcmp(magic, STATE_MAGIC, sizeof magic) != 0 || version != STATE_VERSION)
        return Verdict::Foreign;
    char name[FILE_NAME_BUFFER];
    if (!ReadString(r, name, sizeof name))
        return Verdict::Damaged;
    if (strcmp(name, GameName) != 0)
        return Verdict::OtherGame;
    // The zone and act are read past, neither compared nor applied.
    Data_Long(r);
    Data_Long(r);
    const uint8_t players = Data_Byte(r);
    const uint32_t registers = Data_Long(r);
    const int32_t autoscroll = int32_t(Data_Long(r));
    if (r.failed)
        return Verdict::Damaged;
    if (players != NumPlayerStructs)
        return Verdict::Players;
    if (registers != Num_Registers)
        return Verdict::Registers;

    // The level, the tile set and the objects, through their own loaders.
    if (s.apply) {
        bgautoscroll = autoscroll;
        Stop_Game_Scripts();
        Clear_Objects();
        // Priority changes asked for in the level being replaced would act on the loaded objects.
        Num_Of_PriorityObjects = 0;
    }
    StateShape &shape = s.shape;
    const bool parts =
        Read_Embedded(
            s, levfile, sizeof levfile, LEVEL_FILE, [] { Load_Level_Real(1); },
            [&shape] { return Check_Level_Real(1, &shape.planes); }) &&
        Read_Embedded(
            s, tilefile, sizeof tilefile, TILE_FILE, [] { Load_Tiles_Real(1); },
            [&shape] { return Check_Tiles_Real(1, &shape.palettes); }) &&
        Read_Embedded(
            s, objfile, sizeof objfile, OBJECT_FILE,
            [] {
                Load_Objects_Real(1, Object, &Registers[REG_OBJECTS_IN_USE]);
                Load_Objects_Real(1, ResetObject, &Num_Of_Reset_Objects);
            },
            [&shape] {
                // Measured against the tables as the load leaves them: emptied, then given the
                // objects before the reset objects.
                ObjectRoom room;
                shape.objects = 0;
                if (!Check_Objects_Real(&shape.objects, room))
                    return false;
                shape.resets = int32_t(room.reset_copies);
                return Check_Objects_Real(&shape.resets, room);
            });
    if (!parts)
        return Verdict::Damaged;

    for (PlayerSlot &slot : Players) {
        if (!Read_Player(s, slot))
            return Verdict::Damaged;
    }
    const size_t total = s.kinds.registers.size();
    if (!Data_Need(r, total * 4))
        return Verdict::Damaged;
    for (size_t i = 0; i < total; i++) {
        const uint32_t stored = Data_Long(r);
        const Held held = s.kinds.registers[i];
        // The object count must be the count of the objects the file holds.
        if (!Stored_Valid(stored, held, uint32_t(s.shape.objects)) ||
            (i == REG_OBJECTS_IN_USE && stored != uint32_t(s.shape.objects)))
            return Verdict::Damaged;
        if (s.apply)
            Registers[i] = Loaded(stored, held);
    }
    const auto game_scripts = [](DataReader &in, FuncStruct *f) {
        LoadFunction(in, f, GameFuncData.Game_Count, GameFuncData.Zone_Count);
    };
    if (!Read_Scheduler(s, &GameFuncStruct, GameFuncData.Total_Count, game_scripts, Func_DestroyFuncStruct))
        return Verdict::Damaged;

    for (int i = 0; i < s.shape.planes; i++) {
        const uint8_t visible0 = Data_Byte(r);
        const uint8_t visible1 = Data_Byte(r);
        const uint16_t effect = Data_Word(r);
        if (s.apply && i < Num_Tile_Planes) {
            Tile_Plane[i].visible[0] = visible0;
            Tile_Plane[i].visible[1] = visible1;
            Tile_Plane[i].effect = int16_t(effect);
        }
    }
    for (int p = 0; p < s.shape.palettes.count; p++) {
        const uint16_t entries = s.shape.palettes.entries[p];
        TilePalette *pal = s.apply && p < Num_Palettes ? &Tile_Palette[p] : nullptr;
        for (int e = 0; e < entries; e++) {
            uint8_t bytes[3];
            Data_Bytes(r, bytes, sizeof bytes);
            if (!pal || e >= pal->count)
                continue;
            if (PaletteEntry *entry = pal->entries[e]) {
                entry->tick = bytes[0];
                entry->step = bytes[1];
            }
            pal->rot_counter[e] = bytes[2];
        }
    }
    for (int i = 0; i < 256; i++) {
        uint8_t rgb[3];
        Data_Bytes(r, rgb, sizeof rgb);
        if (s.apply) {
            GlobalRed[i] = rgb[0];
            GlobalGreen[i] = rgb[1];
            GlobalBlue[i] = rgb[2];
        }
    }
    const int32_t level_palette = Registers[REG_LEVEL_PALETTE];
    for (int bank = 0; bank < PALETTE_BANKS; bank++) {
        if (s.apply)
            SetPalettePtr(uint8_t(bank));
        for (int i = 0; i < PALETTE_REGISTERS; i++) {
            uint8_t v[6];
            Data_Bytes(r, v, sizeof v);
            if (!s.apply)
                continue;
            const uint8_t colour[3] = {v[0], v[2], v[1]};
            Set_Palette_Register(i, colour);
            const int reg = bank * PALETTE_REGISTERS + i;
            TargetRed[reg] = v[3];
            TargetGreen[reg] = v[4];
            TargetBlue[reg] = v[5];
        }
    }
    if (s.apply) {
        // The bank the registers name is the one in use, as it was when the file was written.
        SetPalettePtr(Registers[REG_PALETTE_BANK] == 1 ? 1 : 0);
        Registers[REG_LEVEL_PALETTE] = level_palette;
    }
    if (r.failed)
        return Verdict::Damaged;

    // The sound records, in either order; the check pass prepares the restore from them.
    SoundSaveStep = 0;
    if (!Read_Sound_Record(s, 3) || !Read_Sound_Record(s, uint8_t(3 & ~SoundSaveStep)))
        return Verdict::Damaged;
    SoundSaveStep = 0;
    if (!s.apply && (!GetSFXState(sound) || !GetMusicState(sound)))
        return Verdict::Damaged;
    SoundSaveStep = 0;
    // Nothing may follow.
    if (r.pos != r.size || r.failed)
        return Verdict::Damaged;
    return Verdict::Good;
}

const char *Verdict_Message(Verdict v)
{
    switch (v) {
    case Verdict::Foreign:
        return "Not a state file of this version!";
    case Verdict::OtherGame:
        return "State is from a different game!";
    case Verdict::Players:
        return "Number of Active Players Doesn't Match!";
    case Verdict::Registers:
        return "Number of Registers Doesn't Match!";
    default:
        return "State file is damaged!";
    }
}

} // namespace

void SaveString(const char *text, DataWriter &w)
{
    Put_Bytes(w, reinterpret_cast<const uint8_t *>(text), strlen(text) + 1);
}

bool ReadString(DataReader &r, char *buffer, size_t size)
{
    for (size_t i = 0; i < size; i++) {
        buffer[i] = char(Data_Byte(r));
        if (r.failed)
            return false;
        if (!buffer[i])
            return true;
    }
    return false;
}

void Save_State(const char *path)
{
    if (!Registers) {
        AddMessagef("Cannot write file %s", path);
        return;
    }
    LoadPtrRefs();
    if (!Take_Sound_Snapshot()) {
        AddMessage("State not saved: no answer from the mixer");
        return;
    }
    SysSave save;
    FILE *file = OpenGameFileForWriting(path, save);
    const bool written = file && Write_State(file);
    if (!written || !save.Commit()) {
        AddMessagef("Cannot write file %s", path);
        return;
    }
    AddMessage("State Saved!");
}

void Load_State(const char *path)
{
    LoadPtrRefs();
    if (!Registers || !packopen(path)) {
        AddMessage("Can't open State!");
        return;
    }
    StateRead check;
    check.kinds = Held_Kinds();
    SoundRestore sound;
    const Verdict verdict = Read_State(check, sound);
    if (verdict != Verdict::Good) {
        packclose();
        sound.Close_Streams();
        SoundSaveStep = 0;
        AddMessage(Verdict_Message(verdict));
        return;
    }
    FuncStruct *const scripts = CurrFuncStruct;
    AniFuncStruct *const animation = Curr_Animation;
    StateRead apply;
    apply.apply = true;
    apply.shape = check.shape;
    apply.kinds = check.kinds;
    packrewind();
    SoundRestore unused;
    Read_State(apply, unused);
    packclose();
    CurrFuncStruct = scripts;
    Curr_Animation = animation;
    Post_Sound_State(sound);
    AddMessage("State Loaded!");
}

void Reset_SaveState()
{
    ClearPtrRefs();
    Reset_SaveState_Sound();
}
