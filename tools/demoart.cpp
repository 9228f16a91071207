/*
 * Converts plain-text descriptions into the engine's data files: tile sets, object layouts,
 * levels, fonts (a PCX image plus a text description) and packed sprite files. Each converter
 * splits its source with Lines_Of, dispatches on each line's first word and stops at the first
 * error, returned as "line N: ...", with an empty string meaning success. The tile, object and
 * level converters fill the engine's global state after InitRam and then call the engine's own
 * save routine through Write_In_Folder, which switches the working and game folders for the call.
 * The font and sprite converters build their bytes here and write them with Write_Bytes. Keys maps
 * art characters to numbers for every converter except the objects, and Run_Converter is the
 * shared command-line entry.
 */
#include "demoart.h"
#include "txtart.h"

#include "CommonIO/CommonIO.h"
#include "assembly/assembly.h"
#include "base/base.h"
#include "base/sys.h"
#include "files/tags.h"
#include "game/game.h"
#include "objects/objects.h"
#include "objects/spawn/objfile.h"
#include "script/script.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// One meaningful line of a description: its number in the file, its words and its whole text.
struct Line {
    // One-based number of the line in the file, counting the blank and comment lines that were
    // dropped, so errors point at the real line.
    int number;
    std::vector<std::string> words;
    // The full text with any trailing carriage return removed; art lines are read from this, so
    // leading and inner blanks count as characters.
    std::string text;
};

// A line whose first word starts with ';' is a comment, and an all-blank line is dropped, so an
// art line that is all blanks or starts with ';' after blanks never reaches a converter.
std::vector<Line> Lines_Of(const std::string &source)
{
    std::vector<Line> lines;
    std::istringstream in(source);
    std::string text;
    for (int number = 1; std::getline(in, text); number++) {
        // Strips a CR so files with CRLF endings give the same text and words.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::istringstream words(text);
        Line line{number, {}, text};
        for (std::string word; words >> word;)
            line.words.push_back(word);
        // words[0] is never empty here, since extraction with >> only yields non-empty words.
        if (line.words.empty() || line.words[0][0] == ';')
            continue;
        lines.push_back(line);
    }
    return lines;
}

std::string At(const Line &line, const std::string &what)
{
    return "line " + std::to_string(line.number) + ": " + what;
}

// The word as a whole number within [low, high]; false (with the error set) otherwise.
bool Number(const Line &line, size_t word, long low, long high, long &value, std::string &error)
{
    if (word >= line.words.size()) {
        error = At(line, "a number is missing");
        return false;
    }
    const std::string &text = line.words[word];
    char *end = nullptr;
    // *end being non-zero rejects trailing text such as "12x"; strtol saturates out-of-range
    // input, which then fails the range check.
    value = strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || value < low || value > high) {
        error = At(line, "\"" + text + "\" is not a number from " + std::to_string(low) + " to " +
                             std::to_string(high));
        return false;
    }
    return true;
}

// The character of a "key" or "glyph" word: one character, or "space".
bool Key_Char(const Line &line, size_t word, char &c, std::string &error)
{
    // A blank cannot be a word, so "space" names the blank character.
    if (word < line.words.size() && line.words[word] == "space") {
        c = ' ';
        return true;
    }
    if (word >= line.words.size() || line.words[word].size() != 1) {
        error = At(line, "one character expected");
        return false;
    }
    c = line.words[word][0];
    return true;
}

// Characters to numbers, from "key C N" lines.
struct Keys {
    // Indexed by the character's byte value, 0 to 255.
    long value[256];
    bool known[256] = {};
    // The zero character is known with value 0 without any key line, e.g. '.' for tiles and
    // sprites and ' ' for levels.
    explicit Keys(char zero)
    {
        for (long &v : value)
            v = 0;
        // Casting through uint8_t keeps characters above 127 from indexing negatively.
        known[uint8_t(zero)] = true;
    }
    bool Read(const Line &line, long high, std::string &error)
    {
        char c;
        long v;
        // The line must be exactly "key C N" with N from 0 to high; callers pass an empty error,
        // so an empty one afterwards means only the word count was wrong.
        if (line.words.size() != 3 || !Key_Char(line, 1, c, error) || !Number(line, 2, 0, high, v, error)) {
            if (error.empty())
                error = At(line, "\"key C N\" expected");
            return false;
        }
        // A later key line for the same character replaces the earlier value.
        value[uint8_t(c)] = v;
        known[uint8_t(c)] = true;
        return true;
    }
    bool Get(const Line &line, char c, long &v, std::string &error) const
    {
        if (!known[uint8_t(c)]) {
            error = At(line, std::string("character '") + c + "' has no key");
            return false;
        }
        v = value[uint8_t(c)];
        return true;
    }
};

// Runs the engine's writer for `output` from inside the output's folder, which becomes the game
// folder for the call (the writers write only inside the game folder).
std::string Write_In_Folder(const std::string &output, void (*writer)(const char *))
{
    std::error_code failed;
    // The error_code overload reports failure instead of throwing.
    const std::filesystem::path path = std::filesystem::absolute(output, failed);
    if (failed)
        return "cannot use the path \"" + output + "\"";
    // The working folder is saved so it can be restored after the writer runs.
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here))
        return "cannot read the working folder";
    const std::string folder = path.parent_path().string();
    if (!SysChangeFolder(folder.c_str()))
        return "cannot enter the folder \"" + folder + "\"";
    // The game folder is set to the output's folder, so the writer is given only the file name.
    SetGameFolder(folder.c_str());
    const std::string name = path.filename().string();
    writer(name.c_str());
    // The writer returns nothing, so success is read from the last message line: for
    // "out/tiles.bin" it must be "Saved tiles.bin".
    const bool saved = std::strcmp(MessageStrings[MESSAGE_LINES - 1], ("Saved " + name).c_str()) == 0;
    // The game folder is cleared before returning, whether or not the save succeeded.
    SetGameFolder("");
    if (!SysChangeFolder(here))
        return "cannot return to the working folder";
    // A failure to return to the working folder is reported even when the file was saved.
    return saved ? "" : "cannot write \"" + output + "\"";
}

// ---------------------------------------------------------------------------
// Placed objects
// ---------------------------------------------------------------------------

// One scheduler slot running `function` from its start, or none for 65535.
void Start_Script(FuncStruct &scheduler, long function)
{
    // The Func_ calls take no scheduler argument, so the scheduler is selected as current first.
    CurrFuncStruct = &scheduler;
    // Any earlier slots are dropped; for 65535 the scheduler is left with none.
    Func_DestroyFuncStruct();
    if (function == 65535)
        return;
    Func_ResizeFuncStruct(1);
    scheduler.SlotFunctions[0] = uint16_t(function);
    scheduler.SlotInstructions[0] = 0;
}

// Animation slot 0 of `scheduler` running `function` from its start: frame 0, no delay, no offsets.
void Start_Animation(AniFuncStruct &scheduler, uint16_t function)
{
    // As in Start_Script, the Ani_ calls work on the scheduler selected here.
    Curr_Animation = &scheduler;
    Ani_DestroyFuncStruct();
    Ani_ResizeFuncStruct(1);
    scheduler.SlotFunctions[0] = function;
    scheduler.SlotInstructions[0] = 0;
    scheduler.Frames[0] = 0;
    scheduler.DelayAccumulators[0] = 0;
    scheduler.DelaySteps[0] = 0;
    scheduler.DelayThresholds[0] = 0;
    scheduler.XOffsets[0] = NO_OFFSET;
    scheduler.YOffsets[0] = NO_OFFSET;
}

// ---------------------------------------------------------------------------
// Tiles
// ---------------------------------------------------------------------------

constexpr int PALETTE_ENTRIES = 64;

// Handles "colour I R G B" for a fixed colour or "colour I R G B D ..." for a cycling one; e.g.
// "colour 5 10 20 30 4 40 50 60 8" gives 8 values, 2 steps, colours 10 20 30 40 50 60 and delays 4
// and 8. Entry 0 cannot be set.
std::string Set_Colour(const Line &line, TilePalette &pal)
{
    std::string error;
    long entry;
    if (!Number(line, 1, 1, PALETTE_ENTRIES - 1, entry, error))
        return error;
    // Number has already required word 1, so the size is at least 2 and this cannot underflow.
    const size_t values = line.words.size() - 2;
    // Three values are the fixed form; otherwise whole groups of four, at most 255, since the step
    // count is stored as uint8_t.
    if (values != 3 && (values == 0 || values % 4 != 0 || values / 4 > 255))
        return At(line, "\"colour I R G B\" or groups of \"R G B DELAY\" expected");
    const size_t steps = values == 3 ? 1 : values / 4;
    PaletteEntry *e = pal.entries[entry];
    e->colours = (uint8_t *)CheckedRealloc(e->colours, steps * 3, "palette");
    e->step_delays = (uint8_t *)CheckedRealloc(e->step_delays, steps, "palette");
    e->steps = uint8_t(steps);
    for (size_t s = 0; s < steps; s++) {
        long v;
        for (int c = 0; c < 3; c++) {
            if (!Number(line, 2 + s * 4 + c, 0, 255, v, error))
                return error;
            e->colours[s * 3 + c] = uint8_t(v);
        }
        // The fixed form gets a delay of 0.
        e->step_delays[s] = 0;
        if (values != 3) {
            if (!Number(line, 2 + s * 4 + 3, 0, 255, v, error))
                return error;
            e->step_delays[s] = uint8_t(v);
        }
    }
    return "";
}

// Reads "tile N [frames F] [solid S] [angle A] [flags G] [delays D ...]" and the frames * 8 art
// lines of 8 characters after it; e.g. frames 2 needs 16 art lines and fills 128 pixel bytes. i is
// left on the last art line so the caller's loop resumes after the art.
std::string Set_Tile(const std::vector<Line> &lines, size_t &i, const Keys &keys)
{
    const Line &head = lines[i];
    std::string error;
    long number, frames = 1, solid = 0, angle = 0, flags = 0;
    if (!Number(head, 1, 0, Max_Tiles - 1, number, error))
        return error;
    std::vector<uint8_t> delays;
    for (size_t w = 2; w < head.words.size(); w++) {
        long v;
        // Each option takes the following word as its number, so w is advanced past it.
        if (head.words[w] == "frames") {
            if (!Number(head, ++w, 1, 255, frames, error))
                return error;
        } else if (head.words[w] == "solid") {
            if (!Number(head, ++w, 0, 255, solid, error))
                return error;
        } else if (head.words[w] == "angle") {
            if (!Number(head, ++w, 0, 255, angle, error))
                return error;
        } else if (head.words[w] == "flags") {
            if (!Number(head, ++w, 0, 255, flags, error))
                return error;
        } else if (head.words[w] == "delays") {
            // "delays" takes numbers until a word that is not one, which is then read as the next
            // option, e.g. "delays 4 6 solid 1"; the failed check's error is cleared.
            while (w + 1 < head.words.size() && Number(head, w + 1, 0, 255, v, error))
                delays.push_back(uint8_t(v)), w++;
            error.clear();
            if (delays.empty() || delays.size() > 255)
                return At(head, "\"delays\" needs 1 to 255 numbers");
        } else {
            return At(head, "unknown word \"" + head.words[w] + "\"");
        }
    }
    LevelTile &tile = LevelTiles[number];
    // Pixels are stored frame after frame, 64 bytes each, with the current frame at frame 0.
    tile.pixels = (uint8_t *)CheckedRealloc(tile.pixels, size_t(frames) * 64, "tile");
    tile.current = tile.pixels;
    tile.frame_count = uint8_t(frames);
    // Delays from any earlier tile with this number are replaced.
    free(tile.delays);
    tile.delays = nullptr;
    tile.delay_count = uint8_t(delays.size());
    if (!delays.empty()) {
        tile.delays = (uint8_t *)CheckedAlloc(delays.size(), "tile");
        std::memcpy(tile.delays, delays.data(), delays.size());
    }
    // The tile stays opaque only if no pixel of any frame has the value 0.
    tile.opaque = 1;
    // Rows run over all frames: rows 0 to 7 are frame 0, rows 8 to 15 frame 1, and so on.
    for (long row = 0; row < frames * 8; row++) {
        if (++i >= lines.size())
            return At(head, "the tile has fewer than " + std::to_string(frames * 8) + " art lines");
        const Line &art = lines[i];
        // The length counts every character of the text, blanks included.
        if (art.text.size() != 8)
            return At(art, "an art line of a tile has 8 characters");
        for (int x = 0; x < 8; x++) {
            long v;
            if (!keys.Get(art, art.text[x], v, error))
                return error;
            tile.pixels[row * 8 + x] = uint8_t(v);
            if (v == 0)
                tile.opaque = 0;
            // The first frame's drawn pixels are the solid ones (kept column by column).
            if (row < 8)
                tile.solidity[x * 8 + row] = v ? uint8_t(solid) : 0;
        }
    }
    // The angle and flags are stored only once every art line has been read.
    tile.angle = uint8_t(angle);
    tile.tile_flags = uint8_t(flags);
    return "";
}

// ---------------------------------------------------------------------------
// Level
// ---------------------------------------------------------------------------

// A plane being described: its header line, speeds and rows.
struct PlaneSource {
    // Points into the converter's lines vector, which stays unchanged until Build_Plane has run.
    const Line *head = nullptr;
    long kind = 0, width = 0, height = 0;
    bool opaque = false;
    // A wrap of -1 means the header gave none and the layer's own wrap count is kept.
    long speed = 0, wrap = -1;
    // speeds collects the numbers of every "lines" line in order; rows holds the "row" lines.
    std::vector<long> speeds;
    std::vector<const Line *> rows;
};

// Reads "plane KIND W H [opaque] [speed S] [wrap N]" with KIND from 0 to 5 and W and H from 1 to
// 4096.
std::string Plane_Head(const Line &line, PlaneSource &p)
{
    std::string error;
    if (!Number(line, 1, 0, 5, p.kind, error) || !Number(line, 2, 1, 4096, p.width, error) ||
        !Number(line, 3, 1, 4096, p.height, error))
        return error;
    for (size_t w = 4; w < line.words.size(); w++) {
        if (line.words[w] == "opaque")
            p.opaque = true;
        else if (line.words[w] == "speed") {
            if (!Number(line, ++w, 0, 255, p.speed, error))
                return error;
        } else if (line.words[w] == "wrap") {
            if (!Number(line, ++w, 1, 65535, p.wrap, error))
                return error;
        } else
            return At(line, "unknown word \"" + line.words[w] + "\"");
    }
    return "";
}

// Appends one layer after the existing ones and fills its map. Rows repeat down the plane and
// characters repeat across each row: with rows "ab" and "cd" and a plane 5 by 3, the map rows are
// ababa, cdcdc, ababa.
std::string Build_Plane(const PlaneSource &p, const Keys &keys)
{
    if (p.rows.empty())
        return At(*p.head, "the plane has no rows");
    LE_InsertLayer(Num_Tile_Planes, int(p.width), int(p.height), uint8_t(p.kind));
    TilePlane &plane = Tile_Plane[Num_Tile_Planes - 1];
    plane.flags = p.opaque ? 1 : 0;
    std::string error;
    for (long r = 0; r < p.height; r++) {
        const Line &row = *p.rows[size_t(r) % p.rows.size()];
        // The row's text is everything after "row" and the one blank that follows it.
        const size_t start = row.text.find_first_not_of(" \t") + 4;
        // A bare "row" puts start past the end and gives the error below; extra blanks after "row
        // " are kept as characters, which in a level map to tile 0 unless keyed otherwise.
        const std::string text = start < row.text.size() ? row.text.substr(start) : "";
        if (text.empty())
            return At(row, "an empty row");
        for (long c = 0; c < p.width; c++) {
            long tile;
            if (!keys.Get(row, text[size_t(c) % text.size()], tile, error))
                return error;
            // Each map row starts at the layer's own offset for that row.
            plane.map[c + plane.row_offsets[r]] = uint16_t(tile);
        }
    }
    // Kind 0 planes take no scroll speeds, plane speed or wrap.
    if (p.kind == 0)
        return "";
    // Line speeds repeat cyclically over the kind's scroll-line count; with zero lines none are
    // needed.
    const uint32_t lines = Plane_Scroll_Lines(uint8_t(p.kind), uint32_t(p.width), uint32_t(p.height));
    if (p.speeds.empty() && lines)
        return At(*p.head, "a scrolling plane needs its \"lines\"");
    for (uint32_t l = 0; l < lines; l++)
        plane.line_speeds[l] = uint8_t(p.speeds[l % p.speeds.size()]);
    plane.plane_speed = uint8_t(p.speed);
    if (p.wrap > 0)
        plane.wrap_count = int32_t(p.wrap);
    // Kinds 3 and 5 wrap over the whole map area; other kinds over width times wrap count, e.g.
    // width 20 and wrap 3 give 60.
    plane.wrap_size = (p.kind == 3 || p.kind == 5) ? int32_t(p.width * p.height) : int32_t(p.width) * plane.wrap_count;
    return "";
}

bool Write_Bytes(const std::string &path, const std::string &bytes)
{
    // The file is created or truncated; the result is false if opening or writing failed.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

// ---------------------------------------------------------------------------
// Packed sprite files (the engine only reads them)
// ---------------------------------------------------------------------------

void Put_Big_Endian(std::string &out, uint32_t v, int bytes)
{
    // Most significant byte first: 0x1234 in 2 bytes gives 0x12 then 0x34.
    for (int b = bytes - 1; b >= 0; b--)
        out += char((v >> (8 * b)) & 255);
}

// The line's words after the first as `count` numbers within [low, high]; exactly that many.
bool Numbers(const Line &line, size_t count, long low, long high, long *out, std::string &error)
{
    // Exactly count numbers must follow the first word, no more and no fewer.
    if (line.words.size() != count + 1) {
        error = At(line, "\"" + line.words[0] + "\" takes " + std::to_string(count) + " numbers");
        return false;
    }
    for (size_t i = 0; i < count; i++)
        if (!Number(line, i + 1, low, high, out[i], error))
            return false;
    return true;
}

// A "frame W H" line and its art lines; the frame is centred until a "draw" line says otherwise.
std::string Sprite_Frame(const std::vector<Line> &lines, size_t &i, const Keys &keys, std::vector<SpriteArt> &frames)
{
    // Reads "frame W H" and H art lines of W characters each.
    const Line &head = lines[i];
    std::string error;
    long size[2];
    if (!Numbers(head, 2, 1, 65535, size, error))
        return error;
    if (size[0] * size[1] > IMAGE_MAX_PIXELS)
        return At(head, "a frame holds at most " + std::to_string(IMAGE_MAX_PIXELS) + " pixels");
    // The limit is checked before the new frame is added, so the count never passes 65535.
    if (frames.size() == 65535)
        return At(head, "a sprite file holds at most 65535 frames");
    SpriteArt f;
    f.width = int(size[0]);
    f.height = int(size[1]);
    // The default offsets centre the frame: width 5 gives -2 and the mirrored -2, width 4 gives -2
    // and -1, by the same rule as a two-number "draw".
    f.draw[0] = int16_t(-(f.width / 2));
    f.draw[1] = int16_t(-(f.height / 2));
    f.draw[2] = int16_t(1 - f.width - f.draw[0]);
    f.draw[3] = int16_t(1 - f.height - f.draw[1]);
    f.pixels.reserve(size_t(f.width) * f.height);
    for (int y = 0; y < f.height; y++) {
        // The error points at the bad art line, or at the frame line when the source ends early.
        if (++i >= lines.size() || lines[i].text.size() != size_t(f.width))
            return At(i < lines.size() ? lines[i] : head, "a frame has " + std::to_string(f.height) + " art lines of " +
                                                              std::to_string(f.width) + " characters");
        for (char c : lines[i].text) {
            long v;
            if (!keys.Get(lines[i], c, v, error))
                return error;
            f.pixels.push_back(uint8_t(v));
        }
    }
    frames.push_back(std::move(f));
    return "";
}

// A "draw", "bound", "attack", "hurt" or "hotspot" line of the last frame.
std::string Sprite_Value(const Line &line, SpriteArt &f)
{
    const std::string &word = line.words[0];
    std::string error;
    long v[4];
    if (word == "draw") {
        // Five words give both offset pairs; three give the pair and mirror it.
        const bool mirrored = line.words.size() == 5;
        if (!Numbers(line, mirrored ? 4 : 2, INT16_MIN, INT16_MAX, v, error))
            return line.words.size() == 3 || mirrored ? error : At(line, "\"draw X Y\" or \"draw X Y XM YF\" expected");
        // Without its mirrored offsets the frame mirrors about the hot spot's column and row.
        if (!mirrored) {
            // E.g. width 5 and draw X of -2 give a mirrored X of 1 - 5 + 2 = -2.
            v[2] = 1 - f.width - v[0];
            v[3] = 1 - f.height - v[1];
            if (v[2] < INT16_MIN || v[3] < INT16_MIN || v[2] > INT16_MAX || v[3] > INT16_MAX)
                return At(line, "the mirrored offsets would not fit in 16 bits");
        }
        for (int k = 0; k < 4; k++)
            f.draw[k] = int16_t(v[k]);
        return "";
    }
    // A hot spot takes two numbers, "bound", "attack" and "hurt" four.
    const bool point = word == "hotspot";
    if (!Numbers(line, point ? 2 : 4, INT32_MIN, INT32_MAX, v, error))
        return error;
    // "bound" replaces the frame's one bound; the other kinds append up to 255 each.
    if (word == "bound") {
        for (int k = 0; k < 4; k++)
            f.bound[k] = int32_t(v[k]);
        return "";
    }
    const size_t held = point ? f.hotspots.size() : word == "attack" ? f.attack.size() : f.hurt.size();
    if (held == 255)
        return At(line, "a frame holds at most 255 of each kind of box and hot spot");
    if (point)
        f.hotspots.push_back({int32_t(v[0]), int32_t(v[1])});
    else
        (word == "attack" ? f.attack : f.hurt).push_back({int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3])});
    return "";
}

} // namespace

// ---------------------------------------------------------------------------
// The converters
// ---------------------------------------------------------------------------

std::string Convert_Tiles(const std::string &source, const std::string &output)
{
    // Engine state is reset and the tile set blanked before the description fills it.
    InitRam();
    Blankify_Tiles();
    // Art character '.' is pixel value 0, which clears the tile's opacity.
    Keys keys('.');
    const std::vector<Line> lines = Lines_Of(source);
    // Only palette 0 is described.
    TilePalette &pal = Tile_Palette[0];
    long highest = -1;
    for (size_t i = 0; i < lines.size(); i++) {
        const Line &line = lines[i];
        const std::string &word = line.words[0];
        std::string error;
        long v;
        if (word == "palette") {
            // Only "palette plain" or "palette water R G B" are accepted; the tint is set only for
            // water.
            const bool water = line.words.size() == 5 && line.words[1] == "water";
            if (!water && !(line.words.size() == 2 && line.words[1] == "plain"))
                return At(line, "\"palette plain\" or \"palette water R G B\" expected");
            pal.water = water;
            for (int c = 0; water && c < 3; c++) {
                if (!Number(line, 2 + c, 0, 255, v, error))
                    return error;
                pal.tint[c] = uint8_t(v);
            }
        } else if (word == "colour") {
            error = Set_Colour(line, pal);
        } else if (word == "rotate") {
            long entry, target, delay;
            if (line.words.size() != 4 || !Number(line, 1, 1, PALETTE_ENTRIES - 1, entry, error) ||
                !Number(line, 2, 0, 65535, target, error) || !Number(line, 3, 0, 255, delay, error))
                return error.empty() ? At(line, "\"rotate I TARGET DELAY\" expected") : error;
            pal.rot_target[entry] = uint16_t(target);
            pal.rot_delay[entry] = uint8_t(delay);
        } else if (word == "key") {
            // Key values are limited to palette entries 0 to 63.
            keys.Read(line, PALETTE_ENTRIES - 1, error);
        } else if (word == "tile") {
            long number;
            // If the number is bad, Set_Tile fails with the same error below.
            if (Number(line, 1, 0, Max_Tiles - 1, number, error))
                highest = std::max(highest, number);
            // Set_Tile leaves i on the tile's last art line, so the loop's i++ moves past the art.
            error = Set_Tile(lines, i, keys);
        } else {
            error = At(line, "unknown word \"" + word + "\"");
        }
        if (!error.empty())
            return error;
    }
    // The set ends with its highest tile: the file holds no blank tiles past it.
    Resize_Tile_Array(int(highest + 1));
    return Write_In_Folder(output, Save_Tiles);
}

std::string Convert_Objects(const std::string &source, const std::string &output)
{
    InitRam();
    Init_Object_Pointers();
    // Objects are taken in order from record 0, one per line.
    Registers[REG_OBJECTS_IN_USE] = 0;
    long most_type = 0;
    for (const Line &line : Lines_Of(source)) {
        // Every line is "object" with six numbers, optional extra values from word 7 on, and an
        // optional trailing "anim SCRIPT".
        if (line.words[0] != "object")
            return At(line, "\"object\" expected");
        if (uint32_t(Registers[REG_OBJECTS_IN_USE]) == NUM_OBJECTS)
            return At(line, "more than " + std::to_string(NUM_OBJECTS) + " objects");
        // An optional "anim SCRIPT" at the end starts animation slot 0 with that script.
        size_t words = line.words.size();
        long animation = -1;
        if (words >= 2 && line.words[words - 2] == "anim") {
            std::string error;
            if (!Number(line, words - 1, 0, 0x3FDB, animation, error))
                return error;
            words -= 2;
        }
        // E.g. "object 3 10 20 0 5 6 1 2 anim 9" has 11 words, 9 after removing the anim pair, so
        // 2 extra values; with fewer than 7 words the missing number fails below.
        const size_t values = words < 7 ? 0 : words - 7;
        if (values > 65535 - NUM_OBJECT_BASE_VALUES)
            return At(line, "too many values");
        long v[6];
        const long high[6] = {8999, INT32_MAX, INT32_MAX, INT32_MAX, 0x3FDB, 0x3FDB};
        std::string error;
        for (size_t w = 0; w < 6; w++) {
            // The type runs from 1 to 8999, the next three are signed 32-bit numbers and the two
            // scripts run from 0 to 0x3FDB.
            const long low = w == 0 ? 1 : w < 4 ? INT32_MIN : 0;
            // 65535: no script.
            const bool none = w >= 4 && line.words.size() > w + 1 && line.words[w + 1] == "65535";
            if (!none && !Number(line, w + 1, low, high[w], v[w], error))
                return error;
            if (none)
                v[w] = 65535;
        }
        ObjectRecord &o = *Object[Registers[REG_OBJECTS_IN_USE]++];
        Resize_Object_Values(o, uint16_t(NUM_OBJECT_BASE_VALUES + values));
        // The first four base values come from the line and the rest are fixed; the initializer
        // lists 13 values.
        const int32_t base[NUM_OBJECT_BASE_VALUES] = {int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3]),
                                                      0, 0, 0, 0, 255, 0, 0, 512, 512};
        std::copy(base, base + NUM_OBJECT_BASE_VALUES, o.Values);
        for (size_t n = 0; n < values; n++) {
            long value;
            if (!Number(line, 7 + n, INT32_MIN, INT32_MAX, value, error))
                return error;
            o.Values[NUM_OBJECT_BASE_VALUES + n] = int32_t(value);
        }
        Start_Script(o.Mover_Scripts, v[4]);
        Start_Script(o.Drawer_Scripts, v[5]);
        if (animation >= 0)
            Start_Animation(o.Ani_Scripts, uint16_t(animation));
        most_type = std::max(most_type, v[0]);
    }
    // Every type and script is the game's, every type saved with the layout.
    Resize_Object_Types(uint32_t(most_type + 1));
    for (long t = 0; t <= most_type; t++)
        EnemyDefs[t].Type_Flags = TYPE_FLAG_SAVED;
    Num_Game_EnemyDefs = uint16_t(most_type + 1);
    // 0x3FDC is one past the highest script number the lines accept.
    for (FuncMeta *list : {&AnimationFuncsData, &MoverFuncsData, &DrawerFuncsData})
        list->Game_Count = 0x3FDC;
    // The lambda captures nothing, so it converts to the writer function pointer; it copies the
    // name into objfile before saving.
    const std::string error = Write_In_Folder(output, [](const char *name) {
        snprintf(objfile, sizeof objfile, "%s", name);
        Save_Objects(objfile);
    });
    // The types are released after the write, whether or not it succeeded.
    Resize_Object_Types(0);
    return error;
}

std::string Convert_Level(const std::string &source, const std::string &output)
{
    InitRam();
    Free_Tile_Planes();
    // A blank character is tile 0 without a key line.
    Keys keys(' ');
    std::vector<PlaneSource> planes;
    const std::vector<Line> lines = Lines_Of(source);
    for (const Line &line : lines) {
        const std::string &word = line.words[0];
        std::string error;
        long v;
        if (word == "water") {
            // A bad number leaves the error set, which is returned below.
            if (Number(line, 1, 0, 65535, v, error))
                Registers[REG_WATER_LINE] = int32_t(v);
        } else if (word == "key") {
            // Tile numbers may be keyed up to 65535, the map's 16-bit range.
            keys.Read(line, 65535, error);
        } else if (word == "plane") {
            if (planes.size() == 255)
                return At(line, "a level holds at most 255 planes");
            planes.emplace_back();
            // The pointer stays valid because lines is not changed until the planes are built.
            planes.back().head = &line;
            error = Plane_Head(line, planes.back());
        } else if (word == "lines" || word == "row") {
            if (planes.empty())
                return At(line, "\"" + word + "\" before the first \"plane\"");
            if (word == "row")
                planes.back().rows.push_back(&line);
            // Each number is appended; the loop stops at the first bad one.
            for (size_t w = 1; word == "lines" && w < line.words.size() && error.empty(); w++)
                if (Number(line, w, 0, 255, v, error))
                    planes.back().speeds.push_back(v);
        } else {
            error = At(line, "unknown word \"" + word + "\"");
        }
        if (!error.empty())
            return error;
    }
    if (planes.empty())
        return "the description has no plane";
    // Planes are built only after the whole file is read, so key lines anywhere apply to every
    // plane.
    for (const PlaneSource &plane : planes) {
        const std::string error = Build_Plane(plane, keys);
        if (!error.empty())
            return error;
    }
    return Write_In_Folder(output, Save_Level);
}

std::string Convert_Font(const std::string &source, const std::string &image, const std::string &font)
{
    // The type stays -1 and the cell width 0 until their lines are read.
    long type = -1, cell_w = 0, cell_h = 0, offset = 0;
    Keys keys('.');
    std::vector<std::vector<uint8_t>> glyphs; // per glyph, cell_w x cell_h pixels
    const std::vector<Line> lines = Lines_Of(source);
    for (size_t i = 0; i < lines.size(); i++) {
        const Line &line = lines[i];
        const std::string &word = line.words[0];
        std::string error;
        if (word == "type") {
            // A type line sizes the glyph list to that type's glyph count, all undrawn; a later
            // type line discards glyphs already drawn.
            Number(line, 1, 0, FONT_TYPES - 1, type, error);
            if (error.empty())
                glyphs.assign(FontCharSet[type].Glyphs, {});
        } else if (word == "cell") {
            // The height is read only if the width is valid, each from 1 to 64.
            if (Number(line, 1, 1, 64, cell_w, error))
                Number(line, 2, 1, 64, cell_h, error);
        } else if (word == "offset") {
            Number(line, 1, -64, 64, offset, error);
        } else if (word == "key") {
            keys.Read(line, 255, error);
        } else if (word == "glyph") {
            char c;
            // The glyph list and the art size depend on the type and cell, so both must come
            // first.
            if (type < 0 || cell_w == 0)
                return At(line, "\"type\" and \"cell\" come before the glyphs");
            if (!Key_Char(line, 1, c, error))
                return error;
            const uint8_t g = FontCharSet[type].Glyph_Of[uint8_t(c)];
            // For types 2 and up, a character that maps to glyph 0 is refused unless it is the
            // blank; types 0 and 1 accept glyph 0 for any character.
            if (g >= glyphs.size() || (g == 0 && c != ' ' && type >= 2))
                return At(line, std::string("the font type has no glyph of its own for '") + c + "'");
            std::vector<uint8_t> &pixels = glyphs[g];
            // Drawing the same glyph again replaces its pixels.
            pixels.assign(size_t(cell_w * cell_h), 0);
            for (long y = 0; y < cell_h; y++) {
                if (++i >= lines.size() || lines[i].text.size() != size_t(cell_w))
                    return At(i < lines.size() ? lines[i] : line,
                              "a glyph has " + std::to_string(cell_h) + " art lines of " + std::to_string(cell_w) +
                                  " characters");
                for (long x = 0; x < cell_w; x++) {
                    long v;
                    if (!keys.Get(lines[i], lines[i].text[size_t(x)], v, error))
                        return error;
                    pixels[size_t(y * cell_w + x)] = uint8_t(v);
                }
            }
        } else {
            error = At(line, "unknown word \"" + word + "\"");
        }
        if (!error.empty())
            return error;
    }
    if (type < 0 || cell_w == 0)
        return "the description needs \"type\" and \"cell\"";
    // Glyph g at (g * cell_w, 0) of one row of cells.
    const long count = long(glyphs.size());
    const int width = int(cell_w * count), height = int(cell_h);
    std::vector<uint8_t> picture(size_t(width) * height, 0);
    // The font file names its image from its own folder.
    const std::filesystem::path font_folder = std::filesystem::path(font).parent_path();
    // E.g. image "out/gfx/font.pcx" and font "out/font.txt" give "gfx/font.pcx".
    const std::string image_name =
        std::filesystem::relative(image, font_folder.empty() ? std::filesystem::path(".") : font_folder).generic_string();
    std::string text = "Image: " + image_name + "\nType: " + std::to_string(type) + "\n";
    for (long g = 0; g < count; g++) {
        for (long y = 0; !glyphs[size_t(g)].empty() && y < cell_h; y++)
            for (long x = 0; x < cell_w; x++)
                picture[size_t(y * width + g * cell_w + x)] = glyphs[size_t(g)][size_t(y * cell_w + x)];
        // One block of X, Y, Width, Height and Offset follows per glyph, in glyph order.
        text += "X: " + std::to_string(g * cell_w) + "\nY: 0\nWidth: " + std::to_string(cell_w) +
                "\nHeight: " + std::to_string(cell_h) + "\nOffset: " + std::to_string(offset) + "\n";
    }
    // A grey palette: the game's palette colours the glyphs.
    uint8_t grey[768];
    // i / 3 makes entry n the grey (n, n, n), since bytes 3n to 3n + 2 all divide to n.
    for (int i = 0; i < 768; i++)
        grey[i] = uint8_t(i / 3);
    if (!Write_Bytes(image, Pcx_Bytes(width, height, picture, grey)))
        return "cannot write \"" + image + "\"";
    if (!Write_Bytes(font, text))
        return "cannot write \"" + font + "\"";
    return "";
}

// Layout, all big-endian: 2 zero bytes, the frame count, a table size byte and the table; per
// frame its width, height, packed pixels, 4 draw offsets of 2 bytes, 4 bound values of 4 bytes,
// then counted attack boxes, hurt boxes and hot spots of 4-byte values.
std::string Pack_Sprite_File(const std::vector<SpriteArt> &frames, std::string &bytes)
{
    bytes.clear();
    if (frames.size() > 65535)
        return "a sprite file holds at most 65535 frames";
    bool used[256] = {};
    // Limits are checked again here, so frames built elsewhere meet them too.
    for (size_t i = 0; i < frames.size(); i++) {
        const SpriteArt &f = frames[i];
        const std::string frame = "frame " + std::to_string(i) + ": ";
        if (f.width < 0 || f.height < 0 || f.width > 65535 || f.height > 65535 ||
            uint64_t(f.width) * uint64_t(f.height) > uint64_t(IMAGE_MAX_PIXELS))
            return frame + "a frame is at most 65535 pixels a side and " + std::to_string(IMAGE_MAX_PIXELS) + " in all";
        if (f.pixels.size() != size_t(f.width) * size_t(f.height))
            return frame + "the pixels do not fill the frame";
        if (f.attack.size() > 255 || f.hurt.size() > 255 || f.hotspots.size() > 255)
            return frame + "a frame holds at most 255 of each kind of box and hot spot";
        for (uint8_t p : f.pixels)
            used[p] = true;
    }
    // The table: the indices used, in rising order; a pixel's colour number is its index's place.
    std::string table;
    uint8_t number[256] = {};
    // E.g. indices 0, 7 and 200 used give colour numbers 0, 1 and 2.
    for (int i = 0; i < 256; i++)
        if (used[i]) {
            number[i] = uint8_t(table.size());
            table += char(i);
        }
    // The table size is one byte, so all 256 indices cannot be listed.
    if (table.size() > 255)
        return "the frames use all 256 palette indices; a sprite file holds at most 255";
    // bits is the bit length of the table size: a size of 5 gives 3, enough for numbers 0 to 4.
    unsigned bits = 0;
    while (table.size() >> bits)
        bits++;

    Put_Big_Endian(bytes, 0, 2);
    Put_Big_Endian(bytes, uint32_t(frames.size()), 2);
    bytes += char(table.size());
    bytes += table;
    for (const SpriteArt &f : frames) {
        Put_Big_Endian(bytes, uint32_t(f.width), 2);
        Put_Big_Endian(bytes, uint32_t(f.height), 2);
        // Least significant bit first; the last byte filled up with zeros.
        uint32_t pending = 0;
        unsigned have = 0;
        for (uint8_t p : f.pixels) {
            // With 3 bits, numbers 1, 2, 3 pack into pending 0xD1 after 9 bits: 0xD1 is emitted,
            // then the left-over bit as a final 0 byte. Each frame starts on a fresh byte.
            pending |= uint32_t(number[p]) << have;
            for (have += bits; have >= 8; have -= 8, pending >>= 8)
                bytes += char(pending & 255);
        }
        if (have)
            bytes += char(pending & 255);
        // Negative offsets are written as their two's-complement 16 bits.
        for (int16_t v : f.draw)
            Put_Big_Endian(bytes, uint16_t(v), 2);
        for (int32_t v : f.bound)
            Put_Big_Endian(bytes, uint32_t(v), 4);
        for (const auto *boxes : {&f.attack, &f.hurt}) {
            bytes += char(boxes->size());
            for (const auto &box : *boxes)
                for (int32_t v : box)
                    Put_Big_Endian(bytes, uint32_t(v), 4);
        }
        bytes += char(f.hotspots.size());
        for (const auto &point : f.hotspots)
            for (int32_t v : point)
                Put_Big_Endian(bytes, uint32_t(v), 4);
    }
    return "";
}

std::string Convert_Sprite(const std::string &source, const std::string &output)
{
    Keys keys('.');
    std::vector<SpriteArt> frames;
    const std::vector<Line> lines = Lines_Of(source);
    for (size_t i = 0; i < lines.size(); i++) {
        const Line &line = lines[i];
        const std::string &word = line.words[0];
        std::string error;
        if (word == "key") {
            keys.Read(line, 255, error);
        } else if (word == "frame") {
            // Value lines apply to the most recent frame.
            error = Sprite_Frame(lines, i, keys, frames);
        } else if (word == "draw" || word == "bound" || word == "attack" || word == "hurt" || word == "hotspot") {
            if (frames.empty())
                return At(line, "\"" + word + "\" before the first \"frame\"");
            error = Sprite_Value(line, frames.back());
        } else {
            error = At(line, "unknown word \"" + word + "\"");
        }
        if (!error.empty())
            return error;
    }
    if (frames.empty())
        return "the description has no frame";
    std::string bytes;
    // Packing rechecks the frame limits and fails on 256 used indices.
    const std::string error = Pack_Sprite_File(frames, bytes);
    if (!error.empty())
        return error;
    if (!Write_Bytes(output, bytes))
        return "cannot write \"" + output + "\"";
    return "";
}

bool Read_Text_File(const std::string &path, std::string &text)
{
    // Read in binary; carriage returns are removed later by Lines_Of.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// argv[1] is the source and the next outputs arguments are output paths; exit code 2 means wrong
// usage, 1 a read or conversion failure and 0 success.
int Run_Converter(int argc, char **argv, const char *usage, int outputs, const Converter &convert)
{
    // The engine is installed before the argument count is checked.
    Install_Engine();
    if (argc != 2 + outputs) {
        fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    std::string source;
    if (!Read_Text_File(argv[1], source)) {
        fprintf(stderr, "%s: cannot read \"%s\"\n", argv[0], argv[1]);
        return 1;
    }
    // The converter is handed the source text and a pointer to the first output path.
    const std::string error = convert(source, argv + 2);
    if (!error.empty()) {
        fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
        return 1;
    }
    return 0;
}
