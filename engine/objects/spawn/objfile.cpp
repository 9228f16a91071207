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
#include "script/script.h"

char objfile[FILE_NAME_BUFFER];

namespace {

constexpr uint8_t OBJFILE_VERSION = 5;
constexpr uint8_t WRITTEN_BASE_COUNT = 13;
// Versions 2 to 4 store the type and common values 1 to 6.
constexpr uint32_t OLD_BASE_COUNT = 7;
constexpr uint16_t NO_LINK = 0xFFFF;
constexpr uint32_t ZONE_CODE = 0x4000;
constexpr uint32_t ACT_CODE = 0x8000;
// The decoder's zone range starts 36 codes below ZONE_CODE.
constexpr uint32_t ZONE_DECODE_FIRST = 0x3FDC;
constexpr uint8_t RESET_NONE = 0;
constexpr uint8_t RESET_COPY = 1;
constexpr uint8_t RESET_STATE = 2;

uint16_t Le16(DataReader &r)
{
    uint8_t b[2];
    Data_Bytes(r, b, 2);
    return uint16_t(b[0] | b[1] << 8);
}

uint32_t Le32(DataReader &r)
{
    uint8_t b[4];
    Data_Bytes(r, b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void Put_Le16(DataWriter &w, uint32_t value)
{
    Put_Byte(w, value);
    Put_Byte(w, value >> 8);
}

void Put_Le32(DataWriter &w, uint32_t value)
{
    Put_Le16(w, value);
    Put_Le16(w, value >> 16);
}

// The bank coding, shared by types (32-bit codes) and function ids (16-bit codes).
uint32_t Decode_Id(uint32_t code, uint32_t game, uint32_t zone)
{
    if (code == 0xFFFF)
        return code;
    if (code >= ACT_CODE)
        return code - ACT_CODE + game + zone;
    if (code >= ZONE_DECODE_FIRST)
        return code - ZONE_CODE + game;
    return code;
}

uint32_t Encode_Id(uint32_t id, uint32_t game, uint32_t zone)
{
    if (id == 0xFFFF)
        return id;
    if (id >= game + zone)
        return ACT_CODE + id - game - zone;
    if (id < game)
        return id;
    return ZONE_CODE + id - game;
}

bool Is_Status_Type(int32_t type)
{
    return type == OBJ_STATUS || type == OBJ_PLAYER_STATUS;
}

// Ordinary types carry scheduler records, links and a reset block.
bool Has_Scripts(int32_t type)
{
    return type <= OBJ_CUBE_WORLD - 1;
}

uint32_t Table_Bound(int32_t count)
{
    const uint32_t used = uint32_t(count);
    return used < NUM_OBJECTS ? used : NUM_OBJECTS;
}

// What a check walk counts for the checks that need the whole block.
struct BlockNeeds {
    uint32_t reset_copies = 0;
};

// Reads the values of an entry: `base` stored values (1 to base-1), then the rest from 13 on.
// Without a record the bytes are only read past.
void Read_Values(DataReader &r, ObjectRecord *o, uint32_t g, uint32_t num_values)
{
    if (!o) {
        const uint32_t stored = (g > 1 ? g - 1 : 0) + (num_values - NUM_OBJECT_BASE_VALUES);
        uint8_t scratch[256];
        for (uint64_t left = uint64_t(stored) * 4; left && !r.failed;) {
            const size_t take = left < sizeof scratch ? size_t(left) : sizeof scratch;
            Data_Bytes(r, scratch, take);
            left -= take;
        }
        return;
    }
    int32_t *v = o->Values;
    for (uint32_t i = 1; i < NUM_OBJECT_BASE_VALUES; i++)
        v[i] = i < g ? int32_t(Le32(r)) : 0;
    for (uint32_t i = NUM_OBJECT_BASE_VALUES; i < num_values; i++)
        v[i] = int32_t(Le32(r));
}

// The link block's ids name entries of the same block; 0xFFFF none.
ObjectRecord *Link(ObjectRecord **table, uint32_t first, uint16_t id)
{
    return id == NO_LINK ? nullptr : table[first + id];
}

// One entry. table null: the check walk, which reads everything and keeps nothing; false when
// the entry breaks a check. Otherwise the entry fills table[first + index].
bool Read_Entry(DataReader &r, uint8_t subversion, uint32_t objects, ObjectRecord **table, uint32_t first,
                uint32_t index, BlockNeeds &needs)
{
    const int32_t type = int32_t(Decode_Id(Le32(r), Num_Game_EnemyDefs, Num_Zone_EnemyDefs));
    const uint32_t n = subversion == 0 ? Data_Byte(r) : Data_Word(r);
    uint32_t g = OLD_BASE_COUNT;
    if (subversion >= 4) {
        Data_Byte(r); // reserved
        g = Data_Byte(r);
    }
    if (r.failed || g > WRITTEN_BASE_COUNT || g > n)
        return false;
    const uint32_t num_values = n - g + NUM_OBJECT_BASE_VALUES;
    if (num_values > 0xFFFF)
        return false;
    if (Is_Status_Type(type)) {
        if (num_values < (type == OBJ_PLAYER_STATUS ? 15u : 14u))
            return false;
        QuitErrorf("Status objects in object files are not available in this build");
    }
    ObjectRecord *o = table ? table[first + index] : nullptr;
    if (o) {
        Resize_Object_Values(*o, uint16_t(num_values));
        o->Values[ObjValue_Type] = type;
        o->List_ID = uint16_t(first + index);
        o->Spawn_Type = type;
        if (CurrObj == o)
            CurrObjValues = o->Values;
    }
    Read_Values(r, o, g, num_values);
    if (!Has_Scripts(type))
        return !r.failed;

    LoadAnimation(r, o ? &o->Ani_Scripts : nullptr, AnimationFuncsData.Game_Count, AnimationFuncsData.Zone_Count);
    LoadFunction(r, o ? &o->Mover_Scripts : nullptr, MoverFuncsData.Game_Count, MoverFuncsData.Zone_Count);
    LoadFunction(r, o ? &o->Drawer_Scripts : nullptr, DrawerFuncsData.Game_Count, DrawerFuncsData.Zone_Count);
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
    const uint8_t reset = Data_Byte(r);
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
    case RESET_NONE:
        o->Reset_Index = 0xFFFF;
        o->Offscreen_Done = 1;
        o->CollisionArea = AREA_NONE;
        break;
    default:
        // Any other kind leaves the three fields as the record had them.
        break;
    }
    return true;
}

} // namespace

void LoadFunction(DataReader &r, FuncStruct *scheduler, uint16_t game, uint16_t zone)
{
    const uint8_t slots = Data_Byte(r);
    if (scheduler) {
        CurrFuncStruct = scheduler;
        Func_DestroyFuncStruct();
        Func_ResizeFuncStruct(slots);
    }
    for (uint32_t s = 0; s < slots; s++) {
        const uint16_t function = uint16_t(Decode_Id(Le16(r), game, zone));
        const uint16_t instruction = Le16(r);
        if (scheduler) {
            scheduler->SlotFunctions[s] = function;
            scheduler->SlotInstructions[s] = instruction;
        }
    }
}

void LoadAnimation(DataReader &r, AniFuncStruct *scheduler, uint16_t game, uint16_t zone)
{
    const uint8_t slots = Data_Byte(r);
    if (scheduler) {
        Curr_Animation = scheduler;
        Ani_DestroyFuncStruct();
        Ani_ResizeFuncStruct(slots);
    }
    AniFuncStruct *a = scheduler;
    for (uint32_t s = 0; s < slots; s++) {
        uint8_t b[14];
        Data_Bytes(r, b, sizeof b);
        if (!a)
            continue;
        auto field = [&b](int at) { return uint16_t(b[at] | b[at + 1] << 8); };
        a->SlotFunctions[s] = uint16_t(Decode_Id(field(0), game, zone));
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
}

bool Load_Objects_V2(DataReader &r, uint8_t subversion, ObjectRecord **table, int32_t *count)
{
    uint32_t objects;
    if (subversion < 2) {
        // The count sits in the file's last four bytes, after the entries.
        const uint64_t entries = r.pos;
        if (r.size < entries + 4 || !Data_Seek(r, r.size - 4))
            return false;
        objects = Le32(r);
        if (!Data_Seek(r, entries))
            return false;
        Data_Limit(r, r.size - 4);
    } else {
        objects = Le32(r);
    }
    const uint32_t first = Table_Bound(*count);
    if (r.failed || objects > NUM_OBJECTS - first)
        return false;

    // Everything is checked before anything is kept.
    const uint64_t start = r.pos;
    BlockNeeds needs;
    for (uint32_t i = 0; i < objects; i++)
        if (!Read_Entry(r, subversion, objects, nullptr, first, i, needs))
            return false;
    if (needs.reset_copies > NUM_OBJECTS - Table_Bound(Num_Of_Reset_Objects))
        return false;
    if (!Data_Seek(r, start))
        return false;

    FuncStruct *const scripts = CurrFuncStruct;
    AniFuncStruct *const animation = Curr_Animation;
    for (uint32_t i = 0; i < objects; i++)
        Read_Entry(r, subversion, objects, table, first, i, needs);
    CurrFuncStruct = scripts;
    Curr_Animation = animation;
    *count = int32_t(first + objects);
    return true;
}

bool Load_Objects_Real(uint8_t state, ObjectRecord **table, int32_t *count)
{
    DataReader r;
    Data_Start(r);
    if (state == 0) {
        uint8_t tag[4];
        Data_Bytes(r, tag, 4);
        if (r.failed || memcmp(tag, "BOBJ", 4) != 0)
            QuitErrorf("Object files without the \"BOBJ\" tag are not available in this build");
    }
    const uint8_t version = Data_Byte(r);
    if (r.failed)
        return false;
    bool good = true;
    switch (version) {
    case 0:
    case 1:
        QuitErrorf("Object files of version %u are not available in this build", unsigned(version));
    case 2:
        good = Load_Objects_V2(r, 0, table, count);
        break;
    case 3:
        good = Load_Objects_V2(r, 1, table, count);
        break;
    case 4:
        good = Load_Objects_V2(r, 3, table, count);
        break;
    case 5:
        good = Load_Objects_V2(r, 4, table, count);
        break;
    default:
        // A later version reads nothing more.
        break;
    }
    Data_Finish(r);
    return good;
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
        AddMessagef("Bad object file %s", objfile);
        return;
    }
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
    const int32_t type = o->Values[ObjValue_Type];
    // Special types from 9001 are written as they are.
    const uint32_t code = type <= OBJ_SPECIAL_FIRST ? Encode_Id(uint32_t(type), Num_Game_EnemyDefs, Num_Zone_EnemyDefs)
                                                    : uint32_t(type);
    Put_Le32(w, code);
    Put_Word(w, o->Num_Values);
    Put_Byte(w, 0);
    Put_Byte(w, WRITTEN_BASE_COUNT);
    for (uint32_t v = 1; v < o->Num_Values; v++)
        Put_Le32(w, uint32_t(o->Values[v]));
    if (Is_Status_Type(type))
        QuitErrorf("Status objects in object files are not available in this build");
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
        Put_Le16(w, Encode_Id(scheduler->SlotFunctions[s], game, zone));
        Put_Le16(w, scheduler->SlotInstructions[s]);
    }
}

void DumpAnimation(const AniFuncStruct *scheduler, DataWriter &w, uint16_t game, uint16_t zone)
{
    const AniFuncStruct &a = *scheduler;
    Put_Byte(w, a.SlotCount);
    for (uint32_t s = 0; s < a.SlotCount; s++) {
        Put_Le16(w, Encode_Id(a.SlotFunctions[s], game, zone));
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
        // The file receives the object as it was placed, and the running object goes back to
        // that state too.
        if (level && o->Reset_Index < uint32_t(Num_Of_Reset_Objects))
            CopyObject(ResetObject[o->Reset_Index], o);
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
}
