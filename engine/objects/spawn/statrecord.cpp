// The status-object record of object files: a menu or heads-up display saved and restored in the
// middle of its work. One list of fields per record part serves both directions.

#include "objects/spawn/objfile.h"

#include <algorithm>

#include "files/datareader.h"
#include "game/datafile.h"
#include "objects/objects.h"
#include "objects/spawn/objfile_io.h"
#include "objects/spawn/spawn.h"
#include "objects/spawn/statrecord_fields.h"
#include "script/script.h"

namespace {

using namespace stat_record;

// Reads `size` bytes of the file and decodes them into the part.
template <typename Part, typename Fields> void Read_Part(DataReader &r, size_t size, Part &part, Fields fields)
{
    uint8_t bytes[WINDOW_HEAD_BYTES];
    Data_Bytes(r, bytes, size);
    Be_In in{bytes};
    fields(in, part);
}

struct Be_Out {
    DataWriter &w;
    void operator()(uint8_t v) const { Put_Byte(w, v); }
    void operator()(uint16_t v) const { Put_Word(w, v); }
    void operator()(int16_t v) const { Put_Word(w, uint16_t(v)); }
    void operator()(int32_t v) const { Put_Long(w, uint32_t(v)); }
};

void Put_List(DataWriter &w, const uint8_t *list, uint8_t count)
{
    const uint8_t n = list ? count : 0;
    Put_Byte(w, n);
    if (n)
        Put_Bytes(w, list, n);
}

// A child list of live window `window` (`windows`: its child windows, else its child items): its
// count and entries, each below `bound`. The list of the state (when there is one) becomes what
// was read.
bool Read_List(DataReader &r, uint32_t bound, ActiveStatObj *state, uint32_t window, bool windows)
{
    uint8_t entries[256];
    const uint8_t n = Data_Byte(r);
    Data_Bytes(r, entries, n);
    for (uint32_t e = 0; e < n; e++)
        if (entries[e] >= bound)
            return false;
    if (state)
        std::copy(entries, entries + n, Resize_Stat_Child_List(*state, window, windows, n));
    return true;
}

} // namespace

const ActiveStatObj *Stat_Record_Of(const ObjectRecord *record)
{
    const ActiveStatObj *state = Stat_Object_Of(record);
    if (!state || !state->Windows || !Status_Objects || state->Definition >= NumStatusObjects)
        return nullptr;
    const StatusObjectDef &def = Status_Objects[state->Definition];
    const bool fits = state->NumVariables == def.NumVariables && state->NumItems == def.NumItems &&
                      state->NumWindows == Live_Windows(def) &&
                      record->Num_Values >= objfile_io::Stat_Values_Needed(record->Values[ObjValue_Type]);
    return fits ? state : nullptr;
}

void DumpActiveStatObj(const ActiveStatObj &state, DataWriter &w)
{
    const StatusObjectDef &def = Status_Objects[state.Definition];
    const Be_Out out{w};
    Put_Byte(w, state.Definition);
    for (uint32_t v = 0; v < def.NumVariables; v++)
        out(state.Variables[v]);
    Put_Byte(w, state.CurrentWindow);
    Put_Byte(w, state.SelectionsActive);
    DumpFunction(&state.Scripts, w, STAT_BANK_COUNT, STAT_BANK_COUNT);
    for (uint32_t j = 0; j < def.NumItems; j++) {
        const ActiveStatItem &item = state.Items[j];
        Item_Fields(out, item);
        if (Animated(item.Kind))
            DumpAnimation(&item.Animation, w, STAT_BANK_COUNT, STAT_BANK_COUNT);
    }
    for (uint32_t k = 0; k < def.NumWindows; k++) {
        const ActiveStatWindow &window = state.Windows[k];
        Window_Head(out, window);
        Put_List(w, window.ChildItems, window.NumChildItems);
        Put_List(w, window.ChildWindows, window.NumChildWindows);
        Window_Tail(out, window);
    }
}

bool LoadActiveStatObj(DataReader &r, ObjectRecord *record)
{
    const uint8_t definition = Data_Byte(r);
    if (r.failed || !Status_Objects || definition >= NumStatusObjects)
        return false;
    const StatusObjectDef &def = Status_Objects[definition];
    ActiveStatObj *state = record ? Stat_Object_Of(record) : nullptr;
    if (state) {
        state->Definition = definition;
        // Every animated item's slots are read below (the check walk made sure of it).
        Init_Stat_Object_Of(*record, Stat_Slots::Left_Empty);
    }
    const uint32_t windows = Live_Windows(def);

    for (uint32_t v = 0; v < def.NumVariables; v++) {
        const int32_t value = int32_t(Data_Long(r));
        if (state)
            state->Variables[v] = value;
    }
    const uint8_t current = Data_Byte(r);
    const uint8_t selections = Data_Byte(r);
    if (current >= windows)
        return false;
    FuncStruct *scripts = nullptr;
    if (state) {
        state->CurrentWindow = current;
        state->SelectionsActive = selections;
        scripts = &state->Scripts;
        scripts->HandlerTable = Default_Stat_Handlers;
        scripts->FunctionList = def.Scripts.Entries;
        scripts->FunctionCount = def.Scripts.Total_Count;
    }
    if (!LoadFunction(r, scripts, STAT_BANK_COUNT, STAT_BANK_COUNT))
        return objfile_io::Refuse("Status object: a script code names no function");

    // The check walk reads each part into a scratch record, made once: every field the checks look
    // at is read anew for each part (clearing a record with a scheduler per item cost more than
    // reading it).
    ActiveStatItem scratch_item{};
    ActiveStatWindow scratch_window{};
    for (uint32_t j = 0; j < def.NumItems; j++) {
        ActiveStatItem &item = state ? state->Items[j] : scratch_item;
        Read_Part(r, ITEM_BYTES, item, [](Be_In &in, ActiveStatItem &i) { Item_Fields(in, i); });
        if (item.Window >= windows || Animated(item.Kind) != Animated(def.Items[j].Kind))
            return false;
        if (Animated(item.Kind) && !LoadAnimation(r, state ? &item.Animation : nullptr, STAT_BANK_COUNT, STAT_BANK_COUNT))
            return objfile_io::Refuse("Status object: an item's script code names no function");
    }
    for (uint32_t k = 0; k < def.NumWindows; k++) {
        ActiveStatWindow &window = state ? state->Windows[k] : scratch_window;
        Read_Part(r, WINDOW_HEAD_BYTES, window, [](Be_In &in, ActiveStatWindow &w) { Window_Head(in, w); });
        if (window.Parent >= windows || !Read_List(r, def.NumItems, state, k, false) || !Read_List(r, windows, state, k, true))
            return false;
        Read_Part(r, WINDOW_TAIL_BYTES, window, [](Be_In &in, ActiveStatWindow &w) { Window_Tail(in, w); });
    }
    return !r.failed;
}
