// The tag-less object layout of the engine's earliest files: read by Load_Objects (also for
// version 0 and any file without the tag), and its legacy writer.
//
// A tag-less entry has no value count: its values are counted by its type's definition, so the
// file reads only against the types it was written with.

#include "objects/spawn/objfile.h"

#include <algorithm>

#include "base/base.h"
#include "base/sys.h"
#include "files/datareader.h"
#include "files/files.h"
#include "files/pack.h"
#include "game/datafile.h"
#include "objects/objects.h"
#include "objects/spawn/objfile_io.h"
#include "script/script.h"

namespace {

using namespace objfile_io;

// Every tag-less entry ends with this many loop counters.
constexpr uint32_t TAGLESS_LOOP_COUNTERS = 8;
// The six u16 fields of an old animation slot.
constexpr uint32_t TAGLESS_SLOT_BYTES = 12;

// The type a tag-less entry needs: a loaded ordinary type, whose spawn strings count the values.
const EnemyDef *Tagless_Type(int32_t type)
{
    // Special codes from OBJ_SPECIAL_FIRST up have no definition, so a tag-less entry can never
    // name one.
    const EnemyDef *def = type < OBJ_SPECIAL_FIRST ? Object_Type(type) : nullptr;
    // The spawn-string count must leave room for the base values in the 16-bit count that
    // Start_Entry passes on. A type whose count does not fit counts as missing.
    return def && def->Num_Spawn_Strings <= 0xFFFFu - NUM_OBJECT_BASE_VALUES ? def : nullptr;
}

// Load_Block calls this twice for each entry. With a null table it only reads past and checks;
// after that it fills the record. A false anywhere refuses the whole block.
bool Read_Entry_V0(DataReader &r, ObjectRecord **table, uint32_t first, uint32_t index)
{
    const int32_t type = int32_t(Decode_Type(r));
    const EnemyDef *def = Tagless_Type(type);
    if (r.failed || !def)
        return false;
    const uint32_t num_values = NUM_OBJECT_BASE_VALUES + def->Num_Spawn_Strings;
    ObjectRecord *o = Start_Entry(table, first, index, type, num_values);
    // Values 1 to 6 come from the file and 7 to 12 read as 0. For example, a type with 3 spawn
    // strings reads 6 + 3 = 9 words here.
    Read_Values(r, o, OLD_BASE_COUNT, num_values);

    const uint8_t slots = Data_Byte(r);
    AniFuncStruct *a = o ? &o->Ani_Scripts : nullptr;
    if (a) {
        o->Values[ObjValue_SprSet] = 0;
        Curr_Animation = a;
        // The record's old slots are dropped before the file's count is made. Load_Block restores
        // Curr_Animation once the block is done.
        Ani_DestroyFuncStruct();
        Ani_ResizeFuncStruct(slots);
    }
    for (uint32_t s = 0; s < slots; s++) {
        uint8_t b[TAGLESS_SLOT_BYTES];
        Data_Bytes(r, b, sizeof b);
        auto field = [&b](int at) { return uint16_t(b[at] | b[at + 1] << 8); };
        // This check runs in both walks, so a bad id refuses the block before anything is kept.
        // 0xFFFF, the free-slot mark, passes. The check is skipped once the reader has failed.
        if (!r.failed && !Function_Writable(field(0), AnimationFuncsData.Game_Count, AnimationFuncsData.Zone_Count))
            return Refuse("Entry %u: an animation script id names no function", index);
        if (!a)
            continue;
        a->SlotFunctions[s] = field(0);
        a->SlotInstructions[s] = field(2);
        a->Frames[s] = int16_t(field(4));
        a->DelayAccumulators[s] = field(6);
        a->DelaySteps[s] = int16_t(field(8));
        a->DelayThresholds[s] = field(10);
        // The old slot stores no offsets.
        a->XOffsets[s] = NO_OFFSET;
        a->YOffsets[s] = NO_OFFSET;
    }
    // The counters are read on the check walk too, so the reader ends up at the start of the next
    // entry.
    uint16_t counters[TAGLESS_LOOP_COUNTERS];
    for (uint16_t &counter : counters)
        counter = Le16(r);
    if (r.failed)
        return false;
    // The check walk ends here, having kept nothing.
    if (!o)
        return true;
    a->LoopCounters = static_cast<uint16_t *>(CheckedAlloc(sizeof counters, "animation loop counters"));
    a->LoopCounterCount = TAGLESS_LOOP_COUNTERS;
    std::copy(counters, counters + TAGLESS_LOOP_COUNTERS, a->LoopCounters);
    o->Mover_Callback = def->Mover_Callback;
    // No reset copy is made. The entry lambda in Load_Objects_V0 leaves the block's needs at zero.
    o->Reset_Index = 0xFFFF;
    o->CollisionArea = AREA_NONE;
    o->Offscreen_Done = 1;
    return true;
}

int32_t Value_Or_0(const ObjectRecord *o, uint32_t index)
{
    // A record with fewer values than its type counts writes 0 for the rest. The entry keeps the
    // length the reader will count from the definition.
    return index < o->Num_Values && o->Values ? o->Values[index] : 0;
}

void Write_Entry_V0(DataWriter &w, const ObjectRecord *o, const EnemyDef &def)
{
    const int32_t type = o->Values[ObjValue_Type];
    Put_Le32(w, Encode_Id(uint32_t(type), Num_Game_EnemyDefs, Num_Zone_EnemyDefs));
    // Only values 1 to 6 are stored; values 7 to 12 read back as 0.
    for (uint32_t v = 1; v < OLD_BASE_COUNT; v++)
        Put_Le32(w, uint32_t(Value_Or_0(o, v)));
    for (uint32_t v = 0; v < def.Num_Spawn_Strings; v++)
        Put_Le32(w, uint32_t(Value_Or_0(o, NUM_OBJECT_BASE_VALUES + v)));
    const AniFuncStruct &a = o->Ani_Scripts;
    Put_Byte(w, a.SlotCount);
    for (uint32_t s = 0; s < a.SlotCount; s++) {
        Put_Le16(w, a.SlotFunctions[s]);
        Put_Le16(w, a.SlotInstructions[s]);
        Put_Le16(w, uint16_t(a.Frames[s]));
        Put_Le16(w, a.DelayAccumulators[s]);
        Put_Le16(w, uint16_t(a.DelaySteps[s]));
        Put_Le16(w, a.DelayThresholds[s]);
    }
    // Exactly eight counters are written. Extra ones are dropped and missing ones are written as
    // 0, matching what the reader takes.
    for (uint32_t k = 0; k < TAGLESS_LOOP_COUNTERS; k++)
        Put_Le16(w, a.LoopCounters && k < a.LoopCounterCount ? a.LoopCounters[k] : 0);
}

} // namespace

bool Load_Objects_V0(DataReader &r, ObjectRecord **table, int32_t *count)
{
    // The size is taken before Read_Trailing_Count makes the reader end before the count.
    // End_Trailing_Count can then step past those last four bytes.
    const uint64_t whole = r.size;
    uint32_t objects;
    auto entry = [](DataReader &in, uint32_t, ObjectRecord **t, uint32_t first, uint32_t index, BlockNeeds &) {
        return Read_Entry_V0(in, t, first, index);
    };
    if (!Read_Trailing_Count(r, r.pos, objects) || !Load_Block(r, objects, table, count, entry))
        return false;
    End_Trailing_Count(r, whole);
    return true;
}

void Save_Objects_V1(const char *path)
{
    SysSave save;
    FILE *file = OpenGameFileForWriting(path, save);
    if (file) {
        DataWriter w(file);
        // Sorted first, so the entries go out in table order.
        Sort_Objects();
        uint32_t written = 0;
        const uint32_t count = Table_Bound(Registers[REG_OBJECTS_IN_USE]);
        for (uint32_t i = 0; i < count; i++) {
            const ObjectRecord *o = Object[i];
            const int32_t type = o->Values[ObjValue_Type];
            // Only a loaded type says how many values the reader will take.
            const EnemyDef *def = type >= 1 ? Tagless_Type(type) : nullptr;
            if (!def)
                continue;
            Write_Entry_V0(w, o, *def);
            written++;
        }
        // The count trails the entries and counts only those written. Skipped dead, negative,
        // special or unloaded types do not throw it off.
        Put_Le32(w, written);
    }
    // Commit is tried only when the file opened, and either failure gives the same message.
    if (!file || !save.Commit()) {
        AddMessagef("Cannot write file %s", path);
        return;
    }
    AddMessagef("Saved %s", path);
}
