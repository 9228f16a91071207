// Operand tags of the script language: read by alias files and by the compiler's operand readers.
#pragma once

#include <cstdint>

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

// Bank sizes that scope letters and tags add: texts, object types and user tables of the game
// and zone banks. Their loaders set them.
extern uint16_t NumGameTexts;
extern uint16_t NumZoneTexts;
extern uint16_t Num_Game_EnemyDefs;
extern uint16_t Num_Zone_EnemyDefs;
extern uint16_t Num_Game_UserTables;
// Music, sound-effect and status-object banks; 0 until their loaders are built.
extern uint16_t NumGameMusics;
extern uint16_t NumZoneMusics;
extern uint16_t NumGameSFX;
extern uint16_t NumZoneSFX;
extern uint16_t NumGameStatusObjects;
extern uint16_t NumZoneStatusObjects;

// Kind of the operand tag that starts the text (r 1; R, u, U 2; C 3; c 4; A 5; a 6; e, E 8), 255
// when it is no tag; the number after the tag (or the whole text) goes to value, without offset.
uint8_t GetGenericVariableTagType(int32_t *value, char *text);
// The value of a tagged operand with the tag's offset applied (none where `kind`, the alias kind
// the text was substituted from, already carries it), registers flagged with 0x40000000. Returns
// the operand type (the tag's kind, 255 for list numbers and plain numbers). A 0 read from a text
// that is not a zero is fatal.
uint8_t ParseGenericVariableTypeTag(int32_t *value, char *text, uint8_t kind);

// Replaces an alias name in an operand text by its number, as the token reader does for operands
// (tags before a name kept, "$" numbers and "None" left alone). Mode 1 adds the kind's offset,
// mode 2 does not. Returns the alias kind, 255 when nothing was substituted.
uint8_t SubstituteOperandAlias(char *buffer, size_t bufsize, uint8_t mode);
