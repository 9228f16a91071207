// Parallax offsets: per view, the camera becomes a scroll value per speed index, and every visible
// plane looks its line and cross speeds up in those tables before its effect function runs.
#include "Scrollers/Scrollers.h"

#include "script/script.h"

int32_t bgvpx[PARALLAX_SPEEDS];
int32_t bgvpy[PARALLAX_SPEEDS];
int32_t bgautoscroll;
int32_t PlanePtr = -1;
int32_t Paralax_Offset = -1;
int32_t Paralax_Speeds = -1;

namespace {

// 32-bit arithmetic that wraps, as the script registers do.
int32_t Wrap(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value)));
}

// Speed indices 0-127 scale the camera c by k/64, 128 doubles it; 129-254 and 255 do the same
// with a, the camera plus the auto-scroll counter. The product is a 32-bit one, floored by the
// shift.
void Fill_Table(int32_t *table, int32_t c, int32_t a)
{
    for (int k = 0; k < 128; k++)
        table[k] = Wrap(int64_t(c) * k) >> 6;
    table[128] = Wrap(int64_t(c) * 2);
    for (int k = 129; k < 255; k++)
        table[k] = Wrap(int64_t(a) * (k - 128)) >> 6;
    table[255] = Wrap(int64_t(a) * 2);
}

// Kinds 3 and 5 scroll their lines (columns) vertically, so their tables swap.
void Fill_Plane(TilePlane &p)
{
    if (p.kind > 5)
        return;
    const bool columns = p.kind == 3 || p.kind == 5;
    const int32_t *along = columns ? bgvpy : bgvpx;
    const int32_t *across = columns ? bgvpx : bgvpy;
    const uint32_t lines = Plane_Scroll_Lines(p.kind, p.width, p.height);
    for (uint32_t i = 0; i < lines; i++)
        p.line_offsets[i] = along[p.line_speeds[i]];
    p.plane_offset = across[p.plane_speed];
}

} // namespace

TilePlane *Scroller_Plane(int32_t number)
{
    if (number < 0 || number >= Num_Tile_Planes || !Tile_Plane)
        return nullptr;
    return &Tile_Plane[number];
}

uint32_t Scroller_View()
{
    return Registers[REG_CURRENT_PLAYER] == 1 ? 1 : 0;
}

void Get_Plane_Offsets()
{
    const uint32_t v = Scroller_View();
    const int32_t cx = Wrap(int64_t(Registers[REG_CAMERA_X]) + Registers[REG_PLANE_OFFSET_X_P0 + v]);
    const int32_t cy = Wrap(int64_t(Registers[REG_CAMERA_Y]) + Registers[REG_PLANE_OFFSET_Y_P0 + v]);
    Fill_Table(bgvpx, cx, Wrap(int64_t(cx) + bgautoscroll));
    Fill_Table(bgvpy, cy, Wrap(int64_t(cy) + bgautoscroll));

    // An effect function may add, remove or reallocate planes: the count and the plane are read
    // afresh for every index.
    for (int32_t k = 0; k < Num_Tile_Planes; k++) {
        PlanePtr = k;
        TilePlane &p = Tile_Plane[k];
        // A bank other than 0 or 1 shows no plane.
        const uint32_t bank = uint32_t(Registers[REG_PALETTE_BANK]);
        if (bank > 1 || p.visible[bank] == 0)
            continue;
        Paralax_Speeds = Paralax_Offset = k;
        Fill_Plane(p);
        if (uint16_t(p.effect) != 0xFFFF) {
            CurrFuncStruct = &Screen_Effect_FuncStruct;
            Func_RunFunction(uint16_t(p.effect));
        }
    }
}

void Reset_Scrollers()
{
    for (int k = 0; k < PARALLAX_SPEEDS; k++)
        bgvpx[k] = bgvpy[k] = 0;
    bgautoscroll = 0;
    PlanePtr = Paralax_Offset = Paralax_Speeds = -1;
}
