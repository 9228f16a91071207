// The sprite sets of a scope: from "sprites.lst" and its packed sprite files, from an old sprite
// bank file (or one blank set when it is missing), and inline from pictures in "objects.def".

#include "game/load/gameload.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "files/files.h"
#include "game/load/sprframes.h"
#include "objects/objects.h"
#include "script/script.h"

// Fills the sprite-set table (ObjectArt with Num_Art_Frames) for one scope in three ways: a list
// whose entries each name a packed sprite file, a single packed bank holding every set, or frames
// cut inline from pictures named in an open definition file. Each loader asks Set_Art_Count to
// make room for its sets and fills slots from the index it returns. Packed bodies go through
// packopen, packgetc and Load_Spr_Data. Inline frames are cut from temppic, which is reloaded only
// when the picture name changes. A bank that cannot be opened is replaced by one set holding a
// single blank 1x1 frame.
uint16_t Read_Big_Word()
{
    // The high byte is read into its own statement because the order of two packgetc calls within
    // one expression is unspecified. For example, bytes 0x01 then 0x02 give 0x0102, which is 258.
    const int high = packgetc();
    return uint16_t(high << 8 | packgetc());
}

SpriteFrame *New_Frames(uint32_t count)
{
    // A count of 0 gives nullptr instead of a zero-sized allocation.
    return count ? static_cast<SpriteFrame *>(CheckedZalloc(count, sizeof(SpriteFrame), "sprite sets")) : nullptr;
}

SpriteFrame *New_Blank_Frame()
{
    SpriteFrame *frame = New_Frames(1);
    frame->Width = 1;
    frame->Height = 1;
    // Two bytes per pixel in the modes of 3 and up.
    const bool wide = Registers && Registers[REG_VIDEO_MODE] >= 3;
    frame->Pixels = static_cast<uint8_t *>(CheckedZalloc(wide ? 2 : 1, 1, "sprite sets"));
    frame->Pixels[0] = 1;
    if (wide)
        frame->Pixels[1] = 1;
    SE_SpriteInit(frame);
    // One row at offset 0, so that every blitter that indexes rows can draw it.
    frame->Row_Offsets = static_cast<int32_t *>(CheckedZalloc(1, sizeof(int32_t), "sprite sets"));
    return frame;
}

std::string Zero_Size_Text(uint16_t width, uint16_t height)
{
    const char *rule = "\nWidth and height must be 1 or greater\n\"Invisible\" sprites should load a \"blank\" pixel";
    // Width 0 with height 5 gives "Invalid width 0". Both at 0 get the combined text. Every case
    // ends with the same rule text.
    if (width == 0 && height == 0)
        return std::string("Invalid width 0 and height 0") + rule;
    return std::string(width == 0 ? "Invalid width 0" : "Invalid height 0") + rule;
}

void Load_Inline_Picture(const char *image, std::string &last_image)
{
    // A name equal to the last one skips the reload, so consecutive frames from one picture load
    // it only once.
    if (last_image != image) {
        PCX_Load(image, &temppic, 0);
        last_image = image;
    }
}

namespace {

int32_t Read_Frame_Value(BFile *file)
{
    char text[512];
    Read_Def_String(file, text);
    return GetStringValue(text);
}

void Read_Boxes(BFile *file, int32_t (*&boxes)[4], int32_t (*&mirrored)[4], uint8_t &count, InlineCountReader read_count,
                const char *what)
{
    // With a count of 0 both pointers are left untouched.
    count = read_count(file, what);
    if (count == 0)
        return;
    boxes = static_cast<int32_t(*)[4]>(CheckedZalloc(count, sizeof *boxes, "sprite boxes"));
    // The mirrored array is only allocated here. Read_Inline_Frame_Body fills it by calling
    // Sprite_Mirror_Boxes once every box and hot spot has been read.
    mirrored = static_cast<int32_t(*)[4]>(CheckedZalloc(count, sizeof *mirrored, "sprite boxes"));
    // Written left, top, right, bottom; kept left, right, top, bottom.
    for (uint8_t b = 0; b < count; b++)
        for (int side : {0, 2, 1, 3})
            boxes[b][side] = Read_Frame_Value(file);
}

} // namespace

void Read_Inline_Frame_Body(BFile *file, SpriteFrame &frame, uint16_t width, uint16_t height, int32_t x, int32_t y,
                            InlineCountReader read_count)
{
    Sprite_Init(&frame, width, height);
    PCX_Grab_Bitmap(&temppic, &frame, x, y);
    frame.Draw_X = int16_t(Read_Frame_Value(file));
    frame.Draw_Y = int16_t(Read_Frame_Value(file));
    frame.Draw_X_Mirrored = int16_t(Read_Frame_Value(file));
    frame.Draw_Y_Flipped = int16_t(Read_Frame_Value(file));
    // The bound uses the same swap as the boxes: the four written values land in slots 0, 2, 1, 3.
    for (int side : {0, 2, 1, 3})
        frame.Main_Bound[side] = Read_Frame_Value(file);
    Read_Boxes(file, frame.Attack_Boxes, frame.Attack_Boxes_Mirrored, frame.Num_Attack, read_count, "Attack boxes");
    Read_Boxes(file, frame.Hurt_Boxes, frame.Hurt_Boxes_Mirrored, frame.Num_Hurt, read_count, "Hurt boxes");
    frame.Num_Hotspots = read_count(file, "Hot spots");
    if (frame.Num_Hotspots) {
        frame.Hotspots = static_cast<int32_t(*)[2]>(CheckedZalloc(frame.Num_Hotspots, sizeof *frame.Hotspots, "hot spots"));
        frame.Hotspots_Mirrored =
            static_cast<int32_t(*)[2]>(CheckedZalloc(frame.Num_Hotspots, sizeof *frame.Hotspots, "hot spots"));
        for (uint8_t h = 0; h < frame.Num_Hotspots; h++) {
            frame.Hotspots[h][0] = Read_Frame_Value(file);
            frame.Hotspots[h][1] = Read_Frame_Value(file);
        }
    }
    // This runs last, because it works from the boxes and hot spots read above.
    Sprite_Mirror_Boxes(&frame);
    frame.Pack_Marker = -1;
}

namespace {

// The alias kind that AddAlias is given for every "Sprite_NNN" set name.
constexpr uint8_t ALIAS_SPRITE_SET = 24;
constexpr size_t VALUE_BUFFER = 512;
const char *const Scope_Names[] = {"Game", "Zone", "Act"};

// Reads set i's frame count and packed body from the open pack-layer file.
void Load_Packed_Set(uint32_t i, uint16_t frames, const char *name)
{
    ObjectArt[i] = New_Frames(frames);
    Load_Spr_Data(ObjectArt[i], frames, name);
    // Counted once read: Load_Spr_Data frees the frames of a body that fails part-way.
    Num_Art_Frames[i] = frames;
}

// The old object form keeps the low byte of a box or hot-spot count.
uint8_t Byte_Count(BFile *file, const char *)
{
    // The label is ignored, and only the low byte is kept, so a written 300 becomes 44.
    return uint8_t(Read_Frame_Value(file));
}

void Read_Inline_Frame(BFile *file, SpriteFrame &frame, uint32_t set, uint32_t index, std::string &last_image)
{
    char image[VALUE_BUFFER];
    Read_Def_String_NoAlias(file, image);
    Load_Inline_Picture(image, last_image);
    const uint16_t width = uint16_t(Read_Frame_Value(file));
    const uint16_t height = uint16_t(Read_Frame_Value(file));
    // The error names the set by its number within this batch (i - first) and the frame by its
    // index.
    if (width == 0 || height == 0)
        QuitErrorf("Sprite %d Frame %d - %s", int(set), int(index), Zero_Size_Text(width, height).c_str());
    const int32_t x = Read_Frame_Value(file);
    const int32_t y = Read_Frame_Value(file);
    Read_Inline_Frame_Body(file, frame, width, height, x, y, Byte_Count);
}

} // namespace

void Load_SPR_Obj_List(const char *name, uint8_t scope)
{
    BFile list{};
    if (!bopen(name, &list))
        return;
    // Each entry takes two parameter lines. Seven lines therefore give 3 entries, because the
    // division truncates.
    const uint32_t count = CountParamLines(&list) / 2;
    const uint32_t first = Set_Art_Count(scope, count);
    char text[VALUE_BUFFER];
    for (uint32_t i = first; i < first + count; i++) {
        // The first value of an entry is read and dropped; the second, read next, is the pack file
        // to open.
        Read_Def_String_NoAlias(&list, text);
        Read_Def_String_NoAlias(&list, text);
        if (!packopen(text))
            QuitErrorf("%s not found", text);
        // The first big-endian word of each file is skipped; the second is the set's frame count.
        Read_Big_Word();
        Load_Packed_Set(i, Read_Big_Word(), text);
        packclose();
    }
    bclose(&list);
}

void Load_SPR_Obj(const char *name, uint8_t scope)
{
    if (packopen(name)) {
        const uint16_t count = Read_Big_Word();
        const uint32_t first = Set_Art_Count(scope, count);
        char alias[32];
        for (uint32_t i = first; i < first + count; i++) {
            const uint16_t frames = Read_Big_Word();
            // The alias uses the global set index, so set 7 becomes "Sprite_007".
            std::snprintf(alias, sizeof alias, "Sprite_%03u", unsigned(i));
            AddAlias(alias, int32_t(i), ALIAS_SPRITE_SET, scope);
            Load_Packed_Set(i, frames, name);
        }
        packclose();
        return;
    }
    AddMessage("Can't open sprite file for read:");
    AddMessage(name);
    // Any scope above 2 is reported as "Act".
    AddMessagef("Creating one %s set with a blank frame", Scope_Names[scope < 3 ? scope : 2]);
    const uint32_t set = Set_Art_Count(scope, 1);
    ObjectArt[set] = New_Blank_Frame();
    Num_Art_Frames[set] = 1;
}

void Read_Object_Sprite_Sets(BFile *file, uint16_t count, uint8_t scope)
{
    if (count == 0)
        return;
    const uint32_t first = Set_Art_Count(scope, count);
    std::string last_image = File_Name(file);
    char name[32];
    for (uint32_t i = first; i < first + count; i++) {
        std::snprintf(name, sizeof name, "Sprite_%03u", unsigned(i));
        ObjectArtNames[i] = AddAlias(name, int32_t(i), ALIAS_SPRITE_SET, scope);
        // The letter comes from the scope, G, Z or A. The game scope numbers files by global
        // index, and the other scopes by index within the batch, so with first 40 and i 42 in zone
        // scope the name is "ZSpr002.bin".
        std::snprintf(name, sizeof name, "%cSpr%03u.bin", "GZA"[scope < 3 ? scope : 2],
                      unsigned(scope == 0 ? i : i - first));
        ObjectArtFileNames[i] = CopyText(name);
        // The written count is truncated to 16 bits before any frames are allocated.
        const uint32_t frames = uint16_t(Read_Frame_Value(file));
        ObjectArt[i] = New_Frames(frames);
        for (uint32_t k = 0; k < frames; k++) {
            // Counted as cut, so that a fatal read part-way leaves a set that frees what exists.
            Num_Art_Frames[i] = uint16_t(k + 1);
            Read_Inline_Frame(file, ObjectArt[i][k], i - first, k, last_image);
        }
        Num_Art_Frames[i] = uint16_t(frames);
    }
}
