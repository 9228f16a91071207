/*
 * Reads a picture drawn as text into a TextArt and writes it as TGA, icon or PCX bytes.
 * Parse_Text_Art takes lines in order: "size" must come before "rows", "colour" and "ramp" fill
 * palette entries, and the "rows" line reads exactly height lines and ends the source, so any
 * later line may hold only blanks. The three writers then read the width, height, palette and
 * pixels; they expect the pixels to hold width x height indices, which a successful parse
 * guarantees.
 */
#include "txtart.h"

#include <sstream>

namespace {

// Always returns false, so a caller can write `return Fail(...)`; the message names the source
// line.
bool Fail(std::string *error, int line, const std::string &text)
{
    *error = "line " + std::to_string(line) + ": " + text;
    return false;
}

// Reads n numbers from `in`, each within [low, high].
bool Numbers(std::istringstream &in, int n, int low, int high, int *out)
{
    // Any token that is not a number, or is out of range, fails the whole line.
    for (int i = 0; i < n; i++) {
        long v;
        if (!(in >> v) || v < low || v > high)
            return false;
        out[i] = int(v);
    }
    // A further word after the n numbers also makes the line malformed.
    std::string rest;
    return !(in >> rest);
}

void Put16(std::vector<uint8_t> &out, uint32_t v)
{
    // Little-endian: low byte first, so 0x1234 is written as 0x34, 0x12.
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t> &out, uint32_t v)
{
    // The low 16 bits go first, then the high 16, which gives little-endian order.
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Icons and TGA sizes are 16-bit fields; a larger text picture is no use to anyone.
constexpr int MAX_SIDE = 4096;

} // namespace

bool Parse_Text_Art(const std::string &source, TextArt *art, std::string *error)
{
    *art = TextArt{};
    // Maps each character to its palette entry; -1 means the character has no colour yet. int16_t
    // holds both -1 and 0-255.
    int16_t index_of[256];
    for (int16_t &i : index_of)
        i = -1;
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    bool sized = false;
    while (std::getline(lines, line)) {
        number++;
        std::istringstream in(line);
        std::string word;
        // Skips blank lines and lines whose first word starts with '#'; word[0] exists because >>
        // read at least one character.
        if (!(in >> word) || word[0] == '#')
            continue;
        int v[8];
        if (word == "size") {
            if (!Numbers(in, 2, 1, MAX_SIDE, v))
                return Fail(error, number, "size needs a width and a height from 1 to 4096");
            art->width = v[0];
            art->height = v[1];
            sized = true;
        } else if (word == "colour") {
            std::string character;
            if (!(in >> character) || character.size() != 1 || !Numbers(in, 4, 0, 255, v))
                return Fail(error, number, "colour needs a character, an entry and red, green, blue (0-255)");
            // A character given a colour twice keeps the later entry.
            index_of[uint8_t(character[0])] = int16_t(v[0]);
            art->palette[v[0]] = {uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
        } else if (word == "ramp") {
            if (!Numbers(in, 8, 0, 255, v) || v[1] < v[0])
                return Fail(error, number, "ramp needs the first and last entries and two colours (0-255)");
            // Each channel is interpolated linearly, rounding toward zero: for entries 10 to 12
            // from red 0 to 100, span 2 gives 0, 50, 100; for 100 down to 0 over span 3, entry 1
            // gets 100 + (-100)/3 = 67.
            const int span = v[1] - v[0];
            for (int i = 0; i <= span; i++)
                for (int c = 0; c < 3; c++)
                    art->palette[v[0] + i][c] =
                        uint8_t(span ? v[2 + c] + (v[5 + c] - v[2 + c]) * i / span : v[2 + c]);
        } else if (word == "rows") {
            if (!sized)
                return Fail(error, number, "rows come after the size");
            // The row lines come straight after "rows", so comment or blank lines are not allowed
            // between them.
            art->pixels.reserve(size_t(art->width) * art->height);
            for (int y = 0; y < art->height; y++) {
                // Counted before the read, so an error names the row's own line.
                number++;
                if (!std::getline(lines, line))
                    return Fail(error, number, "the picture has " + std::to_string(art->height) + " rows");
                if (int(line.size()) != art->width)
                    return Fail(error, number, "a row has " + std::to_string(art->width) + " characters");
                for (char c : line) {
                    if (index_of[uint8_t(c)] < 0)
                        return Fail(error, number, std::string("no colour for the character '") + c + "'");
                    art->pixels.push_back(uint8_t(index_of[uint8_t(c)]));
                }
            }
            // Only spaces, tabs and carriage returns may follow the last row.
            while (std::getline(lines, line)) {
                number++;
                if (line.find_first_not_of(" \t\r") != std::string::npos)
                    return Fail(error, number, "text after the last row");
            }
            return true;
        } else {
            return Fail(error, number, "unknown word \"" + word + "\"");
        }
    }
    // Reached when the source ends before any "rows" line.
    return Fail(error, number, "no rows");
}

std::vector<uint8_t> Text_Art_Tga(const TextArt &art)
{
    std::vector<uint8_t> out;
    out.push_back(0);    // no image id
    out.push_back(1);    // a colour map
    out.push_back(1);    // colour-mapped, uncompressed
    Put16(out, 0);       // the map's first entry
    Put16(out, 256);     // and its length
    out.push_back(24);   // bits per entry
    Put16(out, 0);       // x origin
    Put16(out, 0);       // y origin
    Put16(out, uint32_t(art.width));
    Put16(out, uint32_t(art.height));
    out.push_back(8);    // bits per pixel
    // Image descriptor bit 5 puts the origin at the top left, matching the pixel order.
    out.push_back(0x20); // rows from the top
    // Every one of the 256 entries is written as blue, green, red.
    for (const auto &c : art.palette) {
        out.push_back(c[2]);
        out.push_back(c[1]);
        out.push_back(c[0]);
    }
    out.insert(out.end(), art.pixels.begin(), art.pixels.end());
    return out;
}

std::vector<uint8_t> Text_Art_Ico(const TextArt &art)
{
    const uint32_t w = uint32_t(art.width), h = uint32_t(art.height);
    // The mask rows (all clear: the alpha channel decides) are padded to 32 bits.
    const uint32_t mask_row = (w + 31) / 32 * 4;
    const uint32_t image_bytes = 40 + w * h * 4 + mask_row * h;
    std::vector<uint8_t> out;
    Put16(out, 0);       // reserved
    Put16(out, 1);       // an icon
    Put16(out, 1);       // one image
    // Every width of 256 or more is written as 0, up to 4096.
    out.push_back(uint8_t(w >= 256 ? 0 : w));   // 0 stands for 256
    out.push_back(uint8_t(h >= 256 ? 0 : h));
    out.push_back(0);    // no palette
    out.push_back(0);
    Put16(out, 1);       // planes
    Put16(out, 32);      // bits per pixel
    Put32(out, image_bytes);
    // The offset 22 is the 6-byte header plus one 16-byte directory entry.
    Put32(out, 6 + 16);  // the image follows the directory
    // The image: a bitmap header whose height counts the colour rows and the mask rows.
    Put32(out, 40);
    Put32(out, w);
    // The icon's bitmap height counts both the colour rows and the mask rows.
    Put32(out, h * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);       // uncompressed
    Put32(out, w * h * 4 + mask_row * h);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    // `row-- > 0` tests before decrementing, so the unsigned counter visits h-1 down to 0 without
    // wrapping.
    for (uint32_t row = h; row-- > 0;) {   // rows from the bottom
        for (uint32_t x = 0; x < w; x++) {
            const uint8_t index = art.pixels[size_t(row) * w + x];
            const auto &c = art.palette[index];
            out.push_back(c[2]);
            out.push_back(c[1]);
            out.push_back(c[0]);
            // Entry 0 gets alpha 0 (transparent); every other entry is opaque.
            out.push_back(index ? 255 : 0);
        }
    }
    out.insert(out.end(), size_t(mask_row) * h, 0);
    return out;
}

std::string Pcx_Bytes(int width, int height, const std::vector<uint8_t> &pixels, const uint8_t (&palette)[768])
{
    std::string out;
    const auto put_word = [&out](int v) {
        out += char(v & 255);
        out += char((v >> 8) & 255);
    };
    // The header starts with manufacturer 10, version 5, encoding 1 (run-length) and 8 bits per
    // pixel.
    out += char(10), out += char(5), out += char(1), out += char(8);
    // The window bounds are inclusive, hence width - 1 and height - 1.
    put_word(0), put_word(0), put_word(width - 1), put_word(height - 1);
    put_word(72), put_word(72);
    // The 16-colour header palette is left as zeros; the 256-colour palette follows the pixels.
    out.append(48, '\0');
    out += char(0), out += char(1);
    // The bytes per line equal the width, with no padding added.
    put_word(width), put_word(1);
    // So far 70 bytes have been written, so 58 zeros fill the 128-byte header.
    out.append(128 - out.size(), '\0');
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width;) {
            const uint8_t v = pixels[size_t(y) * width + x];
            int run = 1;
            // Runs stop at the row's end and at 63, the most the low six bits of a count byte can
            // hold.
            while (x + run < width && run < 63 && pixels[size_t(y) * width + x + run] == v)
                run++;
            // A single byte below 0xC0 stands alone; from 0xC0 up it needs a count, so one 0xC5
            // becomes 0xC1, 0xC5.
            if (run > 1 || v >= 0xC0)
                out += char(0xC0 | run);
            out += char(v);
            x += run;
        }
    }
    // The marker byte 12 comes before the 768-byte palette; sizeof gives 768 because palette is an
    // array reference.
    out += char(12);
    out.append((const char *)palette, sizeof palette);
    return out;
}

std::vector<uint8_t> Text_Art_Pcx(const TextArt &art)
{
    uint8_t palette[768];
    // The palette is flattened into red, green, blue triples for Pcx_Bytes.
    for (size_t i = 0; i < 256; i++)
        for (size_t c = 0; c < 3; c++)
            palette[i * 3 + c] = art.palette[i][c];
    const std::string bytes = Pcx_Bytes(art.width, art.height, art.pixels, palette);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
