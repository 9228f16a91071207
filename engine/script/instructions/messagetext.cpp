// Message texts with inserted values: "!" [ "0" width " " ] [ "$" | "%" | "*" ] name "!" in a game
// text is replaced by the variable's value when the text is shown or written.

#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "brask/brask.h"
#include "files/files.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

namespace {

// The longest expansion: the callers' buffers are 256 bytes with the terminator.
constexpr size_t MESSAGE_TEXT_MAX = 255;
// Variable names (with an alias substituted) are read in a buffer the size of the engine's others.
constexpr size_t NAME_BUFFER = 512;
// Widths beyond the longest expansion change nothing; the parse stops counting there.
constexpr int32_t WIDTH_LIMIT = int32_t(MESSAGE_TEXT_MAX);

// Appends to the caller's buffer and cuts what does not fit, whatever the widths ask for.
struct Output {
    char *dest;
    size_t length = 0;

    void Put(char c)
    {
        if (length < MESSAGE_TEXT_MAX)
            dest[length++] = c;
    }
    void Put(const char *text)
    {
        while (*text)
            Put(*text++);
    }
    void Repeat(char c, int32_t times)
    {
        for (int32_t i = 0; i < times && length < MESSAGE_TEXT_MAX; i++)
            Put(c);
    }
};

int Syntax_Error(const char *text)
{
    AddMessage("Message string syntax error");
    AddMessage(text);
    return 0;
}

// Three lines: the name as written, the problem, the whole text.
int Variable_Error(const char *name, const char *problem, const char *text)
{
    AddMessage(name);
    AddMessage(problem);
    AddMessage(text);
    return 0;
}

// The kind and index of a variable name: an alias after the first "_" (global aliases only: at run
// time the compiler's local table belongs to no function), otherwise an operand tag and number.
uint8_t Resolve_Name(char *name, int32_t *index)
{
    char *underscore = std::strchr(name, '_');
    if (!underscore)
        return ParseGenericVariableTypeTag(index, name, 255);
    uint8_t saved = LoadingLocalAliases;
    LoadingLocalAliases = 1;
    uint8_t kind = FindAlias(underscore, NumAliases, AliasValue, AliasName, 1,
                             NAME_BUFFER - size_t(underscore - name));
    LoadingLocalAliases = saved;
    ParseGenericVariableTypeTag(index, name, kind);
    return kind;
}

// Where the variable lives: a register, an entry of the current player's value block, a value of
// the current object. Null when the index is outside its array (or there is no such record).
int32_t *Variable_Place(uint8_t kind, int32_t index)
{
    uint32_t i = uint32_t(index);
    if (kind == 1 || kind == 2) {
        i &= ~REGISTER_FLAG;
        return Registers && i < NUM_RESERVED_REGISTERS + Num_Registers ? &Registers[i] : nullptr;
    }
    if (kind >= 3 && kind <= 6) {
        uint32_t slot = Registers ? uint32_t(Registers[REG_CURRENT_PLAYER]) : NumPlayerStructs;
        if (slot >= NumPlayerStructs || !Players[slot].Constants || i >= NumPlayerConstants + NumPlayerVars)
            return nullptr;
        return &Players[slot].Constants[i];
    }
    if (!CurrObj || !CurrObjValues || i >= CurrObj->Num_Values)
        return nullptr;
    return &CurrObjValues[i];
}

// The value in its format; for "*" (a text number) the caller has checked that the text exists.
void Put_Value(Output &out, char format, int32_t width, int32_t value)
{
    if (format == '*') {
        out.Repeat(' ', width - 1);
        out.Put(Texts[value] ? Texts[value] : "");
        return;
    }
    char digits[WIDTH_LIMIT + 40];
    if (format == '$')
        std::snprintf(digits, sizeof digits, "%0*X", int(width), unsigned(uint32_t(value)));
    else if (format == '%')
        BinaryToString(digits, value, width);
    else
        std::snprintf(digits, sizeof digits, "%0*d", int(width), int(value));
    out.Put(digits);
}

} // namespace

void BinaryToString(char *dest, int32_t value, int32_t width)
{
    int32_t least = width <= 0 ? 32 : width;
    size_t n = 0;
    bool started = false;
    for (int32_t bit = 31; bit >= 0; bit--) {
        bool set = (uint32_t(value) >> bit) & 1;
        started = started || set || bit < least;
        if (started)
            dest[n++] = set ? '1' : '0';
    }
    dest[n] = 0;
}

int ParseScriptText(const char *text, char *dest)
{
    Output out{dest};
    const char *p = text;
    while (*p) {
        if (*p != '!') {
            out.Put(*p++);
            continue;
        }
        p++;
        int32_t width = 0;
        if (*p == '0') {
            p++;
            const char *digits = p;
            while (*p && *p != ' ' && *p != '!')
                p++;
            if (*p != ' ')
                return Syntax_Error(text);
            for (const char *d = digits; *d >= '0' && *d <= '9' && width < WIDTH_LIMIT; d++)
                width = width * 10 + (*d - '0');
            if (width > WIDTH_LIMIT)
                width = WIDTH_LIMIT;
            p++;
        }
        char format = 0;
        if (*p == '$' || *p == '%' || *p == '*')
            format = *p++;
        const char *start = p;
        const char *end = std::strchr(start, '!');
        if (!end || size_t(end - start) >= NAME_BUFFER)
            return Syntax_Error(text);
        size_t length = size_t(end - start);
        p = end + 1;
        if (length == 0) {
            out.Put('!');
            continue;
        }
        char written[NAME_BUFFER];
        char name[NAME_BUFFER];
        std::memcpy(written, start, length);
        written[length] = 0;
        std::memcpy(name, written, length + 1);
        int32_t index = 0;
        uint8_t kind = Resolve_Name(name, &index);
        if (kind < 1 || kind > 8) {
            char problem[64];
            std::snprintf(problem, sizeof problem, "Cannot determine variable type (%d)", kind);
            return Variable_Error(written, problem, text);
        }
        const int32_t *place = Variable_Place(kind, index);
        if (!place) {
            char problem[64];
            std::snprintf(problem, sizeof problem, "Variable %d is out of range", index);
            return Variable_Error(written, problem, text);
        }
        if (format == '*' && (!Texts || *place < 0 || uint32_t(*place) >= NumTexts)) {
            char problem[64];
            std::snprintf(problem, sizeof problem, "Text %d is out of range", *place);
            return Variable_Error(written, problem, text);
        }
        Put_Value(out, format, width, *place);
    }
    dest[out.length] = 0;
    return 1;
}
