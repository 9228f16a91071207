// Save states: a running level written to one file and restored into the same game, so that it
// goes on as it would have, but for what the file holds no place for (tile animations and a
// tracker module start again). No instruction, menu or key of the engine calls them; the headless
// runner does, between frames. The format is in docs/state-files.md.
#pragma once

#include <cstddef>
#include <cstdint>

struct DataReader;
struct DataWriter;
struct ObjectRecord;
struct SoundRestore;

// The file's first bytes: the magic and the version of the format.
constexpr char STATE_MAGIC[5] = "BSTA";
constexpr uint8_t STATE_VERSION = 1;
// A larger file is not read.
constexpr uint64_t MAX_STATE_FILE = 256ull << 20;

// Writes the running level to `path` inside the game folder: "State Saved!", or "Cannot write
// file <path>" when the path is refused or a write fails (an earlier file there stays as it was),
// or "State not saved: no answer from the mixer" when the audio side gives no snapshot of the
// sound within a second. The running game is not changed.
void Save_State(const char *path);
// Restores the level saved in `path` (read through the pack layer): "State Loaded!". The file is
// checked whole first; any failure leaves the running level exactly as it was, with one of "Can't
// open State!", "Not a state file of this version!", "State is from a different game!", "Number
// of Active Players Doesn't Match!", "Number of Registers Doesn't Match!", "State file is
// damaged!" (also for a level, tile or object file name that opens a file of another kind, which a
// later save to the current file would write over).
void Load_State(const char *path);

// ---------------------------------------------------------------------------
// Handle lists ("ptrs.def" in the game folder): the registers and player variables that hold
// object or player handles, converted to table indices in a state file and back.
// ---------------------------------------------------------------------------

// Register numbers (game register n is 256 + n) and player variable numbers (game variable n is
// 39 + n), in the file's order; names outside the registers or the variables are dropped.
extern uint32_t *RegObjPtrs;
extern uint32_t *RegChrPtrs;
extern uint32_t *PVarObjPtrs;
extern uint32_t *PVarChrPtrs;
extern uint32_t NumRegObjPtrs;
extern uint32_t NumRegChrPtrs;
extern uint32_t NumPVarObjPtrs;
extern uint32_t NumPVarChrPtrs;
// 1 once "ptrs.def" was looked for (a missing file leaves the lists empty).
extern uint8_t PtrsLoaded;
// Reads "ptrs.def" unless PtrsLoaded (for the game folder it was read in: another game's lists
// are cleared first). Four sections, each a count and that many names looked up as aliases: game
// registers holding object handles, game registers holding player handles, game player variables
// holding object handles, game player variables holding player handles. A name outside the game's
// registers or variables posts "ptrs.def: <name> is out of range" and is dropped.
void LoadPtrRefs();
// Frees the four lists; counts and PtrsLoaded 0.
void ClearPtrRefs();

// Built-in player variables that always hold object handles: the four contacts and the two path
// objects.
constexpr uint32_t PLAYER_OBJECT_VARS[] = {19, 20, 21, 22, 26, 27};

// A handle as a state file stores it: a non-negative value as it is; a live handle as its index
// with bit 31 set (objects: their position in the used part of the table; players: their slot);
// any other negative value as 0xFFFFFFFF (-1), so that it never names a record after loading.
uint32_t ObjPtrToID(int32_t value);
uint32_t ChrPtrToID(int32_t value);
// Back, against the table as loaded: false for an index at or past register 254 (objects) or
// NumPlayerStructs (players).
bool IDToObjPtr(uint32_t stored, int32_t &value);
bool IDToChrPtr(uint32_t stored, int32_t &value);
// The record's position in the used part of the object table, -1 when it is not there.
int32_t FindObject(const ObjectRecord *record);

// A text and its 0 byte.
void SaveString(const char *text, DataWriter &w);
// Bytes up to and including a 0 byte into buffer (size bytes); false when the file ends first or
// the text does not fit.
bool ReadString(DataReader &r, char *buffer, size_t size);

// ---------------------------------------------------------------------------
// The sound records: the effects record (type 0) and the music record (type 1); the first of the
// two in the file carries the jingle's kill state.
// ---------------------------------------------------------------------------

// The bytes of the effects record after its type and kill-state bytes.
constexpr size_t SFX_RECORD_BYTES = 302;
// The most bytes a music record holds after its size field.
constexpr size_t MUSIC_RECORD_MOST = 64;

// Save_State's file while it writes the records, none otherwise.
extern DataWriter *SoundDataFile;
// Which records are done: bit 0 the effects, bit 1 the music. The first done writes or applies
// the kill state.
extern uint8_t SoundSaveStep;
// The records as Load_State read them, and the kill state of the first.
extern uint8_t SFXData[SFX_RECORD_BYTES];
extern uint8_t MusicData[MUSIC_RECORD_MOST];
extern uint16_t MusicDataSize;
extern uint8_t SS_SFXKillState;

// Append a record to SoundDataFile from the snapshot the audio side gave Save_State.
void DumpSFXState();
void DumpMusicState();
// Turn the record held in SFXData or MusicData into `restore` (the music record also opens and
// seeks the Ogg decoders it needs, which `restore` then owns): false when the record names a sound
// the tables do not hold, an offset outside it, or a stream position the decoder cannot reach.
bool GetSFXState(SoundRestore &restore);
bool GetMusicState(SoundRestore &restore);

// Posts the restore the two records made (Post_Sound_Restore) and gives the game thread's side
// what the records hold: the music playing, the Ogg images posted, the four volumes.
void Post_Sound_State(SoundRestore &restore);

// Puts the lists, the records and the steps back to their start-up state (the records' part is
// Reset_SaveState_Sound).
void Reset_SaveState();
void Reset_SaveState_Sound();
