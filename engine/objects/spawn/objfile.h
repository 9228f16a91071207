// Object layout files ("BOBJ"): the placed objects of an act, loaded into the object table and
// saved from it.
#pragma once

#include <cstdint>

#include "game/game.h"

struct DataReader;
struct DataWriter;
struct FuncStruct;
struct AniFuncStruct;
struct ObjectRecord;
struct ActiveStatObj;

// The last object layout file loaded: the default path of a save.
extern char objfile[FILE_NAME_BUFFER];

// What a block of objects takes beyond its table's entries: reset copies and live status objects.
struct ObjectRoom {
    uint32_t reset_copies = 0;
    uint32_t status_objects = 0;
};

// Loads the file into Object after the used part (counted in register 254) and sorts the table by
// priority. The path is kept in objfile first. "Can't open <path>" when it does not open; a file
// that fails its checks posts "Bad object file <path>" (after a line naming the entry and the field,
// for what the engine could not write back) and leaves both tables and their counts as they were
// (unsorted).
void Load_Objects(const char *path);
// Reads one block of objects from the open pack-layer file at its current position into `table`
// from index *count on, and adds the number read to *count. State 0: a file with its tag; other:
// an embedded block (version byte first). Versions other than 0-5 read nothing. The whole block
// is checked before anything is kept: false (nothing changed) when it fails. The pack layer's
// position ends after the block.
//
// What the engine could not write back is refused, so that a save and a load give the same table:
// a type code that the writer would give another code (or, in a file with its tag, a type no bank
// holds: the level-mode writer leaves such objects out), a script code whose id the bank coding
// would change, a reset kind above 2 (or 2 in a file with its tag: it names another object's reset
// copy). The reason is kept for Load_Objects's message.
//
// A version 5 block is read from one buffer holding the rest of the file, checked in one walk and
// then filled in without allocating where the records already have room; anything else, and any
// block the walk does not pass, goes through the plain reader below from the same place, so that
// every refusal and its message are the plain reader's.
bool Load_Objects_Real(uint8_t state, ObjectRecord **table, int32_t *count);
// The plain reader: the same contract, every version read through the pack layer's reader field
// by field, the whole block walked once to check it and once more to keep it.
bool Plain_Load_Objects_Real(uint8_t state, ObjectRecord **table, int32_t *count);
// Whether the open file, read from its start, has the form of a tag-less object layout file
// whatever object types are loaded: a count in its last four bytes of at most a table's objects.
// The pack layer's position is left anywhere.
bool Tagless_Object_File_Form();
// The checks of Load_Objects_Real(1, ...) alone, for a block of the version this engine writes
// (5): the block is read from the open pack-layer file and nothing of it is kept. False where the
// load would refuse it, or for another version. *count holds the entries the block's table would
// already hold and grows by the block's; the room the block needs (reset copies, live status
// objects) is measured against `room`, what the tables will hold once emptied and given the
// blocks checked before, and added to it. The pack layer's position ends after the block.
bool Check_Objects_Real(int32_t *count, ObjectRoom &room);
// The same check by the plain reader (the fast walk hands it every block it does not pass).
bool Plain_Check_Objects_Real(int32_t *count, ObjectRoom &room);
// Versions 2-5 from the byte after the version (subversion 0, 1, 3, 4 for versions 2, 3, 4, 5);
// `level` for a file with its tag, not a state block.
bool Load_Objects_V2(DataReader &r, uint8_t subversion, ObjectRecord **table, int32_t *count, bool level);
// Version 1 from the byte after the version: the count in the file's last four bytes, a byte value
// count (7 or more), every entry with the script records and links, any non-zero reset flag a copy.
bool Load_Objects_V1(DataReader &r, ObjectRecord **table, int32_t *count, bool level);
// The tag-less layout from the reader's position (the file's first byte): the count in the file's
// last four bytes; each entry's values counted by its type, which must be a loaded ordinary type,
// its animation record in the old form with eight loop counters; the mover from the type.
bool Load_Objects_V0(DataReader &r, ObjectRecord **table, int32_t *count);
// Read one scheduler record, decoding function ids with the bank counts; a null scheduler only
// reads past the record. False when a slot's code names an id the coding would not give back (the
// record is read whole all the same).
bool LoadFunction(DataReader &r, FuncStruct *scheduler, uint16_t game, uint16_t zone);
bool LoadAnimation(DataReader &r, AniFuncStruct *scheduler, uint16_t game, uint16_t zone);

// Writes Object (register 254 entries) to the game file in level mode through the confined
// writer: "Cannot write file <path>" when it is refused or a write fails; "Saved <path>" only
// when the path is objfile itself.
void Save_Objects(const char *path);
// Writes the first `count` objects of the table. State 0 (level mode): puts every object whose type
// has flag S back to its reset copy, sorts Object, writes the tag and only those objects; links to
// objects not written are 0xFFFF. Other: every object, no tag, reset kind 2. An object of a type no
// code reads back as is written as type 0, a slot of such a function id as a free slot.
void Save_Objects_Real(uint8_t state, DataWriter &w, ObjectRecord **table, uint32_t count);
void DumpFunction(const FuncStruct *scheduler, DataWriter &w, uint16_t game, uint16_t zone);
void DumpAnimation(const AniFuncStruct *scheduler, DataWriter &w, uint16_t game, uint16_t zone);

// The status-object record of an object of type 9995 or 9998, big-endian, its length following
// from the definition it names: the definition, the variables, the current window, the
// selections flag, the scripts, every item (an animation record for kinds below 10) and the first
// NumWindows live windows (the last two defined windows are not stored). A loaded record rebuilds
// the state first, so those two keep their creation state.
void DumpActiveStatObj(const ActiveStatObj &state, DataWriter &w);
// Reads the record into the live state the record's value 13 names (made by the caller, its
// arrays still empty); record null: the check walk, which keeps nothing. False when the record
// names no loaded definition, a window or item that does not exist, or changes an item's kind
// across 10 (which would leave the item without the animation its kind needs, or the reverse).
bool LoadActiveStatObj(DataReader &r, ObjectRecord *record);
// The live state of a status object when its record can be written: owned, built from a loaded
// definition whose counts it still has; otherwise none.
const ActiveStatObj *Stat_Record_Of(const ObjectRecord *record);

// Writes the first Registers[254] objects, sorted by priority, in the tag-less layout that
// Load_Objects_V0 reads: ordinary types from 1 that are loaded, values 1 to 6 and the type's
// values from 13 (0 for a value the object lacks), the animation slots and eight loop counters,
// then the count. "Cannot write file <path>" or "Saved <path>". Nothing in the engine calls it.
void Save_Objects_V1(const char *path);

// Kept for the record layout's history: they do nothing and nothing calls them.
void HardObjIDToPtr();
void HardObjPtrToID();

// objfile empty again.
void Reset_Objects_Spawn();
