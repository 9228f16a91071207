// The instruction handlers' library: the handler tables, the lock slots, the script handles of
// records and the operand range tests the handlers share. The handlers are in handlers.h here.
#pragma once

#include <cstdint>

#include "objects/objects.h"
#include "script/script.h"
#include "script/slots.h"

// ---------------------------------------------------------------------------
// Handler tables.
// ---------------------------------------------------------------------------

// Tells the step loop that entry id of GameFuncs was written (steps.cpp).
void Game_Handler_Written(size_t id);

// The game handler table: an InstructionTable whose entries are written only through the table
// itself, an entry at a time or whole, and every write tells the step loop at once, so that the loop
// dispatches through this table without comparing the entry on every instruction. Its mutable
// access is the entry below and the whole-table store; data() and the iterators are read-only.
class Game_Handler_Table : public InstructionTable {
public:
    // One entry: reads as the handler, and a store of a handler goes through the table.
    class Entry {
    public:
        Entry(Game_Handler_Table &table, size_t id) : table_(table), id_(id) {}
        operator InstructionHandler() const { return table_.InstructionTable::operator[](id_); }
        Entry &operator=(InstructionHandler handler)
        {
            table_.InstructionTable::operator[](id_) = handler;
            Game_Handler_Written(id_);
            return *this;
        }
        Entry &operator=(const Entry &other) { return *this = InstructionHandler(other); }

    private:
        Game_Handler_Table &table_;
        size_t id_;
    };

    constexpr Game_Handler_Table(const InstructionTable &table) : InstructionTable(table) {}
    Game_Handler_Table &operator=(const InstructionTable &table)
    {
        InstructionTable::operator=(table);
        for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
            Game_Handler_Written(id);
        return *this;
    }
    Game_Handler_Table &operator=(const Game_Handler_Table &table)
    {
        return *this = static_cast<const InstructionTable &>(table);
    }

    Entry operator[](size_t id) { return Entry(*this, id); }
    InstructionHandler operator[](size_t id) const { return InstructionTable::operator[](id); }
    const InstructionHandler *data() const { return InstructionTable::data(); }
    const_iterator begin() const { return InstructionTable::begin(); }
    const_iterator end() const { return InstructionTable::end(); }
    // The base's other writers, hidden.
    void fill() = delete;
    void swap() = delete;
    void at() = delete;
    void front() = delete;
    void back() = delete;
    void rbegin() = delete;
    void rend() = delete;
};

// Handlers of game functions, screen effects, object, player, collision and debug scripts.
// Entry 28 (the loop) is switched at run time, see Switch_Loop_Handler.
extern Game_Handler_Table GameFuncs;
// Handlers of animation scripts.
extern const InstructionTable AniFuncs;
// Handlers of status-object scripts.
extern const InstructionTable MultiScriptFuncs;
// Stores handler as the loop entry of GameFuncs and returns the entry it replaced; code that runs
// another context's scripts stores that context's loop and puts the returned entry back afterwards.
InstructionHandler Switch_Loop_Handler(InstructionHandler handler);
// The loop entries of the contexts, for Switch_Loop_Handler: the counter in a register, in a value
// of the current object, in a variable of the current player.
void Func_Loop();
void Object_Loop();
void Player_Loop();

namespace slots {
// The step loop the schedulers run a slot with (Slot_Runner, set by Install_Engine): the step forms'
// bodies taken in line. Its first call records the step forms of the game table as it then stands.
SlotRunner Step_Loop();
} // namespace slots

// ---------------------------------------------------------------------------
// Locks, current player and object, script handles.
// ---------------------------------------------------------------------------

struct ObjectRecord;
struct PlayerSlot;

// A script handle names a player or object record in a 32-bit script value. It is never an
// address: objects are OBJECT_HANDLE_TAG | record index (Object_Handle, objects/objects.h),
// players PLAYER_HANDLE_TAG | slot, so every handle has bit 31 set and the two kinds never overlap.
typedef uint32_t ScriptHandle;
constexpr uint32_t PointerSignChange = 0x80000000u;
constexpr uint32_t PLAYER_HANDLE_TAG = 0xC0000000u;

ScriptHandle Object_ScriptHandle(const ObjectRecord *object);
ScriptHandle Player_ScriptHandle(const PlayerSlot *player);
// The record a handle names; a value that names no live record stops the script.
ObjectRecord *Decode_Object_Handle(int32_t handle);
PlayerSlot *Decode_Player_Handle(int32_t handle);

// Lock slots: slot 1 is the source of a player or object operand, slot 2 the second source of the
// same class, slot 3 the destination and the target of the acting instructions.
extern PlayerSlot *LockedPlayer;
extern PlayerSlot *LockedPlayer2;
extern PlayerSlot *LockedPlayer3;
extern ObjectRecord *LockedObject;
extern ObjectRecord *LockedObject2;
extern ObjectRecord *LockedObject3;

// Operand range tests: 0 when the operand is valid, otherwise the script stops with the test's
// message. An index is valid when, read unsigned, it is below the size of its array.
int RegIDTest(int32_t id);
int ChrVarIDTest(int32_t id);
int ObjVarIDTest(int32_t id);             // against the current object
int ObjsTest(int32_t id, const ObjectRecord *object);
int ZeroDivTest(int32_t divisor);
// A register-or-constant word: bit 30 names the register in the low 30 bits, otherwise the word
// is the value itself.
int32_t Reg_Or_Const(int32_t word);

// The lock slot selector 0-6 as a set of slots: bit 0 slot 1, bit 1 slot 2, bit 2 slot 3; 0 for
// any other selector.
constexpr uint32_t LOCK_SELECTORS = 7;
inline uint8_t Lock_Selector_Slots(int32_t selector)
{
    static constexpr uint8_t slots[LOCK_SELECTORS] = {1, 2, 4, 3, 6, 5, 7};
    return uint32_t(selector) < LOCK_SELECTORS ? slots[selector] : 0;
}

// ---------------------------------------------------------------------------
// Message texts with inserted values.
// ---------------------------------------------------------------------------

// Expands the insertions of a game text into dest (256 bytes: at most 255 characters and the
// terminator; a longer expansion is cut). Returns 1, or 0 after posting the error as message lines
// (callers then ignore dest). Names are looked up among the global aliases only.
int ParseScriptText(const char *text, char *dest);
// The base-2 digits of value into dest (33 bytes): no leading zeros, but at least width digits;
// width 0 (or above 32) gives all 32.
void BinaryToString(char *dest, int32_t value, int32_t width);

// ---------------------------------------------------------------------------
// Game control.
// ---------------------------------------------------------------------------

// The path a script names by text `number` (whose characters are `text`): a zone text inside the
// loaded zone's folder, an act text inside the act's folder, a game text, or any text that begins
// with "zone", from the game folder. `out` holds `size` bytes; a longer path stops the script.
void Text_Path(uint32_t number, const char *text, char *out, size_t size);
// The text named by the text operand of word `word` (register or constant): its low 16 bits, which
// must name a text, else the script stops.
uint32_t Text_Operand(int word = 1);

// ---------------------------------------------------------------------------
// Characters in the player slots.
// ---------------------------------------------------------------------------

// Makes `type` the character of slot `slot` (a slot not below NumPlayerStructs is ignored): the
// bottom edge of frame 0 stays on its row, the character's constants, frames and animation list
// are copied, its first animation starts, the player's scripts are emptied (a running one stops
// after its current instruction) and the character's init function (constant 0) runs at once with
// the player loop. A type at or above Num_Player_Types only sets Type and Player_Type. The current
// player (by slot), the schedulers and the loop handler are as they were afterwards.
void Set_Player(uint8_t slot, uint8_t type);

// ---------------------------------------------------------------------------
// Debug placement.
// ---------------------------------------------------------------------------

// Brings the current player's Player_DebugNum into range and stores it: a negative number becomes
// Num_Debug_Objects - 1, one at or above the count 0. Returns the type DebugListing names there, or
// null without a current player, with no types listed or when the entry names no loaded type.
const EnemyDef *Wrap_Player_DebugNum();

// ---------------------------------------------------------------------------
// Collision tests.
// ---------------------------------------------------------------------------

// What the collision-test instructions call in other parts, through pointers that tests point at
// recording fakes. Each starts at the function of the same name.
struct Collision_Test_Calls {
    void (*Projectile_Collisions)();
};
extern Collision_Test_Calls Collision_Calls;

// ---------------------------------------------------------------------------
// Temporary music.
// ---------------------------------------------------------------------------

// What the temporary-music instructions (game and status-object scripts) play with, through a
// pointer that tests point at a recording fake. It starts at the function of the same name.
struct Stat_Music_Calls {
    void (*Play_Temp_Music)(const char *path, uint8_t entry);
};
extern Stat_Music_Calls Stat_Music;

// Plays entry `entry` of the music list that `text` names: a drive prefix ("C:") is skipped, the
// last '/' or '\\' splits the folder (the game folder's root when the text starts with one; the
// current folder without one) from the file name. The folder is entered through the game-folder
// confinement and the root is current afterwards. A folder that cannot be entered, a folder name
// over 511 or a file name over 255 characters is a missing list: "File \"<text>\" not found".
void Play_Temp_Music_Path(const char *text, uint8_t entry);

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of the instruction handlers back to its start-up values: the loop entry of
// GameFuncs (and every other entry) as built, the lock slots cleared, every call of
// Collision_Calls and Stat_Music at its function, and no run of item placings kept.
void Reset_Instructions();
// Drops every run of item placings kept checked across frames (a test fixture may free records
// without the release that would show it).
void Reset_Kept_Placings();
