// Object layout files, the fast reader: a version 5 block decoded from one buffer that holds the
// rest of the open file. One walk checks every entry with one room test per part and finds the
// block's needs; the second fills the records, reusing the room they kept from their last object.
//
// The walk accepts only blocks the plain reader (objfile.cpp) loads, and the fill does what the
// plain reader's keeping pass does. Whatever the walk does not pass (a refusal, a short file, a
// block too large to hold, another version) is handed to the plain reader from the
// same place, so refusals and their messages are the plain reader's own.

#include "objects/spawn/objfile.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/base.h"
#include "files/files.h"
#include "files/pack.h"
#include "objects/objects.h"
#include "objects/spawn/objfile_io.h"
#include "objects/spawn/spawn.h"
#include "objects/spawn/statrecord_fields.h"
#include "script/script.h"

namespace {

using namespace objfile_io;

// The rest of a file is held in one buffer up to this size; a larger one is read by the plain
// reader a block at a time.
constexpr uint64_t MOST_HELD = 16u << 20;
constexpr size_t ANI_SLOT_BYTES = 14;
constexpr size_t SLOT_BYTES = 4;

// The buffer, kept between loads so that a load allocates nothing for it.
std::unique_ptr<uint8_t[]> Held;
size_t Held_Capacity = 0;

uint8_t *Hold(size_t bytes)
{
    if (bytes > Held_Capacity) {
        Held.reset(new uint8_t[bytes]);
        Held_Capacity = bytes;
    }
    return Held.get();
}

inline uint16_t Le16_At(const uint8_t *b)
{
    return uint16_t(b[0] | b[1] << 8);
}

inline uint32_t Le32_At(const uint8_t *b)
{
    uint32_t v;
    std::memcpy(&v, b, 4);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
        v = __builtin_bswap32(v);
    return v;
}

// `count` little-endian 32-bit numbers into `to`. A loop rather than a copy of count * 4 bytes: the
// compiler makes a bounded byte copy a string move, whose start-up alone outlasts these few words.
inline void Copy_Le32(int32_t *to, const uint8_t *from, uint32_t count)
{
    for (uint32_t i = 0; i < count; i++)
        to[i] = int32_t(Le32_At(from + i * 4));
}

// Bytes not decoded yet.
struct Cursor {
    const uint8_t *at;
    const uint8_t *end;

    bool Has(uint64_t bytes) const { return bytes <= uint64_t(end - at); }
    uint8_t Byte() { return *at++; }
    uint16_t Le16()
    {
        const uint16_t v = Le16_At(at);
        at += 2;
        return v;
    }
    uint32_t Le32()
    {
        const uint32_t v = Le32_At(at);
        at += 4;
        return v;
    }
    uint16_t Be16()
    {
        const uint16_t v = uint16_t(at[0] << 8 | at[1]);
        at += 2;
        return v;
    }
};

// The bank counts of the three scheduler kinds, read once per block.
struct Banks {
    uint16_t ani_game, ani_zone, mover_game, mover_zone, drawer_game, drawer_zone;
};

bool Codes_Kept(const uint8_t *slot, uint32_t slots, size_t stride, uint16_t game, uint16_t zone)
{
    for (uint32_t s = 0; s < slots; s++, slot += stride) {
        const uint16_t code = Le16_At(slot);
        // A free slot, and an id of the game's bank below the coded ranges, are written as
        // themselves.
        if (code == 0xFFFF || (code < game && code < ZONE_DECODE_FIRST))
            continue;
        // An act code names an id at or past both banks, which is written as the same code: it
        // is kept while the id is below the free-slot mark.
        if (code >= ACT_CODE) {
            if (uint32_t(code) - ACT_CODE + game + zone >= 0xFFFF)
                return false;
            continue;
        }
        uint16_t id;
        if (!Decode_Function(code, game, zone, id))
            return false;
    }
    return true;
}

// The id of a code the walk passed.
inline uint16_t Function_Id(uint16_t code, uint16_t game, uint16_t zone)
{
    return uint16_t(Decode_Id(code, game, zone));
}

// A scheduler record of `stride` bytes per slot: room for it and every code one the plain reader
// keeps.
inline bool Walk_Scheduler(Cursor &c, size_t stride, uint16_t game, uint16_t zone)
{
    if (!c.Has(1))
        return false;
    const uint32_t slots = c.Byte();
    if (!c.Has(uint64_t(slots) * stride) || !Codes_Kept(c.at, slots, stride, game, zone))
        return false;
    c.at += slots * stride;
    return true;
}

// A status object's record (after the entry's values): room for every part, a loaded definition,
// windows and items that exist, item kinds that keep their side of 10, script codes the plain
// reader keeps.
bool Walk_Stat_Record(Cursor &c)
{
    using namespace stat_record;
    if (!c.Has(1))
        return false;
    const uint8_t definition = c.Byte();
    if (!Status_Objects || definition >= NumStatusObjects)
        return false;
    const StatusObjectDef &def = Status_Objects[definition];
    const uint32_t windows = Live_Windows(def);
    if (!c.Has(uint64_t(def.NumVariables) * 4 + 2))
        return false;
    c.at += def.NumVariables * 4;
    if (c.Byte() >= windows)
        return false;
    c.at++; // the selections flag
    if (!Walk_Scheduler(c, SLOT_BYTES, STAT_BANK_COUNT, STAT_BANK_COUNT))
        return false;
    for (uint32_t j = 0; j < def.NumItems; j++) {
        if (!c.Has(ITEM_BYTES))
            return false;
        const uint8_t window = c.at[0];
        const uint8_t kind = c.at[10];
        c.at += ITEM_BYTES;
        if (window >= windows || Animated(kind) != Animated(def.Items[j].Kind))
            return false;
        if (!Animated(kind))
            continue;
        if (!Walk_Scheduler(c, ANI_SLOT_BYTES, STAT_BANK_COUNT, STAT_BANK_COUNT) || !c.Has(1))
            return false;
        const uint32_t counters = c.Byte();
        if (!c.Has(uint64_t(counters) * 2))
            return false;
        c.at += counters * 2;
    }
    for (uint32_t k = 0; k < def.NumWindows; k++) {
        if (!c.Has(WINDOW_HEAD_BYTES + 1) || c.at[0] >= windows)
            return false;
        c.at += WINDOW_HEAD_BYTES;
        for (const uint32_t bound : {uint32_t(def.NumItems), windows}) {
            if (!c.Has(1))
                return false;
            const uint32_t n = c.Byte();
            if (!c.Has(n))
                return false;
            for (uint32_t e = 0; e < n; e++)
                if (c.Byte() >= bound)
                    return false;
        }
        if (!c.Has(WINDOW_TAIL_BYTES))
            return false;
        c.at += WINDOW_TAIL_BYTES;
    }
    return true;
}

// One entry's checks, as the plain reader makes them, plus that every byte is in the block; false
// for anything the plain reader should handle.
bool Walk_Entry(Cursor &c, uint32_t objects, bool level, const Banks &banks, ObjectRoom &needs)
{
    if (!c.Has(8))
        return false;
    const uint32_t code = c.Le32();
    const int32_t type = int32_t(Decode_Id(code, Num_Game_EnemyDefs, Num_Zone_EnemyDefs));
    if (!Type_Writable(type) || (level && !Type_Held(type)))
        return false;
    const uint32_t n = c.Be16();
    c.at++; // reserved
    const uint32_t g = c.Byte();
    if (g > WRITTEN_BASE_COUNT || g > n)
        return false;
    const uint32_t num_values = n - g + NUM_OBJECT_BASE_VALUES;
    const bool status = Is_Status_Type(type);
    if (num_values > 0xFFFF || (status && num_values < Stat_Values_Needed(type)))
        return false;
    const uint64_t stored = uint64_t((g > 1 ? g - 1 : 0) + (num_values - NUM_OBJECT_BASE_VALUES)) * 4;
    if (!c.Has(stored))
        return false;
    c.at += stored;
    if (status) {
        needs.status_objects++;
        // A copy goes to the record's walk, so that the entries' cursor can stay in registers.
        Cursor record = c;
        const bool passed = Walk_Stat_Record(record);
        c = record;
        return passed;
    }
    if (!Has_Scripts(type))
        return true;
    if (!Walk_Scheduler(c, ANI_SLOT_BYTES, banks.ani_game, banks.ani_zone) || !c.Has(1))
        return false;
    const uint32_t counters = c.Byte();
    if (!c.Has(uint64_t(counters) * 2))
        return false;
    c.at += counters * 2;
    if (!Walk_Scheduler(c, SLOT_BYTES, banks.mover_game, banks.mover_zone) ||
        !Walk_Scheduler(c, SLOT_BYTES, banks.drawer_game, banks.drawer_zone) || !c.Has(3))
        return false;
    const uint16_t parent = c.Le16();
    if (parent != NO_LINK && parent >= objects)
        return false;
    const uint32_t children = c.Byte();
    if (!c.Has(uint64_t(children) * 2 + 2))
        return false;
    for (uint32_t k = 0; k < children; k++) {
        const uint16_t child = c.Le16();
        if (child != NO_LINK && child >= objects)
            return false;
    }
    if (c.Byte() >= NUM_MOVER_FUNCS)
        return false;
    const uint8_t reset = c.Byte();
    if (reset > RESET_STATE || (reset == RESET_STATE && level))
        return false;
    if (reset == RESET_STATE) {
        if (!c.Has(4))
            return false;
        c.at += 4;
    }
    needs.reset_copies += reset == RESET_COPY;
    return true;
}

// The fill functions take and give the position as a plain pointer, and copy the arrays they
// write into locals first: their byte stores could otherwise name the cursor or the record, and
// every field would be read again after each one.

// The slots of a mover or drawer record, in the record's kept arrays.
inline const uint8_t *Fill_Scheduler(const uint8_t *at, FuncStruct &scheduler, uint16_t game, uint16_t zone)
{
    const uint8_t slots = *at++;
    if (slots <= scheduler.SlotCapacity) {
        scheduler.SlotCount = slots;
    } else {
        CurrFuncStruct = &scheduler;
        Func_ResizeFuncStruct(slots);
    }
    uint16_t *const functions = scheduler.SlotFunctions;
    uint16_t *const instructions = scheduler.SlotInstructions;
    for (uint32_t s = 0; s < slots; s++, at += SLOT_BYTES) {
        functions[s] = Function_Id(Le16_At(at), game, zone);
        instructions[s] = Le16_At(at + 2);
    }
    return at;
}

const uint8_t *Fill_Animation(const uint8_t *at, AniFuncStruct &a, uint16_t game, uint16_t zone)
{
    const uint8_t slots = *at++;
    if (slots <= a.SlotCapacity) {
        a.SlotCount = slots;
    } else {
        Curr_Animation = &a;
        Ani_ResizeFuncStruct(slots);
    }
    uint16_t *const functions = a.SlotFunctions;
    uint16_t *const instructions = a.SlotInstructions;
    int16_t *const frames = a.Frames;
    uint16_t *const accumulators = a.DelayAccumulators;
    int16_t *const steps = a.DelaySteps;
    uint16_t *const thresholds = a.DelayThresholds;
    uint8_t *const x_offsets = a.XOffsets;
    uint8_t *const y_offsets = a.YOffsets;
    for (uint32_t s = 0; s < slots; s++, at += ANI_SLOT_BYTES) {
        functions[s] = Function_Id(Le16_At(at), game, zone);
        instructions[s] = Le16_At(at + 2);
        frames[s] = int16_t(Le16_At(at + 4));
        accumulators[s] = Le16_At(at + 6);
        steps[s] = int16_t(Le16_At(at + 8));
        thresholds[s] = Le16_At(at + 10);
        x_offsets[s] = at[12];
        y_offsets[s] = at[13];
    }
    const uint8_t counters = *at++;
    uint16_t *loop_counters = a.LoopCounters;
    if (counters != a.LoopCounterCount || !loop_counters) {
        if (loop_counters)
            Give_Record_Block(loop_counters, a.LoopCounterCount * sizeof(uint16_t));
        loop_counters = counters ? static_cast<uint16_t *>(
                                       Take_Record_Block(counters * sizeof(uint16_t), "animation loop counters"))
                                 : nullptr;
        a.LoopCounters = loop_counters;
        a.LoopCounterCount = counters;
    }
    for (uint32_t k = 0; k < counters; k++, at += 2)
        loop_counters[k] = Le16_At(at);
    return at;
}

// A child list the walk passed into the list of live window `window` (`windows`: its child
// windows, else its child items).
void Fill_List(Cursor &c, ActiveStatObj &state, uint32_t window, bool windows)
{
    const uint8_t n = c.Byte();
    if (n)
        std::memcpy(Resize_Stat_Child_List(state, window, windows, n), c.at, n);
    else
        Resize_Stat_Child_List(state, window, windows, 0);
    c.at += n;
}

// A status record the walk passed into a new live state of the record.
void Fill_Stat_Record(Cursor &c, ObjectRecord &o)
{
    using namespace stat_record;
    o.Values[STAT_STATE_VALUE] = New_Stat_Object(o, 0);
    ActiveStatObj &state = *Stat_Object_Of(&o);
    const uint8_t definition = c.Byte();
    const StatusObjectDef &def = Status_Objects[definition];
    state.Definition = definition;
    // Every field of every item, every animated item's slots and every window record but the last
    // two are read below.
    Init_Stat_Object_Of(o, Stat_Slots::Record_Follows);
    for (uint32_t v = 0; v < def.NumVariables; v++, c.at += 4)
        state.Variables[v] = int32_t(Be_In{c.at}.Take(4));
    state.CurrentWindow = c.Byte();
    state.SelectionsActive = c.Byte();
    FuncStruct &scripts = state.Scripts;
    scripts.HandlerTable = Default_Stat_Handlers;
    scripts.FunctionList = def.Scripts.Entries;
    scripts.FunctionCount = def.Scripts.Total_Count;
    c.at = Fill_Scheduler(c.at, scripts, STAT_BANK_COUNT, STAT_BANK_COUNT);
    for (uint32_t j = 0; j < def.NumItems; j++) {
        ActiveStatItem &item = state.Items[j];
        Be_In in{c.at};
        Item_Fields(in, item);
        c.at = in.at;
        if (Animated(item.Kind))
            c.at = Fill_Animation(c.at, item.Animation, STAT_BANK_COUNT, STAT_BANK_COUNT);
    }
    for (uint32_t k = 0; k < def.NumWindows; k++) {
        ActiveStatWindow &window = state.Windows[k];
        Be_In head{c.at};
        Window_Head(head, window);
        c.at = head.at;
        Fill_List(c, state, k, false);
        Fill_List(c, state, k, true);
        Be_In tail{c.at};
        Window_Tail(tail, window);
        c.at = tail.at;
    }
}

// An entry the walk passed, into its record.
const uint8_t *Fill_Entry(const uint8_t *at, const Banks &banks, ObjectRecord **table, uint32_t first,
                          uint32_t index)
{
    const int32_t type = int32_t(Decode_Id(Le32_At(at), Num_Game_EnemyDefs, Num_Zone_EnemyDefs));
    const uint32_t n = uint32_t(at[4] << 8 | at[5]);
    const uint32_t g = at[7];
    at += 8;
    const uint32_t num_values = n - g + NUM_OBJECT_BASE_VALUES;
    ObjectRecord &o = *Start_Entry(table, first, index, type, num_values, Values_Left::Unset);
    int32_t *const v = o.Values;
    // Values 1 to g-1 are stored, the rest of the base values are 0, then the values from 13.
    const uint32_t base = g > 1 ? g - 1 : 0;
    Copy_Le32(v + 1, at, base);
    at += base * 4;
    for (uint32_t i = 1 + base; i < NUM_OBJECT_BASE_VALUES; i++)
        v[i] = 0;
    const uint32_t rest = num_values - NUM_OBJECT_BASE_VALUES;
    Copy_Le32(v + NUM_OBJECT_BASE_VALUES, at, rest);
    at += rest * 4;
    if (Is_Status_Type(type)) {
        // The walk found every byte of the record in the block: the fill tests no end.
        Cursor c{at, nullptr};
        Fill_Stat_Record(c, o);
        return c.at;
    }
    if (!Has_Scripts(type))
        return at;
    at = Fill_Animation(at, o.Ani_Scripts, banks.ani_game, banks.ani_zone);
    at = Fill_Scheduler(at, o.Mover_Scripts, banks.mover_game, banks.mover_zone);
    at = Fill_Scheduler(at, o.Drawer_Scripts, banks.drawer_game, banks.drawer_zone);
    const uint16_t parent = Le16_At(at);
    o.Parent = parent == NO_LINK ? nullptr : table[first + parent];
    const uint8_t children = at[2];
    at += 3;
    ObjectRecord **links = o.Children;
    if (children != o.Num_Children || !links) {
        if (links)
            Give_Record_Block(links, o.Num_Children * sizeof(ObjectRecord *));
        links = children ? static_cast<ObjectRecord **>(
                               Take_Record_Block(children * sizeof(ObjectRecord *), "object children"))
                         : nullptr;
        o.Children = links;
        o.Num_Children = children;
    }
    for (uint32_t k = 0; k < children; k++, at += 2) {
        const uint16_t child = Le16_At(at);
        links[k] = child == NO_LINK ? nullptr : table[first + child];
    }
    o.Mover_Callback = MoverFuncs[at[0]];
    const uint8_t reset = at[1];
    at += 2;
    switch (reset) {
    case RESET_STATE:
        o.Reset_Index = uint16_t(at[0] << 8 | at[1]);
        o.Offscreen_Done = at[2];
        o.CollisionArea = at[3];
        at += 4;
        break;
    case RESET_COPY:
        CopyObject(&o, ResetObject[Num_Of_Reset_Objects]);
        o.Reset_Index = uint16_t(Num_Of_Reset_Objects);
        Num_Of_Reset_Objects++;
        o.Offscreen_Done = 1;
        o.CollisionArea = AREA_NONE;
        break;
    default:
        o.Reset_Index = 0xFFFF;
        o.Offscreen_Done = 1;
        o.CollisionArea = AREA_NONE;
        break;
    }
    return at;
}

// The records a fill reaches next lie anywhere in the heap, as do the blocks they keep: while entry
// i is filled, the records FETCH_RECORDS ahead come into the cache, and the value and slot blocks
// of those FETCH_BLOCKS ahead (whose records came in earlier), so that the misses overlap.
constexpr uint32_t FETCH_RECORDS = 8;
constexpr uint32_t FETCH_BLOCKS = 4;

inline void Fetch_Record(const ObjectRecord *o)
{
    const char *const at = reinterpret_cast<const char *>(o);
    for (size_t line = 0; line < sizeof(ObjectRecord); line += 64)
        __builtin_prefetch(at + line, 1);
    __builtin_prefetch(at + sizeof(ObjectRecord) - 1, 1);
}

inline void Fetch_Ahead(ObjectRecord *const *records, uint32_t objects, uint32_t i)
{
    if (i + FETCH_RECORDS < objects)
        Fetch_Record(records[i + FETCH_RECORDS]);
    if (i + FETCH_BLOCKS < objects) {
        const ObjectRecord &o = *records[i + FETCH_BLOCKS];
        __builtin_prefetch(o.Values, 1);
        __builtin_prefetch(o.Ani_Scripts.SlotFunctions, 1);
        __builtin_prefetch(o.Mover_Scripts.SlotFunctions, 1);
        __builtin_prefetch(o.Drawer_Scripts.SlotFunctions, 1);
    }
}

// A walked block: its object count, what it needs beyond the table and where it ends.
struct Walked {
    uint32_t objects = 0;
    ObjectRoom needs;
    const uint8_t *after = nullptr;
};

// Walks the block at the cursor (its count first) for a table whose used part is `first` long:
// true when every entry passes and fits.
bool Walk_Block(Cursor &c, bool level, uint32_t first, const Banks &banks, Walked &w)
{
    if (!c.Has(4))
        return false;
    w.objects = c.Le32();
    if (w.objects > NUM_OBJECTS - first)
        return false;
    Cursor entries = c;
    ObjectRoom needs;
    for (uint32_t i = 0; i < w.objects; i++)
        if (!Walk_Entry(entries, w.objects, level, banks, needs))
            return false;
    c = entries;
    w.needs = needs;
    w.after = c.at;
    return true;
}

Banks Current_Banks()
{
    return {AnimationFuncsData.Game_Count, AnimationFuncsData.Zone_Count, MoverFuncsData.Game_Count,
            MoverFuncsData.Zone_Count,     DrawerFuncsData.Game_Count,    DrawerFuncsData.Zone_Count};
}

// The block at the cursor into the table, when the walk passes it and the tables have the room:
// true, the cursor after the block. Otherwise false and nothing changed.
bool Read_Block(Cursor &c, bool level, ObjectRecord **table, int32_t *count)
{
    const uint32_t first = Table_Bound(*count);
    const Banks banks = Current_Banks();
    const uint8_t *const count_at = c.at;
    Walked w;
    // Records being filled may give back live states of their own; counting them as kept makes
    // the status check the stricter one, as in the plain reader.
    if (!Walk_Block(c, level, first, banks, w) ||
        w.needs.reset_copies > NUM_OBJECTS - Table_Bound(Num_Of_Reset_Objects) ||
        w.needs.status_objects > NUM_OBJECTS - Num_Live_Stat_Objects())
        return false;
    FuncStruct *const scripts = CurrFuncStruct;
    AniFuncStruct *const animation = Curr_Animation;
    ObjectRecord **const records = table + first;
    bool in_order = first == 0 && *count == 0 && w.objects > 0;
    int32_t last_priority = 0;
    const uint8_t *at = count_at + 4;
    for (uint32_t i = 0; i < w.objects; i++) {
        Fetch_Ahead(records, w.objects, i);
        at = Fill_Entry(at, banks, table, first, i);
        const int32_t priority = records[i]->Values[ObjValue_Prior];
        in_order = in_order && (i == 0 || last_priority >= priority);
        last_priority = priority;
    }
    CurrFuncStruct = scripts;
    Curr_Animation = animation;
    c.at = w.after;
    *count = int32_t(first + w.objects);
    Block_In_Order = in_order;
    return true;
}

// Holds the rest of the open file and gives it to `read` (a cursor over it; false when the block
// is not one it takes). True: the file's position is after what the cursor used; false: the
// position is back where it was.
template <typename Read> bool Read_Held(Read read)
{
    const long here = packtell();
    long end = -1;
    if (here >= 0 && packseek(0, SEEK_END) == 0) {
        end = packtell();
        packseek(here, SEEK_SET);
    }
    if (here < 0 || end < here || uint64_t(end - here) > MOST_HELD)
        return false;
    const size_t size = size_t(end - here);
    uint8_t *bytes = Hold(size);
    Cursor c{bytes, bytes + size};
    const bool taken = packreadblock(bytes, size) == size && read(c);
    packseek(taken ? here + long(c.at - bytes) : here, SEEK_SET);
    return taken;
}

} // namespace

bool Load_Objects_Real(uint8_t state, ObjectRecord **table, int32_t *count)
{
    Block_In_Order = false;
    const bool level = state == 0;
    const bool read = Read_Held([&](Cursor &c) {
        if (level) {
            if (!c.Has(4) || std::memcmp(c.at, "BOBJ", 4) != 0)
                return false;
            c.at += 4;
        }
        return c.Has(1) && c.Byte() == OBJFILE_VERSION && Read_Block(c, level, table, count);
    });
    if (!read)
        return Plain_Load_Objects_Real(state, table, count);
    Refusal().clear();
    return true;
}

bool Check_Objects_Real(int32_t *count, ObjectRoom &room)
{
    const bool read = Read_Held([&](Cursor &c) {
        Walked w;
        if (!c.Has(1) || c.Byte() != OBJFILE_VERSION || !Walk_Block(c, false, Table_Bound(*count), Current_Banks(), w))
            return false;
        if (w.needs.reset_copies > NUM_OBJECTS - room.reset_copies ||
            w.needs.status_objects > NUM_OBJECTS - room.status_objects)
            return false;
        room.reset_copies += w.needs.reset_copies;
        room.status_objects += w.needs.status_objects;
        *count = int32_t(Table_Bound(*count) + w.objects);
        return true;
    });
    return read || Plain_Check_Objects_Real(count, room);
}

void objfile_io::Release_Held_File()
{
    Held.reset();
    Held_Capacity = 0;
}
