// Fonts: glyphs cut out of an image by a font file, loaded per scope from "fonts.lst" or from an
// old font list, and text drawn glyph by glyph through the sprite entry points.
#include "CommonIO/CommonIO.h"

#include "base/base.h"
#include "files/files.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

FontEntry *Fonts;
uint16_t NumGameFonts;
uint16_t NumZoneFonts;
uint16_t NumActFonts;
uint16_t NumFonts;

namespace {

constexpr bool In(int c, int first, int last) { return c >= first && c <= last; }

// The glyph a font of the type shows for character c (0-255).
constexpr int Glyph_For(int type, int c)
{
    const int digit = In(c, '0', '9') ? c - '0' + 1 : 0;
    switch (type) {
    case 0:
    case 1: return c;
    case 2: return digit ? digit : In(c, 'A', 'Z') ? c - 'A' + 11 : In(c, 'a', 'z') ? c - 'a' + 37 : 0;
    case 3: return digit ? digit : In(c, 'A', 'Z') ? c - 'A' + 11 : In(c, 'a', 'z') ? c - 'a' + 11 : 0;
    case 4: return digit;
    case 5: return In(c, 33, 126) ? c - 32 : 0;
    // Lower case shows the upper-case glyphs; the four codes after 'z' follow code 96's glyph.
    case 6: return In(c, 33, 96) ? c - 32 : In(c, 'a', 'z') ? c - 'a' + 33 : In(c, 123, 126) ? c - 123 + 65 : 0;
    default: return digit ? digit : In(c, 'A', 'F') ? c - 'A' + 11 : In(c, 'a', 'f') ? c - 'a' + 11 : 0;
    }
}

constexpr FontType Make_Font_Type(int type, uint16_t glyphs)
{
    FontType t{glyphs, {}};
    for (int c = 0; c < 256; c++)
        t.Glyph_Of[c] = (uint8_t)Glyph_For(type, c);
    return t;
}

void Free_Font(FontEntry &font)
{
    if (!font.Glyphs)
        return;
    for (uint16_t g = 0; g < Font_Get_Num_Chars(&font); g++)
        Sprite_Delete(&font.Glyphs[g]);
    free(font.Glyphs);
    font.Glyphs = nullptr;
}

// Sets the three scope counts and makes Fonts hold their sum: the fonts past it are freed, new
// entries start unloaded.
void Set_Font_Counts(uint16_t game, uint16_t zone, uint16_t act)
{
    const uint32_t total = (uint32_t)game + zone + act;
    for (uint32_t i = total; i < NumFonts; i++)
        Free_Font(Fonts[i]);
    if (total == 0) {
        free(Fonts);
        Fonts = nullptr;
    } else {
        Fonts = (FontEntry *)CheckedRealloc(Fonts, total * sizeof(FontEntry), "the font table");
        for (uint32_t i = NumFonts; i < total; i++)
            Fonts[i] = FontEntry{};
    }
    NumGameFonts = game;
    NumZoneFonts = zone;
    NumActFonts = act;
    NumFonts = (uint16_t)total;
}

// Number of the scope's first font: the fonts of the scopes before it.
uint16_t Scope_Base(uint8_t scope)
{
    return scope == 0 ? 0 : scope == 1 ? NumGameFonts : (uint16_t)(NumGameFonts + NumZoneFonts);
}

// Makes the scope (0-2) hold n fonts, dropping the later scopes' fonts; returns its first number.
// A font number is 16-bit, so a count that would pass 65535 fonts in all is fatal.
uint16_t Start_Font_Scope(uint8_t scope, int64_t n)
{
    const uint16_t base = Scope_Base(scope);
    if (n < 0 || base + n > UINT16_MAX)
        QuitErrorf("%lld Fonts: a count of 0 to %d was expected", (long long)n, UINT16_MAX - base);
    switch (scope) {
    case 0: Set_Font_Counts((uint16_t)n, 0, 0); break;
    case 1: Set_Font_Counts(NumGameFonts, (uint16_t)n, 0); break;
    default: Set_Font_Counts(NumGameFonts, NumZoneFonts, (uint16_t)n); break;
    }
    return base;
}

// The next value of the file, aliases resolved.
int32_t Read_Font_Value(BFile *f)
{
    char text[PATH_BUFFER_SIZE];
    Read_Def_String(f, text);
    return GetStringValue(text);
}

// Goes back to the folder that was current when a list was opened, also when a fatal report
// unwinds through the loader.
struct Return_To_Folder {
    const char *home;
    ~Return_To_Folder() { packchdir(home); }
};

// Loads a font named by a list from the path's own folder, read through the pack layer like every
// game file: a folder that leaves the game folder, or is missing, makes the font "not found".
void Load_Listed_Font(const char *listed, FontEntry *entry, const char *home)
{
    char folder[PATH_BUFFER_SIZE];
    char name[PATH_BUFFER_SIZE];
    Get_Path_From_String(listed, nullptr, folder, name);
    if (strcmp(folder, ".") == 0) {
        Load_Font(name, entry);
        return;
    }
    // A separator first (after any drive prefix) roots the path in the game folder.
    if (!folder[0])
        strcpy(folder, "/");
    Return_To_Folder back{home};
    if (!packchdir(folder))
        QuitErrorf("File \"%s\" not found", listed);
    Load_Font(name, entry);
}

// The glyph the font shows for c; null when the font has none for it or is not loaded.
SpriteFrame *Glyph_Of(const FontEntry *font, unsigned char c)
{
    if (!font || !font->Glyphs || font->Type >= FONT_TYPES)
        return nullptr;
    const FontType &type = FontCharSet[font->Type];
    const unsigned g = type.Glyph_Of[c];
    return g < type.Glyphs ? &font->Glyphs[g] : nullptr;
}

// Draws each glyph of the text with draw(glyph, x), the pen starting at x and moving by the widths.
template <typename Draw>
void Draw_Text(const char *text, int32_t x, const FontEntry *font, Draw draw)
{
    if (!text)
        return;
    // A pen past the right end of the coordinates would wrap round to the left.
    int64_t pen = x;
    for (const unsigned char *c = (const unsigned char *)text; *c && pen <= INT32_MAX; c++) {
        SpriteFrame *glyph = Glyph_Of(font, *c);
        if (!glyph)
            continue;
        draw(glyph, (int32_t)pen);
        pen += glyph->Width;
    }
}

} // namespace

const FontType FontCharSet[FONT_TYPES] = {
    Make_Font_Type(0, 256), Make_Font_Type(1, 129), Make_Font_Type(2, 63), Make_Font_Type(3, 37),
    Make_Font_Type(4, 11),  Make_Font_Type(5, 95),  Make_Font_Type(6, 69), Make_Font_Type(7, 17),
};

uint16_t Font_Get_Num_Chars(const FontEntry *font)
{
    return font->Type < FONT_TYPES ? FontCharSet[font->Type].Glyphs : 0;
}

void Read_Font_Aliases(uint8_t scope)
{
    if (scope > 2)
        return;
    BFile f{};
    if (!bopen("fonts.lst", &f))
        return;
    const uint32_t n = CountParamLines(&f) / 2;
    const uint16_t base = Start_Font_Scope(scope, n);
    char text[PATH_BUFFER_SIZE];
    for (uint32_t i = 0; i < n; i++) {
        Read_Def_String_NoAlias(&f, text);
        Add_Name_Aliases(text, (int32_t)(base + i), FONT_ALIAS_KIND, scope);
        Read_Def_String_NoAlias(&f, text);
    }
    bclose(&f);
}

void Read_Font_File_New(uint8_t scope)
{
    if (scope > 2)
        return;
    char home[PATH_BUFFER_SIZE];
    packgetcwd(home, sizeof home);
    BFile f{};
    if (!bopen("fonts.lst", &f))
        return;
    // The name pass counted the fonts; Fonts holds them.
    const uint16_t base = Scope_Base(scope);
    const uint16_t count = scope == 0 ? NumGameFonts : scope == 1 ? NumZoneFonts : NumActFonts;
    char text[PATH_BUFFER_SIZE];
    for (uint16_t i = 0; i < count; i++) {
        Read_Def_String_NoAlias(&f, text);
        Read_Def_String_NoAlias(&f, text);
        Load_Listed_Font(text, &Fonts[base + i], home);
    }
    bclose(&f);
}

void Read_Font_File(const char *list, uint8_t scope)
{
    if (scope > 2)
        return;
    char home[PATH_BUFFER_SIZE];
    packgetcwd(home, sizeof home);
    BFile f{};
    bopenE(list, &f);
    const int32_t n = Read_Font_Value(&f);
    const uint16_t base = Start_Font_Scope(scope, n);
    char text[PATH_BUFFER_SIZE];
    for (int32_t i = 0; i < n; i++) {
        Read_Def_String_NoAlias(&f, text);
        Load_Listed_Font(text, &Fonts[base + i], home);
    }
    bclose(&f);
}

void Load_Font(const char *path, FontEntry *entry)
{
    BFile f{};
    bopenE(path, &f);
    char image[PATH_BUFFER_SIZE];
    Read_Def_String_NoAlias(&f, image);
    // A missing image is an on-screen message; the glyphs are then cut from what the scratch
    // picture holds, and one outside it is fatal.
    PCX_Load(image, &temppic, 0);
    Free_Font(*entry);
    entry->Type = (uint8_t)Read_Font_Value(&f);
    const uint16_t count = Font_Get_Num_Chars(entry);
    if (count)
        entry->Glyphs = (SpriteFrame *)CheckedZalloc(count, sizeof(SpriteFrame), "a font");
    for (uint16_t g = 0; g < count; g++) {
        int32_t box[4];
        for (int32_t &v : box)
            v = Read_Font_Value(&f);
        SpriteFrame &glyph = entry->Glyphs[g];
        // Sizes are 16-bit; Sprite_Init raises 0 to 1.
        Sprite_Init(&glyph, (uint16_t)box[2], (uint16_t)box[3]);
        PCX_Grab_Bitmap(&temppic, &glyph, box[0], box[1]);
        glyph.Draw_X = 0;
        glyph.Draw_Y = (int16_t)Read_Font_Value(&f);
    }
    bclose(&f);
}

void Blit_String(const char *text, int32_t x, int32_t y, FontEntry *font)
{
    Draw_Text(text, x, font, [y](SpriteFrame *glyph, int32_t at) { Blitters.Draw_Sprite(glyph, 0, 0, at, y); });
}

void Blit_String_Window(const char *text, int32_t x, int32_t y, FontEntry *font, int32_t x1,
                        int32_t x2, int32_t y1, int32_t y2)
{
    Draw_Text(text, x, font, [=](SpriteFrame *glyph, int32_t at) {
        Blitters.Window_Draw_Sprite(glyph, 0, 0, at, y, x1, x2, y1, y2);
    });
}

void Clear_All_Fonts() { Set_Font_Counts(0, 0, 0); }

void Clear_Zone_Fonts() { Set_Font_Counts(NumGameFonts, 0, 0); }

void Clear_Act_Fonts() { Set_Font_Counts(NumGameFonts, NumZoneFonts, 0); }
