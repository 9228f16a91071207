// Object layout files: reading versions 2 to 5 into the object table and writing version 5.
//
// The format mixes byte orders per field: 32-bit fields and the 16-bit script, link and
// instruction fields are little-endian, the value count and a state record's reset index
// big-endian. Types and script function ids are written relative to their bank, so that a file
// stays valid when an earlier bank changes size.

#include "objects/spawn/objfile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/base.h"
#include "base/sys.h"
#include "files/datareader.h"
#include "files/files.h"
#include "game/datafile.h"
#include "objects/objects.h"
#include "objects/spawn/objfile_io.h"
#include "script/script.h"

char objfile[FILE_NAME_BUFFER];
objfile_io::BlockNeeds *objfile_io::Check_Room = nullptr;
bool objfile_io::Block_In_Order = false;

namespace {

using namespace objfile_io;

// The link block's ids name entries of the same block; 0xFFFF none.
ObjectRecord *Link(ObjectRecord **table, uint32_t first, uint16_t id)
{
    return id == NO_LINK ? nullptr : table[first + id];
}

// How the entries of versions 1 to 5 differ.
struct Entry_Layout {
    bool word_count;  // a u16 BE value count, else a byte
    bool base_field;  // a reserved byte and the base count follow the value count
    // Version 1: every entry, whatever its type, has the script records and no status-object
    // record; value 4 is cleared; any non-zero reset flag keeps a copy.
    bool version_1;
    // A layout file (not a state block): it is saved again in level mode, which writes only
    // objects of types the banks hold and no state records.
    bool level;
};

Entry_Layout Layout_Of(uint8_t subversion, bool level)
{
    return {subversion >= 1, subversion >= 4, false, level};
}

// The animation, mover and drawer records, the links, the mover index and the reset block of an
// ordinary entry; o null: the check walk. A script id, a reset kind the engine could not write back
// is refused (a reset kind of 2 in a layout file names another object's reset copy).
bool Read_Script_Tail(DataReader &r, const Entry_Layout &layout, uint32_t objects, ObjectRecord **table,
                      uint32_t first, uint32_t index, ObjectRecord *o, BlockNeeds &needs)
{
    if (!LoadAnimation(r, o ? &o->Ani_Scripts : nullptr, AnimationFuncsData.Game_Count, AnimationFuncsData.Zone_Count))
        return Refuse("Entry %u: an animation script code names no function", index);
    if (!LoadFunction(r, o ? &o->Mover_Scripts : nullptr, MoverFuncsData.Game_Count, MoverFuncsData.Zone_Count))
        return Refuse("Entry %u: a mover script code names no function", index);
    if (!LoadFunction(r, o ? &o->Drawer_Scripts : nullptr, DrawerFuncsData.Game_Count, DrawerFuncsData.Zone_Count))
        return Refuse("Entry %u: a drawer script code names no function", index);
    const uint16_t parent = Le16(r);
    if (parent != NO_LINK && parent >= objects)
        return false;
    const uint8_t children = Data_Byte(r);
    if (o) {
        o->Parent = Link(table, first, parent);
        std::free(o->Children);
        o->Children = children ? static_cast<ObjectRecord **>(
                                     CheckedAlloc(children * sizeof(ObjectRecord *), "object children"))
                               : nullptr;
        o->Num_Children = children;
    }
    for (uint32_t c = 0; c < children; c++) {
        const uint16_t child = Le16(r);
        if (child != NO_LINK && child >= objects)
            return false;
        if (o)
            o->Children[c] = Link(table, first, child);
    }
    const uint8_t mover = Data_Byte(r);
    if (mover >= NUM_MOVER_FUNCS)
        return false;
    uint8_t reset = Data_Byte(r);
    if (layout.version_1)
        reset = reset ? RESET_COPY : RESET_NONE;
    uint16_t reset_index = 0;
    uint8_t offscreen = 0;
    uint8_t area = 0;
    if (reset == RESET_STATE) {
        reset_index = Data_Word(r);
        offscreen = Data_Byte(r);
        area = Data_Byte(r);
    }
    if (r.failed)
        return false;
    if (reset > RESET_STATE || (reset == RESET_STATE && layout.level))
        return Refuse("Entry %u: reset kind %u", index, reset);
    if (!o) {
        needs.reset_copies += reset == RESET_COPY;
        return true;
    }
    o->Mover_Callback = MoverFuncs[mover];
    switch (reset) {
    case RESET_STATE:
        o->Reset_Index = reset_index;
        o->Offscreen_Done = offscreen;
        o->CollisionArea = area;
        break;
    case RESET_COPY:
        CopyObject(o, ResetObject[Num_Of_Reset_Objects]);
        o->Reset_Index = uint16_t(Num_Of_Reset_Objects);
        Num_Of_Reset_Objects++;
        o->Offscreen_Done = 1;
        o->CollisionArea = AREA_NONE;
        break;
    default:
        o->Reset_Index = 0xFFFF;
        o->Offscreen_Done = 1;
        o->CollisionArea = AREA_NONE;
        break;
    }
    return true;
}

// One entry. table null: the check walk, which reads everything and keeps nothing; false when
// the entry breaks a check. Otherwise the entry fills table[first + index].
bool Read_Entry(DataReader &r, const Entry_Layout &layout, uint32_t objects, ObjectRecord **table, uint32_t first,
                uint32_t index, BlockNeeds &needs)
{
    const uint32_t code = Le32(r);
    const int32_t type = int32_t(Decode_Id(code, Num_Game_EnemyDefs, Num_Zone_EnemyDefs));
    if (!r.failed && !Check_Type(code, type, layout.level, index))
        return false;
    const uint32_t n = layout.word_count ? Data_Word(r) : Data_Byte(r);
    uint32_t g = OLD_BASE_COUNT;
    if (layout.base_field) {
        Data_Byte(r); // reserved
        g = Data_Byte(r);
    }
    if (r.failed || g > WRITTEN_BASE_COUNT || g > n)
        return false;
    const uint32_t num_values = n - g + NUM_OBJECT_BASE_VALUES;
    if (num_values > 0xFFFF)
        return false;
    const bool status = !layout.version_1 && Is_Status_Type(type);
    if (status && num_values < Stat_Values_Needed(type))
        return false;
    ObjectRecord *o = Start_Entry(table, first, index, type, num_values);
    Read_Values(r, o, g, num_values);
    if (o && layout.version_1)
        o->Values[ObjValue_SprSet] = 0;
    if (status) {
        if (!o) {
            needs.status_objects++;
            return LoadActiveStatObj(r, nullptr);
        }
        o->Values[STAT_STATE_VALUE] = New_Stat_Object(*o, 0);
        return LoadActiveStatObj(r, o);
    }
    if (!layout.version_1 && !Has_Scripts(type))
        return !r.failed;
    return Read_Script_Tail(r, layout, objects, table, first, index, o, needs);
}

// The code a slot's id is written as: an id the coding cannot keep (never one a loaded record gave)
// is written as a free slot.
uint16_t Encode_Function(uint16_t id, uint16_t game, uint16_t zone)
{
    return Function_Writable(id, game, zone) ? uint16_t(Encode_Id(id, game, zone)) : uint16_t(0xFFFF);
}

} // namespace

bool LoadFunction(DataReader &r, FuncStruct *scheduler, uint16_t game, uint16_t zone)
{
    const uint8_t slots = Data_Byte(r);
    if (scheduler) {
        CurrFuncStruct = scheduler;
        Func_DestroyFuncStruct();
        Func_ResizeFuncStruct(slots);
    }
    bool kept = true;
    for (uint32_t s = 0; s < slots; s++) {
        uint16_t function;
        kept = Decode_Function(Le16(r), game, zone, function) && kept;
        const uint16_t instruction = Le16(r);
        if (scheduler) {
            scheduler->SlotFunctions[s] = function;
            scheduler->SlotInstructions[s] = instruction;
        }
    }
    return kept;
}

bool LoadAnimation(DataReader &r, AniFuncStruct *scheduler, uint16_t game, uint16_t zone)
{
    const uint8_t slots = Data_Byte(r);
    if (scheduler) {
        Curr_Animation = scheduler;
        Ani_DestroyFuncStruct();
        Ani_ResizeFuncStruct(slots);
    }
    AniFuncStruct *a = scheduler;
    bool kept = true;
    for (uint32_t s = 0; s < slots; s++) {
        uint8_t b[14];
        Data_Bytes(r, b, sizeof b);
        auto field = [&b](int at) { return uint16_t(b[at] | b[at + 1] << 8); };
        uint16_t function;
        kept = Decode_Function(field(0), game, zone, function) && kept;
        if (!a)
            continue;
        a->SlotFunctions[s] = function;
        a->SlotInstructions[s] = field(2);
        a->Frames[s] = int16_t(field(4));
        a->DelayAccumulators[s] = field(6);
        a->DelaySteps[s] = int16_t(field(8));
        a->DelayThresholds[s] = field(10);
        a->XOffsets[s] = b[12];
        a->YOffsets[s] = b[13];
    }
    const uint8_t counters = Data_Byte(r);
    if (a && counters) {
        a->LoopCounters = static_cast<uint16_t *>(CheckedAlloc(counters * sizeof(uint16_t), "animation loop counters"));
        a->LoopCounterCount = counters;
    }
    for (uint32_t k = 0; k < counters; k++) {
        const uint16_t counter = Le16(r);
        if (a)
            a->LoopCounters[k] = counter;
    }
    return kept;
}

bool Load_Objects_V2(DataReader &r, uint8_t subversion, ObjectRecord **table, int32_t *count, bool level)
{
    const Entry_Layout layout = Layout_Of(subversion, level);
    auto entry = [&layout](DataReader &in, uint32_t total, ObjectRecord **t, uint32_t first, uint32_t index,
                           BlockNeeds &needs) { return Read_Entry(in, layout, total, t, first, index, needs); };
    if (subversion >= 2)
        return Load_Block(r, Le32(r), table, count, entry);
    const uint64_t whole = r.size;
    uint32_t objects;
    if (!Read_Trailing_Count(r, r.pos, objects) || !Load_Block(r, objects, table, count, entry))
        return false;
    End_Trailing_Count(r, whole);
    return true;
}

bool Load_Objects_V1(DataReader &r, ObjectRecord **table, int32_t *count, bool level)
{
    const uint64_t whole = r.size;
    uint32_t objects;
    const Entry_Layout layout = {false, false, true, level};
    auto entry = [&layout](DataReader &in, uint32_t total, ObjectRecord **t, uint32_t first, uint32_t index,
                           BlockNeeds &needs) { return Read_Entry(in, layout, total, t, first, index, needs); };
    if (!Read_Trailing_Count(r, r.pos, objects) || !Load_Block(r, objects, table, count, entry))
        return false;
    End_Trailing_Count(r, whole);
    return true;
}

bool objfile_io::Read_Trailing_Count(DataReader &r, uint64_t entries, uint32_t &objects)
{
    if (r.failed || r.size < entries + 4 || !Data_Seek(r, r.size - 4))
        return false;
    objects = Le32(r);
    if (!Data_Seek(r, entries))
        return false;
    Data_Limit(r, r.size - 4);
    return true;
}

void objfile_io::End_Trailing_Count(DataReader &r, uint64_t whole)
{
    const uint64_t after = r.pos + 4;
    r.size = whole;
    Data_Seek(r, after);
}

bool Plain_Load_Objects_Real(uint8_t state, ObjectRecord **table, int32_t *count)
{
    Refusal().clear();
    const bool level = state == 0;
    DataReader r;
    Data_Start(r);
    bool tagged = true;
    if (state == 0) {
        uint8_t tag[4];
        Data_Bytes(r, tag, 4);
        tagged = !r.failed && memcmp(tag, "BOBJ", 4) == 0;
    }
    const uint8_t version = tagged ? Data_Byte(r) : 0;
    if (r.failed && tagged)
        return false;
    bool good = true;
    switch (version) {
    case 0:
        // Also a file without the tag: its entries start at the file's first byte, where a tag
        // and version byte are read as part of the first entry.
        r.failed = false;
        good = Data_Seek(r, 0) && Load_Objects_V0(r, table, count);
        break;
    case 1:
        good = Load_Objects_V1(r, table, count, level);
        break;
    case 2:
        good = Load_Objects_V2(r, 0, table, count, level);
        break;
    case 3:
        good = Load_Objects_V2(r, 1, table, count, level);
        break;
    case 4:
        good = Load_Objects_V2(r, 3, table, count, level);
        break;
    case 5:
        good = Load_Objects_V2(r, 4, table, count, level);
        break;
    default:
        // A later version reads nothing more.
        break;
    }
    Data_Finish(r);
    return good;
}

bool Plain_Check_Objects_Real(int32_t *count, BlockNeeds &room)
{
    DataReader r;
    Data_Start(r);
    const uint8_t version = Data_Byte(r);
    // Version 5's entries are read by the version 2-5 reader as subversion 4; a null table keeps
    // nothing of them.
    Check_Room = &room;
    const bool good = !r.failed && version == OBJFILE_VERSION && Load_Objects_V2(r, 4, nullptr, count, false);
    Check_Room = nullptr;
    Data_Finish(r);
    return good;
}

bool Tagless_Object_File_Form()
{
    DataReader r;
    Data_Start(r);
    uint32_t objects = 0;
    return Read_Trailing_Count(r, r.pos, objects) && objects <= NUM_OBJECTS;
}

void Load_Objects(const char *path)
{
    Keep_File_Name(objfile, sizeof objfile, path);
    if (!packopen(objfile)) {
        AddMessagef("Can't open %s", objfile);
        return;
    }
    const bool good = Load_Objects_Real(0, Object, &Registers[REG_OBJECTS_IN_USE]);
    packclose();
    if (!good) {
        // The entry and field a check refused, then the file.
        if (!Refusal().empty())
            AddMessage(Refusal().c_str());
        AddMessagef("Bad object file %s", objfile);
        return;
    }
    // A file saved by the engine loads into an empty table in order, with every position set.
    if (!Block_In_Order)
        Sort_Objects();
}

namespace {

bool Saveable(const ObjectRecord *o)
{
    const int32_t type = o->Values[ObjValue_Type];
    if (type < 1 || type >= OBJ_SPECIAL_FIRST)
        return false;
    const EnemyDef *def = Object_Type(type);
    return def && (def->Type_Flags & TYPE_FLAG_SAVED);
}

// The ids links are written as, by table position: in state mode the position, in level mode the
// ordinal among the saved objects, 0xFFFF for an object not saved; a link to an object outside
// the block is 0xFFFF too, so that the file never names another of its objects or one past its
// count.
struct LinkIds {
    ObjectRecord **table;
    uint32_t count;
    std::vector<uint16_t> ids;

    uint16_t Of(const ObjectRecord *linked) const
    {
        if (!linked)
            return NO_LINK;
        // Positions are the List_IDs while the block is written.
        const uint32_t at = linked->List_ID;
        return at < count && table[at] == linked ? ids[at] : NO_LINK;
    }
};

uint8_t Mover_Index(ObjectBehaviour mover)
{
    for (uint8_t i = 0; i < NUM_MOVER_FUNCS; i++)
        if (MoverFuncs[i] == mover)
            return i;
    return 0;
}

void Write_Entry(DataWriter &w, const ObjectRecord *o, const LinkIds &links, bool level)
{
    int32_t type = o->Values[ObjValue_Type];
    const ActiveStatObj *status = Is_Status_Type(type) ? Stat_Record_Of(o) : nullptr;
    // A status object without a live state to store is written as the dead object it is to the
    // engine: its record could not be rebuilt. So is an object of a type no code reads back as (a
    // script may set any number): the reader refuses what the coding would change.
    if ((Is_Status_Type(type) && !status) || !Type_Writable(type))
        type = 0;
    Put_Le32(w, Encode_Type(type));
    Put_Word(w, o->Num_Values);
    Put_Byte(w, 0);
    Put_Byte(w, WRITTEN_BASE_COUNT);
    for (uint32_t v = 1; v < o->Num_Values; v++)
        Put_Le32(w, uint32_t(o->Values[v]));
    if (status) {
        DumpActiveStatObj(*status, w);
        return;
    }
    if (!Has_Scripts(type))
        return;
    DumpAnimation(&o->Ani_Scripts, w, AnimationFuncsData.Game_Count, AnimationFuncsData.Zone_Count);
    DumpFunction(&o->Mover_Scripts, w, MoverFuncsData.Game_Count, MoverFuncsData.Zone_Count);
    DumpFunction(&o->Drawer_Scripts, w, DrawerFuncsData.Game_Count, DrawerFuncsData.Zone_Count);
    Put_Le16(w, links.Of(o->Parent));
    const uint8_t children = o->Children ? o->Num_Children : 0;
    Put_Byte(w, children);
    for (uint32_t c = 0; c < children; c++)
        Put_Le16(w, links.Of(o->Children[c]));
    Put_Byte(w, Mover_Index(o->Mover_Callback));
    if (level) {
        Put_Byte(w, o->Reset_Index < uint32_t(Num_Of_Reset_Objects) ? RESET_COPY : RESET_NONE);
        return;
    }
    Put_Byte(w, RESET_STATE);
    Put_Word(w, o->Reset_Index);
    Put_Byte(w, o->Offscreen_Done);
    Put_Byte(w, o->CollisionArea);
}

} // namespace

void DumpFunction(const FuncStruct *scheduler, DataWriter &w, uint16_t game, uint16_t zone)
{
    Put_Byte(w, scheduler->SlotCount);
    for (uint32_t s = 0; s < scheduler->SlotCount; s++) {
        Put_Le16(w, Encode_Function(scheduler->SlotFunctions[s], game, zone));
        Put_Le16(w, scheduler->SlotInstructions[s]);
    }
}

void DumpAnimation(const AniFuncStruct *scheduler, DataWriter &w, uint16_t game, uint16_t zone)
{
    const AniFuncStruct &a = *scheduler;
    Put_Byte(w, a.SlotCount);
    for (uint32_t s = 0; s < a.SlotCount; s++) {
        Put_Le16(w, Encode_Function(a.SlotFunctions[s], game, zone));
        Put_Le16(w, a.SlotInstructions[s]);
        Put_Le16(w, uint16_t(a.Frames[s]));
        Put_Le16(w, a.DelayAccumulators[s]);
        Put_Le16(w, uint16_t(a.DelaySteps[s]));
        Put_Le16(w, a.DelayThresholds[s]);
        Put_Byte(w, a.XOffsets[s]);
        Put_Byte(w, a.YOffsets[s]);
    }
    const uint8_t counters = a.LoopCounters ? a.LoopCounterCount : 0;
    Put_Byte(w, counters);
    for (uint32_t k = 0; k < counters; k++)
        Put_Le16(w, a.LoopCounters[k]);
}

void Save_Objects_Real(uint8_t state, DataWriter &w, ObjectRecord **table, uint32_t count)
{
    const bool level = state == 0;
    count = count < NUM_OBJECTS ? count : NUM_OBJECTS;
    if (level) {
        // The file receives each object as it was placed, and the running object goes back to that
        // state too; put back before the sort, so that the file's order is the order of the
        // priorities it holds (a reload sorts it the same way).
        for (uint32_t i = 0; i < count; i++) {
            ObjectRecord *o = table[i];
            if (Saveable(o) && o->Reset_Index < uint32_t(Num_Of_Reset_Objects))
                CopyObject(ResetObject[o->Reset_Index], o);
        }
        Sort_Objects();
        Put_Bytes(w, reinterpret_cast<const uint8_t *>("BOBJ"), 4);
    }
    LinkIds links{table, count, std::vector<uint16_t>(count, NO_LINK)};
    uint32_t written = 0;
    for (uint32_t i = 0; i < count; i++) {
        table[i]->List_ID = uint16_t(i);
        if (!level || Saveable(table[i]))
            links.ids[i] = uint16_t(written++);
    }
    Put_Byte(w, OBJFILE_VERSION);
    Put_Le32(w, written);
    for (uint32_t i = 0; i < count; i++) {
        ObjectRecord *o = table[i];
        if (links.ids[i] == NO_LINK)
            continue;
        Write_Entry(w, o, links, level);
    }
}

void Save_Objects(const char *path)
{
    SysSave save;
    FILE *file = OpenGameFileForWriting(path, save);
    bool written = file != nullptr;
    if (file) {
        DataWriter w(file);
        Save_Objects_Real(0, w, Object, Table_Bound(Registers[REG_OBJECTS_IN_USE]));
    }
    if (!written || !save.Commit()) {
        AddMessagef("Cannot write file %s", path);
        return;
    }
    if (path == objfile)
        AddMessagef("Saved %s", path);
}

void HardObjIDToPtr()
{
}

void HardObjPtrToID()
{
}

void Reset_Objects_Spawn()
{
    memset(objfile, 0, sizeof objfile);
    Release_Held_File();
}
