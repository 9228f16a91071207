// Status-object instructions that drive items and windows: placing them and giving them targets by
// mode and alignment, their speeds and visibility, what an item shows, window sizes, parents, the
// status object's variables and waiting on them; and the world frozen or resumed.

#include "brask/brask.h"
#include "objects/objects.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/instructions/operands.h"
#include "script/instructions/statstate.h"
#include "script/script.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

using stat_state::Current_Stat;
using stat_state::Running_Stat;

// A word that names a register when its flag is set.
int32_t Flagged(int32_t word, bool is_register)
{
    if (!is_register)
        return word;
    operands::Test_Register(word);
    return Registers[uint32_t(word)];
}

// ---------------------------------------------------------------------------
// Placing by mode and alignment.
// ---------------------------------------------------------------------------

// The position flags word (word 1 of the placing instructions).
constexpr uint32_t POS_NUMBER_MASK = 0x7FF;
constexpr uint32_t POS_WORD5_REGISTER = 0x800;
constexpr uint32_t POS_WORD4_REGISTER = 0x1000;
constexpr uint32_t POS_NUMBER_REGISTER = 0x8000;

// What a mode places against (the mode halved; odd modes work on Y).
enum class Against : uint32_t { Value, Own_Window, Item, Window };

// What the thing being placed measures on the axis: its extent, half of it, what the centring
// takes off (a window's own first column) and what alignment 4 against a window adds past the far
// edge (an item ends just past it, a window on it).
struct Extent {
    int64_t size, half, near_fix, end_add;
};

// The reference on the axis: a window's edges and the offset added to them (its scroll, its
// position or its target), or an item's position (or target) and extent.
struct Reference {
    int64_t near = 0, far = 0, offset = 0;
    int64_t position = 0, size = 0, half = 0;
};

// The window record an item or window holds as its own window or parent (the screen window should
// it name none).
uint32_t Live_Index(uint8_t index, uint32_t num_windows)
{
    return index < num_windows ? index : STAT_LIVE_SCREEN_WINDOW;
}

ActiveStatWindow &Live_Record(const Running_Stat &r, uint8_t index)
{
    return r.state->Windows[Live_Index(index, r.state->NumWindows)];
}

template <class R> decltype(auto) Position(R &record, bool vertical)
{
    return vertical ? record.Y : record.X;
}

template <class R> decltype(auto) Target(R &record, bool vertical)
{
    return vertical ? record.DestY : record.DestX;
}

Reference Window_Edges(const ActiveStatWindow &w, bool vertical, int64_t offset)
{
    Reference r;
    r.near = vertical ? w.Top : w.Left;
    r.far = vertical ? w.Bottom : w.Right;
    r.offset = offset;
    return r;
}

// A window placed in by its scroll.
Reference Scrolled_Window(const ActiveStatWindow &w, bool vertical)
{
    return Window_Edges(w, vertical, vertical ? w.ScrollY : w.ScrollX);
}

// The rule of the alignment, in 64 bits; false for an alignment the mode lacks (0-2 against a
// value, 0-4 otherwise).
[[gnu::always_inline]] inline bool Aligned(Against against, uint32_t alignment, int64_t v, const Extent &s,
                                          const Reference &r, int64_t &out)
{
    switch (against) {
    case Against::Value:
        switch (alignment) {
        case 0: out = v - s.half; return true;
        case 1: out = v; return true;
        case 2: out = v - s.size; return true;
        default: return false;
        }
    case Against::Own_Window:
    case Against::Window:
        switch (alignment) {
        case 0: out = r.near + r.offset + ((r.far - r.near) >> 1) - s.near_fix - s.half + v; return true;
        case 1: out = r.near + r.offset - s.size + v; return true;
        case 2: out = r.far + 1 + r.offset + v; return true;
        case 3: out = r.near + r.offset + v; return true;
        case 4: out = r.far + s.end_add + r.offset - s.size + v; return true;
        default: return false;
        }
    case Against::Item:
        switch (alignment) {
        case 0: out = r.position - s.size + v; return true;
        case 1: out = r.position + r.size + v; return true;
        case 2: out = r.position + r.half - s.half + v; return true;
        case 3: out = r.position + v; return true;
        case 4: out = r.position + r.size - s.size + v; return true;
        default: return false;
        }
    }
    return false;
}

// Items: numbered among the items; against their own window by its scroll; a window code outside
// 0-255 names their own window.
struct Item_Placed {
    typedef ActiveStatItem Record;
    static Record &Choose(const Running_Stat &r, uint32_t number) { return stat_state::Stat_Item(r, number); }
    static Extent Measure(const Record &i, bool vertical)
    {
        return vertical ? Extent{i.Height, i.HalfHeight, 0, 1} : Extent{i.Width, i.HalfWidth, 0, 1};
    }
    static Reference Own_Window(const Running_Stat &r, const Record &i, bool vertical)
    {
        return Scrolled_Window(Live_Record(r, i.Window), vertical);
    }
    static ActiveStatWindow &Coded(const Running_Stat &r, const Record &i, int32_t code)
    {
        if (code < 0 || code > 255)
            return Live_Record(r, i.Window);
        return r.state->Windows[stat_state::Stat_Coded_Window(r, uint8_t(code))];
    }
};

// Windows: numbered among the definition's windows; against their parent by its scroll; a window
// code outside 0-255 names nothing and stops the script.
struct Window_Placed {
    typedef ActiveStatWindow Record;
    static Record &Choose(const Running_Stat &r, uint32_t number)
    {
        return r.state->Windows[stat_state::Stat_Window_Record(r, number)];
    }
    static Extent Measure(const Record &m, bool vertical)
    {
        const int64_t near = vertical ? m.Top : m.Left;
        const int64_t size = int64_t(vertical ? m.Bottom : m.Right) - near;
        return Extent{size, size >> 1, near, 0};
    }
    static Reference Own_Window(const Running_Stat &r, const Record &m, bool vertical)
    {
        return Scrolled_Window(Live_Record(r, m.Parent), vertical);
    }
    static ActiveStatWindow &Coded(const Running_Stat &r, const Record &, int32_t code)
    {
        if (code < 0 || code > 255)
            TrapErrorf("Status Object window code %d names no window", code);
        return r.state->Windows[stat_state::Stat_Coded_Window(r, uint8_t(code))];
    }
};

// An item or a window placed against: by its position, or by its target when only a target is set.
template <bool Destination, bool vertical> Reference Item_Reference(const ActiveStatItem &s)
{
    Reference ref;
    ref.position = Destination ? Target(s, vertical) : Position(s, vertical);
    ref.size = vertical ? s.Height : s.Width;
    ref.half = vertical ? s.HalfHeight : s.HalfWidth;
    return ref;
}

template <bool Destination, bool vertical> Reference Window_Reference(const ActiveStatWindow &w)
{
    return Window_Edges(w, vertical, Destination ? Target(w, vertical) : Position(w, vertical));
}

// The placing written: its target, and its position too unless only the target is set.
template <class Placed, bool Destination, Against against, bool vertical>
[[gnu::always_inline]] inline void Store_Placed(typename Placed::Record &record, uint32_t alignment, int64_t v,
                                                const Reference &ref)
{
    int64_t placed;
    int32_t &target = Target(record, vertical);
    if (Aligned(against, alignment, v, Placed::Measure(record, vertical), ref, placed)) {
        target = int32_t(placed);
        if (!Destination)
            Position(record, vertical) = target;
    } else if (!Destination) {
        target = Position(record, vertical);
    }
}

// Runs the body compiled for a mode 0-7: what is placed against is the mode halved, odd modes on
// Y. False for any other mode.
template <class Body> [[gnu::always_inline]] inline bool For_Mode(uint32_t mode, Body &&body)
{
    switch (mode) {
    case 0: body.template operator()<Against::Value, false>(); return true;
    case 1: body.template operator()<Against::Value, true>(); return true;
    case 2: body.template operator()<Against::Own_Window, false>(); return true;
    case 3: body.template operator()<Against::Own_Window, true>(); return true;
    case 4: body.template operator()<Against::Item, false>(); return true;
    case 5: body.template operator()<Against::Item, true>(); return true;
    case 6: body.template operator()<Against::Window, false>(); return true;
    case 7: body.template operator()<Against::Window, true>(); return true;
    default: return false;
    }
}

// One mode (what it places against, and the axis) of the placing below: compiled per mode, since
// a menu script places its items every frame.
template <class Placed, bool Destination, Against against, bool vertical>
[[gnu::always_inline]] inline void Place_By_Mode(const Running_Stat &r, typename Placed::Record &record, const int32_t *words, uint32_t flags)
{
    const int32_t word4 = Flagged(words[4], flags & POS_WORD4_REGISTER);
    int64_t v = word4;
    Reference ref;
    if constexpr (against == Against::Own_Window) {
        ref = Placed::Own_Window(r, record, vertical);
    } else if constexpr (against == Against::Item) {
        v = Flagged(words[5], flags & POS_WORD5_REGISTER);
        ref = Item_Reference<Destination, vertical>(stat_state::Stat_Item(r, uint32_t(word4)));
    } else if constexpr (against == Against::Window) {
        v = Flagged(words[5], flags & POS_WORD5_REGISTER);
        ref = Window_Reference<Destination, vertical>(Placed::Coded(r, record, word4));
    }
    Store_Placed<Placed, Destination, against, vertical>(record, uint32_t(words[3]), v, ref);
}

// Words: 1 the position flags, 2 the mode, 3 the alignment, 4 the value or the reference, 5 the
// value of modes 4-7. Placing sets the position and its target together; an alignment the mode
// lacks only stops the glide on that axis. A target is written alone (against the reference's
// target, not its position), and the arrival counts at once when the thing already stands there.
template <class Placed, bool Destination>
[[gnu::always_inline]] inline void Place_In(const Running_Stat &r, const int32_t *words)
{
    const uint32_t flags = uint32_t(words[1]);
    const int32_t number = int32_t(flags & POS_NUMBER_MASK);
    typename Placed::Record &record = Placed::Choose(r, uint32_t(Flagged(number, flags & POS_NUMBER_REGISTER)));
    // Other modes place nothing.
    For_Mode(uint32_t(words[2]), [&]<Against against, bool vertical>() {
        Place_By_Mode<Placed, Destination, against, vertical>(r, record, words, flags);
    });
    if (Destination && record.X == record.DestX && record.Y == record.DestY)
        stat_state::Stat_Count_Arrival(r, record.Counter);
}

template <class Placed, bool Destination> void Place()
{
    const Running_Stat r = Current_Stat();
    if (r.state)
        Place_In<Placed, Destination>(r, ThisFunc);
}

// ---------------------------------------------------------------------------
// A run of item placings.
// ---------------------------------------------------------------------------

constexpr uint32_t POS_ANY_REGISTER = POS_NUMBER_REGISTER | POS_WORD4_REGISTER | POS_WORD5_REGISTER;

// What a run of item placings reads of the live state, taken once: a placing changes none of it.
struct Run_View {
    ActiveStatItem *items;
    uint32_t num_items;
    const ActiveStatWindow *windows;
    uint32_t num_windows;
};

// A word, or the register it names when its flag is set; false for a register outside the file.
// Registers are rare in a run: the file is looked up here rather than held across the loop, which
// keeps the loop's state in machine registers.
[[gnu::always_inline]] inline bool Checked_Word(int32_t &word, bool is_register)
{
    if (!is_register)
        return true;
    if (uint32_t(word) >= NUM_RESERVED_REGISTERS + Num_Registers)
        return false;
    word = Registers[uint32_t(word)];
    return true;
}

// The operands of an item placing once checked: where the item's record sits in the item array,
// where what it is placed against sits in its array (an item's record or a window's live record;
// nothing against a value or the item's own window), each in bytes, and the value added. Bytes,
// not numbers, for a kept run: each placing is then reached with one add.
struct Checked_Placing {
    uint32_t item, reference;
    int32_t value;
};

template <class Record> Record &At_Offset(Record *records, uint32_t offset)
{
    using Byte = std::conditional_t<std::is_const_v<Record>, const char, char>;
    return *reinterpret_cast<Record *>(reinterpret_cast<Byte *>(records) + offset);
}

// The operands of an item placing of one mode, read only where none of the checks of the placing
// could stop the script: every register named exists, and so do the item and what it is placed
// against. False leaves the placing to the checked path, which reports what is wrong.
template <Against against>
[[gnu::always_inline]] inline bool Checked_Operands(const Run_View &k, const int32_t *words, Checked_Placing &p)
{
    const uint32_t flags = uint32_t(words[1]);
    int32_t number = int32_t(flags & POS_NUMBER_MASK);
    int32_t word4 = words[4];
    // Word 5 is read by the modes against an item or a window only.
    constexpr bool word5 = against == Against::Item || against == Against::Window;
    int32_t value5 = 0;
    if constexpr (word5)
        value5 = words[5];
    if (flags & POS_ANY_REGISTER) [[unlikely]] {
        if (!Checked_Word(number, flags & POS_NUMBER_REGISTER) || !Checked_Word(word4, flags & POS_WORD4_REGISTER) ||
            (word5 && !Checked_Word(value5, flags & POS_WORD5_REGISTER)))
            return false;
    }
    if (uint32_t(number) >= k.num_items)
        return false;
    p.item = uint32_t(number) * uint32_t(sizeof(ActiveStatItem));
    p.reference = 0;
    p.value = word4;
    if constexpr (against == Against::Item) {
        if (uint32_t(word4) >= k.num_items)
            return false;
        p.reference = uint32_t(word4) * uint32_t(sizeof(ActiveStatItem));
        p.value = value5;
    } else if constexpr (against == Against::Window) {
        // A code outside 0-255 names the item's own window: left to the checked path.
        const uint32_t code = uint32_t(word4);
        const uint8_t live = stat_state::Stat_Live_Of_Code(uint8_t(code));
        if (code > 255 || live >= k.num_windows)
            return false;
        p.reference = live * uint32_t(sizeof(ActiveStatWindow));
        p.value = value5;
    }
    return true;
}

// The alignment of a run compiled for one alignment (0-4), or ANY_ALIGNMENT for a run that reads
// each placing's own (those the mode lacks).
constexpr int32_t ANY_ALIGNMENT = -1;

// A placing whose operands passed their checks, placed as the checked path places it; `own` is
// its alignment where the run is compiled for ANY_ALIGNMENT. What it is placed against is read
// now: an earlier placing of the run may have moved it.
template <Against against, bool vertical, int32_t alignment>
[[gnu::always_inline]] inline void Place_Checked(const Run_View &k, const Checked_Placing &p, int32_t own)
{
    ActiveStatItem &item = At_Offset(k.items, p.item);
    Reference ref;
    if constexpr (against == Against::Own_Window)
        ref = Scrolled_Window(k.windows[Live_Index(item.Window, k.num_windows)], vertical);
    else if constexpr (against == Against::Item)
        ref = Item_Reference<false, vertical>(At_Offset(k.items, p.reference));
    else if constexpr (against == Against::Window)
        ref = Window_Reference<false, vertical>(At_Offset(k.windows, p.reference));
    Store_Placed<Item_Placed, false, against, vertical>(
        item, uint32_t(alignment == ANY_ALIGNMENT ? own : alignment), p.value, ref);
}

// Runs the body compiled for a placing's mode (0-7) and alignment: one of 0-4, or ANY_ALIGNMENT
// for the others. False for any other mode.
template <class Body> [[gnu::always_inline]] inline bool For_Kind(uint32_t mode, int32_t alignment, Body &&body)
{
    return For_Mode(mode, [&]<Against against, bool vertical>() {
        switch (alignment) {
        case 0: body.template operator()<against, vertical, 0>(); break;
        case 1: body.template operator()<against, vertical, 1>(); break;
        case 2: body.template operator()<against, vertical, 2>(); break;
        case 3: body.template operator()<against, vertical, 3>(); break;
        case 4: body.template operator()<against, vertical, 4>(); break;
        default: body.template operator()<against, vertical, ANY_ALIGNMENT>(); break;
        }
    });
}

// Whether a placing has the run's mode (word 2) and alignment (word 3), the two words compared at
// once where the run has one alignment.
template <int32_t mode, int32_t alignment> [[gnu::always_inline]] inline bool Same_Placing_Kind(const int32_t *words)
{
    if constexpr (alignment == ANY_ALIGNMENT) {
        return words[2] == mode;
    } else {
        constexpr int32_t kind[2] = {mode, alignment};
        return std::memcmp(words + 2, kind, sizeof kind) == 0;
    }
}

// Item placings of one mode and alignment in a row, each placed once all its checks have passed,
// so that none of them can stop the script and the run's index need not be stored before each.
// Returns where the run stops: at another instruction, another mode or alignment, or a placing the
// checked path must take.
template <Against against, bool vertical, int32_t alignment>
[[gnu::noinline]] uint32_t Checked_Placings(const Running_Stat &r, const FuncEntry &entry,
                                            const InstructionHandler *table, uint32_t at)
{
    constexpr int32_t mode = int32_t(uint32_t(against) * 2 + vertical);
    const Run_View k{r.state->Items, r.state->NumItems, r.state->Windows, r.state->NumWindows};
    if (!k.items || !k.windows)
        return at;
    int32_t *const *const code = entry.Instructions;
    const uint32_t count = entry.Count;
    for (; at < count; at++) {
        const int32_t *const words = code[at];
        if (table[uint16_t(words[0] & 0xFFFF)] != Stat_Set_Position || !Same_Placing_Kind<mode, alignment>(words))
            break;
        Checked_Placing p;
        if (!Checked_Operands<against>(k, words, p))
            break;
        Place_Checked<against, vertical, alignment>(k, p, words[3]);
    }
    return at;
}

// Where the run of placings in the mode and alignment of the one at `at` stops; `at` itself when
// the mode is none of 0-7.
uint32_t Checked_Placings_By_Mode(const Running_Stat &r, const FuncEntry &entry, const InstructionHandler *table,
                                  uint32_t at)
{
    uint32_t end = at;
    const int32_t *const words = entry.Instructions[at];
    For_Kind(uint32_t(words[2]), words[3], [&]<Against against, bool vertical, int32_t alignment>() {
        end = Checked_Placings<against, vertical, alignment>(r, entry, table, at);
    });
    return end;
}

// ---------------------------------------------------------------------------
// Runs of item placings kept checked across frames.
// ---------------------------------------------------------------------------

// A menu places the same items by the same records every frame. A run of placings is checked once
// and kept as its operands, in groups of one mode and alignment, then placed from them on later
// frames while all that its checks read is unchanged: the records (no compiled records released
// since, see Func_Records_Released), the handler table (only the status table built at start-up,
// which nothing writes, is trusted), and the counts of items and windows. A placing that names a
// register ends the kept run, for its value is read when it is placed: the run of checks takes it.
struct Kept_Group {
    int32_t mode, alignment;
    uint32_t end; // past the group's last placing
};

struct Kept_Run {
    // What the run was checked against; no run is kept for records that are not there, so a
    // record list of none matches nothing.
    uint64_t released = 0;
    int32_t *const *code = nullptr;
    uint32_t count = 0, at = 0;
    uint32_t num_items = 0, num_windows = 0;
    // The record the run stops at, and its placings.
    uint32_t end = 0;
    std::vector<Checked_Placing> placings;
    std::vector<Kept_Group> groups;
};

// A script has a run or two; each is kept in the entry its first record's place picks.
constexpr size_t KEPT_RUNS = 16;
std::array<Kept_Run, KEPT_RUNS> Kept_Runs;

bool Still_Holds(const Kept_Run &run, const Run_View &k, const FuncEntry &entry, uint32_t at)
{
    return run.released == Func_Records_Released && run.code == entry.Instructions && run.count == entry.Count &&
           run.at == at && run.num_items == k.num_items && run.num_windows == k.num_windows;
}

// The placings from `at` on whose checks pass and that name no register, checked as the run of
// checks checks them.
void Keep_Run(Kept_Run &run, const Run_View &k, const FuncEntry &entry, uint32_t at)
{
    run.placings.clear();
    run.groups.clear();
    uint32_t i = at;
    for (; i < entry.Count; i++) {
        const int32_t *const words = entry.Instructions[i];
        if (MultiScriptFuncs[uint16_t(words[0] & 0xFFFF)] != Stat_Set_Position ||
            (uint32_t(words[1]) & POS_ANY_REGISTER))
            break;
        Checked_Placing p;
        bool checked = false;
        For_Mode(uint32_t(words[2]),
                 [&]<Against against, bool>() { checked = Checked_Operands<against>(k, words, p); });
        if (!checked)
            break;
        if (run.groups.empty() || run.groups.back().mode != words[2] || run.groups.back().alignment != words[3])
            run.groups.push_back(Kept_Group{words[2], words[3], 0});
        run.placings.push_back(p);
        run.groups.back().end = uint32_t(run.placings.size());
    }
    run.released = Func_Records_Released;
    run.code = entry.Instructions;
    run.count = entry.Count;
    run.at = at;
    run.num_items = k.num_items;
    run.num_windows = k.num_windows;
    run.end = i;
}

template <Against against, bool vertical, int32_t alignment>
[[gnu::noinline]] void Place_Kept(const Run_View &k, const Checked_Placing *p, const Checked_Placing *end, int32_t own)
{
    for (; p != end; p++)
        Place_Checked<against, vertical, alignment>(k, *p, own);
}

// Where the kept run from `at` stops, once placed (checked first where nothing is kept for it, or
// what is kept no longer holds); `at` itself for a table other than the status table.
uint32_t Kept_Placings(const Running_Stat &r, const FuncEntry &entry, const InstructionHandler *table, uint32_t at)
{
    const Run_View k{r.state->Items, r.state->NumItems, r.state->Windows, r.state->NumWindows};
    if (table != MultiScriptFuncs.data() || !k.items || !k.windows)
        return at;
    Kept_Run &run = Kept_Runs[(reinterpret_cast<uintptr_t>(entry.Instructions) / sizeof(int32_t *) + at) % KEPT_RUNS];
    if (!Still_Holds(run, k, entry, at))
        Keep_Run(run, k, entry, at);
    uint32_t begin = 0;
    for (const Kept_Group &g : run.groups) {
        For_Kind(uint32_t(g.mode), g.alignment, [&]<Against against, bool vertical, int32_t alignment>() {
            Place_Kept<against, vertical, alignment>(k, &run.placings[begin], run.placings.data() + g.end, g.alignment);
        });
        begin = g.end;
    }
    return run.end;
}

// ---------------------------------------------------------------------------
// Window sizes.
// ---------------------------------------------------------------------------

// The window-size flags word (word 1 of the resizing instructions): the window number, and which
// words name registers.
constexpr uint32_t SIZE_NUMBER_MASK = 0x07FFFFFF;
constexpr uint32_t SIZE_NUMBER_REGISTER = 0x08000000;
constexpr uint32_t SIZE_CORNER_REGISTER[4] = {0x80000000, 0x40000000, 0x20000000, 0x10000000};

struct Corners {
    int16_t left, top, right, bottom;
};

// Words 2-5: x1, y1, x2, y2, each a register with its flag, by their low 16 bits.
ActiveStatWindow &Sized_Window(const Running_Stat &r, Corners &c)
{
    const uint32_t flags = uint32_t(ThisFunc[1]);
    const int32_t number = Flagged(int32_t(flags & SIZE_NUMBER_MASK), flags & SIZE_NUMBER_REGISTER);
    ActiveStatWindow &w = r.state->Windows[stat_state::Stat_Window_Record(r, uint32_t(number))];
    int16_t corner[4];
    for (uint32_t k = 0; k < 4; k++)
        corner[k] = int16_t(Flagged(ThisFunc[2 + k], flags & SIZE_CORNER_REGISTER[k]));
    c = Corners{corner[0], corner[1], corner[2], corner[3]};
    return w;
}

void Set_Target_Rectangle(ActiveStatWindow &w, const Corners &c)
{
    w.DestLeft = c.left;
    w.DestTop = c.top;
    w.DestRight = c.right;
    w.DestBottom = c.bottom;
}

// ---------------------------------------------------------------------------
// Parents.
// ---------------------------------------------------------------------------

// The child lists belong to the state's pool entry, which makes them the length asked. The entry
// goes only when it is there, and comes only when it is not there yet, so a count never falls
// below 0 nor holds an entry twice.
void Remove_Child(ActiveStatObj &state, uint32_t window, bool windows, uint8_t entry)
{
    const ActiveStatWindow &w = state.Windows[window];
    uint8_t *list = windows ? w.ChildWindows : w.ChildItems;
    const uint8_t count = windows ? w.NumChildWindows : w.NumChildItems;
    uint32_t at = 0;
    while (list && at < count && list[at] != entry)
        at++;
    if (!list || at == count)
        return;
    std::copy(list + at + 1, list + count, list + at);
    Resize_Stat_Child_List(state, window, windows, uint8_t(count - 1));
}

void Append_Child(ActiveStatObj &state, uint32_t window, bool windows, uint8_t entry)
{
    const ActiveStatWindow &w = state.Windows[window];
    const uint8_t *list = windows ? w.ChildWindows : w.ChildItems;
    const uint8_t count = windows ? w.NumChildWindows : w.NumChildItems;
    for (uint32_t k = 0; list && k < count; k++)
        if (list[k] == entry)
            return;
    // Only a list read with repeated entries can be full here; it keeps what it holds.
    if (count == UINT8_MAX)
        return;
    Resize_Stat_Child_List(state, window, windows, uint8_t(count + 1))[count] = entry;
}

// ---------------------------------------------------------------------------
// What an item shows.
// ---------------------------------------------------------------------------

// The item of word 1 (a register with bit 30), by the low 16 bits of its number where the
// instruction says so.
ActiveStatItem &Operand_Item(const Running_Stat &r, bool low16)
{
    const int32_t number = Reg_Or_Const(ThisFunc[1]);
    return stat_state::Stat_Item(r, low16 ? uint16_t(number) : uint32_t(number));
}

// The function list an item's animation runs from, by kind: the status object's own scripts, the
// object animations, the character functions; none for the kinds without a list of their own.
const FuncMeta *Animation_List(const Running_Stat &r, uint8_t kind)
{
    switch (kind) {
    case 0: return &r.def->Scripts;
    case 1: return &AnimationFuncsData;
    case 2: return &PlayerFuncsData;
    default: return nullptr;
    }
}

// Every slot of the item's animation stopped, with the item's context current while it happens:
// a stop from inside that very animation ends its turn (its slots are gone).
void Stop_Item_Animation(ActiveStatItem &item)
{
    Curr_Animation = &item.Animation;
    Ani_Stop_All_Funcs();
}

// The modes of Stat_Delay.
constexpr int32_t DELAY_COUNT_UP = 0;
constexpr int32_t DELAY_COUNT_DOWN = 1;
constexpr int32_t DELAY_WAIT_FOR = 2;

// Freezing the world: the pause bits of cycling, tile animation and objects, and each player's
// freeze that stops its mover and its update.
constexpr int32_t WORLD_PAUSE_BITS = 0xF;
constexpr int32_t PLAYER_FROZEN = 2;

// Every handler here acts only while the current object holds a live state.
template <class Body> void On_Stat(Body body)
{
    const Running_Stat r = Current_Stat();
    if (r.state)
        body(r);
}

// The item-changing family: word 1 the item (low 16 bits), word 2 the value, each a register with
// bit 30; the field written, and the item sized again for what it now shows, or not.
template <auto Field, bool Resize> void Change_Item()
{
    On_Stat([](const Running_Stat &r) {
        ActiveStatItem &item = Operand_Item(r, true);
        Field(item, Reg_Or_Const(ThisFunc[2]));
        if constexpr (Resize)
            ReSet_Active_Object_Size(&item);
    });
}

void Write_Font(ActiveStatItem &item, int32_t value) { item.Font_Anim = value; }
void Write_Script(ActiveStatItem &item, int32_t value) { item.Source = uint16_t(value); }
void Write_Extra(ActiveStatItem &item, int32_t value) { item.Value = value; }
void Write_Frame(ActiveStatItem &item, int32_t value) { item.Frame = uint16_t(value); }
// A new id shows its first frame.
void Write_ID(ActiveStatItem &item, int32_t value)
{
    item.Number = uint16_t(value);
    item.Frame = 0;
}

// Words: 1 the item or window (register with bit 30), 2 the axis (0 X, else Y), 3 the speed, 4 the
// arrival variable (low byte).
template <class Mover> void Set_Speed(Mover &m)
{
    (ThisFunc[2] == 0 ? m.SpeedX : m.SpeedY) = ThisFunc[3];
    m.Counter = uint8_t(ThisFunc[4]);
}

} // namespace

void Stat_Set_Position()
{
    Place<Item_Placed, false>();
}

void Stat_Run_Item_Placings(const FuncEntry &entry, const InstructionHandler *table, uint16_t &stored)
{
    // A placing writes only item records: the live state and its definition stay the same along
    // the run, so they are looked up once for it.
    const Running_Stat r = Current_Stat();
    int32_t *const *const code = entry.Instructions;
    const uint32_t count = entry.Count;
    const uint32_t first = stored;
    uint32_t at = first;
    while (at < count && table[uint16_t(code[at][0] & 0xFFFF)] == Stat_Set_Position) {
        if (!r.state) {
            at++;
            continue;
        }
        uint32_t checked_end = Kept_Placings(r, entry, table, at);
        if (checked_end == at)
            checked_end = Checked_Placings_By_Mode(r, entry, table, at);
        if (checked_end != at) {
            at = checked_end;
            continue;
        }
        // Stored first: a fault in the record names its line.
        stored = uint16_t(at);
        Place_In<Item_Placed, false>(r, code[at]);
        at++;
    }
    stored = uint16_t(at);
    // No placing reads it: it is left as the handler would leave it, at the last one run.
    if (at != first)
        ThisFunc = code[at - 1];
}

void Reset_Kept_Placings()
{
    Kept_Runs = {};
}

void Stat_Set_Destination()
{
    Place<Item_Placed, true>();
}

void Stat_Set_Window_Position()
{
    Place<Window_Placed, false>();
}

void Stat_Set_Window_Destination()
{
    Place<Window_Placed, true>();
}

void Stat_Set_Speed()
{
    On_Stat([](const Running_Stat &r) { Set_Speed(Operand_Item(r, false)); });
}

void Stat_Set_Window_Speed()
{
    On_Stat([](const Running_Stat &r) {
        Set_Speed(r.state->Windows[stat_state::Stat_Window_Record(r, uint32_t(Reg_Or_Const(ThisFunc[1])))]);
    });
}

// Words: 1 the counter variable, 2 the mode, 3 the limit (modes 0 and 2 only). The instruction
// yields by running again next frame; comparisons with the limit are unsigned.
void Stat_Delay()
{
    On_Stat([](const Running_Stat &r) {
        int32_t &counter = stat_state::Stat_Variable(r, uint32_t(ThisFunc[1]));
        const int32_t mode = ThisFunc[2];
        bool yield = false;
        if (mode == DELAY_COUNT_UP || mode == DELAY_WAIT_FOR) {
            yield = uint32_t(counter) < uint32_t(ThisFunc[3]);
            if (!yield)
                counter = 0;
            else if (mode == DELAY_COUNT_UP)
                counter++;
        } else if (mode == DELAY_COUNT_DOWN && counter != 0) {
            counter--;
            yield = true;
        }
        if (yield)
            BreakFunction = 1;
    });
}

void Stat_Set_Variable()
{
    On_Stat([](const Running_Stat &r) { stat_state::Stat_Variable(r, uint32_t(ThisFunc[1])) = ThisFunc[2]; });
}

void Stat_Activate_Object()
{
    On_Stat([](const Running_Stat &r) {
        ActiveStatItem &item = Operand_Item(r, false);
        item.Active = uint8_t(Reg_Or_Const(ThisFunc[2]));
    });
}

// The two built-in windows (254, 255) are always shown.
void Stat_Activate_Window()
{
    On_Stat([](const Running_Stat &r) {
        const uint8_t code = uint8_t(Reg_Or_Const(ThisFunc[1]));
        if (code != STAT_CAMERA_WINDOW && code != STAT_SCREEN_WINDOW)
            r.state->Windows[stat_state::Stat_Window_Record(r, code)].Active = uint8_t(ThisFunc[2]);
    });
}

void Stat_Set_Object_Font()
{
    Change_Item<Write_Font, true>();
}

// The script field names the definition whose sprites and texts the item shows; the size stays.
void Stat_Set_Object_Script()
{
    Change_Item<Write_Script, false>();
}

void Stat_Set_Object_ID()
{
    Change_Item<Write_ID, true>();
}

void Stat_Set_Object_Extra()
{
    Change_Item<Write_Extra, true>();
}

void Stat_Set_Object_Frame()
{
    Change_Item<Write_Frame, true>();
}

// The kind changes and the item's animation stops; its function list follows the new kind. No
// animation starts, and the caller's animation context is current again afterwards.
void Stat_Set_Object_Type()
{
    On_Stat([](const Running_Stat &r) {
        ActiveStatItem &item = Operand_Item(r, false);
        item.Kind = uint8_t(Reg_Or_Const(ThisFunc[2]));
        AniFuncStruct *const animation = Curr_Animation;
        Stop_Item_Animation(item);
        if (const FuncMeta *list = Animation_List(r, item.Kind)) {
            item.Animation.HandlerTable = Default_Ani_Handlers;
            item.Animation.FunctionList = list->Entries;
            item.Animation.FunctionCount = list->Total_Count;
        }
        Curr_Animation = animation;
    });
}

// Word 2 the animation as written. A character's animation (kind 2) counts from the character's
// first function; a negative one, or one of a character not loaded, leaves the animation stopped.
void Stat_Set_Object_Animation()
{
    On_Stat([](const Running_Stat &r) {
        ActiveStatItem &item = Operand_Item(r, true);
        FuncStruct *const scripts = CurrFuncStruct;
        FuncStruct *const running = RunningFuncStruct;
        AniFuncStruct *const animation = Curr_Animation;
        int64_t a = ThisFunc[2];
        item.Font_Anim = ThisFunc[2];
        Stop_Item_Animation(item);
        CurrFuncStruct = &item.Animation;
        bool schedule = true;
        if (item.Kind == 2 && a >= 0) {
            schedule = Player_Info && item.Number < Num_Player_Types;
            if (schedule)
                a += Player_Info[item.Number].Func_Base;
        }
        if (schedule)
            Ani_CallFunction(uint16_t(a));
        CurrFuncStruct = scripts;
        RunningFuncStruct = running;
        Curr_Animation = animation;
    });
}

// Word 1 the item as written, word 2 the window code (low byte).
void Stat_Set_Object_Parent()
{
    On_Stat([](const Running_Stat &r) {
        const uint32_t number = uint32_t(ThisFunc[1]);
        ActiveStatItem &item = stat_state::Stat_Item(r, number);
        const uint8_t parent = stat_state::Stat_Coded_Window(r, uint8_t(ThisFunc[2]));
        Remove_Child(*r.state, Live_Index(item.Window, r.state->NumWindows), false, uint8_t(number));
        item.Window = parent;
        Append_Child(*r.state, parent, false, uint8_t(number));
    });
}

// Word 1 the definition's window as written, word 2 the parent code (low byte).
void Stat_Set_Window_Parent()
{
    On_Stat([](const Running_Stat &r) {
        const uint8_t record = stat_state::Stat_Window_Record(r, uint32_t(ThisFunc[1]));
        const uint8_t parent = stat_state::Stat_Coded_Window(r, uint8_t(ThisFunc[2]));
        ActiveStatWindow &m = r.state->Windows[record];
        Remove_Child(*r.state, Live_Index(m.Parent, r.state->NumWindows), true, record);
        m.Parent = parent;
        Append_Child(*r.state, parent, true, record);
    });
}

// The rectangle and its target together: the window neither glides nor counts.
void Stat_Set_Window_Size()
{
    On_Stat([](const Running_Stat &r) {
        Corners c;
        ActiveStatWindow &w = Sized_Window(r, c);
        w.Left = c.left;
        w.Top = c.top;
        w.Right = c.right;
        w.Bottom = c.bottom;
        Set_Target_Rectangle(w, c);
    });
}

// Words 6 and 7 the rectangle speeds, 8 the arrival variable (low byte), which counts at once when
// the rectangle already has the new size.
void Stat_Set_Window_DestSize()
{
    On_Stat([](const Running_Stat &r) {
        Corners c;
        ActiveStatWindow &w = Sized_Window(r, c);
        Set_Target_Rectangle(w, c);
        w.SizeSpeedX = ThisFunc[6];
        w.SizeSpeedY = ThisFunc[7];
        w.Counter = uint8_t(ThisFunc[8]);
        if (w.Left == c.left && w.Top == c.top && w.Right == c.right && w.Bottom == c.bottom)
            stat_state::Stat_Count_Arrival(r, w.Counter);
    });
}

// Word 1 nonzero resumes the world, 0 freezes it: the pause bits of register 2 and both players'
// freeze (players without values are left alone). The current player is the same afterwards.
void Stat_Fade_Palette_In()
{
    On_Stat([](const Running_Stat &) {
        const bool resume = ThisFunc[1] != 0;
        if (resume)
            Registers[REG_PAUSE_BITS] &= ~WORLD_PAUSE_BITS;
        else
            Registers[REG_PAUSE_BITS] |= WORLD_PAUSE_BITS;
        const uint32_t kept = Kept_Current_Player();
        const int32_t kept_register = Registers[REG_CURRENT_PLAYER];
        for (uint32_t p = 0; p < NumPlayerStructs; p++) {
            if (!Player_Has_Values(Players[p]))
                continue;
            Make_Player_Current(p);
            CurrPlayer_ActiveData[Player_Freeze] = resume ? 0 : PLAYER_FROZEN;
        }
        if (kept < NumPlayerStructs)
            Make_Player_Current(kept);
        else
            Registers[REG_CURRENT_PLAYER] = kept_register;
    });
}
