// The lexical layer shared by definition files, listing files and script sources: typed values,
// alias substitution, numbers and word splitting.
#include "files/files.h"

#include <climits>
#include <cstdlib>

uint8_t NoQuitError;
uint8_t AliasReturn = 255;
char tempstring[512];

namespace {

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

constexpr bool IsScriptType(int c) {
    return c == '#' || c == '(' || c == ',' || c == '.' || c == '@' || c == '~';
}

uint8_t EndOfFile() {
    if (NoQuitError != 0) return 255;
    QuitError("File ended unexpectedly");
}

// A misplaced type character in operand mode: its code, or the fatal report.
uint8_t MisplacedType(int type) {
    uint8_t code;
    const char *what;
    switch (type) {
    case '#': code = 254; what = "Command ID"; break;
    case '.': code = 251; what = "Directive"; break;
    case '@': code = 253; what = "Label"; break;
    case '~': code = 252; what = "Expression"; break;
    default: code = 250; what = "unknown"; break;
    }
    if (NoQuitError == 1) return code;
    QuitErrorf("Expected paramater type ':' but found %s type '%c'", what, type);
}

[[noreturn]] void ValueTooLong(size_t bufsize) {
    QuitErrorf("Value is longer than %d characters", (int)bufsize - 1);
}

// Skips the rest of a ";" comment up to and including its newline; false at the end of the file.
bool SkipComment(BFile *f, bool countLines) {
    for (;;) {
        int c = bgetc(f);
        if (beof(f)) return false;
        if (c == '\n') {
            if (countLines) f->line++;
            return true;
        }
    }
}

// Bytes that need no attention of their own: while skipping to a type character (Skippable), and
// inside a value (Plain). Runs of them are taken straight from a file in memory; every other byte,
// and every byte of a streamed file, goes the byte-at-a-time way.
struct ByteClasses {
    bool skippable[256] = {};
    bool plain[256] = {};
    constexpr ByteClasses() {
        for (int c = 0; c < 256; c++) {
            skippable[c] = c != ':' && c != ';' && c != '\n' && !IsScriptType(c);
            plain[c] = c != '\\' && c != '\n' && c != '\r' && c != '\'' && c != ';' && c != '#' && c != '(' &&
                       c != ',' && c != ':' && c != ')';
        }
    }
};
constexpr ByteClasses Classes;

// Finds the next type character (skipping phase). Returns it, or -1 at the end of the file.
int SkipToType(BFile *f) {
    bool first = true;
    for (;;) {
        // Skipped bytes short of the last: the last byte of the file ends the search whatever it is.
        if (!f->streamed) {
            uint32_t at = f->position;
            while (at + 1 < f->size && Classes.skippable[f->data[at]]) at++;
            if (at != f->position) {
                f->position = at;
                first = false;
            }
        }
        int c = bgetc(f);
        if (beof(f)) return -1;
        if (c == ':') return c;
        if (f->mode != 0 && IsScriptType(c)) return c;
        if (c == ';') {
            if (!SkipComment(f, true)) return -1;
        } else if (c == '\n' && !first) {
            f->line++;
        }
        first = false;
    }
}

} // namespace

uint8_t Read_Def_String_NoAlias(BFile *f, char *buffer, size_t bufsize) {
    CurrentScript = f;
    int type = SkipToType(f);
    if (type < 0) return EndOfFile();
    if (!(type == '(' || type == ',' || type == ':' || f->mode == 1)) return MisplacedType(type);

    const bool afterComma = type == ',';
    const bool script = f->mode != 0;

    // Blanks before the value (after a "," also line ends and comments, so a list item may start on a
    // later line; those line ends are not counted).
    // When the file ends here the value is empty.
    int c = bgetc(f);
    bool empty = false;
    for (;;) {
        bool skip = IsBlank(c) || (afterComma && (c == '\n' || c == '\r'));
        if (afterComma && c == ';') {
            if (!SkipComment(f, false)) {
                empty = true;
                break;
            }
            skip = true;
        }
        if (!skip) break;
        if (beof(f)) {
            empty = true;
            break;
        }
        c = bgetc(f);
    }

    size_t length = 0;
    bool quoted = false;
    bool firstByte = true;
    bool countLine = true;
    while (!empty) {
        bool store = true;
        bool end = false;
        if (c == '\\') {
            c = '/';
        } else if (c == '\n' || c == '\r') {
            if (afterComma) {
                if (c == '\r') c = 0;
            } else {
                store = false;
                end = true;
            }
        } else if (c == '\'') {
            quoted = !quoted;
        } else if (!firstByte) {
            if (script && !quoted && (c == '#' || c == '(' || c == ',' || c == ':')) {
                bseek(f, -1, SEEK_CUR);
                store = false;
                end = true;
                countLine = false;
            } else if (script && !quoted && c == ')') {
                store = false;
                end = true;
                countLine = false;
            } else if (c == ';') {
                SkipComment(f, false);
                store = false;
                end = true;
            }
        }
        if (store) {
            if (length + 1 >= bufsize) ValueTooLong(bufsize);
            buffer[length++] = (char)c;
            // The plain bytes after it are stored as they are.
            if (!end && !f->streamed) {
                const uint8_t *data = f->data;
                uint32_t at = f->position;
                const uint32_t size = f->size;
                while (at < size && Classes.plain[data[at]]) {
                    if (length + 1 >= bufsize) ValueTooLong(bufsize);
                    buffer[length++] = (char)data[at++];
                }
                f->position = at;
            }
        }
        if (end || beof(f)) break;
        firstByte = false;
        c = bgetc(f);
    }
    if (countLine) f->line++;

    while (length > 0 && IsBlank(buffer[length - 1])) length--;
    buffer[length] = 0;
    return (uint8_t)type;
}

uint8_t Read_Def_String(BFile *f, char *buffer, size_t bufsize) {
    return Resolve_Def_Alias(Read_Def_String_NoAlias(f, buffer, bufsize), buffer, bufsize);
}

uint8_t Resolve_Def_Alias(uint8_t type, char *buffer, size_t bufsize) {
    if (type >= 250) return type;
    AliasReturn = 255;
    if (NoAliases) return type;

    if (type == '#') {
        if (std::strcmp(buffer, "End") != 0 && (buffer[0] == '_' || IsLetter((uint8_t)buffer[0])))
            FindAlias(buffer, NumAliases, AliasValue, AliasName, 0, bufsize);
        return type;
    }
    if (type != ':' && type != '(' && type != ',') return type;
    AliasReturn = SubstituteOperandAlias(buffer, bufsize, 1);
    return type;
}

uint8_t SubstituteOperandAlias(char *buffer, size_t bufsize, uint8_t mode) {
    // Every operand of a compiled line passes here: the library compare only for a leading 'N'.
    if (buffer[0] == 0 || buffer[0] == '@' || buffer[0] == '$' || (buffer[0] == 'N' && std::strcmp(buffer, "None") == 0))
        return 255;

    size_t at = 0;
    while (buffer[at] != 0 && buffer[at] != '_' && !IsLetter((uint8_t)buffer[at])) {
        if (buffer[at] == '$') return 255;
        at++;
    }
    if (buffer[at] == 0) return 255;

    if (buffer[at] == '_') return FindAlias(buffer + at, NumAliases, AliasValue, AliasName, mode, bufsize - at);

    // A tag letter followed by a number (r12, C3, tz5) stays as it is.
    if (IsDigit((uint8_t)buffer[1]) || (buffer[1] != 0 && IsDigit((uint8_t)buffer[2]))) {
        bool letterLater = false;
        if (std::strlen(buffer) > 4)
            for (const char *p = buffer + 4; *p; p++)
                if (IsLetter((uint8_t)*p)) letterLater = true;
        if (!letterLater) return 255;
    }
    // A tag letter, "_" and a name keeps the tag: r_name becomes r and the number.
    if (buffer[1] == '_') return FindAlias(buffer + 1, NumAliases, AliasValue, AliasName, mode, bufsize - 1);
    return FindAlias(buffer, NumAliases, AliasValue, AliasName, mode, bufsize);
}

int32_t String_To_Hex(const char *text) {
    uint32_t value = 0;
    for (const char *p = text; *p; p++) {
        int digit;
        if (IsDigit((uint8_t)*p)) digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
        else if (value == 0) continue;
        else break;
        value = value * 16 + (uint32_t)digit;
    }
    return (int32_t)value;
}

int32_t String_To_Binary(const char *text) {
    uint32_t value = 0;
    int digits = 0;
    for (const char *p = text; *p && digits < 31; p++) {
        if (*p == '0' || *p == '1') {
            value = (value << 1) | (uint32_t)(*p - '0');
            digits++;
        } else if (value != 0) {
            break;
        }
    }
    return (int32_t)value;
}

int32_t GetStringValue(char *text) {
    switch (text[0]) {
    case '$':
        text[0] = ' ';
        return String_To_Hex(text + 1);
    case '%':
        text[0] = ' ';
        return String_To_Binary(text + 1);
    case '\'':
        return (uint8_t)text[1];
    case '-':
        if (text[1] == '$' || text[1] == '%') {
            bool hex = text[1] == '$';
            text[0] = text[1] = ' ';
            uint32_t magnitude = (uint32_t)(hex ? String_To_Hex(text + 2) : String_To_Binary(text + 2));
            return (int32_t)(0u - magnitude);
        }
        break;
    }
    // As the C library's conversion on a 32-bit system: out-of-range values saturate.
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return (int32_t)value;
}

int32_t Read_Count_Field(BFile *f, int32_t most, const char *what)
{
    char value[512];
    Read_Def_String_NoAlias(f, value);
    const int32_t count = GetStringValue(value);
    if (count < 0 || count > most)
        QuitErrorf("%d %s: a count of 0 to %d was expected", count, what, most);
    return count;
}

uint32_t CountParamLines(BFile *f) {
    uint32_t count = 0;
    bool comment = false;
    bool found = false;
    auto take = [&](int c) {
        if (c == '\n' || c == '\r') {
            comment = false;
            found = false;
        } else if (c == ';') {
            comment = true;
        } else if (c == ':' && !comment && !found) {
            found = true;
            count++;
        }
    };
    // A file in memory is counted straight from its bytes (alias files run to tens of thousands).
    if (!f->streamed) {
        for (uint32_t at = f->position; at < f->size; at++) take(f->data[at]);
    } else {
        while (!beof(f)) take(bgetc(f));
    }
    brewind(f);
    return count;
}

int GetToken(char *word, const char *text, int32_t *position, size_t wordsize) {
    int32_t pos = *position;
    while (IsBlank(text[pos])) pos++;
    if (text[pos] == 0) {
        *position = pos;
        return 1;
    }
    size_t length = 0;
    while (text[pos] != 0 && !IsBlank(text[pos])) {
        if (length + 1 >= wordsize) QuitErrorf("Word is longer than %d characters", (int)wordsize - 1);
        word[length++] = text[pos++];
    }
    word[length] = 0;
    if (text[pos] == 0) {
        *position = pos;
        return 2;
    }
    while (IsBlank(text[pos])) pos++;
    *position = pos;
    return text[pos] == 0 ? 2 : 0;
}
