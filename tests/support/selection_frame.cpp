/*
 * Draws the selection screen's expected frame from scratch into the engine's render buffer and
 * hashes it.
 */
#include "selection_frame.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "game/frame/frame.h"
#include "net/screen/screen.h"

#include <algorithm>
#include <cstring>

const char *const SELECTION_SEPARATOR = "========================================";

uint64_t Selection_Frame(const std::vector<SelectionText> &texts, bool logo)
{
    if (double_buffer)
        memset(double_buffer, 0, BufferSize);
    if (logo && GameSelectSprite.Pixels)
        Blitters.Draw_Sprite(&GameSelectSprite, 0, 0, 14, 29);
    for (const SelectionText &t : texts)
        Blit_String(t.text.c_str(), t.x, t.y, NumFonts ? &Fonts[std::min<int>(t.font, NumFonts - 1)] : nullptr);
    return Render_Buffer_Hash();
}
