// Operand-tag helpers shared by the source-format routines and the operand readers.
#pragma once

#include <cstdint>

struct BFile;

// Bit 30 of an operand word: the low bits name a register the instruction reads.
constexpr uint32_t REGISTER_FLAG = 0x40000000;

// The number after a tag character (the tag is overwritten by a blank first).
int32_t ReadAfterTag(char *text);
// The number after a list tag (o, t) with an optional scope letter: "a" adds game + zone, "z"
// adds game, "g" nothing; any other second character stays part of the number.
int32_t ReadScoped(char *text, uint16_t game, uint16_t zone);
// The number at the start of the text with an optional scope letter first: "a" adds game + zone,
// "z" adds game, "g" nothing; without a scope letter the number as written.
int32_t ReadScopeLetter(char *text, uint16_t game, uint16_t zone);
// The alias kind a tag character names, 255 for none.
uint8_t TagKind(char tag);
// The number after a tag of kind tagKind with the tag's offset added, unless the text was
// substituted from an alias of that kind (its number carries the offset already).
int32_t ReadTagged(char *text, uint8_t tagKind, uint8_t kind);
// Reads the next operand token of the instruction into tempstring (with AliasReturn); the end of
// the file is fatal even where the compiler lets statement reads run into it.
void ReadOperand(BFile *f);

// The operand token in tempstring (or, with a file, the next one read into it) written into word
// `word` of the record: registers as their number without the flag. Returns its class (0 register,
// 1 player variable, 2 object value, 3 constant); the word's value goes to *value.
int ReadClassed(uint16_t word, int32_t *value);
int ReadClassed(BFile *f, uint16_t word, int32_t *value);
// Replaces the record made last by one of `words` words that keeps its first words.
int32_t *ResizeRecord(uint32_t words);
