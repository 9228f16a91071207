// The block stacks of the function being compiled (open If, Do and Switch blocks), the block and
// jump readers, and the check of every jump target once the function is compiled.
//
// The stacks hold slots of the function's instruction array, not records, because a Switch record
// is reallocated as its cases are added. The instruction that closes a block writes its own index
// into the records that opened it.
#include "files/compiler/compiler.h"
#include "files/compiler/reset.h"
#include "files/files.h"

#include "files/tags.h"
#include "script/script.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

uint8_t Num_Ifs;
uint8_t Num_Switches;
uint8_t Num_Dos;

namespace {

// Per open If: its record's slot, and its Else record's slot (none until an Else is read).
std::vector<int32_t **> IfActionPointer;
std::vector<int32_t **> ElseActionPointer;
// Per open Do: its instruction index and the slots of its BreakDo records.
std::vector<uint16_t> DoActionPointer;
std::vector<std::vector<int32_t **>> BreakDoActionPointer;
// Per open Switch: its record's slot and the slots of its BreakCase records.
std::vector<int32_t **> SwitchActionPointer;
std::vector<std::vector<int32_t **>> BreakActionPointer;

// Jump targets read from the source, checked against the function's length once it is compiled.
struct JumpTarget {
    uint16_t index;  // the instruction that jumps
    int32_t target;
};
std::vector<JumpTarget> JumpTargets;

// Open blocks and the breaks of one block are counted in 8 bits.
constexpr size_t MAX_OPEN_BLOCKS = 255;

void CheckRoom(size_t open, const char *what)
{
    if (open >= MAX_OPEN_BLOCKS)
        QuitErrorf("More than %d %s in this Function", (int)MAX_OPEN_BLOCKS, what);
}

int32_t *Record(uint32_t words, int32_t id)
{
    int32_t *record = NewInstructionRecord(words);
    record[0] = id;
    return record;
}

// Jump and continue stores the index before the destination; destination 0 is 0xFFFF.
int32_t BeforeTarget(int32_t target) { return target == 0 ? 0xFFFF : target - 1; }

// A jump target: "+n" and "-n" relative to the instruction, "@name" a label of the function,
// otherwise an absolute index. Noted for the check after the function is compiled.
int32_t ReadJumpTarget(BFile *f, uint16_t index)
{
    ReadOperand(f);
    int64_t target;
    switch (tempstring[0]) {
    case '+':
        target = (int64_t)index + ReadAfterTag(tempstring);
        break;
    case '-':
        target = (int64_t)index - ReadAfterTag(tempstring);
        break;
    case '@':
        // The label table is searched without the '@'; an empty table finds nothing either.
        if (NumFuncLabels == 0)
            QuitErrorf("Can't find label:\n\"%s\"", tempstring + 1);
        tempstring[0] = ' ';
        FindAlias(tempstring, NumFuncLabels, FuncLabels, FuncLabelsNames, 0);
        target = GetStringValue(tempstring);
        break;
    default:
        target = GetStringValue(tempstring);
        break;
    }
    if (target < INT32_MIN || target > INT32_MAX)
        target = INT32_MIN;
    JumpTargets.push_back({index, (int32_t)target});
    return (int32_t)target;
}

// The operand of Switch and StateSwitch: its class picks the variant (0 register, 1 player value,
// 2 object value); 3 for anything else, which is read as a number.
int ReadSwitchOperand(BFile *f)
{
    int32_t value;
    return ReadClassed(f, 1, &value);
}

// A Case value. A register written as a case would be compared as its number, not its content, so
// registers are refused; everything else is a constant.
int32_t ReadCaseValue(BFile *f)
{
    ReadOperand(f);
    const uint8_t kind = AliasReturn;
    switch (tempstring[0]) {
    case 'r': case 'R': case 'u': case 'U':
        QuitError("Invalid parameter of Case\n\nMust be a constant value");
    case 'A': case 'C': case 'a': case 'c':
        return ReadTagged(tempstring, TagKind(tempstring[0]), kind);
    case 't': case 'T':
        return ReadScoped(tempstring, NumGameTexts, NumZoneTexts);
    case 'o': case 'O':
        return ReadScoped(tempstring, Num_Game_EnemyDefs, Num_Zone_EnemyDefs);
    case 'e': case 'E':
        return ReadTagged(tempstring, 8, kind);
    default:
        if (kind == 1 || kind == 2)
            QuitError("Invalid parameter of Case\n\nMust be a constant value");
        return GetStringValue(tempstring);
    }
}

// Ends a Do: its BreakDos continue after the closing instruction.
void CloseDo(uint16_t index)
{
    for (int32_t **slot : BreakDoActionPointer.back())
        (*slot)[1] = index;
    BreakDoActionPointer.pop_back();
    DoActionPointer.pop_back();
    Num_Dos--;
}

uint16_t InnermostDo(const char *closer)
{
    if (Num_Dos == 0)
        QuitErrorf("Found %s without Do", closer);
    return DoActionPointer.back();
}

void RequireSwitch(const char *what)
{
    if (Num_Switches == 0)
        QuitErrorf("Found %s without a Switch", what);
}

// A compared operand: a register (its number, no flag), a player value, an object value, else a
// number; where lists is set, "t" and "o" name a text or an object type with its scope.
void ReadComparedOperand(BFile *f, uint16_t word, bool lists)
{
    ReadOperand(f);
    if (Param_CheckIsReg(word, 0, 0) || Param_CheckIsChr(word) || Param_CheckIsObj(word))
        return;
    int32_t value;
    switch (lists ? tempstring[0] : 0) {
    case 't': case 'T': value = ReadScoped(tempstring, NumGameTexts, NumZoneTexts); break;
    case 'o': case 'O': value = ReadScoped(tempstring, Num_Game_EnemyDefs, Num_Zone_EnemyDefs); break;
    default: value = GetStringValue(tempstring); break;
    }
    (*ThisFuncPtr)[word] = value;
}

// The variable of a flag instruction: a register, a player value, an object value, or a number.
void ReadFlagVariable(BFile *f)
{
    ReadOperand(f);
    if (!Param_CheckIsReg(1, 0, 0) && !Param_CheckIsChr(1) && !Param_CheckIsObj(1))
        (*ThisFuncPtr)[1] = GetStringValue(tempstring);
}

// The flag number of a constant-form flag instruction, as its mask. A register or value written
// here would be taken as its index, not its content, so only constants are accepted; the number
// counts modulo 32, as in the by-register forms.
int32_t ReadFlagMask(BFile *f, uint16_t id)
{
    ReadOperand(f);
    const uint8_t kind = AliasReturn;
    if ((kind >= 1 && kind <= 8) || TagKind(tempstring[0]) != 255)
        QuitErrorf("Invalid parameter 2 of %s\n\nMust be a constant flag number", InstructionNames[id] + 5);
    return (int32_t)(1u << ((uint32_t)GetStringValue(tempstring) & 31));
}

// The number after position i of the text (blanking what comes before it).
int32_t NumberFrom(char *text, size_t i)
{
    for (size_t k = 0; k < i; k++)
        text[k] = ' ';
    return GetStringValue(text);
}

} // namespace

int32_t KeyOperandValue(char *text)
{
    // The entries per key map are read when the script is compiled.
    const int32_t entries = Registers ? Registers[REG_KEY_MAP_ENTRIES] : 0;
    switch (text[0]) {
    case 'h': case 'H':
        return 128 + ReadAfterTag(text);
    case 'm': case 'M': {
        size_t i = 1;
        int32_t map = 0;
        while (text[i] >= '0' && text[i] <= '9')
            map = map * 10 + (text[i++] - '0');
        int32_t value = 512 + map * Num_KeyFlags_In_Map;
        switch (text[i]) {
        case 't': return value + NumberFrom(text, i + 1);
        case 'h': return value + entries + NumberFrom(text, i + 1);
        case 'r': return value + 2 * entries + NumberFrom(text, i + 1);
        default: return value;
        }
    }
    case 'p': case 'P':
        switch (text[1]) {
        case 'h': return 0x8000 + entries + NumberFrom(text, 2);
        case 'r': return 0x8000 + 2 * entries + NumberFrom(text, 2);
        case 't': return 0x8000 + NumberFrom(text, 2);
        default: return 0x8000 + ReadAfterTag(text);
        }
    case 'o':
        return ReadScoped(text, Num_Game_EnemyDefs, Num_Zone_EnemyDefs);
    case 't':
        return ReadAfterTag(text);
    default:
        return GetStringValue(text);
    }
}

// ---------------------------------------------------------------------------
// Conditional readers: the If family and the flag instructions.
// ---------------------------------------------------------------------------

void FuncRead_If(BFile *f, uint16_t, uint16_t id)
{
    InitIf(id);
    ReadOperand(f);
    if (!Param_CheckIsReg(1, 0, 0) && !Param_CheckIsChr(1) && !Param_CheckIsObj(1))
        (*ThisFuncPtr)[1] = KeyOperandValue(tempstring);
    ReadComparedOperand(f, 2, true);
}

void FuncRead_If_Flag(BFile *f, uint16_t, uint16_t id)
{
    InitIf(id);
    ReadFlagVariable(f);
    (*ThisFuncPtr)[2] = ReadFlagMask(f, id);
}

void FuncRead_Set_Flag(BFile *f, uint16_t, uint16_t id)
{
    Record(3, id);
    ReadFlagVariable(f);
    (*ThisFuncPtr)[2] = ReadFlagMask(f, id);
}

void FuncRead_UnSet_Flag(BFile *f, uint16_t, uint16_t id)
{
    Record(3, id);
    ReadFlagVariable(f);
    (*ThisFuncPtr)[2] = ~ReadFlagMask(f, id);
}


// ---------------------------------------------------------------------------
// If blocks.
// ---------------------------------------------------------------------------

void InitIf(uint16_t id)
{
    CheckRoom(Num_Ifs, "nested Ifs");
    Record(4, id)[3] = 0;
    IfActionPointer.push_back(ThisFuncPtr);
    ElseActionPointer.push_back(nullptr);
    Num_Ifs++;
}

void InitElse(uint16_t index)
{
    if (Num_Ifs == 0)
        QuitError("Found Else without an If");
    if (ElseActionPointer.back() != nullptr)
        QuitError("Found a second Else in one If");
    Record(2, 63);
    (*IfActionPointer.back())[3] = index;
    ElseActionPointer.back() = ThisFuncPtr;
}

void InitEndIf(uint16_t index)
{
    if (Num_Ifs == 0)
        QuitError("Found EndIf without an If");
    Record(1, 64);
    if (ElseActionPointer.back() == nullptr)
        (*IfActionPointer.back())[3] = index;
    else
        (*ElseActionPointer.back())[1] = index;
    IfActionPointer.pop_back();
    ElseActionPointer.pop_back();
    Num_Ifs--;
}

// ---------------------------------------------------------------------------
// Do blocks.
// ---------------------------------------------------------------------------

void InitDo(uint16_t index, uint16_t id)
{
    CheckRoom(Num_Dos, "nested Dos");
    Record(1, id);
    DoActionPointer.push_back(index);
    BreakDoActionPointer.emplace_back();
    Num_Dos++;
}

void InitBreakDo(uint16_t id)
{
    if (Num_Dos == 0)
        QuitError("Found BreakDo without Do");
    std::vector<int32_t **> &breaks = BreakDoActionPointer.back();
    CheckRoom(breaks.size(), "BreakDos in one Do");
    Record(2, id);
    breaks.push_back(ThisFuncPtr);
}

void InitForever(uint16_t index, uint16_t id)
{
    const uint16_t loop = InnermostDo("Forever");
    Record(2, id)[1] = loop;
    CloseDo(index);
}

void InitWhile(uint16_t index, uint16_t id)
{
    const uint16_t loop = InnermostDo("While");
    Record(4, id)[3] = loop;
    CloseDo(index);
}

void FuncRead_Else(BFile *, uint16_t index, uint16_t) { InitElse(index); }
void FuncRead_EndIf(BFile *, uint16_t index, uint16_t) { InitEndIf(index); }
void FuncRead_Do(BFile *, uint16_t index, uint16_t id) { InitDo(index, id); }
void FuncRead_BreakDo(BFile *, uint16_t, uint16_t id) { InitBreakDo(id); }
void FuncRead_Forever(BFile *, uint16_t index, uint16_t id) { InitForever(index, id); }

void FuncRead_While(BFile *f, uint16_t index, uint16_t id)
{
    InitWhile(index, id);
    ReadComparedOperand(f, 1, false);
    ReadComparedOperand(f, 2, false);
}

// ---------------------------------------------------------------------------
// Switch blocks.
// ---------------------------------------------------------------------------

void FuncRead_Switch(BFile *f, uint16_t, uint16_t id)
{
    CheckRoom(Num_Switches, "nested Switches");
    int32_t *record = Record(5, id);
    static constexpr int32_t variants[] = {350, 351, 352};
    const int kind = ReadSwitchOperand(f);
    if (kind < 3)
        record[0] = variants[kind];
    SwitchActionPointer.push_back(ThisFuncPtr);
    BreakActionPointer.emplace_back();
    Num_Switches++;
}

void FuncRead_Case(BFile *f, uint16_t index, uint16_t)
{
    RequireSwitch("Case");
    Record(1, 353);
    int32_t **slot = SwitchActionPointer.back();
    const int32_t cases = (*slot)[4] + 1;
    int32_t *grown = (int32_t *)CheckedRealloc(*slot, (5 + 2 * (size_t)cases) * sizeof(int32_t), "an instruction");
    *slot = grown;
    grown[4] = cases;
    grown[3 + 2 * cases] = ReadCaseValue(f);
    grown[4 + 2 * cases] = index;
}

void FuncRead_BreakCase(BFile *, uint16_t, uint16_t)
{
    RequireSwitch("BreakCase");
    std::vector<int32_t **> &breaks = BreakActionPointer.back();
    CheckRoom(breaks.size(), "BreakCases in one Switch");
    Record(2, 354);
    breaks.push_back(ThisFuncPtr);
}

void FuncRead_DefaultCase(BFile *, uint16_t index, uint16_t)
{
    RequireSwitch("DefaultCase");
    Record(1, 471);
    (*SwitchActionPointer.back())[3] = index;
}

void FuncRead_EndSwitch(BFile *, uint16_t index, uint16_t)
{
    RequireSwitch("EndSwitch");
    Record(1, 355);
    for (int32_t **slot : BreakActionPointer.back())
        (*slot)[1] = index;
    int32_t *record = *SwitchActionPointer.back();
    if (record[3] == 0)
        record[3] = index;
    BreakActionPointer.pop_back();
    SwitchActionPointer.pop_back();
    Num_Switches--;
}

// ---------------------------------------------------------------------------
// Jumps.
// ---------------------------------------------------------------------------

// GoTo continues in the same frame; BreakTo (1527) yields and resumes at the target itself.
void FuncRead_GoTo(BFile *f, uint16_t index, uint16_t id)
{
    int32_t *record = Record(2, id);
    const int32_t target = ReadJumpTarget(f, index);
    record[1] = id == 1527 ? target : BeforeTarget(target);
}

void FuncRead_Loop(BFile *f, uint16_t index, uint16_t id)
{
    int32_t *record = Record(4, id);
    record[1] = ReadJumpTarget(f, index);
    ReadOperand(f);
    if (!Param_CheckIsReg(2, 0, 0) && !Param_CheckIsChr(2) && !Param_CheckIsObj(2))
        record[2] = GetStringValue(tempstring);
    ReadOperand(f);
    record[3] = GetStringValue(tempstring);
}

void FuncRead_StateSwitch(BFile *f, uint16_t index, uint16_t id)
{
    int32_t *first = Record(3, id);
    const int kind = ReadSwitchOperand(f);
    if (kind == 3)
        QuitError("Invalid parameter 1 of StateSwitch\n\nMust be one of type:\n\tGame Variable\n\tPlayer "
                  "Variable\n\tObject Variable");
    ReadOperand(f);
    const int32_t states = GetStringValue(tempstring);
    if (states < 0)
        QuitErrorf("Invalid parameter 2 of StateSwitch\n\nThe number of states must not be negative, not %d", states);
    // The targets are read before the record grows, so a count larger than the source runs into
    // the end of the file rather than into a huge allocation.
    std::vector<int32_t> targets;
    for (int32_t i = 0; i < states; i++)
        targets.push_back(BeforeTarget(ReadJumpTarget(f, index)));
    int32_t *record = Record(3 + (uint32_t)states, 850 + kind);
    record[1] = first[1];
    free(first);
    record[2] = states;
    std::copy(targets.begin(), targets.end(), record + 3);
}

void CheckJumpTargets(uint16_t count)
{
    for (const JumpTarget &jump : JumpTargets)
        if (jump.target < 0 || jump.target > count)
            QuitErrorf("Instruction %d jumps to %d, outside this Function (0 to %d)", jump.index, jump.target, count);
    JumpTargets.clear();
}

// ---------------------------------------------------------------------------
// State reset.
// ---------------------------------------------------------------------------

void Reset_Compiler_Blocks()
{
    // Swapped with empty ones so that their storage goes too.
    std::vector<int32_t **>().swap(IfActionPointer);
    std::vector<int32_t **>().swap(ElseActionPointer);
    std::vector<uint16_t>().swap(DoActionPointer);
    std::vector<std::vector<int32_t **>>().swap(BreakDoActionPointer);
    std::vector<int32_t **>().swap(SwitchActionPointer);
    std::vector<std::vector<int32_t **>>().swap(BreakActionPointer);
    std::vector<JumpTarget>().swap(JumpTargets);
    Num_Ifs = 0;
    Num_Switches = 0;
    Num_Dos = 0;
}
