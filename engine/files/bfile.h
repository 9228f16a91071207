// Definition files in memory, and the definition tokens and numbers read from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/pack.h"

// ---------------------------------------------------------------------------
// Definition files in memory.
// ---------------------------------------------------------------------------

struct BFile {
    uint8_t *data = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
    int32_t line = 0;
    char *name = nullptr;
    char *folder = nullptr;
    uint8_t mode = 0;
    uint8_t streamed = 0;
};

// Set for a game loaded without name lists: archive files are then streamed instead of loaded whole.
extern uint8_t NoAliases;
// The file that the token reader read last; the fatal report names and dumps it.
extern BFile *CurrentScript;

int bopen(const char *path, BFile *f);
int bopen2(const char *path, BFile *f);
int bopen3(const char *path, BFile *f);
int bopenE(const char *path, BFile *f);
// Reads the plain file `path` beneath the folder `root` as bopen2 does, through the confined open
// of game data (no link out of the folder, regular files only); 0 when it does not open there.
// For a file of a game folder read before the game is set up (its "ver" file).
int bopenBeneath(const char *root, const char *path, BFile *f);
// What a checked read of a plain file found: nothing to read (missing, a link out of its folder,
// not a regular file, a failed read), a file larger than PACK_MAX_ENTRY_SIZE (nothing read), or
// the bytes asked for.
enum class BOpen { Absent, TooLarge, Loaded };
// The report of a plain file too large to read whole: "File \"<path>\" is larger than <limit> bytes".
std::string TooLargeText(const char *path);
// Reads the first `most` bytes (all of a shorter file) of the plain file `path`: beneath the
// folder `root` through the confined open of game data, or, with a null root, by its path as
// bopen2 opens it. Never fatal.
BOpen bopenHead(const char *root, const char *path, BFile *f, uint32_t most);
// The same, reading only as far as the file's first `values` values (the values
// Read_Def_String_NoAlias finds in a definition file) reach, or the whole file when it holds
// fewer: the record then gives those values, and the end of the file after fewer, exactly as the
// whole file would. For entry files, of which a list needs a few values at the top.
BOpen bopenValues(const char *root, const char *path, BFile *f, uint32_t values);
uint8_t *CreateBFile(BFile *f, uint32_t size);
uint8_t *ResizeBFile(BFile *f, uint32_t size);
void bclose(BFile *f);
// The token reader takes a file a byte at a time, so the two byte reads are inline; a streamed file
// reads through the pack layer.
inline int bgetc(BFile *f)
{
    if (f->streamed)
        return packgetc();
    if (f->position >= f->size)
        return '\n';
    return f->data[f->position++];
}

inline int beof(BFile *f)
{
    if (f->streamed)
        return packeof();
    return f->position >= f->size;
}

char *bgets(char *buffer, int length, BFile *f);
void brewind(BFile *f);
long bseek(BFile *f, long offset, int whence);
long btell(BFile *f);

// ---------------------------------------------------------------------------
// Definition tokens and numbers.
// ---------------------------------------------------------------------------

// Result codes of the token reader at or above 250: the end of the file, or a type character that
// is not a value where a value was expected ("#" 254, "@" 253, "~" 252, "." 251, any other 250).
// The type characters themselves are returned as they are (":" "#" "(" "," "." "@" "~").

// 0: end of file and a misplaced type are fatal; 1: both return their codes; 2: end of file returns
// its code, a misplaced type is fatal.
extern uint8_t NoQuitError;
// The kind of the alias that Read_Def_String substituted last, 255 when none.
extern uint8_t AliasReturn;
// The engine-wide text buffer for the current token and for messages.
extern char tempstring[512];

// Reads the next typed value of the file into the buffer; returns its type character or a code.
// A value that does not fit the buffer is a fatal error.
uint8_t Read_Def_String_NoAlias(BFile *f, char *buffer, size_t bufsize);
// The same, then replaces an alias name in the value by its number.
uint8_t Read_Def_String(BFile *f, char *buffer, size_t bufsize);
// That second step alone, on a value of the given type that Read_Def_String_NoAlias read.
uint8_t Resolve_Def_Alias(uint8_t type, char *buffer, size_t bufsize);
template <size_t N> inline uint8_t Read_Def_String_NoAlias(BFile *f, char (&buffer)[N]) {
    return Read_Def_String_NoAlias(f, buffer, N);
}
template <size_t N> inline uint8_t Read_Def_String(BFile *f, char (&buffer)[N]) {
    return Read_Def_String(f, buffer, N);
}

// Decimal, "$" hexadecimal, "%" base 2 or "'" character code; overwrites the base marks with blanks.
int32_t GetStringValue(char *text);
// The next value of the file (read without alias resolution) as a count from 0 to `most`; anything
// else ends the load: "<count> <what>: a count of 0 to <most> was expected".
int32_t Read_Count_Field(BFile *f, int32_t most, const char *what);
int32_t String_To_Hex(const char *text);
int32_t String_To_Binary(const char *text);
// Number of lines from the read position on that hold a ":" outside a comment; rewinds the file.
uint32_t CountParamLines(BFile *f);
// Copies the next blank-separated word of the text from the position into the word buffer.
// Returns 0 when more words follow, 2 when this was the last, 1 when no word was left.
// A word that does not fit the buffer is a fatal error.
int GetToken(char *word, const char *text, int32_t *position, size_t wordsize);
template <size_t N> inline int GetToken(char (&word)[N], const char *text, int32_t *position) {
    return GetToken(word, text, position, N);
}
