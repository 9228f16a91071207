// Object type entries: the load pass that fills an EnemyDef and the pre-pass that names the
// values behind its spawn strings. Both read every count the same way (a number as written), so
// an inline "objects.def" keeps the two passes in step.

#include "game/load/gameload.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/base.h"
#include "brask/brask.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script/script.h"

namespace {

// The alias kind given to every spawn-string name the pre-pass adds, so each name stands for its
// spawn string's index in the type.
constexpr uint8_t ALIAS_OBJECT_VALUE = 8;
// The size of the one token buffer every read of an entry writes into.
constexpr size_t VALUE_BUFFER = 4096;
// 13 + spawn strings must fit an object's 16-bit value count.
constexpr uint32_t MAX_SPAWN_STRINGS = 65535 - NUM_OBJECT_BASE_VALUES;

// Every read overwrites `text`, so a pointer that Plain returns holds only until the next read;
// callers that keep a token copy it into a std::string first.
struct EntryReader {
    BFile *file;
    char text[VALUE_BUFFER];

    // Ends the load with the file's name, the field and what is wrong with it; it never returns,
    // so callers need no path after it.
    [[noreturn]] void Fail(const char *field, const char *what) const
    {
        QuitErrorf("Object type file \"%s\": %s %s", File_Name(file), field, what);
    }

    // Reads the token without alias resolution, so a name stays as written; the pre-pass and the
    // count checks rely on seeing the raw text.
    const char *Plain()
    {
        Read_Def_String_NoAlias(file, text);
        return text;
    }
    // Resolves aliases first, so a defined name can stand for the number.
    int32_t Value()
    {
        Read_Def_String(file, text);
        return GetStringValue(text);
    }

    // A count written as a plain number (decimal, "$" hexadecimal or "%" base 2), at most `most`.
    uint32_t Count(const char *field, uint32_t most)
    {
        // Read plainly so that an alias cannot stand in for a count. "$1F" passes on the hex
        // digits "1F", "12a" fails because strspn stops at 2 of 3 characters, and "" or a lone "$"
        // fails on the empty digit run.
        Plain();
        const char *digits = text;
        const char *allowed = "0123456789";
        if (*digits == '$') {
            allowed = "0123456789abcdefABCDEF";
            digits++;
        } else if (*digits == '%') {
            allowed = "01";
            digits++;
        }
        if (*digits == 0 || std::strspn(digits, allowed) != std::strlen(digits))
            Fail(field, (std::string("count \"") + text + "\" is not a number").c_str());
        // Compared in 64 bits, so a `most` of UINT32_MAX can still be checked.
        const int64_t count = GetStringValue(text);
        if (count > int64_t(most))
            Fail(field, ("count " + std::to_string(count) + " is more than " + std::to_string(most)).c_str());
        return uint32_t(count);
    }

    // A number with an optional scope letter (either case): "z" adds the game count, "a" game and
    // zone counts, "g" nothing.
    int64_t Scoped(uint32_t game, uint32_t zone)
    {
        // Unlike Count, this read resolves aliases before the scope letter is looked at.
        Read_Def_String(file, text);
        return Scoped_Text(text, game, zone);
    }
    // The sum is taken in 64 bits. With game 10 and zone 4: "g3" gives 3, "z3" gives 13, "a3"
    // gives 17, and "3" (no letter) is evaluated whole as 3.
    static int64_t Scoped_Text(char *at, uint32_t game, uint32_t zone)
    {
        switch (std::tolower(static_cast<unsigned char>(at[0]))) {
        case 'g': return GetStringValue(at + 1);
        case 'z': return int64_t(GetStringValue(at + 1)) + game;
        case 'a': return int64_t(GetStringValue(at + 1)) + game + zone;
        default: return GetStringValue(at);
        }
    }
};

// A count of 0 allocates nothing and gives nullptr; otherwise the array is zeroed, and `what`
// labels the allocation.
template <typename T> T *New_Array(uint32_t count, const char *what)
{
    return count ? static_cast<T *>(CheckedZalloc(count, sizeof(T), what)) : nullptr;
}

// A behaviour's script number, offset by the game and zone sizes of that behaviour's own list.
int64_t Scoped_List(EntryReader &r, const FuncMeta &list)
{
    return r.Scoped(list.Game_Count, list.Zone_Count);
}

// The off-screen rule word: 1 always active; "F"/"f" with an optional scope letter and a mover
// script number; else the number.
int32_t Offscreen_Rule(EntryReader &r)
{
    // The letter after "F" or "f" goes to Scoped_Text with the mover list's counts. With 5 game
    // movers, "Fz2" gives 0xC0000000 + 7 and "fz2" gives 0x40000000 + 7.
    Read_Def_String(r.file, r.text);
    if (r.text[0] == 'F' || r.text[0] == 'f') {
        // The case of the letter picks the high bits; the sum is taken unsigned and then
        // reinterpreted as signed.
        const uint32_t base = r.text[0] == 'F' ? 0xC0000000u : 0x40000000u;
        const uint32_t number = uint32_t(EntryReader::Scoped_Text(r.text + 1, MoverFuncsData.Game_Count, MoverFuncsData.Zone_Count));
        return int32_t(base + number);
    }
    const int32_t value = GetStringValue(r.text);
    // Only the value 1 is remapped; every other number is stored as written.
    return value == 1 ? OFFSCREEN_ALWAYS_ACTIVE : value;
}

// Letters may come in any order or case. Unknown characters are ignored and repeats change
// nothing, so "sPx" gives SAVED | DEBUG_PLACE.
uint8_t Type_Flags(const char *text)
{
    uint8_t flags = 0;
    for (const char *c = text; *c; c++) {
        switch (*c) {
        case 'S': case 's': flags |= TYPE_FLAG_SAVED; break;
        case 'C': case 'c': flags |= TYPE_FLAG_CHILDREN_DIE; break;
        case 'P': case 'p': flags |= TYPE_FLAG_DEBUG_PLACE; break;
        default: break;
        }
    }
    return flags;
}

// One callback-and-script pair of EnemyDef, addressed through member pointers so that one loop in
// Read_Object_Entry can fill all of them; `size` bounds the callback index into `table`.
struct Behaviour {
    const char *field;
    ObjectBehaviour *table;
    uint32_t size;
    ObjectBehaviour EnemyDef::*callback;
    uint16_t EnemyDef::*script;
    const FuncMeta *list;
};

// The rows are in the order an entry writes them: for each behaviour a callback index, then a
// scoped script number. The animation list is not here; it is read later as its own counted list.
const Behaviour Behaviours[] = {
    {"mover", MoverFuncs, NUM_MOVER_FUNCS, &EnemyDef::Mover_Callback, &EnemyDef::Mover_Script, &MoverFuncsData},
    {"drawer", DrawerFuncs, NUM_DRAWER_FUNCS, &EnemyDef::Drawer_Callback, &EnemyDef::Drawer_Script, &DrawerFuncsData},
    {"collision", CollisionFuncs, NUM_COLLISION_FUNCS, &EnemyDef::Collision_Callback, &EnemyDef::Collision_Script,
     &CollisionFuncsData},
    {"projectile collision", PCollisionFuncs, NUM_PCOLLISION_FUNCS, &EnemyDef::PCollision_Callback,
     &EnemyDef::PCollision_Script, &ProjectileCollisionFuncsData},
    {"debug placement", DebugPlaceFuncs, NUM_DEBUG_PLACE_FUNCS, &EnemyDef::DebugPlace_Callback,
     &EnemyDef::DebugPlace_Script, &DBPlaceFuncsData},
    {"debug draw", DebugDrawFuncs, NUM_DEBUG_DRAW_FUNCS, &EnemyDef::DebugDraw_Callback, &EnemyDef::DebugDraw_Script,
     &DBDrawFuncsData},
};

// Skips leading blanks; an empty token has no spawn string.
const char *Spawn_Token_Start(const char *text)
{
    // Only spaces and tabs are skipped; a token that holds nothing else ends the load.
    while (*text == ' ' || *text == '\t')
        text++;
    if (*text == 0)
        QuitError("No spawn string listed");
    return text;
}

// The length of the word at `text`, up to the first space, tab or the end.
size_t Word_End(const char *text)
{
    size_t end = 0;
    while (text[end] && text[end] != ' ' && text[end] != '\t')
        end++;
    return end;
}

// Every "_name" of the word replaced by the alias's number (with its kind's offset).
std::string Replace_Spawn_Aliases(const std::string &word)
{
    // The text from each '_' to the end of the word is handed to FindAlias. If it comes back
    // unchanged, no alias matched and the load ends.
    std::string result = word;
    for (size_t at = result.find('_'); at != std::string::npos; at = result.find('_', at)) {
        std::string name = result.substr(at);
        std::string buffer = name;
        // The 16 spare zero bytes give FindAlias room beyond the name; its last argument is the
        // full padded size.
        buffer.resize(name.size() + 16, '\0');
        FindAlias(buffer.data(), NumAliases, AliasValue, AliasName, 1, buffer.size());
        // Cut back to the C-string FindAlias left, so the comparison and the splice below ignore
        // the padding.
        buffer.resize(std::strlen(buffer.c_str()));
        if (buffer == name)
            QuitErrorf("Can't find alias:\n\"%s\"", name.c_str());
        result = result.substr(0, at) + buffer;
    }
    return result;
}

// "r" n and "R" n name registers n and 256 + n of the game's file.
void Check_Spawn_Register(const EntryReader &r, const std::string &spawn)
{
    // Only strings that start with "r" or "R" are checked; any other spawn string passes.
    if (spawn.empty() || (spawn[0] != 'r' && spawn[0] != 'R'))
        return;
    std::string rest = spawn.substr(1);
    // "R3" gives NUM_RESERVED_REGISTERS + 3. The valid ids run from 0 to NUM_RESERVED_REGISTERS +
    // Num_Registers - 1.
    const int64_t id = int64_t(GetStringValue(rest.data())) + (spawn[0] == 'R' ? NUM_RESERVED_REGISTERS : 0);
    if (id < 0 || id >= int64_t(NUM_RESERVED_REGISTERS) + Num_Registers)
        r.Fail("spawn string", ("\"" + spawn + "\" names no register of the game").c_str());
}

char *Read_Spawn_String(EntryReader &r)
{
    const std::string token = r.Plain();
    const char *start = Spawn_Token_Start(token.c_str());
    // Only the first word is the spawn string; the words after it are the names the pre-pass
    // turned into aliases.
    const std::string word(start, Word_End(start));
    const std::string replaced = Replace_Spawn_Aliases(word);
    // Reached when the aliases resolve to nothing.
    if (replaced.empty())
        QuitErrorf("Zero-Length spawn string detected\n\nToken: %s\nTMod: %s\nLine: %s", word.c_str(), replaced.c_str(),
                   token.c_str());
    Check_Spawn_Register(r, replaced);
    // The type's spawn string is a heap copy of the resolved word.
    return CopyText(replaced.c_str());
}

void Read_Sprite_Sets(EntryReader &r, EnemyDef &type)
{
    // Three parallel arrays of one length; a count of 0 leaves all three null.
    type.Num_Sprite_Sets = uint16_t(r.Count("sprite set", UINT16_MAX));
    type.Sprite_Sets = New_Array<SpriteFrame *>(type.Num_Sprite_Sets, "object types");
    type.Sprite_Set_Sizes = New_Array<uint16_t>(type.Num_Sprite_Sets, "object types");
    type.Sprite_Set_Characters = New_Array<int16_t>(type.Num_Sprite_Sets, "object types");
    for (uint32_t k = 0; k < type.Num_Sprite_Sets; k++) {
        Read_Def_String(r.file, r.text);
        // A "p" prefix names a character by index; this needs Player_Info to be loaded and the
        // index to be below Num_Player_Types.
        if (r.text[0] == 'p' || r.text[0] == 'P') {
            const int32_t character = GetStringValue(r.text + 1);
            if (character < 0 || character >= int32_t(Num_Player_Types) || !Player_Info)
                r.Fail("sprite set", (std::string("\"") + r.text + "\" names no loaded character").c_str());
            // A character's set is its frame array, borrowed as the other sets are.
            type.Sprite_Sets[k] = Player_Info[character].Frames;
            type.Sprite_Set_Sizes[k] = Player_Info[character].Num_Frames;
            // Kept so that a reload of the character can point the set at its new frames.
            type.Sprite_Set_Characters[k] = int16_t(character);
            continue;
        }
        // Any other set is a scoped art number. With 4 game sets, "z1" gives 5, which must be
        // below Num_Art_Pointers.
        const int64_t set = EntryReader::Scoped_Text(r.text, Num_Game_Art_Pointers, Num_Zone_Art_Pointers);
        if (set < 0 || set >= int64_t(Num_Art_Pointers))
            r.Fail("sprite set", ("number " + std::to_string(set) + " names no loaded set (" +
                                  std::to_string(Num_Art_Pointers) + " loaded)").c_str());
        type.Sprite_Sets[k] = ObjectArt[size_t(set)];
        type.Sprite_Set_Sizes[k] = Num_Art_Frames[size_t(set)];
        // -1 marks a set that no character owns.
        type.Sprite_Set_Characters[k] = -1;
    }
}

// A count, then that many scoped values, each cast to T. Animations, sounds and types each pass
// their own game and zone counts.
template <typename T>
T *Read_Scoped_List(EntryReader &r, const char *field, uint16_t &count, uint32_t game, uint32_t zone)
{
    count = uint16_t(r.Count(field, UINT16_MAX));
    T *list = New_Array<T>(count, "object types");
    for (uint32_t k = 0; k < count; k++)
        list[k] = T(r.Scoped(game, zone));
    return list;
}

// One value of a value list: "m" mover scripts and "o" object types with scope letters, "p"
// player constants and variables in one numbering, else the number.
int32_t List_Value(EntryReader &r)
{
    // "m" and "o" match in either case, but "p" matches only in lower case; "P5" falls to the
    // default and is evaluated whole.
    Read_Def_String(r.file, r.text);
    char *t = r.text;
    switch (t[0]) {
    case 'm': case 'M':
        return int32_t(EntryReader::Scoped_Text(t + 1, MoverFuncsData.Game_Count, MoverFuncsData.Zone_Count));
    case 'o': case 'O':
        return int32_t(EntryReader::Scoped_Text(t + 1, Num_Game_EnemyDefs, Num_Zone_EnemyDefs));
    case 'p': {
        int64_t offset = 0;
        // The second letter picks the block. "C" starts at 0; "c" comes after the built-in
        // constants; "A" comes after all constants; "a" comes after all constants and the built-in
        // variables. With 10 constants, "pA2" gives 12. Any other letter evaluates the text after
        // "p" with no offset.
        switch (t[1]) {
        case 'C': break;
        case 'c': offset = NUM_BUILTIN_PLAYER_CONSTANTS; break;
        case 'A': offset = NumPlayerConstants; break;
        case 'a': offset = int64_t(NumPlayerConstants) + NUM_BUILTIN_PLAYER_VARS; break;
        default: return GetStringValue(t + 1);
        }
        return int32_t(uint32_t(int64_t(GetStringValue(t + 2)) + offset));
    }
    default:
        return GetStringValue(t);
    }
}

// Each list has its own counted length; a length of 0 leaves that list null.
void Read_Value_Lists(EntryReader &r, EnemyDef &type)
{
    type.Num_Value_Lists = uint16_t(r.Count("value list", UINT16_MAX));
    type.Value_List_Lengths = New_Array<uint16_t>(type.Num_Value_Lists, "object types");
    type.Value_Lists = New_Array<int32_t *>(type.Num_Value_Lists, "object types");
    for (uint32_t l = 0; l < type.Num_Value_Lists; l++) {
        const uint32_t length = r.Count("value list length", UINT16_MAX);
        type.Value_Lists[l] = New_Array<int32_t>(length, "object types");
        type.Value_List_Lengths[l] = uint16_t(length);
        for (uint32_t v = 0; v < length; v++)
            type.Value_Lists[l][v] = List_Value(r);
    }
}

// Ends the load if the table is missing or the index is past its end.
EnemyDef &Entry(uint32_t type)
{
    if (type >= Num_EnemyDefs || !EnemyDefs)
        QuitErrorf("Object type %u read, but the table holds %u", type, unsigned(Num_EnemyDefs));
    return EnemyDefs[type];
}

// The counted lists behind the spawn strings, stepped over as plain tokens.
void Skip_Lists(EntryReader &r)
{
    // Must step over the same fields, in the same order, as Read_Object_Entry reads after the
    // spawn strings. Using Count here means a bad count already fails in the pre-pass.
    for (const char *field : {"sprite set", "animation", "sound", "type"}) {
        const uint32_t count = r.Count(field, UINT16_MAX);
        for (uint32_t k = 0; k < count; k++)
            r.Plain();
    }
    const uint32_t lists = r.Count("value list", UINT16_MAX);
    for (uint32_t l = 0; l < lists; l++) {
        const uint32_t length = r.Count("value list length", UINT16_MAX);
        for (uint32_t v = 0; v < length; v++)
            r.Plain();
    }
}

} // namespace

// The spawn names from the pre-pass are detached before Free_Object_Type and put back afterwards.
// They are kept only if the spawn count still matches; otherwise they are freed and replaced by a
// fresh zeroed array.
void Read_Object_Entry(BFile *file, uint32_t index)
{
    EnemyDef &type = Entry(index);
    // The pre-pass's names stay with the entry.
    SpawnNameList *names = type.Spawn_Names;
    const uint32_t named = type.Num_Spawn_Strings;
    type.Spawn_Names = nullptr;
    Free_Object_Type(type);

    EntryReader r{file, {}};
    // The order of fields is priority, spawn count, off-screen rule, flags, six behaviour pairs,
    // spawn strings, sprite sets, animations, sounds, types and value lists.
    type.Priority = r.Value();
    const uint32_t spawns = r.Count("spawn string", MAX_SPAWN_STRINGS);
    type.Num_Spawn_Strings = spawns;
    if (names && named != spawns) {
        // Each list's Names array is freed here; the name strings it points to are not.
        for (uint32_t s = 0; s < named; s++)
            std::free(names[s].Names);
        std::free(names);
        names = nullptr;
    }
    type.Spawn_Names = names ? names : New_Array<SpawnNameList>(spawns, "object types");
    type.Offscreen_Rule = Offscreen_Rule(r);
    type.Type_Flags = Type_Flags(r.Plain());
    for (const Behaviour &b : Behaviours) {
        const int32_t callback = r.Value();
        // Callbacks resolve aliases and must index into the behaviour's table.
        if (callback < 0 || uint32_t(callback) >= b.size)
            r.Fail(b.field, ("callback " + std::to_string(callback) + " is outside its table of " +
                             std::to_string(b.size)).c_str());
        type.*b.callback = b.table[callback];
        // The scoped script number is stored in 16 bits.
        type.*b.script = uint16_t(Scoped_List(r, *b.list));
    }
    type.Spawn_Strings = New_Array<char *>(spawns, "object types");
    for (uint32_t s = 0; s < spawns; s++)
        type.Spawn_Strings[s] = Read_Spawn_String(r);
    Read_Sprite_Sets(r, type);
    type.Animations = Read_Scoped_List<uint16_t>(r, "animation", type.Num_Animations, AnimationFuncsData.Game_Count,
                                                 AnimationFuncsData.Zone_Count);
    type.Sounds = Read_Scoped_List<int16_t>(r, "sound", type.Num_Sounds, NumGameSFX, NumZoneSFX);
    type.Types = Read_Scoped_List<int16_t>(r, "type", type.Num_Types, Num_Game_EnemyDefs, Num_Zone_EnemyDefs);
    Read_Value_Lists(r, type);
}

// Reads the entry token for token as the load pass does, but keeps only the names after each spawn
// string, so the file ends up at the next entry.
void PreRead_Object_Entry(BFile *file, uint32_t index, uint8_t scope)
{
    EnemyDef &type = Entry(index);
    Free_Object_Type(type);
    EntryReader r{file, {}};
    r.Plain();
    const uint32_t spawns = r.Count("spawn string", MAX_SPAWN_STRINGS);
    // 14 tokens: the off-screen rule, the flags, and the six callback-and-script pairs (1 + 1 +
    // 12).
    for (int skip = 0; skip < 14; skip++)
        r.Plain();
    type.Num_Spawn_Strings = spawns;
    type.Spawn_Names = New_Array<SpawnNameList>(spawns, "object types");
    for (uint32_t s = 0; s < spawns; s++) {
        const std::string token = r.Plain();
        const char *at = Spawn_Token_Start(token.c_str());
        // The first word is the spawn string itself and is stepped over; it is resolved in the
        // load pass.
        at += Word_End(at);
        SpawnNameList &list = type.Spawn_Names[s];
        for (;;) {
            while (*at == ' ' || *at == '\t')
                at++;
            const size_t length = Word_End(at);
            // A word that starts with '-' ends the names; the rest of the token is ignored.
            if (length == 0 || *at == '-')
                break;
            const std::string word(at, length);
            at += length;
            if (list.Count == UINT16_MAX)
                r.Fail("spawn string", "has more than 65535 names");
            // The array grows by one pointer for each name.
            list.Names = static_cast<const char **>(
                CheckedRealloc(list.Names, (list.Count + 1u) * sizeof(const char *), "object types"));
            // Each name becomes an alias whose value is the spawn string's index s.
            list.Names[list.Count++] = AddAlias(word.c_str(), int32_t(s), ALIAS_OBJECT_VALUE, scope);
        }
    }
    // Stepping over the remaining lists keeps an inline "objects.def" in step for the entry that
    // follows.
    Skip_Lists(r);
}
