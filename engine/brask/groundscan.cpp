// The movers' lines of tile tests taken straight from the map: a line that lies inside the plane
// and its wrap area folds no point, so each point is its map entry and its tile's solidity, with
// none of the folding and bounds checks a single test makes. The plain form (ground.cpp) takes
// every other line and is what the tests compare this one with.
#include "brask/brask.h"

#include "game/game.h"

#include <algorithm>

namespace {

// The points of an axis that Player_Tile_At leaves where they are and finds inside the plane:
// [low, high).
struct Unfolded {
    int64_t low, high;
    bool Holds(int64_t v) const { return v >= low && v < high; }
};

Unfolded Unfolded_Axis(bool wrap, int64_t low, int64_t high, int64_t plane_size)
{
    if (!wrap)
        return {0, plane_size};
    return {std::max<int64_t>(low, 0), std::min(high, plane_size)};
}

// A line that folds no point: from <= to, all of it inside.
template <bool FixedX>
LineHits Scan_Inside(const PlayerTileFrame &frame, int64_t fixed, int64_t from, int64_t to, bool block, bool stop)
{
    const TilePlane &plane = Tile_Plane[frame.plane];
    const uint8_t least = block ? 2 : 1;
    LineHits hits;
    int64_t along = from;
    for (;; along++) {
        const int64_t x = FixedX ? fixed : along, y = FixedX ? along : fixed;
        const uint16_t tile = plane.map[uint32_t(x >> 3) + plane.row_offsets[y >> 3]];
        uint8_t solidity = 0, angle = 0;
        if (tile < Max_Tiles) {
            const LevelTile &t = LevelTiles[tile];
            solidity = t.solidity[(x & 7) * 8 + (y & 7)];
            angle = t.angle;
        }
        const bool solid = solidity >= least;
        if (along == from) {
            hits.first_solid = solid;
            hits.first_angle = angle;
        }
        hits.any |= solid;
        if (along == to) {
            hits.last_solid = solid;
            hits.last_angle = angle;
            break;
        }
        if (solid && stop)
            break;
    }
    // The point tested last, as a single test leaves it.
    testcoordx = int32_t(FixedX ? fixed : along);
    testcoordy = int32_t(FixedX ? along : fixed);
    testplane = uint8_t(frame.plane);
    return hits;
}

} // namespace

LineHits Scan_Tile_Line(const PlayerTileFrame &frame, bool fixed_x, int64_t fixed, int64_t from, int64_t to,
                        bool block, bool stop)
{
    if (from > to)
        return LineHits{};
    const Unfolded ux = Unfolded_Axis(frame.wrap_x, frame.left, frame.right, frame.plane_width);
    const Unfolded uy = Unfolded_Axis(frame.wrap_y, frame.top, frame.bottom, frame.plane_height);
    const Unfolded &fixed_axis = fixed_x ? ux : uy, &along_axis = fixed_x ? uy : ux;
    if (!fixed_axis.Holds(fixed) || !along_axis.Holds(from) || !along_axis.Holds(to))
        return Scan_Tile_Line_Plain(frame, fixed_x, fixed, from, to, block, stop);

    return fixed_x ? Scan_Inside<true>(frame, fixed, from, to, block, stop)
                   : Scan_Inside<false>(frame, fixed, from, to, block, stop);
}
