// The status-object record's parts, field by field, for its reader, its writer and the fast
// object-block reader: one list of fields per part serves every direction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/objects.h"

namespace stat_record {

// Script ids are stored as they are: with both bank counts this high the bank coding changes
// none below 0x3FDC.
constexpr uint16_t STAT_BANK_COUNT = 65535;
// Items of kinds below this one have an animation scheduler.
constexpr uint8_t FIRST_UNANIMATED_KIND = 10;

// Decodes a part read whole into memory (one read of the file per part, not per field).
struct Be_In {
    const uint8_t *at;
    void operator()(uint8_t &v) { v = *at++; }
    void operator()(uint16_t &v) { v = uint16_t(Take(2)); }
    void operator()(int16_t &v) { v = int16_t(Take(2)); }
    void operator()(int32_t &v) { v = int32_t(Take(4)); }
    // The next 2 or 4 bytes as a big-endian number.
    uint32_t Take(int bytes)
    {
        const uint32_t value = bytes == 2 ? uint32_t(at[0] << 8 | at[1])
                                          : uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
        at += bytes;
        return value;
    }
};

constexpr size_t ITEM_BYTES = 59;
constexpr size_t WINDOW_HEAD_BYTES = 74;
constexpr size_t WINDOW_TAIL_BYTES = 26;

// The 59 bytes of an item, in file order.
template <typename Io, typename Item> inline void Item_Fields(Io &&io, Item &i)
{
    io(i.Window), io(i.Active), io(i.X), io(i.Y), io(i.Kind), io(i.Source), io(i.Number), io(i.Font_Anim);
    io(i.Width), io(i.HalfWidth), io(i.Height), io(i.HalfHeight), io(i.Frame), io(i.Value);
    io(i.DestX), io(i.DestY), io(i.Reserved[0]), io(i.Reserved[1]), io(i.SpeedX), io(i.SpeedY);
    io(i.Counter), io(i.Index);
}

// A window's 74 bytes before its child lists; the destination rectangle left, top, right, bottom.
template <typename Io, typename Window> inline void Window_Head(Io &&io, Window &w)
{
    io(w.Parent), io(w.Active), io(w.X), io(w.Y), io(w.OriginX), io(w.OriginY);
    io(w.Left), io(w.Top), io(w.Right), io(w.Bottom);
    io(w.DestLeft), io(w.DestTop), io(w.DestRight), io(w.DestBottom);
    io(w.SizeSpeedX), io(w.SizeSpeedY), io(w.Reserved1[0]), io(w.Reserved1[1]);
    io(w.ClipLeft), io(w.ClipTop), io(w.ClipRight), io(w.ClipBottom);
    io(w.ScrollX), io(w.ScrollY), io(w.DrawScrollX), io(w.DrawScrollY);
}

// The 26 bytes after the child lists.
template <typename Io, typename Window> inline void Window_Tail(Io &&io, Window &w)
{
    io(w.DestX), io(w.DestY), io(w.Reserved2[0]), io(w.Reserved2[1]), io(w.SpeedX), io(w.SpeedY);
    io(w.Counter), io(w.Selection);
}

inline bool Animated(uint8_t kind)
{
    return kind < FIRST_UNANIMATED_KIND;
}

// The live windows of a state built from the definition: the two top windows and the defined ones.
inline uint32_t Live_Windows(const StatusObjectDef &def)
{
    const uint32_t defined = def.NumWindows < MAX_STAT_WINDOWS ? def.NumWindows : MAX_STAT_WINDOWS;
    return defined + STAT_FIRST_DEFINED_WINDOW;
}

} // namespace stat_record
