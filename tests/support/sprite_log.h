// Recording sprite entries for drawing tests: each of the four Draw_Sprite* entries appends
// "<S|B|U|BU> <frame name> <x>,<y><suffix>" to the log, with the test's own frame names and
// suffix; the camera must be (3000, 4000).
#pragma once

#include "CommonIO/CommonIO.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sprite_log {

inline std::vector<std::string> Entries;
inline std::string (*Frame_Name)(const SpriteFrame *frame) = nullptr;
inline std::string (*Suffix)() = nullptr;

inline constexpr char Plain[] = "S", Mirrored[] = "B", Flipped[] = "U", Both[] = "BU";

template <char const *Name>
uint8_t Record(SpriteFrame *frame, int32_t camx, int32_t camy, int32_t x, int32_t y)
{
    EXPECT_EQ(camx, 3000);
    EXPECT_EQ(camy, 4000);
    Entries.push_back(std::string(Name) + " " + (Frame_Name ? Frame_Name(frame) : "?") + " " + std::to_string(x) +
                      "," + std::to_string(y) + (Suffix ? Suffix() : ""));
    return 1;
}

// Empties the log and points the four sprite entries at the recorder.
inline void Install(std::string (*frame_name)(const SpriteFrame *), std::string (*suffix)() = nullptr)
{
    Entries.clear();
    Frame_Name = frame_name;
    Suffix = suffix;
    Blitters.Draw_Sprite = Record<Plain>;
    Blitters.Draw_Sprite_Backwards = Record<Mirrored>;
    Blitters.Draw_Sprite_Upside_Down = Record<Flipped>;
    Blitters.Draw_Sprite_Backwards_Upside_Down = Record<Both>;
}

// The entries since the last call, joined by "; ".
inline std::string Seen()
{
    std::string text;
    for (const std::string &entry : Entries)
        text += (text.empty() ? "" : "; ") + entry;
    Entries.clear();
    return text;
}

} // namespace sprite_log
