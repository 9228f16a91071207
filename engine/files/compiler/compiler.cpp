// The function compiler: two passes to count instructions and collect labels and local aliases,
// a third that builds one record per instruction through the operand readers, and the final stop.
#include "files/compiler/compiler.h"
#include "files/files.h"

#include "files/aliastable.h"
#include "files/compiler/reset.h"
#include "script/script.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string_view>
#include <strings.h>
#include <unordered_set>
#include <vector>

int32_t **ThisFuncPtr;
uint32_t ThisFuncWords;
FuncMeta *CurrFuncMeta;
uint16_t CompileFuncID;
BFile *IncludeStack[MAX_INCLUDE_DEPTH];
uint8_t IncludeDepth;

namespace {

// Ends every compiled function.
constexpr int32_t STOP_INSTRUCTION = 346;
// Counts are 16-bit and the final stop takes one more.
constexpr int32_t MAX_INSTRUCTIONS = UINT16_MAX - 1;

// The file read now: the innermost open include file, or the function's own file.
BFile *Reading;
// NoQuitError as it was before the first include file opened; it comes back when the last closes.
uint8_t NoQuitErrorOutsideIncludes;
// The record NewInstructionRecord made last, so an operand exchange can trust ThisFuncWords.
int32_t *LastRecord;

bool IsTerminator(const char *text) { return strlen(text) == 3 && strncasecmp(text, "End", 3) == 0; }

// One statement of the file being read; the end of the file gives 255 instead of stopping.
uint8_t ReadStatement(bool substitute)
{
    const uint8_t saved = NoQuitError;
    NoQuitError = 2;
    const uint8_t type = substitute ? Read_Def_String(Reading, tempstring) : Read_Def_String_NoAlias(Reading, tempstring);
    NoQuitError = saved;
    return type;
}

// The directive word of the '.' statement in tempstring; position is left after it.
void DirectiveWord(char (&word)[512], int32_t *position)
{
    word[0] = 0;
    *position = 0;
    GetToken(word, tempstring, position);
}

void OpenInclude(const char *text, int32_t *position, bool slashes)
{
    if (IncludeDepth >= MAX_INCLUDE_DEPTH)
        QuitError(".Include Directive only supports nesting 5 files deep");
    char name[512];
    name[0] = 0;
    GetToken(name, text, position);
    if (slashes)
        std::replace(name, name + strlen(name), '\\', '/');
    BFile *file = new BFile{};
    if (!bopen(name, file)) {
        delete file;
        QuitErrorf("Couldn't open include file:\n\"%s\"", name);
    }
    file->mode = 1;
    if (IncludeDepth == 0)
        NoQuitErrorOutsideIncludes = NoQuitError;
    IncludeStack[IncludeDepth++] = Reading;
    NoQuitError = 2;
    Reading = file;
}

void CloseInclude()
{
    BFile *file = Reading;
    Reading = IncludeStack[--IncludeDepth];
    IncludeStack[IncludeDepth] = nullptr;
    if (IncludeDepth == 0)
        NoQuitError = NoQuitErrorOutsideIncludes;
    bclose(file);
    delete file;
    CurrentScript = Reading;
}

// A terminator inside an include file ends a pass with include files still open.
void CloseAllIncludes()
{
    while (IncludeDepth > 0)
        CloseInclude();
}

template <typename T> T *AllocateTable(uint32_t count)
{
    if (count == 0)
        return nullptr;
    return (T *)CheckedZalloc(count, sizeof(T), "the tables of a Function");
}

void CheckCount(int32_t count)
{
    if (count < 0 || count > MAX_INSTRUCTIONS)
        QuitErrorf("A Function must have 0 to %d instructions, not %d", MAX_INSTRUCTIONS, count);
}

// First pass: the instruction count (the terminator or the end of the file counted as one), and
// the sizes of the label and local alias tables. `type` is the statement already read.
uint32_t CountStatements(uint8_t type, uint32_t *labels, uint32_t *aliases)
{
    uint32_t statements = 0;
    char word[512];
    for (;; type = ReadStatement(false)) {
        switch (type) {
        case '#':
            statements++;
            if (IsTerminator(tempstring))
                return statements;
            break;
        case '~':
            statements++;
            break;
        case '@':
            ++*labels;
            break;
        case '.': {
            int32_t position;
            DirectiveWord(word, &position);
            if (strcmp(word, "Alias") == 0)
                ++*aliases;
            else if (strcmp(word, "Include") == 0)
                OpenInclude(tempstring, &position, true);
            else if (strcmp(word, "Count") != 0)
                QuitErrorf("Unknown directive:\n\"%s\"", word);
            break;
        }
        case 255:
            if (IncludeDepth == 0)
                return statements + 1;
            CloseInclude();
            break;
        default:
            break;
        }
    }
}

[[noreturn]] void TablesOverrun() { QuitError("The Function's source changed between its first and second pass"); }

// Second pass: labels get the index of the instruction after them, local aliases their values.
void CollectLabelsAndAliases(uint32_t labels, uint32_t aliases)
{
    std::unordered_set<std::string_view> labelNames, aliasNames;
    uint32_t index = 0;
    char word[512];
    for (;;) {
        const uint8_t type = ReadStatement(false);
        switch (type) {
        case '#':
            if (IsTerminator(tempstring))
                return;
            index++;
            break;
        case '~':
            index++;
            break;
        case '@': {
            if (NumFuncLabels >= labels)
                TablesOverrun();
            char *name = CopyText(tempstring);
            FuncLabels[NumFuncLabels] = (int32_t)index;
            FuncLabelsNames[NumFuncLabels++] = name;
            if (!labelNames.insert(name).second)
                QuitErrorf("Label \"%s\" is defined more than once in this Function", name);
            break;
        }
        case '.': {
            int32_t position;
            DirectiveWord(word, &position);
            if (strcmp(word, "Alias") == 0) {
                if (NumLocalAliases >= aliases)
                    TablesOverrun();
                ReadLocalAlias((uint16_t)NumLocalAliases, word, sizeof word, tempstring, &position);
                const char *name = LocalAliasName[NumLocalAliases++];
                if (!aliasNames.insert(name).second)
                    QuitErrorf("Local Alias \"%s\" is defined more than once in this Function", name);
            } else if (strcmp(word, "Include") == 0) {
                OpenInclude(tempstring, &position, true);
            }
            break;
        }
        case ':':
        case '(':
        case ',':
            break;
        case 255:
            if (IncludeDepth == 0)
                return;
            CloseInclude();
            break;
        default:
            QuitErrorf("Encountered unknown type '%c' during Function parsing", type);
        }
    }
}

// Reads statements of the third pass until one makes an instruction: returns '~' for a keyword
// statement, '#' (or the '(' / ',' read in its place) for an instruction, 255 at the end of the
// function's own file.
uint8_t NextInstructionStatement()
{
    for (;;) {
        const uint8_t type = ReadStatement(true);
        switch (type) {
        case 255:
            if (IncludeDepth == 0)
                return 255;
            CloseInclude();
            break;
        case '.': {
            char word[512];
            int32_t position;
            DirectiveWord(word, &position);
            if (strcmp(word, "Include") == 0)
                OpenInclude(tempstring, &position, false);
            break;
        }
        case '@':
            break;
        case ':':
            QuitErrorf("%s\n\nExpected Command ID, Keyword, or Label types '#', '~', or '@', but found paramater type ':'",
                       tempstring);
        default:
            return type;
        }
    }
}

// An instruction named by a negative id takes its first two operands in the other order.
void ExchangeOperands(int32_t *record, int32_t id)
{
    if (record == nullptr || record != LastRecord || ThisFuncWords < 3)
        QuitErrorf("Command ID %d asks to exchange the first two operands, but instruction %d has fewer than two", id,
                   -id);
    std::swap(record[1], record[2]);
}

void CompileInstruction(uint16_t index)
{
    const int32_t id = GetStringValue(tempstring);
    constexpr int32_t last = (int32_t)NUM_INSTRUCTIONS - 1;
    if (id < -last || id > last)
        QuitErrorf("Command ID %d is not an instruction (ids run from 0 to %d)", id, last);
    const uint16_t number = (uint16_t)(id < 0 ? -id : id);
    ThisFuncWords = 0;
    LastRecord = nullptr;
    FuncLoaders[number](Reading, index, number);
    if (id < 0)
        ExchangeOperands(*ThisFuncPtr, id);
}

void CompileKeyword(uint16_t index)
{
    ThisFuncWords = 0;
    LastRecord = nullptr;
    int32_t result = 0;
    ParseKeyword(index, &result);
    if (result < 0)
        ExchangeOperands(*ThisFuncPtr, result);
}

void ExpectTerminator()
{
    for (;;) {
        switch (ReadStatement(false)) {
        case '#':
            if (IsTerminator(tempstring))
                return;
            QuitError("Expected Terminator '# End' but found other Command ID type '#'");
        case '.':
        case '@':
            break;
        case ':':
            QuitError("Expected Terminator '# End' but found paramater type ':'");
        case 255:
            if (IncludeDepth == 0)
                return;
            CloseInclude();
            break;
        default:
            QuitError("Expected Terminator '# End' but found unexpected characters..");
        }
    }
}

int32_t *NewLineTable(uint16_t count)
{
    if (!CurrFuncMeta)
        return nullptr;
    if (!CurrFuncMeta->Entries || CompileFuncID >= CurrFuncMeta->Total_Count)
        QuitErrorf("Function %u is not in the function list it is compiled into", CompileFuncID);
    FuncEntry &owner = CurrFuncMeta->Entries[CompileFuncID];
    free(owner.Lines);
    owner.Lines = AllocateTable<int32_t>(count ? count : 1);
    return owner.Lines;
}

} // namespace


int32_t *NewInstructionRecord(uint32_t words)
{
    int32_t *record = (int32_t *)CheckedZalloc(words, sizeof(int32_t), "an instruction");
    *ThisFuncPtr = record;
    ThisFuncWords = words;
    LastRecord = record;
    return record;
}

uint16_t PreReadFunction(BFile *f)
{
    CloseAllIncludes();
    Reading = f;
    const long start = btell(f);
    const int32_t startLine = f->line;
    f->mode = 1;
    uint8_t type = ReadStatement(false);
    if (type == ':') {
        // Numeric format: the first value is the count. Read it again with alias substitution.
        bseek(f, start, SEEK_SET);
        f->line = startLine;
        ReadStatement(true);
        f->mode = 0;
        const int32_t count = GetStringValue(tempstring);
        CheckCount(count);
        return (uint16_t)count;
    }

    FreeFunctionTables();
    LocalRegisterReserve = FIRST_LOCAL_REGISTER;
    LoadingLocalAliases = 1;

    uint32_t labels = 0, aliases = 0;
    const int32_t count = (int32_t)std::min<uint32_t>(CountStatements(type, &labels, &aliases) - 1, INT32_MAX);
    CheckCount(count);
    FuncLabels = AllocateTable<int32_t>(labels);
    FuncLabelsNames = AllocateTable<char *>(labels);
    LocalAliasValue = AllocateTable<int32_t>(aliases);
    LocalAliasName = AllocateTable<char *>(aliases);

    CloseAllIncludes();
    bseek(f, start, SEEK_SET);
    f->line = startLine;
    CollectLabelsAndAliases(labels, aliases);

    LoadingLocalAliases = 0;
    SortAliases(NumFuncLabels, FuncLabels, FuncLabelsNames);
    SortAliases(NumLocalAliases, LocalAliasValue, LocalAliasName);
    CloseAllIncludes();
    bseek(f, start, SEEK_SET);
    f->line = startLine;
    return (uint16_t)count;
}

void ReadFuncEntry(BFile *f, int32_t ***instructions, FuncEntry *entry)
{
    const uint16_t count = PreReadFunction(f);
    entry->Count = count;
    int32_t **records = AllocateTable<int32_t *>(count + 1u);
    *instructions = records;
    int32_t *lines = NewLineTable(count);

    Reading = f;
    const uint8_t mode = f->mode;
    uint16_t index = 0;
    for (; index < count; index++) {
        ThisFuncPtr = &records[index];
        uint8_t type;
        if (mode == 0) {
            f->mode = 2;
            type = Read_Def_String(f, tempstring);
            if (type == 255)
                QuitError("File ended unexpectedly");
        } else {
            type = NextInstructionStatement();
            if (type == 255)
                break;
        }
        if (lines)
            lines[index] = Reading->line;
        if (type == '~') {
            CompileKeyword(index);
        } else {
            Reading->mode = 2;
            CompileInstruction(index);
        }
        Reading->mode = mode;
    }
    // The end of the file before the count was reached: only what was compiled runs.
    entry->Count = index;

    ThisFuncPtr = &records[index];
    if (Num_Ifs != 0)
        QuitErrorf("%d Ifs without EndIfs in this Function - %d", Num_Ifs, entry->Count);
    if (Num_Switches != 0)
        QuitErrorf("%d Switches without EndSwitches in this Function", Num_Switches);
    if (Num_Dos != 0)
        QuitErrorf("%d Dos without Whiles in this Function", Num_Dos);
    CheckJumpTargets(entry->Count);
    if (Reading->mode == 1)
        ExpectTerminator();
    CloseAllIncludes();

    NewInstructionRecord(1)[0] = STOP_INSTRUCTION;
    entry->Count++;
}

// ---------------------------------------------------------------------------
// State reset.
// ---------------------------------------------------------------------------

void Reset_Compiler()
{
    CloseAllIncludes();
    memset(IncludeStack, 0, sizeof IncludeStack);
    FreeFunctionTables();
    LoadingLocalAliases = 0;
    Reset_Compiler_Blocks();
    LocalRegisterReserve = FIRST_LOCAL_REGISTER;
    ThisFuncPtr = nullptr;
    ThisFuncWords = 0;
    CurrFuncMeta = nullptr;
    CompileFuncID = 0;
    Reading = nullptr;
    NoQuitErrorOutsideIncludes = 0;
    LastRecord = nullptr;
}
