// The game's texts: "text.lst" (name/text pairs) of the game, zone or act folder, or the count and
// texts of a positional definition.
#include "game/load/gameload.h"

#include "files/files.h"
#include "game/load/loadtext.h"
#include "script/script.h"

#include <cstdlib>

namespace {

// The number of the scope's first text: zone texts follow the game's, act texts the zone's.
uint32_t First_Text(uint8_t scope)
{
    return scope == 0 ? 0 : scope == 1 ? NumGameTexts : uint32_t(NumGameTexts) + NumZoneTexts;
}

uint16_t &Bank_Size(uint8_t scope)
{
    return scope == 0 ? NumGameTexts : scope == 1 ? NumZoneTexts : NumActTexts;
}

void Store_Text(uint32_t number, const char *text)
{
    free(Texts[number]);
    Texts[number] = CopyText(text);
}

} // namespace

void Read_Text_Aliases(uint8_t scope)
{
    BFile f{};
    if (!bopen("text.lst", &f))
        return;
    const uint32_t count = Count_Pairs(&f, MAX_TEXTS, "Texts");
    const uint32_t first = First_Text(scope);
    Grow_Texts(first + count);
    Bank_Size(scope) = uint16_t(count);
    NumTexts = uint16_t(first + count);
    char value[512];
    for (uint32_t k = 0; k < count; k++) {
        Read_Def_String_NoAlias(&f, value);
        Add_Name_Aliases(value, int32_t(first + k), 23, scope);
        Read_Def_String_NoAlias(&f, value);
    }
    bclose(&f);
}

void Read_Text_File(uint8_t scope)
{
    BFile f{};
    if (!bopen("text.lst", &f))
        return;
    const uint32_t first = First_Text(scope);
    Grow_Texts(first + Bank_Size(scope));
    char value[512];
    for (uint32_t k = 0; k < Bank_Size(scope); k++) {
        Read_Def_String_NoAlias(&f, value);
        Read_Def_String_NoAlias(&f, value);
        Store_Text(first + k, value);
    }
    bclose(&f);
}

void Read_Positional_Texts(BFile *def)
{
    const uint32_t count = uint32_t(Read_Count_Field(def, MAX_TEXTS, "Texts"));
    Grow_Texts(count);
    NumTexts = NumGameTexts = uint16_t(count);
    char value[512];
    for (uint32_t k = 0; k < count; k++) {
        Read_Def_String_NoAlias(def, value);
        Store_Text(k, value);
    }
}
