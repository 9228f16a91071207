// Character folders: the name pass over "chars" (characters, modes, animations and functions as
// aliases, each character's first function number), the load pass over one character folder
// (sprites, constants, sound ids, modes with their key rules, animation list, functions), and the
// mode files both the folder and the single-file characters are made of.

#include "game/load/gameload.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "brask/brask.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "game/load/loadtext.h"
#include "game/load/sprframes.h"
#include "objects/objects.h"
#include "script/script.h"

namespace {

// Alias kinds of the characters, all in the game's scope.
constexpr uint8_t ALIAS_CHARACTER_FUNCTION = 10;
constexpr uint8_t ALIAS_CHARACTER_MODE = 19;
constexpr uint8_t ALIAS_CHARACTER_ANIMATION = 20;
constexpr uint8_t ALIAS_CHARACTER = 21;
// Characters, modes, animations, sound ids, rules and keys of a rule are counted in bytes.
constexpr uint32_t MAX_CHARACTER_COUNT = 255;
constexpr size_t CHR_VALUE_BUFFER = 512;

// Opens a file the character folder must have.
void Chr_Open_Required(const char *name, BFile *file)
{
    if (!bopen(name, file))
        QuitErrorf("File \"%s\" not found", name);
}

// The next value (alias-resolving) as a number.
int32_t Chr_Read_Value(BFile *file)
{
    char text[CHR_VALUE_BUFFER];
    Read_Def_String(file, text);
    return GetStringValue(text);
}

// The next value as a count of 0 to `most` (at most 255).
uint8_t Chr_Read_Count(BFile *file, const char *what, uint32_t most = MAX_CHARACTER_COUNT)
{
    const int32_t count = Chr_Read_Value(file);
    if (count < 0 || uint32_t(count) > most)
        QuitErrorf("%d %s in \"%s\": a count of 0 to %u was expected", count, what, File_Name(file), most);
    return uint8_t(count);
}

template <typename T>
T *Chr_New_Array(uint32_t count, const char *what)
{
    return count ? static_cast<T *>(CheckedZalloc(count, sizeof(T), what)) : nullptr;
}

// A function value of a mode file. The folder form takes it as it is; the single-file form takes
// a c-prefixed number as a common function and adds Func_Base to any other (to Before and After
// only when the value is not the mark for no function).
uint16_t Chr_Mode_Function(BFile *file, const CharacterType &character, bool single_file, bool keep_none)
{
    char text[CHR_VALUE_BUFFER];
    Read_Def_String(file, text);
    if (single_file && (text[0] == 'c' || text[0] == 'C')) {
        text[0] = ' ';
        return uint16_t(GetStringValue(text));
    }
    const uint16_t value = uint16_t(GetStringValue(text));
    if (!single_file || (keep_none && value == NO_MODE_FUNCTION))
        return value;
    return uint16_t(value + character.Func_Base);
}

// The names of a pair list's entries become aliases of `kind` with their index; the second value
// of each pair is stepped over. Returns the entry count.
uint8_t Chr_Name_Pairs(const char *listing, uint8_t kind, const char *what)
{
    BFile list{};
    Chr_Open_Required(listing, &list);
    const uint8_t count = uint8_t(Count_Pairs(&list, MAX_CHARACTER_COUNT, what));
    char text[CHR_VALUE_BUFFER];
    for (uint32_t i = 0; i < count; i++) {
        Read_Def_String_NoAlias(&list, text);
        Add_Name_Aliases(text, int32_t(i), kind, SCOPE_GAME);
        Read_Def_String_NoAlias(&list, text);
    }
    bclose(&list);
    return count;
}

// The name pass leaves the function counts at 0: the load pass appends the same functions in the
// same order, so the numbers the names were given come out again.
void Chr_End_Name_Pass()
{
    packchdir("/");
    PlayerFuncsData.Game_Count = PlayerFuncsData.Zone_Count = PlayerFuncsData.Act_Count = 0;
    PlayerFuncsData.Total_Count = 0;
}

} // namespace

void PreRead_Chars()
{
    if (!packchdir("chars")) {
        Chr_End_Name_Pass();
        return;
    }
    Read_Func_Aliases("funcs.lst", &PlayerFuncsData, 3, ALIAS_CHARACTER_FUNCTION);
    BFile list{};
    if (!bopen("chars.lst", &list)) {
        Chr_End_Name_Pass();
        return;
    }
    Resize_Player_Info(uint8_t(Count_Pairs(&list, MAX_CHARACTER_COUNT, "Characters")));
    char text[CHR_VALUE_BUFFER];
    for (uint32_t type = 0; type < Num_Player_Types; type++) {
        Read_Def_String_NoAlias(&list, text);
        Add_Name_Aliases(text, int32_t(type), ALIAS_CHARACTER, SCOPE_GAME);
        Read_Def_String_NoAlias(&list, text);
        if (!packchdir(text))
            QuitErrorf("%s not found", text);
        Player_Info[type].Folder = CopyText(text);
        PreRead_Player_Data(uint8_t(type));
        packchdir("/");
        packchdir("chars");
    }
    bclose(&list);
    Chr_End_Name_Pass();
}

void PreRead_Player_Data(uint8_t type)
{
    CharacterType &character = Player_Info[type];
    character.Func_Base = PlayerFuncsData.Total_Count;
    const uint8_t modes = Chr_Name_Pairs("modes.lst", ALIAS_CHARACTER_MODE, "Modes");
    character.Modes = Chr_New_Array<CharacterMode>(modes, "character modes");
    character.Num_Modes = modes;
    const uint8_t animations = Chr_Name_Pairs("anis.lst", ALIAS_CHARACTER_ANIMATION, "Animations");
    character.Ani_List = Chr_New_Array<uint16_t>(animations, "character animations");
    character.Num_Animations = animations;
    Read_Func_Aliases("funcs.lst", &PlayerFuncsData, 3, ALIAS_CHARACTER_FUNCTION);
}

void Read_Player_Data(uint8_t type)
{
    CharacterType &character = Player_Info[type];
    Load_SPR_Chr("sprites.bin", type);

    BFile file{};
    Chr_Open_Required("consts.def", &file);
    Read_Player_Constants(&file, type);
    bclose(&file);

    if (bopen("sfx.def", &file)) {
        Read_Player_SoundIDs(&file, type);
        bclose(&file);
    } else {
        character.Num_Sounds = 0;
        character.Sounds = nullptr;
    }

    Chr_Open_Required("modes.lst", &file);
    char text[CHR_VALUE_BUFFER];
    for (uint32_t m = 0; m < character.Num_Modes; m++) {
        Read_Def_String_NoAlias(&file, text);
        Read_Def_String_NoAlias(&file, text);
        BFile mode{};
        Chr_Open_Required(text, &mode);
        Read_Player_Mode(&mode, type, m, false);
        bclose(&mode);
    }
    bclose(&file);

    Chr_Open_Required("anis.lst", &file);
    Read_Player_AniList(&file, type);
    bclose(&file);

    Load_FuncsList("funcs.lst", &PlayerFuncsData, 3);
    Freshen_Player_Func_Pointers();
}

void Read_Player_Constants(BFile *file, uint8_t type)
{
    CharacterType &character = Player_Info[type];
    std::free(character.Constants);
    character.Constants = Chr_New_Array<int32_t>(NumPlayerConstants ? NumPlayerConstants : 1, "character constants");
    char text[CHR_VALUE_BUFFER];
    for (uint32_t i = 0; i < NumPlayerConstants; i++) {
        Read_Def_String(file, text);
        if (text[0] == 'f' || text[0] == 'F') {
            text[0] = ' ';
            character.Constants[i] = GetStringValue(text) + character.Func_Base;
        } else {
            character.Constants[i] = GetStringValue(text);
        }
    }
}

void Read_Player_SoundIDs(BFile *file, uint8_t type)
{
    CharacterType &character = Player_Info[type];
    std::free(character.Sounds);
    character.Sounds = nullptr;
    character.Num_Sounds = 0;
    const uint8_t count = Chr_Read_Count(file, "Sound IDs");
    character.Sounds = Chr_New_Array<uint16_t>(count, "character sound ids");
    character.Num_Sounds = count;
    for (uint32_t i = 0; i < count; i++)
        character.Sounds[i] = uint16_t(Chr_Read_Value(file));
}

void Read_Player_AniList(BFile *file, uint8_t type)
{
    CharacterType &character = Player_Info[type];
    char text[CHR_VALUE_BUFFER];
    for (uint32_t i = 0; i < character.Num_Animations; i++) {
        Read_Def_String_NoAlias(file, text);
        character.Ani_List[i] = uint16_t(Chr_Read_Value(file));
    }
}

void Read_Player_Mode(BFile *file, uint8_t type, uint32_t index, bool single_file)
{
    CharacterType &character = Player_Info[type];
    CharacterMode &mode = character.Modes[index];
    mode.Before = Chr_Mode_Function(file, character, single_file, true);
    mode.After = Chr_Mode_Function(file, character, single_file, true);
    const uint8_t rules = Chr_Read_Count(file, "Rules");
    mode.Rules = Chr_New_Array<ModeInputRule>(rules, "character key rules");
    // Counted as they are filled, so that a release after a fault frees what exists.
    mode.Num_Rules = rules;
    for (uint32_t r = 0; r < rules; r++) {
        ModeInputRule &rule = mode.Rules[r];
        const uint8_t keys = Chr_Read_Count(file, "Keys in a rule");
        rule.Keys = Chr_New_Array<uint16_t>(keys, "character key rules");
        rule.Num_Keys = keys;
        for (uint32_t k = 0; k < keys; k++)
            rule.Keys[k] = Read_Key_Token(file);
        rule.Action = Chr_Mode_Function(file, character, single_file, false);
    }
}

void Load_SPR_Chr(const char *name, uint8_t type)
{
    CharacterType &character = Player_Info[type];
    if (packopen(name)) {
        Read_Big_Word();
        const uint16_t count = Read_Big_Word();
        SpriteFrame *frames = New_Frames(count);
        // Load_Spr_Data frees the frames of a body that fails part-way.
        Load_Spr_Data(frames, count, name);
        packclose();
        character.Frames = frames;
        character.Num_Frames = count;
        return;
    }
    AddMessage("Can't open sprite file for read:");
    AddMessage(name);
    AddMessagef("Created one blank frame for character %d", int(type));
    character.Frames = New_Blank_Frame();
    character.Num_Frames = 1;
}

void Read_Player_Common_Funcs(const char *path)
{
    BFile file{};
    Chr_Open_Required(path, &file);
    Load_FuncsList("funcs.lst", &PlayerFuncsData, 3);
    bclose(&file);
    Freshen_Player_Func_Pointers();
}

void Read_Player_Common_File(const char *path)
{
    BFile file{};
    Chr_Open_Required(path, &file);
    Load_FuncsList_Old(&file, &PlayerFuncsData, 3, 0);
    bclose(&file);
    Freshen_Player_Func_Pointers();
}

// ---------------------------------------------------------------------------
// Single-file characters.
// ---------------------------------------------------------------------------

namespace {

// Inline frames are counted 1 to 65535.
constexpr int32_t MAX_INLINE_FRAMES = 65535;

// A frame's box and hot-spot counts are bytes: a larger count would misread the rest of the file.
uint8_t Chr_Frame_Count(BFile *file, const char *what)
{
    return Chr_Read_Count(file, what);
}

// One inline frame: its picture (loaded again only when the name changes), the rectangle x, y,
// width, height cut from it, then the frame's offsets, bound, boxes and hot spots. Each frame is a
// copy of its rectangle, and a few lines may cut the same large picture again and again: the
// frames of a character hold at most as many pixels as one picture may (`pixels` counts them).
void Read_Player_Frame(BFile *file, SpriteFrame &frame, uint32_t index, std::string &last_image, uint64_t &pixels)
{
    char image[CHR_VALUE_BUFFER];
    Read_Def_String_NoAlias(file, image);
    Load_Inline_Picture(image, last_image);
    const int32_t x = Chr_Read_Value(file);
    const int32_t y = Chr_Read_Value(file);
    const uint16_t width = uint16_t(Chr_Read_Value(file));
    const uint16_t height = uint16_t(Chr_Read_Value(file));
    if (width == 0 || height == 0)
        QuitErrorf("Sprite Frame %d - %s", int(index), Zero_Size_Text(width, height).c_str());
    pixels += uint64_t(width) * height;
    if (pixels > uint64_t(IMAGE_MAX_PIXELS))
        QuitErrorf("Sprite Frame %d - %u x %u pixels: the frames of \"%s\" would hold more than %d pixels",
                   int(index), unsigned(width), unsigned(height), File_Name(file), IMAGE_MAX_PIXELS);
    Read_Inline_Frame_Body(file, frame, width, height, x, y, Chr_Frame_Count);
}

// The frame source: a count of inline frames, or (a value of 0) the name of a packed sprite file
// in the definition's folder.
void Read_Player_Frames(BFile *file, uint8_t type)
{
    CharacterType &character = Player_Info[type];
    char text[CHR_VALUE_BUFFER];
    Read_Def_String_NoAlias(file, text);
    const std::string source = text;
    const int32_t count = GetStringValue(text);
    if (count == 0) {
        Load_SPR_Chr(source.c_str(), type);
        return;
    }
    if (count < 0 || count > MAX_INLINE_FRAMES)
        QuitErrorf("%d Frames in \"%s\": a count of 1 to %d was expected", count, File_Name(file),
                   MAX_INLINE_FRAMES);
    character.Frames = New_Frames(uint32_t(count));
    // A picture named by frame 0 is loaded unless it is the definition file itself.
    std::string last_image = File_Name(file);
    uint64_t pixels = 0;
    for (int32_t i = 0; i < count; i++) {
        // Counted as cut, so that a fatal read part-way leaves a record that frees what exists.
        character.Num_Frames = uint16_t(i + 1);
        Read_Player_Frame(file, character.Frames[i], uint32_t(i), last_image, pixels);
    }
}

} // namespace

void Read_Player_File(const char *path, uint8_t type)
{
    CharacterType &character = Player_Info[type];
    char name[PATH_BUFFER_SIZE];
    Enter_Path_Folder(path, name);
    BFile file{};
    if (!bopen(name, &file))
        QuitErrorf("File \"%s\" not found", path);
    // The path may be the record's own folder name, which a reload hands back.
    char *folder = CopyText(path);
    std::free(character.Folder);
    character.Folder = folder;

    Read_Player_Frames(&file, type);
    character.Func_Base = PlayerFuncsData.Total_Count;
    Read_Player_Constants(&file, type);
    Read_Player_SoundIDs(&file, type);
    const uint8_t modes = Chr_Read_Count(&file, "Modes");
    std::free(character.Modes);
    character.Modes = Chr_New_Array<CharacterMode>(modes, "character modes");
    character.Num_Modes = modes;
    for (uint32_t m = 0; m < modes; m++)
        Read_Player_Mode(&file, type, m, true);
    Read_Player_AniList_Old(&file, type);
    Load_FuncsList_Old(&file, &PlayerFuncsData, 3, 0);
    Freshen_Player_Func_Pointers();
    bclose(&file);
    packchdir("/");
}

void Read_Player_AniList_Old(BFile *file, uint8_t type)
{
    CharacterType &character = Player_Info[type];
    const uint16_t first = Chr_Mode_Function(file, character, true, false);
    // The list, the first entry included, is counted in a byte.
    const uint8_t more = Chr_Read_Count(file, "Animations", MAX_CHARACTER_COUNT - 1);
    std::free(character.Ani_List);
    character.Ani_List = Chr_New_Array<uint16_t>(1 + more, "character animations");
    character.Num_Animations = uint8_t(1 + more);
    character.Ani_List[0] = first;
    for (uint32_t i = 1; i <= more; i++)
        character.Ani_List[i] = Chr_Mode_Function(file, character, true, false);
}

// ---------------------------------------------------------------------------
// Reloading characters while the game runs.
// ---------------------------------------------------------------------------

namespace {

// Every object type's sets that borrow the frames of a character from `first` on: none while the
// characters are read again (null, no frames), or each character's frames as they are now.
void Point_Character_Sets(uint32_t first, bool to_frames)
{
    for (uint32_t t = 0; EnemyDefs && t < Num_EnemyDefs; t++) {
        EnemyDef &entry = EnemyDefs[t];
        for (uint32_t k = 0; entry.Sprite_Set_Characters && k < entry.Num_Sprite_Sets; k++) {
            const int32_t character = entry.Sprite_Set_Characters[k];
            if (character < 0 || uint32_t(character) < first)
                continue;
            const bool loaded = to_frames && uint32_t(character) < Num_Player_Types;
            entry.Sprite_Sets[k] = loaded ? Player_Info[character].Frames : nullptr;
            entry.Sprite_Set_Sizes[k] = loaded ? Player_Info[character].Num_Frames : 0;
        }
    }
}

} // namespace

void Reload_Player_Files(const char *path, uint8_t type)
{
    if (!Player_Info || type >= Num_Player_Types)
        return;
    // The path may be a script's text: kept aside while the characters are released.
    const std::string first_path = path;
    Point_Character_Sets(type, false);
    Remove_Characters(type);
    Read_Player_File(first_path.c_str(), type);
    // The later characters append their functions after it again, in type order.
    for (uint32_t t = type + 1u; t < Num_Player_Types; t++) {
        const std::string kept = Player_Info[t].Folder ? Player_Info[t].Folder : "";
        std::free(Player_Info[t].Folder);
        Player_Info[t].Folder = nullptr;
        Read_Player_File(kept.c_str(), uint8_t(t));
    }
    Point_Character_Sets(type, true);
    // A slot keeps its constants and animation list; it shows its character's new frames.
    for (PlayerSlot &slot : Players) {
        if (slot.Type >= type && slot.Type < Num_Player_Types) {
            slot.Frames = Player_Info[slot.Type].Frames;
            slot.Num_Frames = Player_Info[slot.Type].Num_Frames;
        }
    }
    Freshen_Player_Func_Pointers();
}
