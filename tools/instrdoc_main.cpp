// instrdoc [--aliases KIND] [--check FILE]: writes the script instruction reference
// (docs/instructions.md) from the engine's own tables: the numbering's names and record sizes, the
// three handler tables and the compiler's operand readers; with --aliases, one of the alias files a
// game can copy (docs/examples/*.txt). With --check it compares FILE with a fresh generation instead
// and fails when they differ, so the checked-in files cannot drift from the engine.
#include "assembly/assembly.h"
#include "brask/brask.h"
#include "files/compiler/compiler.h"
#include "instrdoc_text.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// What each operand reader expects, in a game maker's words. A reader the engine gains without a
// line here stops the generation, so every reader in the reference is described.
const std::map<std::string, const char *> ReaderText = {
    {"FuncRead_Default", "the number of operands given in the table; each is a number, an alias or a tagged "
                         "operand (see the script language); where the table says \"value\", a register "
                         "operand passes the register's value instead of its number"},
    {"FuncRead_If", "If block: operand a (register, player or object value, or a key test), operand b "
                    "(register, player or object value, text, object type or number); ends with EndIf"},
    {"FuncRead_While", "closes a Do block: operands a and b as for If; the loop repeats while the test holds"},
    {"FuncRead_Do", "opens a Do block; no operands"},
    {"FuncRead_BreakDo", "leaves the innermost Do block; no operands"},
    {"FuncRead_Forever", "closes a Do block that repeats until a BreakDo; no operands"},
    {"FuncRead_Else", "the Else of the innermost If; no operands"},
    {"FuncRead_EndIf", "closes the innermost If; no operands"},
    {"FuncRead_Switch", "opens a Switch block on one register, player or object value"},
    {"FuncRead_Case", "one case value of the innermost Switch"},
    {"FuncRead_BreakCase", "leaves the innermost Switch; no operands"},
    {"FuncRead_DefaultCase", "where the innermost Switch goes when no case matches; no operands"},
    {"FuncRead_EndSwitch", "closes the innermost Switch; no operands"},
    {"FuncRead_GoTo", "a jump target: @label, +n or -n instructions from here, or an instruction index"},
    {"FuncRead_Loop", "a jump target (as GoTo), the loop counter variable, the number of rounds"},
    {"FuncRead_StateSwitch", "a register, player or object value, the number of states n, then n jump targets"},
    {"FuncRead_GetTable", "table (register, player or object value, z-tagged zone table, or number), index, "
                          "destination"},
    {"FuncRead_SplitVector", "speed and angle sources, then X and Y destinations of one class; the operand "
                             "classes choose the variant"},
    {"FuncRead_GetVectorX", "speed and angle sources, then the destination; the operand classes choose the "
                            "variant"},
    {"FuncRead_GetVectorY", "speed and angle sources, then the destination; the operand classes choose the "
                            "variant"},
    {"FuncRead_ShovePlayer", "shove type 0-4, then a side 0-3 (type 4) or a direction (0 X, 1 Y, 2 diagonal, "
                             "3 path) with its source operands; they choose the variant"},
    {"FuncRead_PlaneAdjust", "plane, parallax and offset, each a register or a constant; they choose the "
                             "variant"},
    {"FuncRead_GetPtr", "pointer kind 0-3 (current player, current object, fetched player, fetched object), "
                        "destination"},
    {"FuncRead_SetPtr", "target 0 (current player), 1 (current object) or 4 (current projectile), source"},
    {"FuncRead_GetHotspot", "0 no wrap or 1 wrap, 2 player or 3 object, the hotspot number (constant), two "
                            "destinations of one kind"},
    {"FuncRead_GetHotspotX", "0 no wrap or 1 wrap, 2 player or 3 object, the hotspot number (constant), destination"},
    {"FuncRead_GetHotspotY", "0 no wrap or 1 wrap, 2 player or 3 object, the hotspot number (constant), destination"},
    {"FuncRead_GetMainBound", "0 no wrap or 1 wrap, 2 player or 3 object, the bound number (constant), destination"},
    {"FuncRead_GetAngle_Pos", "2 player or 3 object, 2 player or 3 object, destination"},
    {"FuncRead_GetDist_Pos", "2 player or 3 object, 2 player or 3 object, destination"},
    {"FuncRead_GetAngle_Vel", "2 player or 3 object, destination"},
    {"FuncRead_GetDist_Vel", "2 player or 3 object, destination"},
    {"FuncRead_FunctionControl", "a game function by name (with scope letter), or a register holding its "
                                 "number; a player value chooses the character-function variant"},
    {"FuncRead_FunctionControl_Obj", "an object script by name, or a register holding its number"},
    {"FuncRead_Obj_Animation_Control", "operands as the table counts them: registers, e-tagged object values "
                                       "or animation script numbers"},
    {"FuncRead_GetTileInfo", "three position sources of one kind, four destinations of one kind (0: not "
                             "wanted)"},
    {"FuncRead_GetTiledObjInfo", "three position sources of one kind, four destinations of one kind (0: not "
                                 "wanted)"},
    {"FuncRead_GetTileInfo_Hotspot", "two constants, a player or object value, four destinations (0: not "
                                     "wanted)"},
    {"FuncRead_GetTiledObjInfo_Hotspot", "two constants, a player or object value, four destinations (0: "
                                         "not wanted)"},
    {"FuncRead_FileRead", "0 byte, 1 word or 2 double word, the destination variable, the count (register or constant)"},
    {"FuncRead_FileWrite", "0 byte, 1 word or 2 double word, the source variable, the count (register or constant)"},
    {"FuncRead_String", "a text (by name or number, with scope letter) or a register holding its number"},
    {"FuncRead_StringWithParam", "a text or a register, then a register or constant"},
    {"FuncRead_String_Char", "three operands, each a register or a number (texts with scope letter)"},
    {"FuncRead_Copy_Text", "two texts, each by name or number or a register holding it"},
    {"FuncRead_Set_Flag", "a variable, then the flag number (or a register holding it)"},
    {"FuncRead_UnSet_Flag", "a variable, then the flag number (or a register holding it)"},
    {"FuncRead_If_Flag", "If block: a variable, then the flag number; ends with EndIf"},
    {"FuncRead_Rand", "two range bounds (both registers or both constants), destination"},
    {"FuncRead_SetRange", "a constant, then two destinations of one kind"},
    {"FuncRead_AniSetDelay", "the delay: register, player or object value, or constant"},
    {"FuncRead_AniSetDelayRelative", "a register, player or object value"},
    {"FuncRead_SetXMMod", "operands as the table counts them, each a register or a constant"},
    {"FuncRead_Play_Music", "a music entry (name or number with scope letter) or a register"},
    {"FuncRead_Play_Temp_Music", "a text naming the music file (or a register), then a constant"},
    {"FuncRead_Play_Sound", "a sound entry (name or number with scope letter) or a register, then play type "
                            "0 or 1"},
    {"FuncRead_Stop_Sound", "a sound entry (name or number with scope letter) or a register"},
    {"FuncRead_PauseGame_StatObj", "a status object (name or number with scope letter) or a register"},
    {"FuncRead_Set_Plane_Effect_Function", "a plane (register or constant), then a game function or a "
                                           "register"},
    {"FuncRead_SpawnObject", "object type, X, Y, three registers or constants, the count k of extra "
                             "values, then k constants"},
    {"FuncRead_Set_Palette_Range", "the mode (0-11: which colour sets), first entry, count, then count colours of three components "
                                   "(d-tagged: times 4, w-tagged: as written)"},
    {"FuncRead_Set_PaletteAlpha_Range", "the mode, first entry, count, then the grey level as a colour of three components (the first counts)"},
    {"FuncRead_Dim_Palette_Range", "the mode, first entry, count, then the level, 128 for no change (register or constant)"},
    {"FuncRead_Change_Player_Animations", "the count, then that many triples: animation number, second "
                                          "value, constant"},
    {"StatRead_SetPos", "item, mode, then two (modes 0-3) or three (modes 4-7) coordinates; registers "
                        "allowed"},
    {"StatRead_Delay", "two constants, a third when the second is 0 or 2"},
    {"StatRead_Set_Window_Size", "five registers or constants"},
    {"StatRead_Set_Window_DestSize", "five registers or constants, then three constants"},
};

// A table cell's text: a "|" would end the cell.
std::string Escape_Cell(const std::string &text)
{
    std::string out;
    for (char c : text)
        out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

// One handler table's entry for an id, in the reference's words.
std::string Handler_Cell(const InstructionTable &handlers, const InstructionNameTable &names, size_t id)
{
    const std::string name = names[id];
    const bool pending = Handler_Is_Pending(handlers[id]);
    if (name == "Func_DoNothing")
        return "ignored";
    std::string cell = name == InstructionNames[id] ? "yes" : "`" + name + "`";
    if (pending)
        cell = name == InstructionNames[id] ? "not built" : cell + " (not built)";
    return cell;
}

// The routine an id's text is found by: the game scripts' routine, or the animation or status-object
// routine of an instruction only those scripts run.
std::string Routine_Name(size_t id)
{
    std::string name = InstructionNames[id];
    for (const InstructionNameTable *other : {&AniFuncNames, &MultiScriptFuncNames})
        if (name == "Func_DoNothing")
            name = (*other)[id];
    return name;
}

// Operands by name and one line of what the id does.
bool Text_Of(size_t id, InstructionText &text)
{
    const std::string name = Routine_Name(id);
    if (name != "Func_DoNothing")
        return Describe_Instruction(name, text);
    static const std::map<std::string, InstructionText> markers = {
        {"FuncRead_Case", {"value", "a case label of the innermost Switch"}},
        {"FuncRead_DefaultCase", {"none", "where the innermost Switch goes when no case matches"}},
        {"FuncRead_EndSwitch", {"none", "closes the innermost Switch"}},
        {"FuncRead_Do", {"none", "opens a Do loop, closed by a While or Forever"}},
    };
    const auto marker = markers.find(FuncLoaderNames[id]);
    text = marker != markers.end() ? marker->second : InstructionText{"none", "does nothing"};
    return true;
}

bool Generate(std::string &out, std::string &error)
{
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        InstructionText text;
        if (!Text_Of(id, text)) {
            error = "the instruction " + Routine_Name(id) + " (" + std::to_string(id) +
                    ") has no description in tools/instrdoc_text.cpp";
            return false;
        }
    }
    std::set<std::string> readers;
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
        readers.insert(FuncLoaderNames[id]);
    for (const std::string &reader : readers) {
        if (!ReaderText.count(reader)) {
            error = "the operand reader " + reader + " has no description in tools/instrdoc_main.cpp";
            return false;
        }
    }

    // The chosen difference the reference states: the object and player forms of function control
    // by register all carry the register flag with one operand.
    for (size_t id : {1134, 1137, 1140, 1143, 1146, 1149, 1152, 1155, 1158, 1161, 1164, 1167}) {
        if (FuncParamSizes[id] != 0x82 || strcmp(FuncLoaderNames[id], "FuncRead_Default") != 0) {
            error = "the instruction " + Routine_Name(id) + " (" + std::to_string(id) +
                    ") no longer reads one register-or-number operand, as the reference says it does";
            return false;
        }
    }

    size_t game_pending = 0;
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
        game_pending += Handler_Is_Pending(GameFuncs[id]);

    std::ostringstream s;
    s << "# Script instruction reference\n\n"
         "Generated by `instrdoc` from the engine's instruction numbering, its three handler tables and the "
         "script compiler's operand readers; do not edit it by hand. After a change to those tables, build "
         "the target `instructions_doc` to write it again; the test `InstructionReference` fails while this "
         "file differs from a fresh generation.\n\n"
      << "A script names an instruction by its id (`#45: ...`) or by an alias of the id (see "
         "[the script language](script-language.md)). There are "
      << NUM_INSTRUCTIONS << " ids; " << game_pending
      << " of them are not built yet in game scripts: running one stops the game with \"Instruction ... is "
         "not available in this build\" (`instrpending` lists them).\n\n"
         "A register is named by its number or by an alias; a player value is a word of the value block (the "
         "character's constants, then the variables) of a locked player, an object value one of the values "
         "of a locked object: sources are read through lock slot 1 (the second of two of one class through "
         "slot 2) and destinations written through slot 3 (see the guide, \"Player values and the lock "
         "slots\"). Angles run 0-255 for a turn, speeds and counts in 1/256 pixel.\n\n"
         "Columns:\n"
         "- **Name**: the instruction's name, which is the name of the routine that runs it in game scripts "
         "(or in animation or status-object scripts, for an instruction only those run; `Func_DoNothing` for an "
         "id that runs nothing); `docs/examples/instructions.txt` names each without `Func_` for a game's alias "
         "files.\n"
         "- **Operands** and **Does**: its operands in order, by name and class, and what it does.\n"
         "- **Reader**: how the compiler reads the operands. A number is the operand count of the plain "
         "reader; \"value\" after it means a register operand passes the register's value (without it, a "
         "register operand passes the register's number, as instructions that write a register need). A "
         "word names one of the special readers listed below.\n"
         "- **Game**, **Animation**, **Status**: what each of the three handler tables does with the id in "
         "game and object scripts, animation scripts and status-object scripts: \"yes\" runs the named "
         "instruction, a name runs that routine instead, \"ignored\" does nothing there, \"not built\" "
         "stops the game as above.\n\n"
         "## A chosen difference: object function control by register\n\n"
         "Ids 1152, 1155, 1158, 1161, 1164 and 1167 (`Func_Call_Function_CurrObject_Reg`, "
         "`Func_Run_Function_CurrObject_Reg`, `Func_Stop_Function_CurrObject_Reg` and the same three "
         "`_LockedObject_Reg`) carry the register flag, so their reader is \"1 value\": the operand is a "
         "register or a number, and `#1152: r40` starts the function whose number register 40 holds, "
         "`#1152: 3` function 3, as the player forms 1134, 1137, 1140, 1143, 1146 and 1149 read theirs. "
         "The numbering these ids come from lists the six without the flag, which would pass a register "
         "operand's number (40) as the function number; this engine chose the register-or-number form "
         "that the object forms' handlers are made for.\n\n"
         "## Special operand readers\n\n";
    for (const std::string &reader : readers)
        if (reader != "FuncRead_Default")
            s << "- **" << reader << "**: " << ReaderText.at(reader) << ".\n";
    s << "\n## Instructions\n\n"
         "| Id | Name | Operands | Does | Reader | Game | Animation | Status |\n"
         "|---:|---|---|---|---|---|---|---|\n";
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        std::string operands;
        if (strcmp(FuncLoaderNames[id], "FuncRead_Default") == 0) {
            const uint8_t size = FuncParamSizes[id];
            operands = std::to_string((size & 0x7F) ? (size & 0x7F) - 1 : 0);
            if (size & 0x80)
                operands += " value";
        } else {
            operands = FuncLoaderNames[id];
        }
        if (Reader_Is_Pending(FuncLoaders[id]))
            operands += " (not built)";
        InstructionText text;
        Text_Of(id, text);
        s << "| " << id << " | `" << Routine_Name(id) << "` | " << Escape_Cell(text.operands) << " | "
          << Escape_Cell(text.does) << " | " << operands << " | "
          << Handler_Cell(GameFuncs, InstructionNames, id) << " | " << Handler_Cell(AniFuncs, AniFuncNames, id)
          << " | " << Handler_Cell(MultiScriptFuncs, MultiScriptFuncNames, id) << " |\n";
    }
    out = s.str();
    return true;
}

// The name a script gives an instruction: its routine's name without the "Func_" of the game
// scripts' routines (the animation or status-object routine's for an instruction only those
// scripts run); a structure marker, which runs nothing, by its reader's name.
std::string Script_Name(size_t id)
{
    std::string name = Routine_Name(id);
    if (name == "Func_DoNothing") {
        const std::string reader = FuncLoaderNames[id];
        if (reader == "FuncRead_Default")
            return "";
        name = reader.substr(strlen("FuncRead_"));
    }
    if (name.rfind("Func_", 0) == 0)
        name = name.substr(strlen("Func_"));
    return name;
}

// The names of the built-in player constants, which the engine knows by number only.
const char *const CONSTANT_NAMES[] = {"Char_Init",          "Char_Window_Left", "Char_Window_Right",
                                      "Char_Window_Top",    "Char_Window_Bottom", "Char_Step_X",
                                      "Char_Step_Y",        "Char_Floor_Tolerance", "Char_Ceiling_Tolerance"};
// The object values every object has, 0-12, by the names the guide uses.
const char *const OBJECT_VALUE_NAMES[] = {"Obj_Type",      "Obj_X",     "Obj_Y",   "Obj_Priority",
                                          "Obj_Sprite_Set", "Obj_Argument", "Obj_Flags", "Obj_Ink",
                                          "Obj_Alpha",     "Obj_Palette_Offset", "Obj_Angle", "Obj_X_Scale",
                                          "Obj_Y_Scale"};

// The alias files a new game can copy and list in its alias.def: every instruction by its script
// name (plain numbers), the built-in player variables (kind 5) and constants (kind 3), and the
// values every object has (kind 7).
bool Generate_Aliases(const std::string &kind, std::string &out, std::string &error)
{
    std::ostringstream s;
    if (kind == "instructions") {
        s << "; Every script instruction by name: its routine's name without Func_, a structure marker by\n"
             "; its reader's name (docs/instructions.md describes each). Plain numbers: list this file in\n"
             "; alias.def without a kind. Generated by instrdoc; do not edit.\n";
        for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
            const std::string name = Script_Name(id);
            if (!name.empty())
                s << "Name: " << name << "\nId: " << id << "\n";
        }
    } else if (kind == "players") {
        s << "; The built-in player variables by name, numbered 0-38 (kind 5 in alias.def): in a script they\n"
             "; are values of the locked player. Generated by instrdoc; do not edit.\n";
        static_assert(NUM_BUILTIN_PLAYER_VARS == 39);
        for (uint32_t v = 0; v < NUM_BUILTIN_PLAYER_VARS; v++)
            s << "Name: " << Names_PlayerVars_[v] << "\nVariable: " << v << "\n";
    } else if (kind == "constants") {
        s << "; The built-in player constants by name, numbered 0-8 (kind 3 in alias.def): values of the\n"
             "; locked player copied from its character. Generated by instrdoc; do not edit.\n";
        static_assert(std::size(CONSTANT_NAMES) == NUM_BUILTIN_PLAYER_CONSTANTS);
        for (uint32_t c = 0; c < NUM_BUILTIN_PLAYER_CONSTANTS; c++)
            s << "Name: " << CONSTANT_NAMES[c] << "\nConstant: " << c << "\n";
    } else if (kind == "objects") {
        s << "; The values 0-12 every object has, by name (kind 7 in alias.def): in a script they are values\n"
             "; of the locked object. Generated by instrdoc; do not edit.\n";
        static_assert(std::size(OBJECT_VALUE_NAMES) == NUM_OBJECT_BASE_VALUES);
        for (uint32_t v = 0; v < NUM_OBJECT_BASE_VALUES; v++)
            s << "Name: " << OBJECT_VALUE_NAMES[v] << "\nValue: " << v << "\n";
    } else {
        error = "no alias file \"" + kind + "\" (instructions, players, constants, objects)";
        return false;
    }
    out = s.str();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Install_Engine();
    const char *check = nullptr, *aliases = nullptr;
    bool usage = false;
    for (int i = 1; i < argc; i++) {
        if (i + 1 < argc && strcmp(argv[i], "--check") == 0 && !check)
            check = argv[++i];
        else if (i + 1 < argc && strcmp(argv[i], "--aliases") == 0 && !aliases)
            aliases = argv[++i];
        else
            usage = true;
    }
    if (usage) {
        fprintf(stderr, "usage: instrdoc [--aliases instructions|players|constants|objects] [--check FILE]\n");
        return 2;
    }
    std::string text, error;
    if (!(aliases ? Generate_Aliases(aliases, text, error) : Generate(text, error))) {
        fprintf(stderr, "instrdoc: %s\n", error.c_str());
        return 1;
    }
    if (!check) {
        fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    std::ifstream in(check, std::ios::binary);
    std::stringstream checked;
    checked << in.rdbuf();
    if (!in || checked.str() != text) {
        fprintf(stderr,
                "instrdoc: %s differs from a fresh generation; build the target instructions_doc to write "
                "it again\n",
                check);
        return 1;
    }
    return 0;
}
