// The local alias directive of the script language.
#include "files/compiler/compiler.h"
#include "files/files.h"

#include "files/aliastable.h"
#include "files/tags.h"
#include "script/script.h"

#include <cstdlib>

// Next local register a name-only alias takes; it counts up from FIRST_LOCAL_REGISTER, and
// NUM_LOCAL_REGISTERS of them may be handed out.
uint16_t LocalRegisterReserve = FIRST_LOCAL_REGISTER;

void ReadLocalAlias(uint16_t index, char *word, size_t wordsize, const char *text, int32_t *position)
{
    int more = GetToken(word, text, position, wordsize);
    if (more == 1)
        QuitError("Alias Directive must be provided with a name. Only type and value parameters are optional.");

    size_t n = strlen(word);
    // The record is the name with its terminator, then one byte for the kind: a 5-letter name
    // takes 7 bytes. The kind is 255 until settled.
    char *record = (char *)CheckedAlloc(n + 2, "a local alias");
    memcpy(record, word, n + 1);
    uint8_t kind = 255;
    record[n + 1] = (char)kind;
    LocalAliasName[index] = record;
    LocalAliasValue[index] = -1;

    // A GetToken result of 2 marks the directive's last token, as the checks below also read it.
    if (more == 2) {
        // A name alone: a local register of its own.
        if (LocalRegisterReserve >= FIRST_LOCAL_REGISTER + NUM_LOCAL_REGISTERS)
            QuitError("Attempted to define more than 32 auto-assigned Local Aliases in a single Function");
        record[n + 1] = 1;
        // An auto-assigned alias gets kind 1, the same kind as an explicit 'R'.
        LocalAliasValue[index] = LocalRegisterReserve++;
        return;
    }

    more = GetToken(word, text, position, wordsize);
    // A one-letter token C, O, P or R is a type (kinds 0, 7, 3 and 1), and a variable ID must
    // follow it.
    if (word[1] == 0 && strchr("CcOoPpRr", word[0]) != nullptr) {
        switch (word[0]) {
        case 'C': case 'c': kind = 0; break;
        case 'O': case 'o': kind = 7; break;
        case 'P': case 'p': kind = 3; break;
        default: kind = 1; break;
        }
        if (more == 2)
            QuitError("A variable type was given, but a variable ID was not. To use automatically-assigned Game "
                      "Register IDs, please list only the desired Alias name without a variable type identifier. "
                      "Other types can not be automatically assigned");
        more = GetToken(word, text, position, wordsize);
    }

    // Kind precedence: an explicit type letter wins, then the operand alias's kind, then the tag's
    // kind, and finally 0.
    if (word[0] != '$') {
        uint8_t aliasKind = SubstituteOperandAlias(word, wordsize, 2);
        if (aliasKind != 255 && kind == 255)
            kind = aliasKind;
    }
    int32_t value;
    uint8_t tagKind = GetGenericVariableTagType(&value, word);
    if (tagKind != 255 && kind == 255)
        kind = tagKind;
    if (kind == 255)
        kind = 0;
    record[n + 1] = (char)kind;
    LocalAliasValue[index] = value;

    // The value must be the last token; anything after it is refused.
    if (more != 2)
        QuitError("There was extra data at the end of the Alias directive. If the data was meant to be a variable type "
                  "specifier, please list it before the variable ID, and not after.");
}
