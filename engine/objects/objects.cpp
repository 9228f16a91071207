// The object table: records allocated once at start-up, the used part kept in priority order.

#include "objects/objects.h"
#include "objects/reset.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

#include "files/files.h"
#include "script/script.h"

ObjectRecord *Object[NUM_OBJECTS];
ObjectRecord *ResetObject[NUM_OBJECTS];
int32_t Num_Of_Reset_Objects;
ObjectRecord ObjectNone;
ObjectRecord *ObjectRecords[NUM_OBJECTS];

uint16_t Num_Of_Dead_Objects;
uint16_t Num_Spawned_Objects;

ObjectRecord *CurrObj;
int32_t *CurrObjValues;
ObjectRecord *RealCurrObj;
ObjectRecord *SpawnedObject;
uint16_t Count;

FuncStruct DBDrawObject;
FuncStruct DBPlaceObject;
FuncStruct CollideObject;
FuncStruct PCollideObject;

PriorityRequest *PriorityObjects;
uint16_t Num_Of_PriorityObjects;

namespace {

uint32_t PriorityCapacity;

// The three schedulers lose their slots (and the animation its loop counters); the handler
// tables and function lists stay.
void Release_Scripts(ObjectRecord &record)
{
    FuncStruct *scripts = CurrFuncStruct;
    AniFuncStruct *animation = Curr_Animation;
    CurrFuncStruct = &record.Mover_Scripts;
    Func_DestroyFuncStruct();
    CurrFuncStruct = &record.Drawer_Scripts;
    Func_DestroyFuncStruct();
    Curr_Animation = &record.Ani_Scripts;
    Ani_DestroyFuncStruct();
    CurrFuncStruct = scripts;
    Curr_Animation = animation;
}

// Blocks given up by record resets, kept for the records' next objects, each with the bytes its
// giver knew it to hold (the allocator is asked only when a take needs more).
constexpr uint32_t MOST_SPARE_BLOCKS = 2 * NUM_OBJECTS;
void *Spare_Blocks[MOST_SPARE_BLOCKS];
size_t Spare_Bytes[MOST_SPARE_BLOCKS];
uint32_t Num_Spare_Blocks;
// How many takes ahead the block a take will give is fetched into the cache: a load takes one per
// record, and its next records' blocks lie anywhere in the heap.
constexpr uint32_t SPARE_FETCH_AHEAD = 4;

// The same, but the slot arrays stay with the record for its next object, which then fills them
// without allocating (a layout file loaded after a clear reuses every block). No slot is left:
// a pass running one of these schedulers reads the count anew and ends.
void Empty_Scripts(ObjectRecord &record)
{
    record.Mover_Scripts.SlotCount = 0;
    record.Drawer_Scripts.SlotCount = 0;
    AniFuncStruct &a = record.Ani_Scripts;
    a.SlotCount = 0;
    Give_Record_Block(a.LoopCounters, a.LoopCounterCount * sizeof(uint16_t));
    a.LoopCounters = nullptr;
    a.LoopCounterCount = 0;
}

} // namespace

void Resize_Object_Values(ObjectRecord &record, uint16_t count, Values_Left added)
{
    if (count < NUM_OBJECT_BASE_VALUES)
        count = NUM_OBJECT_BASE_VALUES;
    if (record.Values && record.Num_Values == count)
        return;
    const uint16_t kept = record.Values ? record.Num_Values : 0;
    // A record keeps the room its values had: shrinking moves nothing, and growing back within
    // the block (the next object of the same type after a clear) allocates nothing.
    if (!record.Values || malloc_usable_size(record.Values) < count * sizeof(int32_t)) {
        void *values = CheckedRealloc(record.Values, count * sizeof(int32_t), "object values");
        record.Values = static_cast<int32_t *>(values);
    }
    if (added == Values_Left::Zero) {
        for (uint16_t i = kept; i < count; i++)
            record.Values[i] = 0;
    }
    record.Num_Values = count;
}

bool Object_Tiled_Block(const ObjectRecord &record, TiledObjectBlock &block)
{
    const int32_t *v = record.Values;
    if (!v || record.Num_Values <= NUM_OBJECT_BASE_VALUES)
        return false;
    const int64_t k = v[NUM_OBJECT_BASE_VALUES];
    if (k < 1)
        return false;
    // k is a script value: every bound is taken in 64 bits before a value is read.
    const int64_t start = NUM_OBJECT_BASE_VALUES + k;
    if (start + 3 > record.Num_Values)
        return false;
    const uint8_t width = uint8_t(v[start]);
    const uint8_t height = uint8_t(v[start + 1]);
    if (start + 3 + int64_t(width) * height > record.Num_Values)
        return false;
    block.Start = uint32_t(start);
    block.Block_Width = width;
    block.Block_Height = height;
    block.Block_Plane = record.Values + start + 2;
    block.Block_Tiles = record.Values + start + 3;
    return true;
}

void Reset_Object_Record(ObjectRecord &record)
{
    // The live status state belongs to the record, whatever its values say by now.
    Release_Stat_Object(record);
    Resize_Object_Values(record, NUM_OBJECT_BASE_VALUES);
    // Ink, alpha, palette offset, angle and scales stay: a spawn sets them again.
    for (uint16_t i : {ObjValue_Type, ObjValue_X_Pos, ObjValue_Y_Pos, ObjValue_Prior, ObjValue_SprSet, ObjValue_Flags})
        record.Values[i] = 0;
    record.Reset_Index = 0xFFFF;
    record.CollisionArea = 255;
    record.Offscreen_Done = 1;
    record.Mover_Callback = Obj_DoNothing;
    Empty_Scripts(record);
    record.Parent = nullptr;
    Give_Record_Block(record.Children, record.Num_Children * sizeof(ObjectRecord *));
    record.Children = nullptr;
    record.Num_Children = 0;
}

void *Take_Record_Block(size_t bytes, const char *what)
{
    if (!Num_Spare_Blocks)
        return CheckedAlloc(bytes, what);
    const uint32_t top = Num_Spare_Blocks - 1;
    if (Spare_Bytes[top] < bytes && malloc_usable_size(Spare_Blocks[top]) < bytes)
        return CheckedAlloc(bytes, what);
    if (top >= SPARE_FETCH_AHEAD)
        __builtin_prefetch(Spare_Blocks[top - SPARE_FETCH_AHEAD], 1);
    Num_Spare_Blocks = top;
    return Spare_Blocks[top];
}

void Give_Record_Block(void *block, size_t bytes)
{
    if (!block)
        return;
    if (Num_Spare_Blocks < MOST_SPARE_BLOCKS) {
        Spare_Blocks[Num_Spare_Blocks] = block;
        Spare_Bytes[Num_Spare_Blocks++] = bytes;
    } else {
        std::free(block);
    }
}

namespace {

// The empty state: 13 fresh values (alpha 255), no scripts, no links.
void Empty_Record(ObjectRecord &record)
{
    std::free(record.Values);
    record.Values = static_cast<int32_t *>(CheckedZalloc(NUM_OBJECT_BASE_VALUES, sizeof(int32_t), "object values"));
    record.Num_Values = NUM_OBJECT_BASE_VALUES;
    record.Values[ObjValue_Alpha] = 255;
    Reset_Object_Record(record);
}

// A record of either table: empty, its script schedulers dispatching through GameFuncs and its
// animation scheduler through AniFuncs (the defaults the handler library sets at start-up).
ObjectRecord *New_Record()
{
    ObjectRecord *record = new ObjectRecord;
    Empty_Record(*record);
    record->Mover_Scripts.HandlerTable = Default_Game_Handlers;
    record->Drawer_Scripts.HandlerTable = Default_Game_Handlers;
    record->Ani_Scripts.HandlerTable = Default_Ani_Handlers;
    return record;
}

void Attach_List(FuncStruct &scheduler, const FuncMeta &list, const InstructionHandler *handlers)
{
    scheduler.FunctionList = list.Entries;
    scheduler.FunctionCount = list.Total_Count;
    scheduler.HandlerTable = handlers;
}

} // namespace

void Freshen_Object_AniFunc_Pointers()
{
    Attach_List(DBDrawObject, DBDrawFuncsData, Default_Game_Handlers);
    Attach_List(DBPlaceObject, DBPlaceFuncsData, Default_Game_Handlers);
    Attach_List(CollideObject, CollisionFuncsData, Default_Game_Handlers);
    Attach_List(PCollideObject, ProjectileCollisionFuncsData, Default_Game_Handlers);
    for (ObjectRecord **table : {Object, ResetObject}) {
        for (uint32_t i = 0; i < NUM_OBJECTS; i++) {
            if (!table[i])
                continue;
            Attach_List(table[i]->Ani_Scripts, AnimationFuncsData, Default_Ani_Handlers);
            Attach_List(table[i]->Mover_Scripts, MoverFuncsData, Default_Game_Handlers);
            Attach_List(table[i]->Drawer_Scripts, DrawerFuncsData, Default_Game_Handlers);
        }
    }
}

void Init_Object()
{
    Empty_Record(*CurrObj);
    CurrObjValues = CurrObj->Values;
}

void Init_Object_Pointers()
{
    Empty_Record(ObjectNone);
    for (uint32_t i = 0; i < NUM_OBJECTS; i++) {
        Object[i] = New_Record();
        Object[i]->List_ID = uint16_t(i);
        Object[i]->Record_Index = uint16_t(i);
        ObjectRecords[i] = Object[i];
    }
    for (uint32_t i = 0; i < NUM_OBJECTS; i++) {
        ResetObject[i] = New_Record();
        ResetObject[i]->List_ID = uint16_t(i);
    }
    RealCurrObj = Object[0];
    CurrObj = &ObjectNone;
    CurrObjValues = ObjectNone.Values;
}

void Sort_Objects()
{
    int32_t n = Registers ? Registers[REG_OBJECTS_IN_USE] : 0;
    if (n < 0)
        n = 0;
    if (n > int32_t(NUM_OBJECTS))
        n = NUM_OBJECTS;
    // A table already in order (as a layout file loads into an empty one) makes no swap below:
    // the same result without the quadratic pass.
    int32_t ordered = 1;
    while (ordered < n && Object[ordered - 1]->Values[ObjValue_Prior] >= Object[ordered]->Values[ObjValue_Prior])
        ordered++;
    if (ordered >= n) {
        for (int32_t i = 0; i < n; i++)
            Object[i]->List_ID = uint16_t(i);
        if (n <= 0)
            Object[0]->List_ID = 0;
        return;
    }
    for (int32_t i = 0; i + 1 < n; i++) {
        for (int32_t j = i + 1; j < n; j++) {
            if (Object[i]->Values[ObjValue_Prior] < Object[j]->Values[ObjValue_Prior]) {
                ObjectRecord *swap = Object[i];
                Object[i] = Object[j];
                Object[j] = swap;
                Object[j]->List_ID = uint16_t(j);
            }
        }
        Object[i]->List_ID = uint16_t(i);
    }
    if (n > 0)
        Object[n - 1]->List_ID = uint16_t(n - 1);
    else
        Object[0]->List_ID = 0;
}

bool Object_Is_Live(const ObjectRecord *object)
{
    if (!object || !Registers)
        return false;
    uint32_t used = uint32_t(Registers[REG_OBJECTS_IN_USE]);
    return object->List_ID < used && object->List_ID < NUM_OBJECTS && Object[object->List_ID] == object &&
           object->Values[ObjValue_Type] != 0;
}

void Add_Priority_Request(ObjectRecord *object, int32_t priority)
{
    if (Num_Of_PriorityObjects == 0xFFFF)
        TrapError("Too many object priority changes in one frame");
    if (Num_Of_PriorityObjects >= PriorityCapacity) {
        uint32_t capacity = PriorityCapacity ? PriorityCapacity * 2 : 16;
        if (capacity > 0xFFFF)
            capacity = 0xFFFF;
        void *grown = CheckedRealloc(PriorityObjects, capacity * sizeof(PriorityRequest), "object priority changes");
        PriorityObjects = static_cast<PriorityRequest *>(grown);
        PriorityCapacity = capacity;
    }
    PriorityObjects[Num_Of_PriorityObjects++] = PriorityRequest{object, priority};
}

// ---------------------------------------------------------------------------
// State reset.
// ---------------------------------------------------------------------------

namespace {

void Free_Record_Contents(ObjectRecord &record)
{
    Release_Scripts(record);
    std::free(record.Values);
    std::free(record.Children);
}

void Free_Table(ObjectRecord *(&table)[NUM_OBJECTS])
{
    for (ObjectRecord *&record : table) {
        if (!record)
            continue;
        Free_Record_Contents(*record);
        delete record;
        record = nullptr;
    }
}

} // namespace

void Reset_Objects()
{
    // The live states name their owners, so they go while the records still exist.
    Reset_Objects_StatusLive();
    Reset_Objects_StatusDefs();
    Free_Table(Object);
    Free_Table(ResetObject);
    while (Num_Spare_Blocks)
        std::free(Spare_Blocks[--Num_Spare_Blocks]);
    for (ObjectRecord *&record : ObjectRecords)
        record = nullptr;
    Free_Record_Contents(ObjectNone);
    ObjectNone = ObjectRecord{};
    Num_Of_Reset_Objects = 0;
    Num_Of_Dead_Objects = 0;
    Num_Spawned_Objects = 0;

    CurrObj = nullptr;
    CurrObjValues = nullptr;
    RealCurrObj = nullptr;
    SpawnedObject = nullptr;
    Count = 0;

    Reset_Objects_Types();
    Reset_Objects_Collision();
    Reset_Objects_Behaviours();

    std::free(PriorityObjects);
    PriorityObjects = nullptr;
    Num_Of_PriorityObjects = 0;
    PriorityCapacity = 0;

    FuncStruct *scripts = CurrFuncStruct;
    for (FuncStruct *shared : {&DBDrawObject, &DBPlaceObject, &CollideObject, &PCollideObject}) {
        CurrFuncStruct = shared;
        Func_DestroyFuncStruct();
        *shared = FuncStruct{};
    }
    CurrFuncStruct = scripts;
}

void Unlink_Children(ObjectRecord *object, bool kill)
{
    for (uint32_t c = 0; c < object->Num_Children; c++) {
        ObjectRecord *child = object->Children[c];
        if (!child)
            continue;
        if (kill)
            child->Values[ObjValue_Type] = 0;
        if (child->Parent == object)
            child->Parent = nullptr;
    }
}
