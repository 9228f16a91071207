// The selection screen's frames as its layout describes them: a cleared buffer, the logo at
// (14, 29), then each text drawn with Blit_String in font 0 or 1. Tests compare the engine's frame
// with one drawn here by their hashes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SelectionText {
    std::string text;
    int x, y;
    int font = 0;
};

// The separator line of every titled screen, at (0, 202).
extern const char *const SELECTION_SEPARATOR;

// Draws the frame into the render buffer and returns its Render_Buffer_Hash; the logo is left out
// when `logo` is false (art not loaded).
uint64_t Selection_Frame(const std::vector<SelectionText> &texts, bool logo = true);
