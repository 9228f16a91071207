// Solid planes for the ground movers drawn pixel by pixel, for their tests and their benchmark:
// a pixel grid with an angle per tile turned into tiles, and the inside of a loop.
#pragma once

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "game/game.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace ground_fixture {

// Solidity per pixel (row by row, `width` a row) and an angle per tile (row by row): one tile per
// distinct cell, numbered from `first_tile` on (the first one the empty cell), mapped into the
// plane. Tiles below `first_tile` stay as they are.
inline void Build_Plane(TilePlane &plane, int32_t width, int32_t height, const std::vector<uint8_t> &pixels,
                        const std::vector<uint8_t> &angles, uint16_t first_tile = 0)
{
    using Cell = std::array<uint8_t, 65>;   // the solidity, then the angle
    std::map<Cell, uint16_t> known;
    std::vector<Cell> tiles;
    auto Id = [&](const Cell &key) {
        auto found = known.find(key);
        if (found != known.end())
            return found->second;
        tiles.push_back(key);
        return known[key] = uint16_t(first_tile + tiles.size() - 1);
    };
    Id(Cell{});
    for (int32_t r = 0; r < height / 8; r++)
        for (int32_t c = 0; c < width / 8; c++) {
            Cell key{};
            for (int32_t x = 0; x < 8; x++)
                for (int32_t y = 0; y < 8; y++)
                    key[size_t(x * 8 + y)] = pixels[size_t(r * 8 + y) * size_t(width) + size_t(c * 8 + x)];
            key[64] = angles[size_t(r) * size_t(width / 8) + size_t(c)];
            plane.map[c + plane.row_offsets[r]] = Id(key);
        }
    Resize_Tile_Array(int(first_tile + tiles.size()));
    for (size_t t = 0; t < tiles.size(); t++) {
        std::copy(tiles[t].begin(), tiles[t].begin() + 64, LevelTiles[first_tile + t].solidity);
        LevelTiles[first_tile + t].angle = tiles[t][64];
    }
}

// The inside of a closed loop: a level floor (angle 0) from (200, 228) to (248, 228), then eight
// faces a quarter of a right angle apart, with the angles 240, 208, 176, 144, 112, 80, 48 and 16,
// going round anticlockwise on the screen. It fits a plane of 512 x 256 pixels.
struct LoopFace {
    int32_t x, y;   // where the face starts
    uint8_t angle;
};
inline constexpr LoopFace LOOP[] = {{200, 228, 0},  {248, 228, 240}, {315, 200, 208},
                                    {342, 134, 176}, {315, 67, 144},  {224, 30, 112},
                                    {133, 67, 80},   {106, 134, 48},  {133, 200, 16}};
inline constexpr int32_t LOOP_FACES = int32_t(std::size(LOOP));
inline constexpr int32_t LOOP_FLOOR = 228, LOOP_START_X = 224;

// Everything outside the loop solid (2), the tiles' angles those of the faces.
inline void Draw_Loop(std::vector<uint8_t> &pixels, std::vector<uint8_t> &angles, int32_t width, int32_t height)
{
    // In doubled coordinates, so that pixel centres are whole: inside when left of every face
    // (the faces run anticlockwise on a screen whose Y grows downward).
    auto Inside = [](int64_t x, int64_t y) {
        for (int32_t f = 0; f < LOOP_FACES; f++) {
            const LoopFace &a = LOOP[f], &b = LOOP[(f + 1) % LOOP_FACES];
            const int64_t cross =
                int64_t(b.x - a.x) * (2 * y + 1 - 2 * a.y) - int64_t(b.y - a.y) * (2 * x + 1 - 2 * a.x);
            if (cross >= 0)
                return false;
        }
        return true;
    };
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            pixels[size_t(y) * size_t(width) + size_t(x)] = Inside(x, y) ? 0 : 2;
    // A surface pixel (solid beside an empty one) belongs to the face nearest its centre. A tile
    // takes the angle of the face its surface belongs to; a tile on a corner takes the face run onto
    // the corner from, so that a steep face hands over only once the player stands on it.
    auto Nearest_Face = [](double px, double py) {
        int32_t nearest = 0;
        double best = 1e300;
        for (int32_t f = 0; f < LOOP_FACES; f++) {
            const LoopFace &a = LOOP[f], &b = LOOP[(f + 1) % LOOP_FACES];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double t = std::clamp(((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            const double ex = a.x + t * dx - px, ey = a.y + t * dy - py;
            if (ex * ex + ey * ey < best) {
                best = ex * ex + ey * ey;
                nearest = f;
            }
        }
        return nearest;
    };
    auto Empty = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < width && y < height && pixels[size_t(y) * size_t(width) + size_t(x)] == 0;
    };
    for (int32_t r = 0; r < height / 8; r++)
        for (int32_t c = 0; c < width / 8; c++) {
            std::set<int32_t> faces;
            for (int32_t y = r * 8; y < r * 8 + 8; y++)
                for (int32_t x = c * 8; x < c * 8 + 8; x++)
                    if (!Empty(x, y) && (Empty(x - 1, y) || Empty(x + 1, y) || Empty(x, y - 1) || Empty(x, y + 1)))
                        faces.insert(Nearest_Face(x + 0.5, y + 0.5));
            int32_t face = faces.empty() ? Nearest_Face(c * 8 + 4, r * 8 + 4) : *faces.begin();
            for (const int32_t f : faces)
                if (faces.count((f + 1) % LOOP_FACES))
                    face = f;
            angles[size_t(r) * size_t(width / 8) + size_t(c)] = LOOP[face].angle;
        }
}

// A solid plane of `W` x `H` pixels drawn pixel by pixel: solidity per pixel and an angle per tile,
// turned into tiles of a plane by Build.
template <int32_t W, int32_t H>
struct Pixel_Ground {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(W) * H, 0);
    std::vector<uint8_t> angles = std::vector<uint8_t>(size_t(W / 8) * (H / 8), 0);

    // Columns x0..x1 hold `value` from row top to the bottom of the plane, nothing above.
    void Ground(int32_t x0, int32_t x1, int32_t top, uint8_t value = 2)
    {
        for (int32_t x = x0; x <= x1; x++)
            for (int32_t y = 0; y < H; y++)
                pixels[size_t(y) * W + x] = y >= top ? value : 0;
    }
    // The rectangle x0..x1 x y0..y1 holds `value` (ceilings and walls hanging in the air).
    void Fill(int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint8_t value = 2)
    {
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++)
                pixels[size_t(y) * W + x] = value;
    }
    void Build_Into(TilePlane &plane) { Build_Plane(plane, W, H, pixels, angles); }
};

// Solid planes 0 and 1 of `width` x `height` pixels (empty), and a player frame whose main box
// (plain and mirrored) is -8..7 x -16..15: the standing player of the mover tests.
inline void Two_Planes_And_Player_Frame(int32_t width, int32_t height, SpriteFrame &frame)
{
    Free_Tile_Planes();
    LE_InsertLayer(0, width / 8, height / 8, 0);
    LE_InsertLayer(1, width / 8, height / 8, 0);
    const int32_t bound[4] = {-8, 7, -16, 15};
    for (int i = 0; i < 4; i++)
        frame.Main_Bound[i] = frame.Main_Bound_Mirrored[i] = bound[i];
}

// Every player slot of character 0 (the only one) showing the frame, slope tolerances 6, on
// solid plane 1.
inline void Players_Of_Frame(SpriteFrame &frame)
{
    Num_Player_Types = 1;
    for (PlayerSlot &p : Players) {
        p.Type = 0;
        p.Frames = &frame;
        p.Num_Frames = 1;
        p.Constants[7] = p.Constants[8] = 6;
        p.Vars[Player_Solid_Plane_1] = 1;
    }
}

} // namespace ground_fixture
