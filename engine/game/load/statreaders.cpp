// The record readers of status-object definitions: windows, sprite lists, selections and items,
// with their key triggers and the references items make to other banks.

#include "game/load/gameload.h"

#include <cctype>
#include <cstring>

#include "CommonIO/CommonIO.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "game/load/statforms.h"
#include "objects/objects.h"
#include "script/script.h"

namespace {

// Value texts are read into a buffer of this size.
constexpr size_t VALUE_BUFFER = 512;


// Reads the next value plainly, then substitutes an alias as the token reader does, so that a
// reference may first be tested for a letter that is no alias ("n").
uint8_t Read_Then_Substitute(BFile *file, char (&text)[VALUE_BUFFER], bool (*keep)(const char *))
{
    const uint8_t type = Read_Def_String_NoAlias(file, text);
    AliasReturn = 255;
    if (type >= 250 || NoAliases || keep(text))
        return type;
    if (type == ':' || type == '(' || type == ',')
        AliasReturn = SubstituteOperandAlias(text, sizeof text, 1);
    return type;
}

bool Is_None(const char *text)
{
    return (text[0] == 'n' || text[0] == 'N') && text[1] == 0;
}

// ---------------------------------------------------------------------------
// Key triggers.
// ---------------------------------------------------------------------------

void Read_Triggers(BFile *file, const StatReadForm &form, uint8_t &count, KeyTrigger *&triggers)
{
    count = uint8_t(Read_Stat_Count(file, form, "Triggers", MAX_STAT_ENTRIES));
    triggers = count ? static_cast<KeyTrigger *>(CheckedZalloc(count, sizeof(KeyTrigger), "key triggers")) : nullptr;
    for (uint8_t t = 0; t < count; t++) {
        KeyTrigger &trigger = triggers[t];
        // Counted as filled, so that a fatal read part-way leaves a shape that frees what exists.
        const uint8_t combos = uint8_t(Read_Stat_Count(file, form, "Key Combinations", MAX_STAT_ENTRIES));
        trigger.Combos = combos ? static_cast<KeyCombo *>(CheckedZalloc(combos, sizeof(KeyCombo), "key triggers")) : nullptr;
        trigger.NumCombos = combos;
        for (uint8_t c = 0; c < combos; c++) {
            KeyCombo &combo = trigger.Combos[c];
            const uint8_t keys = uint8_t(Read_Stat_Count(file, form, "Keys", MAX_STAT_ENTRIES));
            combo.Keys = keys ? static_cast<uint16_t *>(CheckedZalloc(keys, sizeof(uint16_t), "key triggers")) : nullptr;
            combo.NumKeys = keys;
            for (uint8_t k = 0; k < keys; k++)
                combo.Keys[k] = Read_Key_Token(file);
        }
        trigger.Script = uint8_t(Read_Stat_Number(file, true));
    }
}

// ---------------------------------------------------------------------------
// Item references.
// ---------------------------------------------------------------------------

// A number with an optional scope letter ("g", "z" adds the game bank, "a" game and zone).
int32_t Scoped_Reference(char *text, uint16_t game, uint16_t zone)
{
    return ReadScopeLetter(text, game, zone);
}

uint16_t Read_Status_Object_Reference(BFile *file, uint8_t index)
{
    char text[VALUE_BUFFER];
    Read_Def_String(file, text);
    const bool letter = text[0] == 'a' || text[0] == 'z' || text[0] == 'g';
    const int32_t value = Scoped_Reference(text, NumGameStatusObjects, NumZoneStatusObjects);
    return uint16_t(!letter && value == STAT_THIS_OBJECT ? index : value);
}

int32_t Read_Player_Value_Reference(BFile *file)
{
    char text[VALUE_BUFFER];
    Read_Def_String(file, text);
    switch (text[0]) {
    case 'C': return ReadAfterTag(text);
    case 'c': return ReadAfterTag(text) + 9;
    case 'A': return ReadAfterTag(text) + int32_t(NumPlayerConstants);
    case 'a': return ReadAfterTag(text) + int32_t(NumPlayerConstants) + 39;
    default: return GetStringValue(text);
    }
}

int32_t Read_Register_Reference(BFile *file)
{
    char text[VALUE_BUFFER];
    Read_Def_String(file, text);
    int32_t value;
    ParseGenericVariableTypeTag(&value, text, AliasReturn);
    return value;
}

int32_t Read_Bank_Reference(BFile *file, uint16_t game, uint16_t zone)
{
    char text[VALUE_BUFFER];
    Read_Def_String(file, text);
    return Scoped_Reference(text, game, zone);
}

// Kinds 0-2: the start animation, "n" for none; kind 2 also "c" k for the common character
// script k, stored as -k.
int32_t Read_Animation_Reference(BFile *file, uint8_t kind)
{
    char text[VALUE_BUFFER];
    Read_Then_Substitute(file, text, Is_None);
    if (Is_None(text))
        return STAT_NO_ANIMATION;
    if (kind == 2 && (text[0] == 'c' || text[0] == 'C'))
        return -ReadAfterTag(text);
    return GetStringValue(text);
}

// What Set_Fixed_Object_Size reads must exist: the source read already (this definition or an
// earlier one), its sprite list or text, and the font.
void Check_Sized_Item(const StatItemDef &item, uint8_t index, uint8_t part, const char *file)
{
    if (item.Source > index)
        QuitErrorf("Item %u of status object %u shows status object %u, which is not read before it, in \"%s\"",
                   part, index, item.Source, file);
    const StatusObjectDef &source = Status_Objects[item.Source];
    if (item.Kind == 0 && item.Number >= source.NumSpriteLists)
        QuitErrorf("Item %u of status object %u shows sprite list %u of status object %u, which has %u, in \"%s\"",
                   part, index, item.Number, item.Source, source.NumSpriteLists, file);
    if (item.Kind == 10 && item.Number >= source.NumStatTexts)
        QuitErrorf("Item %u of status object %u shows text %u of status object %u, which has %u, in \"%s\"", part,
                   index, item.Number, item.Source, source.NumStatTexts, file);
    if (item.Kind == 10 && (item.Font_Anim < 0 || item.Font_Anim >= int32_t(NumFonts)))
        QuitErrorf("Item %u of status object %u uses font %d, but %u fonts are loaded, in \"%s\"", part, index,
                   item.Font_Anim, unsigned(NumFonts), file);
}

// The public readers' index and part must name an entry the caller made.
void Check_Part(uint8_t index, uint8_t part, uint8_t StatusObjectDef::*count, const char *what)
{
    if (index >= NumStatusObjects || part >= Status_Objects[index].*count)
        QuitErrorf("Status object %u has no %s %u to read", index, what, part);
}

} // namespace

const char *File_Name(const BFile *file)
{
    return file && file->name ? file->name : "";
}

// ---------------------------------------------------------------------------
// Shared reading.
// ---------------------------------------------------------------------------

int32_t Read_Stat_Number(BFile *file, bool alias)
{
    char text[VALUE_BUFFER];
    if (alias)
        Read_Def_String(file, text);
    else
        Read_Def_String_NoAlias(file, text);
    return GetStringValue(text);
}

void Check_Stat_Count(int64_t count, uint32_t most, const char *what, const char *file)
{
    if (count < 0 || count > int64_t(most))
        QuitErrorf("Number of %s %lld out of range 0-%u in \"%s\"", what, static_cast<long long>(count), most, file);
}

uint32_t Read_Stat_Count(BFile *file, const StatReadForm &form, const char *what, uint32_t most)
{
    const int32_t count = Read_Stat_Number(file, form.SingleFile);
    Check_Stat_Count(count, most, what, File_Name(file));
    return uint32_t(count);
}

uint16_t Read_Key_Token(BFile *file)
{
    char text[VALUE_BUFFER];
    Read_Def_String(file, text);
    char written[VALUE_BUFFER];
    std::memcpy(written, text, sizeof written);
    const int32_t code = Stat_Key_Code(text);
    // The key table and the player's map flags are read with these codes as indices.
    if (code < 0 || code > 0xFFFF)
        QuitErrorf("Key code \"%s\" (%d) out of range 0-65535 in \"%s\"", written, code, File_Name(file));
    if (code & 0x8000) {
        if ((code & 0x7FFF) >= Num_KeyFlags_In_Map)
            QuitErrorf("Key code \"%s\" names flag %d of the player's key map, which holds %u, in \"%s\"", written,
                       code & 0x7FFF, unsigned(Num_KeyFlags_In_Map), File_Name(file));
    } else if (code >= Total_Keys) {
        QuitErrorf("Key code \"%s\" (%d) past the key table's %u entries in \"%s\"", written, code,
                   unsigned(Total_Keys), File_Name(file));
    }
    return uint16_t(code);
}

int32_t Stat_Key_Code(char *text)
{
    // The grammar's letters count in either case (a character constant keeps its letter; no hex
    // digit is one of them).
    if (text[0] != '\'')
        for (char *c = text; *c; c++)
            if (std::strchr("THRMP", *c))
                *c = char(std::tolower(static_cast<unsigned char>(*c)));
    switch (text[0]) {
    case 'T':
        text[0] = 't';
        break;
    case 'r': case 'R':
        // Pressed or repeating: a plane the compiler's key operands do not name.
        return 256 + ReadAfterTag(text);
    case 't': case 'h': case 'H': case 'm': case 'M': case 'p': case 'P':
        break;
    default:
        // The compiler's key operands know object types; a trigger knows no other letter.
        if (std::isalpha(static_cast<unsigned char>(text[0])))
            return 0;
        break;
    }
    return KeyOperandValue(text);
}

// ---------------------------------------------------------------------------
// The records.
// ---------------------------------------------------------------------------

void Read_Stat_Window_Form(BFile *file, uint8_t index, uint8_t part, StatReadForm &form)
{
    StatWindowDef &window = Status_Objects[index].Windows[part];
    window = StatWindowDef{};
    window.Parent = uint8_t(Read_Stat_Number(file, true));
    for (int32_t *field : {&window.X, &window.Y, &window.Left, &window.Top, &window.Right, &window.Bottom})
        *field = Read_Stat_Number(file, true);
    for (uint8_t *field : {&window.Active, &window.FirstSelection, &window.EnterScript, &window.LeaveScript})
        *field = uint8_t(Read_Stat_Number(file, true));
    Read_Triggers(file, form, window.NumTriggers, window.Triggers);
}

void Read_Stat_Selection_Form(BFile *file, uint8_t index, uint8_t part, StatReadForm &form)
{
    StatSelection &selection = Status_Objects[index].Selections[part];
    selection = StatSelection{};
    selection.EnterScript = uint8_t(Read_Stat_Number(file, true));
    selection.LeaveScript = uint8_t(Read_Stat_Number(file, true));
    selection.Window = Live_Window(Read_Stat_Number(file, true));
    Read_Triggers(file, form, selection.NumTriggers, selection.Triggers);
}

void Read_Stat_Sprite_Form(BFile *file, uint8_t index, uint8_t part, StatReadForm &form)
{
    StatusObjectDef &def = Status_Objects[index];
    const uint8_t frames = uint8_t(Read_Stat_Count(file, form, "Frames", MAX_STAT_ENTRIES));
    def.SpriteLists[part] = frames ? static_cast<SpriteFrame *>(CheckedZalloc(frames, sizeof(SpriteFrame), "sprite lists")) : nullptr;
    for (uint8_t f = 0; f < frames; f++) {
        char image[PATH_BUFFER_SIZE];
        Read_Def_String_NoAlias(file, image);
        const int32_t x = Read_Stat_Number(file, form.SingleFile);
        const int32_t y = Read_Stat_Number(file, form.SingleFile);
        int32_t width = Read_Stat_Number(file, form.SingleFile);
        int32_t height = Read_Stat_Number(file, form.SingleFile);
        // The single-file form takes sizes as 16-bit; the frame set-up makes a size below 1 one pixel.
        if (form.SingleFile) {
            width = uint16_t(width);
            height = uint16_t(height);
        }
        if (!form.ImageLoaded || std::strcmp(image, form.LastImage) != 0) {
            PCX_Load(image, &temppic, 0);
            std::memcpy(form.LastImage, image, sizeof form.LastImage);
            form.ImageLoaded = true;
        }
        SpriteFrame &frame = def.SpriteLists[part][f];
        Sprite_Init(&frame, width, height);
        // Counted as cut, so that a fatal cut part-way leaves a list that frees what exists.
        def.SpriteListSizes[part] = uint8_t(f + 1);
        PCX_Grab_Bitmap(&temppic, &frame, x, y);
    }
    def.SpriteListSizes[part] = frames;
}

void Read_Stat_Object_Form(BFile *file, uint8_t index, uint8_t part)
{
    StatItemDef &item = Status_Objects[index].Items[part];
    item = StatItemDef{};
    const uint8_t kind = uint8_t(Read_Stat_Number(file, true));
    item.Kind = kind;
    const bool number_kind = kind >= 12 && kind <= 15;
    if (kind == 14 || kind == 15)
        item.Frame = uint16_t(Read_Stat_Number(file, true));
    if (kind == 0 || kind == 10 || number_kind)
        item.Source = Read_Status_Object_Reference(file, index);
    if (number_kind)
        item.Number = uint16_t(Read_Stat_Number(file, true));
    switch (kind) {
    case 14: case 15: item.Value = Read_Player_Value_Reference(file); break;
    case 12: case 13: item.Value = Read_Register_Reference(file); break;
    case 11: item.Number = uint16_t(Read_Bank_Reference(file, NumGameTexts, NumZoneTexts)); break;
    case 1: item.Number = uint16_t(Read_Bank_Reference(file, Num_Game_Art_Pointers, Num_Zone_Art_Pointers)); break;
    default: item.Number = uint16_t(Read_Stat_Number(file, true)); break;
    }
    if (kind >= 10)
        item.Font_Anim = Read_Bank_Reference(file, NumGameFonts, NumZoneFonts);
    else if (kind <= 2)
        item.Font_Anim = Read_Animation_Reference(file, kind);
    item.Active = uint8_t(Read_Stat_Number(file, true));
    item.Window = uint8_t(Read_Stat_Number(file, true));
    item.X = Read_Stat_Number(file, true);
    item.Y = Read_Stat_Number(file, true);
    if (kind == 0 || kind == 10) {
        Check_Sized_Item(item, index, part, File_Name(file));
        Set_Fixed_Object_Size(&item);
    }
}

// The folder form: each file holds one record, and a sprite-list file always loads its first image.

void Read_Stat_Window(BFile *file, uint8_t index, uint8_t part)
{
    Check_Part(index, part, &StatusObjectDef::NumWindows, "window");
    StatReadForm form;
    Read_Stat_Window_Form(file, index, part, form);
}

void Read_Stat_Sprite(BFile *file, uint8_t index, uint8_t part)
{
    Check_Part(index, part, &StatusObjectDef::NumSpriteLists, "sprite list");
    StatReadForm form;
    Read_Stat_Sprite_Form(file, index, part, form);
}

void Read_Stat_Selection(BFile *file, uint8_t index, uint8_t part)
{
    Check_Part(index, part, &StatusObjectDef::NumSelections, "selection");
    StatReadForm form;
    Read_Stat_Selection_Form(file, index, part, form);
}

void Read_Stat_Object(BFile *file, uint8_t index, uint8_t part)
{
    Check_Part(index, part, &StatusObjectDef::NumItems, "item");
    Read_Stat_Object_Form(file, index, part);
}
