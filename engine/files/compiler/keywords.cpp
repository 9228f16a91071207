// Keyword statements ('~' lines) of script functions: an assignment, condition, flag operation or
// array/table access written as an expression, compiled to the one instruction whose operator and
// operand classes it names.
#include "files/compiler/compiler.h"
#include "files/files.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr uint8_t UNKNOWN_CLASS = 255;
constexpr uint8_t CONSTANT_CLASS = 3;
// Word 0 of a keyword record until its table entry is known; also "no instruction" in the tables.
constexpr int32_t NO_INSTRUCTION = 52;
constexpr uint8_t NO_CODE = 255;
// The block instructions the keywords Do, BreakDo and Forever stand for.
constexpr uint16_t DO_INSTRUCTION = 731;
constexpr uint16_t BREAKDO_INSTRUCTION = 787;
constexpr uint16_t FOREVER_INSTRUCTION = 732;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Operator characters, tested per character of every expression: a switch, not a search.
bool IsMathOperator(char c)
{
    switch (c) {
    case '%': case '&': case '*': case '+': case '-': case '/': case '<': case '=': case '>': case '\\': case '^':
    case '|':
        return true;
    default:
        return false;
    }
}
bool IsComparison(char c) { return c == '!' || c == '<' || c == '=' || c == '>'; }
// Equal texts. The keywords and operators are a few bytes: compared here, without a call.
bool Same(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i])
            return false;
    return true;
}
// Ends of the operands of IfFlag, Flag, Array and Table statements.
bool EndsBracketOperand(char c) { return c == 0 || IsBlank(c) || c == '=' || c == '[' || c == ']'; }
bool EndsComparisonOperand(char c) { return c == 0 || IsBlank(c) || IsComparison(c); }
bool EndsMathOperand(char c) { return c == 0 || IsBlank(c) || IsMathOperator(c); }
// A character that makes a sign part of a number.
bool StartsNumber(char c) { return IsDigit(c) || c == '$' || c == '%'; }

void SkipBlanks(const char *text, int32_t *at)
{
    while (IsBlank(text[*at]))
        ++*at;
}

void SkipBlanksAndBrackets(const char *text, int32_t *at)
{
    while (IsBlank(text[*at]) || text[*at] == ']')
        ++*at;
}

// The operand from `at` up to the first character that `ends` accepts; returns its length.
template <typename Ends> int32_t OperandLength(const char *text, int32_t at, Ends ends)
{
    int32_t length = 0;
    while (!ends(text[at + length]))
        length++;
    return length;
}

// The operand text with an alias substituted; returns the alias kind (255 for none).
uint8_t OperandText(const char *text, int32_t length, char (&operand)[512])
{
    if (length >= (int32_t)sizeof operand)
        QuitErrorf("Operand is longer than %d characters", (int)sizeof operand - 1);
    memcpy(operand, text, (size_t)length);
    operand[length] = 0;
    if (NoAliases)
        return 255;
    return SubstituteOperandAlias(operand, sizeof operand, 1);
}

// The table entry a parser picked: word 0 gets its id.
int32_t SetInstruction(int32_t *record, int32_t entry)
{
    record[0] = std::abs(entry);
    return entry;
}

// Operand classes a table's dimension lacks: only the three variable classes are indexed there.
void ExpectVariable(uint8_t cls, const char *message)
{
    if (cls == CONSTANT_CLASS)
        QuitError(message);
}

// The Eval operator codes.
int32_t MathOperatorCode(const char *text_op)
{
    // Views: most entries differ from the operator in length, which is compared first.
    const std::string_view op = text_op;
    static constexpr std::pair<std::string_view, int32_t> codes[] = {
        {"+", 0},    {"-", 1},    {"*", 2},    {"/", 3},    {"\\", 3},   {"<<", 4},   {">>", 5},   {"&", 6},
        {"|", 7},    {"^", 8},    {"%", 9},    {"POW", 10}, {"=", 11},   {"+=", 12},  {"-=", 13},  {"*=", 14},
        {"/=", 15},  {"\\=", 15}, {"<<=", 16}, {">>=", 17}, {"&=", 18},  {"|=", 19},  {"^=", 20},  {"%=", 21},
        {"POW=", 22}, {"++", 25}, {"--", 26},
    };
    for (const auto &[text, code] : codes)
        if (Same(op, text))
            return code;
    return -1;
}

int32_t ComparisonCode(const char *text_op)
{
    const std::string_view op = text_op;
    static constexpr std::string_view comparisons[] = {"<", ">", "<=", ">=", "==", "!="};
    for (int32_t code = 0; code < 6; code++)
        if (Same(op, comparisons[code]))
            return code;
    if (op == "=")
        QuitError("\"=\" is an assignment operator. Please use \"==\" for comparison.");
    QuitError("Invalid operation");
}

// The run of characters that `in` accepts, from `at` on, into `run`.
template <typename In> void ReadRun(const char *text, int32_t *at, char (&run)[512], In in)
{
    int32_t length = 0;
    while (in(text[*at]) && length + 1 < (int32_t)sizeof run)
        run[length++] = text[(*at)++];
    run[length] = 0;
}

// The two operands and the comparison of an If or While statement, into words 1 and 2 of the
// record; returns the table entry, with the operands exchanged for a negative one.
int32_t ParseComparison(int32_t *record, const int16_t *table, const char *tooFew, const char *tooMany)
{
    const char *text = tempstring;
    uint8_t classes[2];
    int32_t at = ParseTypeString(0, classes, 2);
    int32_t comparison = 0;
    for (int operand = 0; operand < 2; operand++) {
        if (text[at] == 0)
            QuitErrorf(tooFew, operand);
        const int32_t length = OperandLength(text, at, EndsComparisonOperand);
        Keyword_TokenToValue(text + at, length, &classes[operand], &record[1 + operand], operand, 0);
        at += length;
        SkipBlanks(text, &at);
        if (operand == 0) {
            char op[512];
            ReadRun(text, &at, op, IsComparison);
            comparison = ComparisonCode(op);
            SkipBlanks(text, &at);
        }
    }
    if (text[at] != 0)
        QuitError(tooMany);
    const int32_t entry = SetInstruction(record, table[comparison * 16 + classes[0] * 4 + classes[1]]);
    if (entry < 0) {
        std::swap(record[1], record[2]);
        return 0;
    }
    return entry;
}

// One operand of an IfFlag, Flag, Array or Table statement: missing at its start is fatal with
// `missing` (given the number of operands read), and empty with `empty` when that is given.
int32_t BracketOperand(int32_t at, int operand, const char *missing, const char *empty)
{
    if (tempstring[at] == 0)
        QuitErrorf(missing, operand);
    const int32_t length = OperandLength(tempstring, at, EndsBracketOperand);
    if (length == 0 && empty)
        QuitError(empty);
    return length;
}

// One operand of an Array or Table statement, read into its class and value; `at` moves past it and
// the blanks and brackets after it.
void ReadIndexedOperand(int32_t *at, int operand, const char *missing, uint8_t *cls, int32_t *value)
{
    const int32_t length =
        BracketOperand(*at, operand, missing, "Found an operator when a variable name or constant value was expected");
    Keyword_TokenToValue(tempstring + *at, length, cls, value, operand, 0);
    *at += length;
    SkipBlanksAndBrackets(tempstring, at);
}

// The separator after an operand of a Flag, Array or Table statement: the next character, skipped. It must be '=' when `notAssignment` is given (the message
// otherwise), and an '=' after it is fatal: after any separator when `anyBeforeEquals`, else only
// after '='.
char Separator(int32_t *at, const char *notAssignment, bool anyBeforeEquals)
{
    const char separator = tempstring[*at];
    // At the end of the text the next operand is missing, and says so.
    if (separator == 0)
        return 0;
    ++*at;
    if (notAssignment && separator != '=')
        QuitError(notAssignment);
    if (tempstring[*at] == '=' && (anyBeforeEquals || separator == '='))
        QuitError(separator == '=' ? "\"==\" is a comparison operator. Please use \"=\" for assignment."
                                   : "Syntax error");
    SkipBlanks(tempstring, at);
    return separator;
}

} // namespace

uint8_t GetVarTypeID(uint8_t kind)
{
    if (kind == 1 || kind == 2)
        return 0;
    if (kind >= 3 && kind <= 6)
        return 1;
    if (kind == 7 || kind == 8)
        return 2;
    return CONSTANT_CLASS;
}

int32_t ParseTypeString(int32_t position, uint8_t *classes, int count)
{
    for (int i = 0; i < count; i++)
        classes[i] = UNKNOWN_CLASS;
    SkipBlanks(tempstring, &position);
    return position;
}

void Keyword_TokenToValue(const char *text, int32_t length, uint8_t *cls, int32_t *value, int32_t position,
                          uint8_t mode)
{
    char operand[512];
    const uint8_t kind = OperandText(text, length, operand);
    *value = GetStringValue(operand);
    // The third operand of a flag statement is the caller's plain number.
    if (mode != 0 && position == 2)
        return;
    if (mode != 0 && position == 1) {
        if (kind == 1 || kind == 2) {
            *cls = 1;
        } else if (kind >= 3 && kind <= 8) {
            QuitError("The Flag ID operand may only be a Constant Value for a known flag, or a Register ID from which "
                      "to obtain a varying ID number");
        } else {
            *cls = 0;
            if (mode == 2)
                *value = (int32_t)(1u << (*value & 31));
        }
        return;
    }
    if (*cls == UNKNOWN_CLASS)
        *cls = GetVarTypeID(kind);
}

void ParseMath(int32_t *result)
{
    const char *text = tempstring;
    uint8_t classes[3];
    int32_t values[3];
    int32_t at = ParseTypeString(0, classes, 3);
    int32_t pending = NO_CODE;
    int operands = 0, operators = 0;
    for (;;) {
        if (text[at] == 0)
            QuitError(operators == 0 ? "Expected an expression"
                                     : "Expected a Variable Name or Constant Value after the last operator");
        int32_t start = at;
        if (text[at] == '+') {
            if (StartsNumber(text[at + 1]))
                QuitError("Found an operator when a Variable Name/ID or Constant Value was expected");
            pending = operands == 0 ? 28 : 24;
            start = ++at;
        } else if (text[at] == '-') {
            if (StartsNumber(text[at + 1]))
                at += text[at + 1] == '%' ? 2 : 1; // the sign and a base mark belong to the number
            else {
                pending = operands == 0 ? 27 : 23;
                start = ++at;
            }
        } else if (text[at] == '%' && IsDigit(text[at + 1])) {
            at++;
        }
        // Nothing that can start a name or number: an operator, a blank, or the end after a sign.
        if (at == start && (text[at] == 0 || IsBlank(text[at]) || IsMathOperator(text[at])))
            QuitError("Found an operator when a Variable Name/ID or Constant Value was expected");
        at += OperandLength(text, at, EndsMathOperand);
        Keyword_TokenToValue(text + start, at - start, &classes[operands], &values[operands], operators, 0);
        operands++;
        SkipBlanks(text, &at);
        if (text[at] == 0)
            break;
        if (operands == 3)
            QuitError("Math expressions may only perform up to two operations; this expression attempted to perform "
                      "more");

        char op[512];
        ReadRun(text, &at, op, IsMathOperator);
        const size_t oplen = strlen(op);
        if (operands == 1 && !(oplen > 0 && op[oplen - 1] == '=') && strcmp(op, "++") != 0 && strcmp(op, "--") != 0)
            QuitError("The first operator must be an assignment operator ('=', '+=', '-=', etc) or an "
                      "increment/decrement ('++', '--')");
        if (strcmp(op, "==") == 0)
            QuitError("\"==\" is a comparison operator. Please use \"=\" for assignment.");
        const int32_t code = MathOperatorCode(op);
        if (code >= 0)
            pending = code;
        SkipBlanks(text, &at);
        operators++;
        if (pending == 25 || pending == 26) {
            if (text[at] != 0 || operands != 1)
                QuitErrorf("Operator \"%s\" is only valid for single-variable math", op);
            break;
        }
    }

    if (pending == NO_CODE)
        QuitError("Math expressions need an operator: a lone Variable Name or Constant Value does nothing");
    ExpectVariable(classes[0], "The result of a Math expression must go to a Variable, not a Constant Value");
    int32_t *record = NewInstructionRecord((uint32_t)operands + 1);
    record[0] = NO_INSTRUCTION;
    for (int i = 1; i < operands; i++)
        record[i] = values[i];
    record[operands] = values[0];

    int32_t entry;
    if (pending >= 25)
        entry = MathCommands1[(pending - 25) * 3 + classes[0]];
    else if (pending >= 11)
        entry = MathCommands2[(pending - 11) * 12 + classes[0] * 4 + classes[1]];
    else
        entry = MathCommands3[pending * 48 + classes[0] * 16 + classes[1] * 4 + classes[2]];
    *result = SetInstruction(record, entry);
}

void ParseIf(int32_t *result)
{
    InitIf(NO_INSTRUCTION);
    *result = ParseComparison(*ThisFuncPtr, IfCommands,
                              "If Expression requires 2 variables, but the expression itself only contains %d",
                              "If Expression requires 2 variable, but the expression itself attempts to perform "
                              "additional operations");
}

void ParseWhile(uint16_t index, int32_t *result)
{
    InitWhile(index, NO_INSTRUCTION);
    *result = ParseComparison(*ThisFuncPtr, WhileCommands,
                              "While Expression requires 2 variables, but the expression itself only contains %d",
                              "While Expression requires 2 variables, but the expression itself attempts to perform "
                              "additional operations");
}

void ParseIfFlag(int32_t *result)
{
    InitIf(NO_INSTRUCTION);
    int32_t *record = *ThisFuncPtr;
    uint8_t classes[2];
    int32_t at = ParseTypeString(0, classes, 2);
    int32_t sense = 0;
    for (int operand = 0; operand < 3; operand++) {
        const int32_t length = BracketOperand(
            at, operand, "IfFlag Expression requires 3 operands, but the expression itself only contains %d", nullptr);
        int32_t &word = operand < 2 ? record[1 + operand] : sense;
        Keyword_TokenToValue(tempstring + at, length, &classes[operand < 2 ? operand : 0], &word, operand, 2);
        at += length;
        SkipBlanksAndBrackets(tempstring, &at);
        // At the end of the text the next operand is missing, and says so.
        if (operand == 2 || tempstring[at] == 0)
            continue;
        char run[512];
        ReadRun(tempstring, &at, run, [](char c) { return c == '[' || c == '='; });
        if (operand == 1 && strcmp(run, "==") != 0)
            QuitError(strcmp(run, "=") == 0 ? "\"=\" is an assignment operator. Please use \"==\" for comparison."
                                            : "Invalid Operation. IfFlag is for testing on/off state, not math operations");
        SkipBlanks(tempstring, &at);
    }
    if (tempstring[at] != 0)
        QuitError("IfFlag Expression Requires 3 operands, but the expression itself lists more");
    ExpectVariable(classes[0], "The Flag variable operand must be a Variable, not a Constant Value");
    *result = SetInstruction(record, IfFlagCommands[(sense != 0) * 6 + classes[0] * 2 + classes[1]]);
}

void ParseFlag(int32_t *result)
{
    uint8_t classes[2];
    int32_t at = ParseTypeString(0, classes, 2);
    int32_t *record = NewInstructionRecord(3);
    record[0] = NO_INSTRUCTION;
    int32_t operation = 0;
    for (int operand = 0; operand < 3; operand++) {
        const int32_t length =
            BracketOperand(at, operand, "Flag Expression requires 3 operands, but the expression itself only contains %d",
                           nullptr);
        int32_t &word = operand < 2 ? record[1 + operand] : operation;
        Keyword_TokenToValue(tempstring + at, length, &classes[operand < 2 ? operand : 0], &word, operand, 1);
        at += length;
        if (operand == 2)
            break;
        SkipBlanksAndBrackets(tempstring, &at);
        Separator(&at,
                  operand == 1 ? "Invalid Operation. \"Flag\" is for setting on/off state or flipping, not other "
                                 "math operations"
                               : nullptr,
                  true);
    }
    SkipBlanks(tempstring, &at);
    if (tempstring[at] != 0)
        QuitError("Flag Expression requires 3 operands, but the expresion itself lists more");
    if (operation < 0 || operation > 2)
        QuitErrorf("Flag operation %d is not 0 (clear), 1 (set) or 2 (flip)", operation);
    ExpectVariable(classes[0], "The Flag variable operand must be a Variable, not a Constant Value");
    *result = SetInstruction(record, FlagCommands[operation * 6 + classes[0] * 2 + classes[1]]);
    if (classes[1] == 0) {
        const uint32_t mask = 1u << (record[2] & 31);
        record[2] = (int32_t)(operation == 0 ? ~mask : mask);
    }
}

void ParseArray(int32_t *result)
{
    uint8_t classes[3];
    int32_t values[3];
    int32_t at = ParseTypeString(0, classes, 3);
    int32_t *record = NewInstructionRecord(4);
    record[0] = NO_INSTRUCTION;
    int form = 0; // 0 put, 1 get
    for (int operand = 0; operand < 3; operand++) {
        ReadIndexedOperand(&at, operand, "Array Expression requires three variables, but the expression itself only contains %d",
                           &classes[operand], &values[operand]);
        if (operand == 2)
            break;
        const char separator = Separator(&at, nullptr, false);
        if (separator == '[')
            form = 1;
        else if (separator == '=')
            form = 0;
    }
    if (tempstring[at] != 0)
        QuitError("Array Expression requires 3 variables, but the expresion itself lists more");
    if (form == 1) {
        // destination = array[index]
        ExpectVariable(classes[0], "The result of an Array expression must go to a Variable, not a Constant Value");
        ExpectVariable(classes[1], "The array of an Array expression must be a Variable, not a Constant Value");
        record[1] = values[1];
        record[2] = values[2];
        record[3] = values[0];
    } else {
        // array[index] = value
        ExpectVariable(classes[0], "The array of an Array expression must be a Variable, not a Constant Value");
        ExpectVariable(classes[1], "Constants are not an allowed array index value type when storing into an array");
        record[1] = values[2];
        record[2] = values[0];
        record[3] = values[1];
    }
    *result = SetInstruction(record, ArrayCommands[form * 36 + classes[0] * 12 + classes[1] * 4 + classes[2]]);
}

void ParseTable(int32_t *result, uint8_t size)
{
    uint8_t classes[3];
    int32_t values[3];
    int32_t at = ParseTypeString(0, classes, 3);
    int32_t *record = NewInstructionRecord(4);
    record[0] = NO_INSTRUCTION;
    for (int operand = 0; operand < 3; operand++) {
        ReadIndexedOperand(&at, operand, "Table Expression requires variables, but the expression itself only contains %d",
                           &classes[operand], &values[operand]);
        if (operand == 2)
            break;
        Separator(&at,
                  operand == 0 ? "Table Expressions can only be used to retrieve values from tables, not to perform "
                                 "other operations"
                               : nullptr,
                  true);
    }
    if (tempstring[at] != 0)
        QuitError("Table Expression requires 3 variables, but the expresion itself lists more");
    if (classes[2] == CONSTANT_CLASS)
        QuitError("Constants are not an allowed table index value type");
    ExpectVariable(classes[0], "The result of a Table expression must go to a Variable, not a Constant Value");
    if (size > 2)
        QuitErrorf("Table element size %d is not 0, 1 or 2", size);
    record[1] = values[1];
    record[2] = values[2];
    record[3] = values[0];
    *result = SetInstruction(record, TableCommands[size * 36 + classes[0] * 12 + classes[1] * 3 + classes[2]]);
}

void ParseKeyword(uint16_t index, int32_t *result)
{
    *result = 0;
    size_t split = 0;
    while (tempstring[split] != 0 && !IsBlank(tempstring[split]))
        split++;
    char keyword_text[512];
    memcpy(keyword_text, tempstring, split);
    keyword_text[split] = 0;
    const std::string_view keyword(keyword_text, split);
    // The parsers read the expression from the start of the text buffer.
    memmove(tempstring, tempstring + split, strlen(tempstring + split) + 1);

    if (Same(keyword, "Eval"))
        ParseMath(result);
    else if (Same(keyword, "If"))
        ParseIf(result);
    else if (Same(keyword, "IfFlag"))
        ParseIfFlag(result);
    else if (Same(keyword, "Else"))
        InitElse(index);
    else if (Same(keyword, "EndIf"))
        InitEndIf(index);
    else if (Same(keyword, "Do"))
        InitDo(index, DO_INSTRUCTION);
    else if (Same(keyword, "BreakDo"))
        InitBreakDo(BREAKDO_INSTRUCTION);
    else if (Same(keyword, "Forever"))
        InitForever(index, FOREVER_INSTRUCTION);
    else if (Same(keyword, "While"))
        ParseWhile(index, result);
    else if (Same(keyword, "Flag"))
        ParseFlag(result);
    else if (Same(keyword, "Array"))
        ParseArray(result);
    else if (Same(keyword, "TableB"))
        ParseTable(result, 0);
    else if (Same(keyword, "TableW"))
        ParseTable(result, 1);
    else if (Same(keyword, "TableD"))
        ParseTable(result, 2);
    else
        QuitErrorf("Unknown keyword: \"%s\"", keyword_text);
}
