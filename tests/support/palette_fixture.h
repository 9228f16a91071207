// Level palettes and a register file built in memory, for the palette tests.
#pragma once

#include "game/game.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using RGB = std::array<uint8_t, 3>;

struct PaletteStep {
    RGB colour;
    uint8_t delay;
};

class LevelPalettes {
public:
    // Gives the engine a register file of 512 zeroed registers owned by this object; the engine's
    // register file and level palettes are taken back when it goes away.
    LevelPalettes();
    ~LevelPalettes();
    LevelPalettes(const LevelPalettes &) = delete;
    LevelPalettes &operator=(const LevelPalettes &) = delete;
    // Adds a palette of count entries, every entry one black step; returns its number.
    int Add(uint16_t count, bool water = false, RGB tint = {0, 0, 0});
    // Replaces the steps of entry e (an empty list leaves the entry with no steps).
    void Steps(int palette, int e, const std::vector<PaletteStep> &steps);
    void Rotate(int palette, int e, uint16_t target, uint8_t delay);
    // Points Tile_Palette and Num_Palettes at the palettes added so far.
    void Install();

    std::vector<int32_t> registers;

private:
    struct Store {
        std::vector<PaletteEntry> records;
        std::vector<PaletteEntry *> order;
        std::vector<std::vector<uint8_t>> colours, delays;
        std::vector<uint16_t> target;
        std::vector<uint8_t> delay, counter;
        TilePalette palette{};
    };
    std::vector<std::unique_ptr<Store>> stores;
    std::vector<TilePalette> installed;
};

// Register colour of the current bank.
RGB Reg(int index);
// Fade target of the current bank.
RGB Target(int index);
void SetReg(int index, RGB colour);
