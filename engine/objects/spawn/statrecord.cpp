// The status-object record of object files: a menu or heads-up display saved and restored in the
// middle of its work. One list of fields per record part serves both directions.

#include "objects/spawn/objfile.h"

#include <algorithm>

#include "files/datareader.h"
#include "game/datafile.h"
#include "objects/objects.h"
#include "objects/spawn/objfile_io.h"
#include "objects/spawn/spawn.h"
#include "script/script.h"

namespace {

// Script ids are stored as they are: with both bank counts this high the bank coding changes
// none below 0x3FDC.
constexpr uint16_t STAT_BANK_COUNT = 65535;
// Items of kinds below this one have an animation scheduler.
constexpr uint8_t FIRST_UNANIMATED_KIND = 10;

// Decodes a part read whole into memory (one read of the file per part, not per field).
struct Be_In {
    const uint8_t *at;
    void operator()(uint8_t &v) { v = *at++; }
    void operator()(uint16_t &v) { v = Take(2); }
    void operator()(int16_t &v) { v = int16_t(Take(2)); }
    void operator()(int32_t &v) { v = int32_t(Take(4)); }
    uint32_t Take(int bytes)
    {
        uint32_t value = 0;
        for (int b = 0; b < bytes; b++)
            value = value << 8 | *at++;
        return value;
    }
};

constexpr size_t ITEM_BYTES = 59;
constexpr size_t WINDOW_HEAD_BYTES = 74;
constexpr size_t WINDOW_TAIL_BYTES = 26;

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

// The 59 bytes of an item, in file order.
template <typename Io, typename Item> void Item_Fields(Io &&io, Item &i)
{
    io(i.Window), io(i.Active), io(i.X), io(i.Y), io(i.Kind), io(i.Source), io(i.Number), io(i.Font_Anim);
    io(i.Width), io(i.HalfWidth), io(i.Height), io(i.HalfHeight), io(i.Frame), io(i.Value);
    io(i.DestX), io(i.DestY), io(i.Reserved[0]), io(i.Reserved[1]), io(i.SpeedX), io(i.SpeedY);
    io(i.Counter), io(i.Index);
}

// A window's 74 bytes before its child lists; the destination rectangle left, top, right, bottom.
template <typename Io, typename Window> void Window_Head(Io &&io, Window &w)
{
    io(w.Parent), io(w.Active), io(w.X), io(w.Y), io(w.OriginX), io(w.OriginY);
    io(w.Left), io(w.Top), io(w.Right), io(w.Bottom);
    io(w.DestLeft), io(w.DestTop), io(w.DestRight), io(w.DestBottom);
    io(w.SizeSpeedX), io(w.SizeSpeedY), io(w.Reserved1[0]), io(w.Reserved1[1]);
    io(w.ClipLeft), io(w.ClipTop), io(w.ClipRight), io(w.ClipBottom);
    io(w.ScrollX), io(w.ScrollY), io(w.DrawScrollX), io(w.DrawScrollY);
}

// The 26 bytes after the child lists.
template <typename Io, typename Window> void Window_Tail(Io &&io, Window &w)
{
    io(w.DestX), io(w.DestY), io(w.Reserved2[0]), io(w.Reserved2[1]), io(w.SpeedX), io(w.SpeedY);
    io(w.Counter), io(w.Selection);
}

bool Animated(uint8_t kind)
{
    return kind < FIRST_UNANIMATED_KIND;
}

// The live windows of a state built from the definition: the two top windows and the defined ones.
uint32_t Live_Windows(const StatusObjectDef &def)
{
    const uint32_t defined = def.NumWindows < MAX_STAT_WINDOWS ? def.NumWindows : MAX_STAT_WINDOWS;
    return defined + STAT_FIRST_DEFINED_WINDOW;
}

void Put_List(DataWriter &w, const uint8_t *list, uint8_t count)
{
    const uint8_t n = list ? count : 0;
    Put_Byte(w, n);
    if (n)
        Put_Bytes(w, list, n);
}

// A child list: its count and entries, each below `bound`. The live list (when there is one)
// becomes what was read.
bool Read_List(DataReader &r, uint32_t bound, uint8_t *&list, uint8_t &count, bool keep)
{
    uint8_t entries[256];
    const uint8_t n = Data_Byte(r);
    Data_Bytes(r, entries, n);
    for (uint32_t e = 0; e < n; e++)
        if (entries[e] >= bound)
            return false;
    if (keep) {
        // The list built with the state is mostly of the length read already.
        if (n != count || !list) {
            delete[] list;
            list = n ? new uint8_t[n] : nullptr;
            count = n;
        }
        std::copy(entries, entries + n, list);
    }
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
        if (window.Parent >= windows || !Read_List(r, def.NumItems, window.ChildItems, window.NumChildItems, state != nullptr) ||
            !Read_List(r, windows, window.ChildWindows, window.NumChildWindows, state != nullptr))
            return false;
        Read_Part(r, WINDOW_TAIL_BYTES, window, [](Be_In &in, ActiveStatWindow &w) { Window_Tail(in, w); });
    }
    return !r.failed;
}
