// What each instruction does and its operands by name. Most ids belong to families whose names
// spell their operand classes and operation (Func_Chr_Equ_Reg_Plus_Const: a player value := a
// register plus a number); those are described from the name. The others have a line each below.
#include "instrdoc_text.h"

#include <map>
#include <regex>

namespace {

// The class words of the names.
std::string Class(const std::string &word)
{
    // Built once, on the first call, and kept for the program's life. The four keys are exactly
    // the class words that the C and D groups of the family patterns can capture.
    static const std::map<std::string, std::string> classes = {
        {"Reg", "register"}, {"Chr", "player value"}, {"Obj", "object value"}, {"Const", "number"}};
    // A word that is not a key comes back unchanged. So Class("Reg") gives "register", while a
    // word such as "Foo" would be printed as it stands rather than failing.
    const auto found = classes.find(word);
    return found == classes.end() ? word : found->second;
}

// Maps an operation word captured by a family pattern to the sign printed between left and right.
// "RShift" and "RSH" both give ">>" because different families spell shifts differently.
std::string Operation(const std::string &op)
{
    // Root has no entry. Both families that accept Root test for it and return before calling
    // Operation, and every other word their patterns allow is a key here.
    static const std::map<std::string, std::string> ops = {
        {"Plus", "+"},   {"Minus", "-"},  {"Mul", "*"},    {"Div", "/"},    {"Pow", "POW"}, {"Mod", "%"},
        {"AND", "&"},    {"OR", "|"},     {"XOR", "^"},    {"LShift", "<<"}, {"RShift", ">>"},
        {"LSH", "<<"},   {"RSH", ">>"}};
    // On a const map operator[] is not available, so at() is used; it throws std::out_of_range for
    // a missing word instead of yielding an empty sign.
    return ops.at(op);
}

// What an operation does beyond its sign: how it rounds and what stops the script.
std::string Operation_Note(const std::string &op)
{
    // Each note starts with a space so callers can append it straight after "right". For Div this
    // gives "register = left / right (truncated toward 0; a 0 divisor stops the script)".
    if (op == "Div")
        return " (truncated toward 0; a 0 divisor stops the script)";
    if (op == "Mod")
        return " (the remainder with the sign of the left value; a 0 divisor stops the script)";
    // Pow's note says what the result is when the power overflows a 32-bit value, so a reader of
    // the text knows the out-of-range result.
    if (op == "Pow")
        return " (truncated; -2147483648 when it does not fit)";
    // Both spellings are tested because the three-operand Equ family captures RShift/LShift while
    // the op-Equ family captures RSH/LSH. Without the short spelling the compound-assignment texts
    // would lose the note.
    if (op == "RShift" || op == "RSH")
        return " (arithmetic, by the count modulo 32)";
    if (op == "LShift" || op == "LSH")
        return " (by the count modulo 32)";
    // Plus, Minus, Mul and the bitwise words get an empty note, so the text ends right after the
    // operand, e.g. "destination = left & right".
    return "";
}

// Two spellings of equality exist: the If family captures Equal/NEqual and the While family
// captures Equ/NEqu. Both map to the same C-style operators.
std::string Comparison(const std::string &cmp)
{
    // Every word the If and While patterns can capture is a key. Since at() looks each one up,
    // none of them misses.
    static const std::map<std::string, std::string> cmps = {
        {"Less", "<"}, {"Great", ">"}, {"LessE", "<="}, {"GreatE", ">="}, {"Equal", "=="}, {"NEqual", "!="},
        {"Equ", "=="}, {"NEqu", "!="}};
    return cmps.at(cmp);
}

// Only BYTE and WORD are tested. Any other word, which in the patterns that call this can only be
// DWORD, becomes "32-bit".
std::string Size_Word(const std::string &size)
{
    return size == "BYTE" ? "8-bit" : size == "WORD" ? "16-bit" : "32-bit";
}

std::string With_Article(const std::string &size)
{
    // Chooses the article by the first character: "8-bit" gets "an", while "16-bit" and "32-bit"
    // get "a". It reads size[0], so the word must not be empty; Size_Word never returns an empty
    // one.
    return (size[0] == '8' ? "an " : "a ") + size;
}

// The one-line texts of the instructions that belong to no family.
struct Line {
    // Both pointers refer to string literals in the table below. Those have static storage, so a
    // Line can be copied freely and its texts outlive every caller.
    const char *operands, *does;
};
// Returns the fixed table of instructions outside the families, keyed by exact instruction name.
// The reference stays valid for the whole program because the table is a function-local static.
const std::map<std::string, Line> &Lines()
{
    // Built on the first call only; C++ initialises a function-local static once, even when
    // several threads call at the same time. The grouping comments inside do not affect lookup,
    // which is ordered by key.
    static const std::map<std::string, Line> lines = {
        // Status-object scripts.
        {"Stat_Destroy", {"none", "ends the status object running the script (its object dies)"}},
        {"Stat_Fade_Palette_In", {"resume", "0 freezes the world (pause bits 0-3, both players), anything else resumes it"}},
        {"Stat_Set_Position",
         {"item, mode, alignment, [reference,] value", "places an item at once; its destination becomes the same place"}},
        {"Stat_Set_Destination",
         {"item, mode, alignment, [reference,] value", "gives an item a place to glide to at its speed"}},
        {"Stat_Set_Speed", {"item, axis (0 X, else Y), speed, counter variable",
                            "an item's glide speed in pixels a frame, and the variable its arrivals count in"}},
        {"Stat_Delay", {"variable, mode, [limit]",
                        "waits: 0 counts the variable up to the limit, 1 down to 0, 2 until arrivals reach the limit"}},
        {"Stat_Set_Window_Position",
         {"window, mode, alignment, [reference,] value", "places a window at once; its destination becomes the same place"}},
        {"Stat_Set_Window_Destination",
         {"window, mode, alignment, [reference,] value", "gives a window a place to glide to at its speed"}},
        {"Stat_Set_Window_Speed", {"window, axis (0 X, else Y), speed, counter variable",
                                   "a window's glide speed, and the variable its arrivals count in"}},
        {"Stat_Activate_Object", {"item, shown", "shows (1) or hides (0) an item"}},
        {"Stat_Activate_Window", {"window, shown", "shows (1) or hides (0) a defined window"}},
        {"Stat_Set_Object_Font", {"item, font", "changes an item's font (its animation, for a sprite) and sizes it again"}},
        {"Stat_Set_Object_Type", {"item, kind", "changes an item's kind; its animation stops"}},
        {"Stat_Set_Object_Script", {"item, status object", "changes the status object whose texts and sprites an item shows"}},
        {"Stat_Set_Object_ID",
         {"item, number", "changes an item's sprite list, set, character or text; frame 0 shows and it is sized again"}},
        {"Stat_Set_Object_Extra", {"item, value", "changes the register or value a number item shows and sizes it again"}},
        {"Stat_Set_Object_Parent", {"item, window code", "moves an item into another window, at the end of its list"}},
        {"Stat_Activate_Selections", {"on", "turns the key triggers of the selections on (1) or off (0)"}},
        {"Stat_Next_Selection", {"wrap", "moves to the next selection of the current window (wrap 1: from the last to the first)"}},
        {"Stat_Previous_Selection",
         {"wrap", "moves to the previous selection of the current window (wrap 1: from the first to the last)"}},
        {"Stat_Set_Variable", {"variable, value", "sets one of the status object's variables"}},
        {"Stat_Set_Object_Frame", {"item, frame", "changes the frame a sprite item shows and sizes it again"}},
        {"Stat_Set_Object_Animation", {"item, animation", "restarts an item's animation (-1: none)"}},
        {"Stat_Set_Window_Size", {"window, x1, y1, x2, y2", "gives a window that rectangle at once"}},
        {"Stat_Set_Window_DestSize", {"window, x1, y1, x2, y2, speed X, speed Y, counter variable",
                                      "resizes a window toward that rectangle at the speeds, counting its arrival"}},
        {"Stat_Set_Window_Parent", {"window, window code", "moves a window into another window, at the end of its list"}},
        {"Stat_Set_Current_Selection", {"selection", "makes the selection the current window's selection"}},
        {"Stat_Set_Current_Window", {"window", "makes the window current (254 the camera window, 255 the screen window)"}},
        // Flow and function control.
        {"Func_Loop", {"target, counter variable, count",
                       "jumps back to the target and ends the frame, count times (for ever with 0), counting in the "
                       "variable (a register in game scripts, an object or player value in theirs)"}},
        {"Func_Else", {"none", "the Else of the innermost If: the then-branch jumps past the else-branch here"}},
        {"Func_EndIf", {"none", "closes the innermost If"}},
        {"Func_FuncBreak", {"none", "ends the frame: the function goes on with the next instruction in the next frame"}},
        {"Func_Forever", {"none", "closes a Do loop that repeats until a BreakDo"}},
        {"Func_BreakDo", {"none", "leaves the innermost Do loop"}},
        {"Func_BreakCase", {"none", "leaves the innermost Switch"}},
        {"Func_GoTo", {"target", "jumps to the target in the same frame"}},
        {"Func_BreakTo", {"target", "ends the frame; the function goes on at the target in the next frame"}},
        {"Func_Switch_Reg", {"register, cases", "jumps to the case equal to the register's value, else to the default"}},
        {"Func_Switch_Chr", {"player value, cases", "jumps to the case equal to the player value, else to the default"}},
        {"Func_Switch_Obj", {"object value, cases", "jumps to the case equal to the object value, else to the default"}},
        {"Func_StateSwitch_Reg", {"register, count, targets", "jumps to the target numbered by the register's value"}},
        {"Func_StateSwitch_Chr", {"player value, count, targets", "jumps to the target numbered by the player value"}},
        {"Func_StateSwitch_Obj", {"object value, count, targets", "jumps to the target numbered by the object value"}},
        {"Func_Call_Function",
         {"function (name, number or register)", "starts the function in a new slot of the running script's scheduler"}},
        {"Func_Run_Function", {"function (name, number or register)", "runs the function now, inside the running script"}},
        {"Func_Stop_Function", {"function (name, number or register)", "stops every slot of the scheduler running the function"}},
        {"Func_Stop_Current_Function",
         {"none", "stops the running function (every function ends with it)"}},
        {"Func_Switch_Current_Function",
         {"function (name, number or register)", "the running slot takes the function and starts it in the next frame"}},
        {"Func_Call_Game_Function", {"function (name, number or register)", "starts a game function in the game's scheduler"}},
        {"Func_Run_Game_Function", {"function (name, number or register)", "runs a game function now in the game's scheduler"}},
        {"Func_Stop_Game_Function", {"function (name, number or register)", "stops a game function in the game's scheduler"}},
        {"Func_Call_Function_CharVar",
         {"player value", "starts the character function the current player's value names"}},
        {"Func_Run_Function_CharVar", {"player value", "runs the character function the current player's value names now"}},
        {"Func_Stop_Function_CharVar", {"player value", "stops the character function the current player's value names"}},
        {"Func_Call_Function_CharListing",
         {"function of the character (number or register)",
          "starts the current player's character's own function n (counted from its first)"}},
        {"Func_Run_Function_CharListing",
         {"function of the character (number or register)", "runs the current player's character's own function n now"}},
        {"Func_Stop_Function_CharListing",
         {"function of the character (number or register)", "stops the current player's character's own function n"}},
        {"Func_Stop_Current_Object",
         {"type", "stops every script of the current object and makes its type the number (0: it dies)"}},
        {"Func_Stop_Locked_Object",
         {"type", "stops every script of the object in lock slot 2 and makes its type the number (0: it dies)"}},
        {"Func_Abort_Boundary_Event",
         {"none", "ends the boundary event's function and lets the event count as not fired"}},
        {"Func_ExitProgram", {"none", "ends the program"}},
        {"Func_Reg_Equ_RAM", {"none", "does nothing"}},
        // Levels, views and planes.
        {"Func_Move_VPX", {"amount", "moves the views horizontally: registers 17, 19 and 20 += amount"}},
        {"Func_Move_VPY", {"amount", "moves the views vertically: registers 18, 21 and 22 += amount"}},
        {"Func_Set_VPX", {"x", "puts the views at x: registers 17, 19 and 20 = x"}},
        {"Func_Set_VPY", {"y", "puts the views at y: registers 18, 21 and 22 = y"}},
        {"Func_Show_Layer", {"plane, shown", "shows (1) or hides (0) a tile plane in both views"}},
        {"Func_Show_Layer_OneScreen", {"plane, view, shown", "shows or hides a tile plane in one view"}},
        {"Func_Load_Level", {"text (a file name)", "loads the level file the text names"}},
        {"Func_Load_Tiles", {"text (a file name)", "loads the tile file the text names"}},
        {"Func_Load_Objects", {"text (a file name)", "loads the object layout file the text names"}},
        {"Func_Save_Objects", {"text (a file name), or none", "writes the objects as a layout file (to the file loaded last)"}},
        {"Func_Save_Level", {"text (a file name), or none", "writes the level file (to the file loaded last)"}},
        {"Func_Save_Tiles", {"text (a file name), or none", "writes the tile file (to the file loaded last)"}},
        {"Func_Set_Level", {"zone, act", "asks for another zone and act, loaded after 16 frames"}},
        {"Func_ForceLoad_Act", {"none", "reads the act's definitions now"}},
        {"Func_ForceLoad_Zone", {"none", "reads the zone's and the act's definitions now"}},
        {"Func_Set_Screen_Mode", {"draw mode", "asks for a draw mode, taken at the end of the frame (the current one changes nothing)"}},
        {"Func_Copy_Plane_Section", {"source plane, x, y, destination plane, x, y, width, height",
                                     "copies a rectangle of cells from one plane's map to another's"}},
        {"Func_Set_Plane_Effect_Function",
         {"plane, game function", "the function runs every frame as the plane's effect (its parallax and offsets)"}},
        {"Func_Plane_DrawTile", {"plane, x, y, tile", "writes one cell of a plane's map"}},
        {"Func_Plane_DrawStamp",
         {"plane, x, y, prefab list, prefab", "writes a prefab block of the tile file into a plane's map"}},
        {"Func_Get_TiledObj_Map_From_Plane",
         {"plane, x, y", "fills the tiled object in lock slot 3 from a plane's cells from (x, y)"}},
        {"Func_Set_Player_TargetBounds",
         {"player, left, top, right, bottom", "the bounds the player's view bounds move toward"}},
        {"Func_Player_Force_VPUpdate", {"none", "brings the view of the player in lock slot 3 to it now"}},
        // Palettes.
        {"Func_Set_Palette_Range",
         {"mode, first entry, count, colours", "sets the entries to the colours in the colour sets the mode chooses"}},
        {"Func_Set_PaletteAlpha_Range",
         {"mode, first entry, count, level", "blends the entries toward a grey level in the mode's colour sets"}},
        {"Func_Dim_Palette_Range", {"mode, first entry, count, level", "dims the entries (level 128 keeps them)"}},
        {"Func_Set_Palette_Index_Reg",
         {"mode, entry register, red register, green register, blue register", "sets one entry from four registers"}},
        {"Func_Palette_Effect", {"effect", "a whole-palette effect or fade (to white, to black, back to the targets)"}},
        {"Func_Switch_Palette", {"level palette, show", "makes a level palette current in both banks (show 0: in the targets, for a fade)"}},
        {"Func_Switch_Palette_OneScreen", {"level palette, bank, show", "makes a level palette current in one bank"}},
        {"Func_Restore_Global_Palette", {"show", "puts the global colours back into bank 0's targets (and on screen unless show is 0)"}},
        {"Func_Load_New_Global_Palette",
         {"text (a picture's name)", "the picture's colours 64-255 become the global palette"}},
        // Objects.
        {"Func_SpawnObject", {"type, x, y, priority, argument, flags, count, parameters",
                              "creates an object of the type at (x, y); the spawn's flags become value 6"}},
        {"Func_Destroy_Current_Object", {"none", "kills the current object: it finishes its turn and the pass removes it"}},
        {"Func_ObjectDraw", {"sprite set, frame, x offset, y offset, mode",
                             "draws a frame of the current object's type at the object, plain, mirrored or flipped"}},
        {"Func_ProcessObjectAni", {"none", "runs the animation scripts of the object in lock slot 3 now"}},
        {"Func_DrawLine", {"x1, y1, x2, y2, colour", "draws a line in level coordinates, cut to the view"}},
        {"Func_DrawRect", {"x1, y1, x2, y2, colour", "draws a filled rectangle in level coordinates"}},
        {"Func_Player_PlaceObject", {"none", "places the object type chosen in debug placement at the current player"}},
        {"Func_Change_FetchedObject_Priority",
         {"priority", "asks for a new priority of the object in lock slot 3 (taken at the end of the object pass)"}},
        {"Func_Change_CurrObject_Priority",
         {"priority", "asks for a new priority of the current object (taken at the end of the object pass)"}},
        {"Func_Object_Fetched_DetatchFromParent", {"none", "removes the object in lock slot 2 from its parent"}},
        {"Func_Object_Current_DetatchFromParent", {"none", "removes the current object from its parent"}},
        {"Func_LockObject_Current_Parent", {"slots", "the selected object lock slots = the current object's parent"}},
        {"Func_LockObject_Current_Child", {"slots, child", "the selected object lock slots = the current object's child entry"}},
        {"Func_LockObject_Locked_Parent", {"slots", "the selected object lock slots = the parent of the object in slot 1"}},
        {"Func_LockObject_Locked_Child",
         {"slots, child", "the selected object lock slots = child entry of the object in slot 1"}},
        {"Func_Set_Locked_Obj_Parent", {"none", "the object in lock slot 1 becomes the parent of the object in slot 3"}},
        {"Func_Set_Locked_Obj_Child", {"child", "the object in lock slot 1 becomes child entry n of the object in slot 3"}},
        {"Func_Set_Curr_Obj_Parent", {"none", "the object in lock slot 1 becomes the parent of the current object"}},
        {"Func_Set_Curr_Obj_Child", {"child", "the object in lock slot 1 becomes child entry n of the current object"}},
        // Locks and current records.
        {"Func_LockPlayer", {"slots (0-6), player number", "the selected player lock slots = player 0 or 1"}},
        {"Func_LockObject_By_Register",
         {"slots (0-6), table position", "the selected object lock slots = the object at that position of the table"}},
        {"Func_LockObject_Current", {"slots (0-6)", "the selected object lock slots = the current object"}},
        {"Func_LockObject_Last_Spawned", {"slots (0-6)", "the selected object lock slots = the object the last spawn made"}},
        {"Func_LockObject_Current_Projectile", {"slots (0-6)", "the selected object lock slots = the projectile being tested"}},
        {"Func_CopyLock_Player",
         {"source slot (0-2 for slots 1-3), slots (0-6)", "copies a player lock slot into the selected ones"}},
        {"Func_CopyLock_Object",
         {"source slot (0-2 for slots 1-3), slots (0-6)", "copies an object lock slot into the selected ones"}},
        {"Func_SwapLock_Player",
         {"pair (0: slots 1 and 2, 1: 2 and 3, 2: 1 and 3)", "exchanges two player lock slots"}},
        {"Func_SwapLock_Object",
         {"pair (0: slots 1 and 2, 1: 2 and 3, 2: 1 and 3)", "exchanges two object lock slots"}},
        {"Func_Set_CurrPlayer_ByID", {"player number", "makes player 0 or 1 the current player"}},
        // Animation.
        {"Ani_Set_Frame", {"frame", "the frame the running animation slot shows"}},
        {"Ani_Set_Frame_Register", {"register", "the frame the running animation slot shows = the register"}},
        {"Ani_Get_Frame", {"register", "register = the frame the running animation slot shows"}},
        {"Ani_Set_Delay", {"frames", "the animation slot waits that many frames"}},
        {"Ani_Set_Delay_Chr", {"player value", "the animation slot waits as many frames as the value says"}},
        {"Ani_Set_Delay_Obj", {"object value", "the animation slot waits as many frames as the value says"}},
        {"Ani_Set_Delay_Reg", {"register", "the animation slot waits as many frames as the register says"}},
        {"Ani_Set_Delay_Relative_Player_X",
         {"amount, threshold", "waits until |X speed| + amount a frame adds up to the threshold (current player)"}},
        {"Ani_Set_Delay_Relative_Player_Y",
         {"amount, threshold", "waits until |Y speed| + amount a frame adds up to the threshold (current player)"}},
        {"Ani_Set_Delay_Relative_Player_Z",
         {"amount, threshold", "waits until |path speed| + amount a frame adds up to the threshold (current player)"}},
        {"Ani_Set_Delay_Relative_Player_Var",
         {"player value, amount, threshold", "waits paced by a value of the current player, as the X form"}},
        {"Ani_Set_Delay_Relative_Object_Var",
         {"object value, amount, threshold", "waits paced by a value of the current object, as the X form"}},
        {"Ani_Set_Delay_Relative_Reg", {"register, amount, threshold", "waits paced by a register, as the X form"}},
        {"Func_Change_Player_Animations",
         {"count, then per entry: list index, animation, switch",
          "rewrites entries of a player's animation list, optionally switching running scripts"}},
        {"Func_Set_Chr_Specific_Animation",
         {"animation of the character", "replaces the locked player's animations with its character's own script n"}},
        {"Func_Add_Chr_Specific_Animation",
         {"animation of the character", "starts its character's own script n beside the locked player's animations"}},
        {"Func_Stop_Chr_Specific_Animation",
         {"animation of the character", "stops its character's own script n in the locked player's animations"}},
        // Tests.
        {"Func_If_KeyState", {"key test, value", "If the key state (a map entry or a key code) equals the value"}},
        {"Func_If_Object_Range", {"kind (0 the views, 1 the last pass), truth", "If the object in lock slot 1 being on a screen is as asked"}},
        {"Func_If_Object_Collide_Player",
         {"player box kind, object box kind", "If a box of the current player overlaps one of the current object"}},
        {"Func_If_Object_Collide_Projectile",
         {"projectile box kind, object box kind", "If a box of the projectile overlaps one of the current object"}},
        {"Func_If_Object_Offset_Collide_Player",
         {"player box kind, object box kind", "as If_Object_Collide_Player, the object's boxes shifted by its slots' offsets"}},
        {"Func_If_Object_Offset_Collide_Projectile",
         {"projectile box kind, object box kind", "as If_Object_Collide_Projectile, with the slots' offsets"}},
        {"Func_If_Player_Touch_Object",
         {"side (0 left, 1 right, 2 top, 3 bottom), truth", "If the player's main box touching that side of the object's is as asked"}},
        {"Func_If_Projectile_Touch_Object",
         {"side, truth", "If the projectile's main box touching that side of the object's is as asked"}},
        {"Func_If_Player_Impact_Object",
         {"side, truth", "If the player touches that side and moved a pixel or more toward it this frame, as asked"}},
        {"Func_If_Projectile_Impact_Object",
         {"side, truth", "If the projectile touches that side and moved toward it this frame, as asked"}},
        {"Func_If_Player_Collision_Axis",
         {"axis (0 X, else Y), truth", "If the current player moved a pixel or more on the axis this frame, as asked"}},
        {"Func_If_Projectile_Collision_Axis",
         {"axis, truth", "If the projectile moved a pixel or more on the axis this frame, as asked"}},
        {"Func_If_PlayerBound_Inside_Object",
         {"test (0-6), truth", "If the current player's box lies inside the current object's as the test asks"}},
        {"Func_If_FileOpen", {"file (0 read, else write), state", "If the file's state is the number (0 closed, 1 open, 2 open on an existing file)"}},
        {"Func_If_FileEOF", {"file (0 read, else write), sense", "If the file is at its end (sense 1) or not (sense 0)"}},
        // Players.
        {"Func_Set_Player_Character", {"player, character", "switches a player slot to a character; its init function runs"}},
        {"Func_Set_Player_Position",
         {"player, x, y, slide (1 down, 2 right, 3 up, 4 left), camera (1 centres it)",
          "puts the player at (x, y), slid onto the ground in that direction"}},
        {"Func_Restore_Chr_Constants", {"first, last", "copies the player's character constants first to last back"}},
        {"Func_Reload_Character", {"text (a file name), character", "reads a character again from its definition file"}},
        {"Func_Current_Player_Test_Collisions", {"none", "runs the collision pass of the current player now"}},
        {"Func_Other_Player_Test_Collisions", {"player", "runs the collision pass of that player now"}},
        {"Func_Current_Projectile_Test_Collisions", {"none", "runs the projectile collision pass of the current object now"}},
        {"Func_Locked_Projectile_Test_Collisions",
         {"none", "runs the projectile collision pass of the object in lock slot 3 now"}},
        {"Func_Get_Object_Collision_Area",
         {"player, register", "register = the area (0-8, 255 none) the current object stands in, seen from the player's view"}},
        {"Func_Set_Player_Collision_Area_Reg",
         {"player, area", "moves the player's collision area and box into that copy of the level (0-8)"}},
        {"Func_Set_Player_Collision_Area_CurrObj", {"player", "moves the player's collision area to the current object's"}},
        {"Func_Player_Get_Object_Boundary_Offset",
         {"player's edge or centre (0-7), object's edge or centre (0-3), destination (player value)",
          "destination = how far that edge of the current player lies from that edge of the current object's box"}},
        {"Func_Projectile_Get_Object_Boundary_Offset",
         {"projectile's edge or centre (0-7), object's edge or centre (0-3), destination (value of the projectile)",
          "destination = how far that edge of the projectile lies from that edge of the current object's box"}},
        {"Func_ShovePlayer_ObjectBounds",
         {"side (0 top, 1 bottom, 2 left, 3 right)", "shoves the player until its opposite edge meets that side of the current object"}},
        // Sound and music.
        {"Func_Play_Music", {"music", "plays an entry of the music list"}},
        {"Func_PlayJingle", {"music", "plays a jingle: music that plays once over the music, which then goes on"}},
        {"Func_Play_Temp_Music",
         {"text (a music list file), entry", "plays an entry of the music list file the text names"}},
        {"Func_Play_Sound", {"sound, play type", "plays a sound effect (a play type above 1 plays it as a jingle)"}},
        {"Func_Stop_Sound", {"sound", "stops a sound effect"}},
        {"Func_PauseMusic", {"none", "pauses the music"}},
        {"Func_PauseSFX", {"none", "pauses the sound effects"}},
        {"Func_ContinueMusic", {"none", "resumes the music"}},
        {"Func_ContinueSFX", {"none", "resumes the sound effects"}},
        {"Func_FadeMusic", {"volume", "the music volume slides toward the volume"}},
        {"Func_FadeSFX", {"volume", "the sound effects' volume slides toward the volume"}},
        {"Func_SetMusicVol", {"volume", "sets the music volume at once"}},
        {"Func_SetSFXVol", {"volume", "sets the sound effects' volume at once"}},
        {"Func_SetXMSpeedMod", {"modifier", "changes the tracker module's tempo"}},
        {"Func_SetXMPitchMod", {"offset", "changes the tracker module's pitch"}},
        {"Func_SetXMChanMute", {"channel (from 1), mute", "mutes (1) or unmutes (0) a tracker channel"}},
        {"Func_SetXMEventFunc", {"game function", "the function the tracker module's event rows run"}},
        {"Func_XMDoEffect", {"effect, parameter", "runs one tracker effect now"}},
        // Keys.
        {"Func_Pack_Keys", {"map, register", "register = the map's held flags packed into bits"}},
        {"Func_Force_Keys", {"map, register of new bits, register of previous bits", "forces the map's flags from packed bits"}},
        {"Func_KeyMap_GetEntry", {"map, entry, key, register", "register = the key code of that key of the map's entry"}},
        {"Func_KeyMap_SetEntry", {"map, entry, key, register", "sets the key code of that key of the map's entry"}},
        {"Func_KeyMap_Save", {"none", "writes the key maps back to keymap.def"}},
        {"Func_GetNextKeyPress", {"register", "waits for the next key pressed and stores its code"}},
        // Pause.
        {"Func_PauseGame_Func", {"game function", "pauses the game; the function runs every paused frame"}},
        {"Func_PauseGame_StatObj", {"status object", "pauses the game with a status object that runs and draws every paused frame"}},
        // Texts and files.
        {"Func_ShowMessage", {"text", "shows the text as an on-screen message (values between ! inserted)"}},
        {"Func_Swap_Text", {"text, text", "exchanges the contents of two texts"}},
        {"Func_Copy_Text", {"source text, destination text", "copies a text over another"}},
        {"Func_String_GetChar", {"text, index, register", "register = the character at the index of the text"}},
        {"Func_String_PutChar", {"text, index, value", "writes a character into the text at the index"}},
        {"Func_FileOpen",
         {"text (a file name), mode (0 read, 1 write anew, 2 rewrite)", "opens the read or write file, in the game folder"}},
        {"Func_FileClose", {"file (0 read, else write)", "closes the file"}},
        {"Func_FileGetPos", {"file, register", "register = the file's position"}},
        {"Func_FileSeek", {"file, offset, origin (0 start, 1 here, 2 end)", "moves the file's position"}},
        {"Func_ReadFile_String", {"text, terminator", "reads characters into the text up to the terminator"}},
        {"Func_WriteFile_String", {"text", "writes the text to the write file"}},
        // Random numbers and time.
        {"Func_SeedRand_Reg", {"register", "the random numbers start again from the register's value"}},
        {"Func_Reg_GetTime", {"register", "register = the calendar time in seconds"}},
        // Network play.
        {"Func_TCP_StartServer", {"port", "waits for a client on the port (network play)"}},
        {"Func_TCP_StartClient", {"text (a dotted IPv4 address), port", "connects to a server (network play)"}},
        {"Func_TCP_CloseServer", {"none", "closes the server side"}},
        {"Func_TCP_CloseClient", {"none", "closes the connection"}},
        {"Func_TCP_PushRegister", {"register", "puts the register's value into the packet to send"}},
        {"Func_TCP_PullRegister", {"register", "register = the next value of the packet received"}},
        {"Func_TCP_PushString", {"text", "puts the text into the packet to send"}},
        {"Func_TCP_PullString", {"text", "reads the next text of the packet received into the text"}},
        {"Func_TCP_SetSendFunc", {"game function", "the function that fills each packet to send"}},
        {"Func_TCP_SetRecvFunc", {"game function", "the function that reads each packet received"}},
        {"Func_TCP_SetPacketSize", {"size", "the size of the packets"}},
    };
    // Returning a reference avoids copying the map per lookup. Describe_Instruction calls this
    // twice for one name, and both calls see the same object, so its find and end iterators can be
    // compared.
    return lines;
}

// One describable pattern of instruction names. A name that matches pattern is turned into operand
// and effect text by describe, which reads the captured parts of the name.
struct Family {
    // Matched against the whole name with std::regex_match. Its parenthesised groups are numbered
    // from 1 in the order of their opening parentheses, and describe reads them by those numbers.
    std::regex pattern;
    // A plain function pointer: each lambda in Families() captures nothing, so it converts to one
    // implicitly. The match results it gets refer into the name being described, so describe
    // builds all its text before returning.
    InstructionText (*describe)(const std::smatch &m);
};

// Returns the ordered list of name families. Describe_Instruction tries them from first to last
// and stops at the first whose pattern matches, so the order decides the text when two patterns
// fit one name.
const std::vector<Family> &Families()
{
    // C adds Const, so a group built from D can never capture a plain number; destinations, arrays
    // and the Neg/Abs sources use D. These strings are rebuilt on each call, but only the first
    // call's copies are used, to build the static list.
    const std::string C = "(Reg|Chr|Obj|Const)", D = "(Reg|Chr|Obj)";
    // Every regex is compiled here, once, on the first call; later calls only scan the finished
    // list.
    static const std::vector<Family> families = {
        {std::regex("^Func_" + D + "_Equ_" + C + "$"),
         [](const std::smatch &m) {
             // Group 1 is the destination and group 2 the source. For example, Func_Chr_Equ_Reg
             // gives the operands "destination (player value), source (register)".
             return InstructionText{"destination (" + Class(m[1]) + "), source (" + Class(m[2]) + ")",
                                    "destination = source"};
         }},
        {std::regex("^Func_" + C + "_(Plus|Minus|Mul|Div|Pow|Root)_" + C + "$"),
         [](const std::smatch &m) {
             // Group 1 is left, group 2 the operation and group 3 right; the name has no
             // destination group, so the destination is always a register. Func_Reg_Div_Const
             // reads "left (register), right (number), destination (register)".
             const std::string ops = "left (" + Class(m[1]) + "), right (" + Class(m[3]) + "), destination (register)";
             // Root is tested first because Operation has no sign for it; the text then says the
             // instruction does nothing.
             if (m[2] == "Root")
                 return InstructionText{ops, "does nothing (no root is taken)"};
             // For Func_Obj_Mod_Reg the text would be "register = left % right", but Mod is not in
             // this pattern. Func_Obj_Mul_Reg gives "register = left * right" with no note.
             return InstructionText{ops, "register = left " + Operation(m[2]) + " right" + Operation_Note(m[2])};
         }},
        {std::regex("^Func_" + D + "_Equ_" + C + "_(Plus|Minus|Mul|Div|Pow|Root|AND|OR|XOR|LShift|RShift|Mod)_" + C + "$"),
         [](const std::smatch &m) {
             // The destination comes first in the name (group 1), then left (2), operation (3) and
             // right (4), yet the text lists left and right first. Func_Chr_Equ_Reg_Plus_Const
             // gives "left (register), right (number), destination (player value)".
             const std::string ops =
                 "left (" + Class(m[2]) + "), right (" + Class(m[4]) + "), destination (" + Class(m[1]) + ")";
             // Same Root guard as the two-operand family. Every other word this group allows has a
             // sign in Operation.
             if (m[3] == "Root")
                 return InstructionText{ops, "does nothing (no root is taken)"};
             // With XOR, which has no note, the text ends "destination = left ^ right". With Mod
             // it goes on with the remainder-sign note.
             return InstructionText{ops, "destination = left " + Operation(m[3]) + " right" + Operation_Note(m[3])};
         }},
        {std::regex("^Func_" + D + "_(Plus|Minus|Mul|Div|Mod|AND|OR|XOR|LSH|RSH|Pow)Equ_" + C + "$"),
         [](const std::smatch &m) {
             // The operation word is glued to Equ in the name, e.g. Func_Reg_LSHEqu_Const. The
             // sign goes before "=" to form a compound assignment: "destination <<= source (by the
             // count modulo 32)".
             return InstructionText{"source (" + Class(m[3]) + "), destination (" + Class(m[1]) + ")",
                                    "destination " + Operation(m[2]) + "= source" + Operation_Note(m[2])};
         }},
        {std::regex("^Func_(Increase|Decrease|Neg|Abs)_" + D + "$"),
         [](const std::smatch &m) {
             // The chained conditional picks one phrase. Abs is the fallthrough, and the pattern
             // limits group 1 to the four words, so only Abs reaches the absolute-value text.
             const std::string does = m[1] == "Increase" ? "target + 1"
                                      : m[1] == "Decrease" ? "target - 1"
                                      : m[1] == "Neg"      ? "-target"
                                                           : "the absolute value of target";
             // Func_Decrease_Obj gives the operands "target (object value)" and the text "target =
             // target - 1".
             return InstructionText{"target (" + Class(m[2]) + ")", "target = " + does};
         }},
        {std::regex("^Func_" + D + "_Equ_(Neg|Abs)_" + D + "$"),
         [](const std::smatch &m) {
             // Group 1 is the destination, group 2 Neg or Abs, and group 3 the source; only Neg is
             // tested, so Abs takes the else branch. Func_Reg_Equ_Abs_Chr reads "source (player
             // value), destination (register)".
             return InstructionText{"source (" + Class(m[3]) + "), destination (" + Class(m[1]) + ")",
                                    m[2] == "Neg" ? "destination = -source" : "destination = the absolute value of source"};
         }},
        {std::regex("^Func_If_" + C + "_(Less|Great|LessE|GreatE|Equal|NEqual)_" + C + "$"),
         [](const std::smatch &m) {
             // The comparison word sits between the two operand groups, so groups 1 and 3 are a
             // and b. Func_If_Reg_GreatE_Const gives "If a >= b: the block up to its Else or EndIf
             // runs".
             return InstructionText{"a (" + Class(m[1]) + "), b (" + Class(m[3]) + ")",
                                    "If a " + Comparison(m[2]) + " b: the block up to its Else or EndIf runs"};
         }},
        {std::regex("^Func_While_" + C + "_(Equ|NEqu|Great|Less|GreatE|LessE)_" + C + "$"),
         [](const std::smatch &m) {
             // Uses the short Equ/NEqu spellings, which Comparison also maps.
             // Func_While_Obj_NEqu_Const closes the loop with "back to the Do while a != b".
             return InstructionText{"a (" + Class(m[1]) + "), b (" + Class(m[3]) + ")",
                                    "closes a Do loop: back to the Do while a " + Comparison(m[2]) + " b"};
         }},
        {std::regex("^Func_(If|If_Not|Set|UnSet|Flip)_((Chr|Obj)_)?Flag(_ByReg)?$"),
         [](const std::smatch &m) {
             // Group 2 wraps the optional "Chr_" or "Obj_" prefix and group 3 is the word inside
             // it. With no prefix group 3 is unmatched and the variable is a register;
             // Func_Flip_Obj_Flag gives "variable (object value)".
             const std::string what = m[3].matched ? Class(m[3]) : "register";
             // Group 4 is the optional _ByReg suffix. With it the flag number comes from a
             // register; without it the operand is a number from 0 to 31. Func_Set_Flag_ByReg
             // reads "variable (register), flag number register".
             const std::string flag = m[4].matched ? "flag number register" : "flag number (0-31)";
             // Flip is the final else. If_Not is matched as its own word because after a bare If
             // the pattern needs "_Chr_", "_Obj_" or "_Flag" next.
             const std::string does = m[1] == "If"       ? "If the flag is set: the block up to its Else or EndIf runs"
                                      : m[1] == "If_Not" ? "If the flag is clear: the block up to its Else or EndIf runs"
                                      : m[1] == "Set"    ? "sets the flag (bit n of the variable)"
                                      : m[1] == "UnSet"  ? "clears the flag (bit n of the variable)"
                                                         : "flips the flag (bit n of the variable)";
             return InstructionText{"variable (" + what + "), " + flag, does};
         }},
        {std::regex("^Func_" + D + "_GetArray_" + D + "A_" + D + "I$"),
         [](const std::smatch &m) {
             return InstructionText{"array (" + Class(m[2]) + ": its first place), element (" + Class(m[3]) +
                                        "), destination (" + Class(m[1]) + ")",
                                    "destination = the place the element's number after the array's first"};
         }},
        {std::regex("^Func_PutArray_" + D + "A_" + D + "I_" + C + "D$"),
         [](const std::smatch &m) {
             // The value group (D suffix) is built from C, so a plain number can be stored, while
             // the array and element cannot be numbers. Func_PutArray_RegA_ChrI_ConstD lists
             // "value (number)" first.
             return InstructionText{"value (" + Class(m[3]) + "), array (" + Class(m[1]) + ": its first place), element (" +
                                        Class(m[2]) + ")",
                                    "the place the element's number after the array's first = value"};
         }},
        {std::regex("^Func_" + D + "_GetTable_(BYTE|WORD|DWORD)_" + C + "T_" + D + "I$"),
         [](const std::smatch &m) {
             return InstructionText{"table (" + Class(m[3]) + "), element (" + Class(m[4]) + "), destination (" +
                                        Class(m[1]) + ")",
                                    "destination = the user table's element, read as " + With_Article(Size_Word(m[2])) + " value"};
         }},
        {std::regex("^Func_(ReadFile|WriteFile)_" + D + "_(BYTE|WORD|DWORD)s$"),
         [](const std::smatch &m) {
             // Group 3 is the size word before the final s, as in WORDs. It becomes "16-bit" and
             // is used without an article in both branches.
             const std::string size = Size_Word(m[3]);
             // Only the first variable's class comes from the name (group 2); count is a plain
             // operand. Func_WriteFile_Obj_DWORDs gives "first variable (object value), count" and
             // "...as 32-bit values (high byte first)".
             return InstructionText{"first variable (" + Class(m[2]) + "), count",
                                    m[1] == "ReadFile"
                                        ? "reads count " + size + " values (high byte first) from the read file into the "
                                                              "variables from the first on"
                                        : "writes the variables from the first on to the write file as " + size +
                                              " values (high byte first)"};
         }},
        {std::regex("^Func_(Swap|SwapOther)_" + D + "_" + D + "$"),
         [](const std::smatch &m) {
             // Groups 2 and 3 are the two values. Group 1 chooses between a plain exchange and the
             // SwapOther text about lock slots 1 and 3.
             return InstructionText{"first (" + Class(m[2]) + "), second (" + Class(m[3]) + ")",
                                    m[1] == "Swap" ? "exchanges the two values"
                                                   : "exchanges a value of the record in lock slot 1 with one of the "
                                                     "record in lock slot 3"};
         }},
        {std::regex("^Func_" + D + "_(GetAngle|GetDist)_(Chr|Obj)_(Chr|Obj)_Pos$"),
         [](const std::smatch &m) {
             // Group 2 picks angle or distance, and groups 3 and 4 name the records at the two
             // ends.
             const std::string what = m[2] == "GetAngle" ? "the angle (0-255)" : "the distance in pixels";
             // When both ends are the same kind, " of lock slot 2" is added to tell the second one
             // apart. Func_Reg_GetDist_Chr_Chr_Pos ends "from the locked player to the locked
             // player of lock slot 2"; Func_Reg_GetAngle_Chr_Obj_Pos gets no suffix.
             return InstructionText{"destination (" + Class(m[1]) + ")",
                                    "destination = " + what + " from the locked " + (m[3] == "Chr" ? "player" : "object") +
                                        " to the locked " + (m[4] == "Chr" ? "player" : "object") +
                                        (m[3] == m[4] ? " of lock slot 2" : "")};
         }},
        {std::regex("^Func_" + D + "_(GetAngle|GetDist)_(Chr|Obj)_Vel$"),
         [](const std::smatch &m) {
             // The conditional yields a const char*, so it is wrapped in std::string; a string
             // literal plus a const char* would not compile. Func_Obj_GetAngle_Chr_Vel ends "of
             // the locked player's velocity".
             return InstructionText{"destination (" + Class(m[1]) + ")",
                                    "destination = " + std::string(m[2] == "GetAngle" ? "the angle (0-255)" : "the length") +
                                        " of the locked " + (m[3] == "Chr" ? "player" : "object") + "'s velocity"};
         }},
        {std::regex("^Func_" + D + "_(SplitVector|GetVectorX|GetVectorY)_" + C + "S_" + C + "A$"),
         [](const std::smatch &m) {
             // Group 3 is the speed (S suffix) and group 4 the angle (A suffix), and either may be
             // a number. The destination class, group 1, comes from D.
             const std::string in = "speed (" + Class(m[3]) + "), angle (" + Class(m[4]) + "), ";
             // SplitVector writes two destinations of the same class, so it has its own operand
             // list and formula.
             if (m[2] == "SplitVector")
                 return InstructionText{in + "X destination, Y destination (" + Class(m[1]) + ")",
                                        "X = speed * cos(angle) / 256, Y = speed * sin(angle) / 256"};
             // Any other vector word is GetVectorX or GetVectorY, so one flag picks cos or sin.
             const bool x = m[2] == "GetVectorX";
             // The std::string wrap lets the const char* from the conditional be appended.
             // Func_Reg_GetVectorY_ConstS_RegA gives "destination = speed * sin(angle) / 256".
             return InstructionText{in + "destination (" + Class(m[1]) + ")",
                                    std::string("destination = speed * ") + (x ? "cos" : "sin") + "(angle) / 256"};
         }},
        {std::regex("^Func_" + D + "_Equ_Pointer_(Curr|Locked)_(Chr|Obj)$"),
         [](const std::smatch &m) {
             // Group 2 is Curr or Locked and group 3 is Chr or Obj.
             // Func_Obj_Equ_Pointer_Locked_Chr gives "destination = the handle of the locked
             // player".
             return InstructionText{"destination (" + Class(m[1]) + ")",
                                    "destination = the handle of the " + std::string(m[2] == "Curr" ? "current " : "locked ") +
                                        (m[3] == "Chr" ? "player" : "object")};
         }},
        {std::regex("^Func_(LockPlayer|LockObject)_(Reg|Curr_Chr|Curr_Obj|Locked_Chr|Locked_Obj)$"),
         [](const std::smatch &m) {
             // Static, so the five phrases are built once. at() below always finds a key because
             // group 2 allows only these five words; Curr_Chr and the like are whole alternatives,
             // not two groups.
             static const std::map<std::string, std::string> from = {
                 {"Reg", "register"},
                 {"Curr_Chr", "value of the current player"},
                 {"Curr_Obj", "value of the current object"},
                 {"Locked_Chr", "value of the player in lock slot 1"},
                 {"Locked_Obj", "value of the object in lock slot 1"}};
             // Group 1 picks the record word, which is used twice in the text.
             // Func_LockObject_Curr_Obj gives "slots (0-6), value of the current object holding a
             // handle" and "the selected object lock slots = the object of the handle".
             const std::string record = m[1] == "LockPlayer" ? "player" : "object";
             return InstructionText{"slots (0-6), " + from.at(m[2]) + " holding a handle",
                                    "the selected " + record + " lock slots = the " + record + " of the handle"};
         }},
        {std::regex("^Func_" + D + "_Equ_(Chr|Obj)_Hotspot$"),
         [](const std::smatch &m) {
             // Names such as Func_Reg_Equ_Chr_Hotspot also fit the next pattern's Hotspot case.
             // This entry comes first, so its text, which speaks of the frame shown, is the one
             // returned for them.
             return InstructionText{"hot spot, X destination, Y destination (" + Class(m[1]) + ")",
                                    "the level position of a hot spot of the frame the locked " +
                                        std::string(m[2] == "Chr" ? "player" : "object") + " shows"};
         }},
        {std::regex("^Func_" + D + "_Equ_(Chr|Obj)_(MainBound|HotspotX|HotspotY|Hotspot)(_Wrapped)?$"),
         [](const std::smatch &m) {
             // Group 4 is the optional _Wrapped suffix. With it the record is the one in the
             // collision area being tested: the current player for Chr, the projectile for Obj.
             // Without it the record is the locked one.
             const std::string who = m[4].matched ? (m[2] == "Chr" ? "the current player, in the collision area tested"
                                                                   : "the projectile, in the collision area tested")
                                                  : (m[2] == "Chr" ? "the locked player" : "the locked object");
             // The destination class from group 1 is shared by all three operand forms below.
             const std::string dest = "(" + Class(m[1]) + ")";
             // MainBound takes a selector from 0 to 5. Func_Chr_Equ_Obj_MainBound_Wrapped gives
             // "destination = that edge or centre of the box of the projectile, in the collision
             // area tested".
             if (m[3] == "MainBound")
                 return InstructionText{"selector (0 left, 1 top, 2 right, 3 bottom, 4 centre X, 5 centre Y), destination " + dest,
                                        "destination = that edge or centre of the box of " + who};
             // Hotspot fills two destinations, X and Y, so its operand list names both.
             if (m[3] == "Hotspot")
                 return InstructionText{"hot spot, X destination, Y destination " + dest,
                                        "the level position of a hot spot of " + who};
             // The remaining words are HotspotX and HotspotY, each filling one destination; the
             // conditional picks the axis letter printed.
             return InstructionText{"hot spot, destination " + dest,
                                    "destination = the level " + std::string(m[3] == "HotspotX" ? "X" : "Y") +
                                        " of a hot spot of " + who};
         }},
        {std::regex("^Func_" + D + "_Get_(Tile|TiledObj)_Info_From_" + D + "(_Hotspot)?$"),
         [](const std::smatch &m) {
             // Group 4 is the optional _Hotspot suffix: with it the point comes from two hot
             // spots, otherwise from x and y. Class(m[3]) plus "s" forms a plural, e.g.
             // "registers".
             const std::string where = m[4].matched ? "hot spot for X, hot spot for Y, plane (" + Class(m[3]) + " of its owner)"
                                                    : "x, y, plane (" + Class(m[3]) + "s)";
             // Group 2 chooses between a tile plane and the current object's tiled block.
             const std::string of = m[2] == "Tile" ? "a tile plane" : "the current object's tiled block";
             // The four destinations share group 1's class. Func_Reg_Get_Tile_Info_From_Reg gives
             // "x, y, plane (registers), tile, flags, angle, solidity destinations (registers; 0:
             // not wanted)".
             return InstructionText{where + ", tile, flags, angle, solidity destinations (" + Class(m[1]) + "s; 0: not wanted)",
                                    "what " + of + " holds at the point: tile number, flags, angle and solidity"};
         }},
        {std::regex("^Func_" + D + "_Equ_Rand_(Const|Reg)_Range$"),
         [](const std::smatch &m) {
             // Group 2 is spelled directly in the name and can only be Const or Reg, so a two-way
             // test covers it.
             const std::string bounds = m[2] == "Const" ? "low, high (numbers)" : "low, high (registers)";
             // Func_Obj_Equ_Rand_Const_Range gives "low, high (numbers), destination (object
             // value)".
             return InstructionText{bounds + ", destination (" + Class(m[1]) + ")",
                                    "destination = a random number from low to high"};
         }},
        {std::regex("^Func_" + D + "_SetRange$"),
         [](const std::smatch &m) {
             // Value, first and last all share the one class of group 1, made plural.
             // Func_Reg_SetRange gives "value, first, last (registers)".
             return InstructionText{"value, first, last (" + Class(m[1]) + "s)", "the variables from first to last = value"};
         }},
        {std::regex("^Func_ShovePlayer_(Path|X|Y|Diag)_" + C + "$"),
         [](const std::smatch &m) {
             // Group 1 is the direction word, and Diag is the fallthrough.
             const std::string axis = m[1] == "Path" ? "along its surface"
                                      : m[1] == "X"  ? "horizontally, as if airborne"
                                      : m[1] == "Y"  ? "vertically, as if airborne"
                                                     : "on both axes, as if airborne";
             // Diag takes two amounts of group 2's class, the others one.
             // Func_ShovePlayer_Diag_Const gives "x amount, y amount (numbers)", and
             // Func_ShovePlayer_Path_Reg gives "amount (register)".
             return InstructionText{m[1] == "Diag" ? "x amount, y amount (" + Class(m[2]) + "s)" : "amount (" + Class(m[2]) + ")",
                                    "moves the current player " + axis + " by the amount (1/256 pixel) through its mover"};
         }},
        {std::regex("^Func_ShovePlayer_(Within|Riding)_(TiledObject|SolidObject)_(X|Y|Diag)$"),
         [](const std::smatch &m) {
             // For X or Y the axis word is the captured letter itself. The std::string wrap gives
             // both conditional branches one type.
             const std::string axis = m[3] == "Diag" ? "X and Y" : std::string(m[3]);
             // Group 2 chooses the tiled block or the main box of the current object.
             const std::string what = m[2] == "TiledObject" ? "tiled block" : "main box";
             // Group 1 picks pushing out (Within) or carrying (Riding).
             // Func_ShovePlayer_Riding_SolidObject_Diag gives "carries the current player riding
             // the current object's main box by the velocity on X and Y".
             return InstructionText{m[3] == "Diag" ? "X velocity value, Y velocity value" : axis + " velocity value",
                                    m[1] == "Within" ? "pushes the current player out of the current object's " + what +
                                                           ", which moved by the velocity on " + axis
                                                     : "carries the current player riding the current object's " + what +
                                                           " by the velocity on " + axis};
         }},
        {std::regex("^Func_Set_(CurrObj|CurrProjectile|CurrPlayer)_(Reg|Chr|Obj)$"),
         [](const std::smatch &m) {
             // Group 2 says where the handle is read from, and group 1 which current record it
             // replaces. Func_Set_CurrProjectile_Chr gives "value of the player in lock slot 1
             // holding a handle" and "the projectile tested = the record of the handle".
             const std::string from = m[2] == "Reg" ? "register" : m[2] == "Chr" ? "value of the player in lock slot 1"
                                                                                : "value of the object in lock slot 1";
             const std::string what = m[1] == "CurrObj"          ? "the current object"
                                      : m[1] == "CurrProjectile" ? "the projectile tested"
                                                                 : "the current player";
             return InstructionText{from + " holding a handle", what + " = the record of the handle"};
         }},
        {std::regex("^Func_Adjust_Layer(R|C|T)_(ParalaxR|ParalaxC|Single)_(OffsetR|OffsetC)$"),
         [](const std::smatch &m) {
             // Group 1 is one letter: R gives a register plane and C a number. T uses the plane of
             // the running effect, which takes no plane operand.
             const std::string plane = m[1] == "R" ? "plane (register)" : m[1] == "C" ? "plane (number)" : "plane of the effect";
             // Single means no parallax operand, so par is empty; otherwise ParalaxR or ParalaxC
             // picks register or number. Both branches are std::string, so the conditional has one
             // type.
             const std::string par = m[2] == "Single" ? "" : std::string(", parallax (") + (m[2] == "ParalaxR" ? "register" : "number") + ")";
             // Func_Adjust_LayerR_ParalaxC_OffsetR gives "plane (register), parallax (number),
             // offset (register)".
             return InstructionText{plane + par + ", offset (" + (m[3] == "OffsetR" ? "register" : "number") + ")",
                                    "adjusts a plane's offsets for this frame's drawing (in plane effects)"};
         }},
        {std::regex("^Func_(Call|Run|Stop)_Function_(CurrPlayer|LockedPlayer|CurrObject|LockedObject)_(Reg|Chr|PList|Obj|OConst)$"),
         [](const std::smatch &m) {
             // Group 1 gives the verb, group 2 whose scripts hold the function, and group 3 how
             // the function is named.
             const std::string verb = m[1] == "Call" ? "starts" : m[1] == "Run" ? "runs" : "stops";
             const std::string whose = m[2] == "CurrPlayer"     ? "the current player's scripts"
                                       : m[2] == "LockedPlayer" ? "the scripts of the player in lock slot 3"
                                       : m[2] == "CurrObject"   ? "the current object's mover scripts"
                                                                : "the mover scripts of the object in lock slot 3";
             // OConst is the fallthrough: a value list and an entry of the object's type.
             const std::string which = m[3] == "Reg"     ? "function (name, number or register)"
                                       : m[3] == "Chr"   ? "player value holding a function number"
                                       : m[3] == "PList" ? "function of the player's character (counted from its first)"
                                       : m[3] == "Obj"   ? "object value holding a function number"
                                                         : "value list, entry (of the object's type)";
             // Only Run adds " now". Func_Stop_Function_LockedObject_Obj gives "object value
             // holding a function number" and "stops a function in the mover scripts of the object
             // in lock slot 3".
             return InstructionText{which, verb + " a function in " + whose + (m[1] == "Run" ? " now" : "")};
         }},
        {std::regex("^Func_(Play|Stop)_Sound_(CurrPlayer|CurrObject|LockedPlayer|LockedObject)$"),
         [](const std::smatch &m) {
             // Group 2 picks whose sound list holds the slot, and group 1 chooses play or stop.
             const std::string whose = m[2] == "CurrPlayer"     ? "the current player's character"
                                       : m[2] == "CurrObject"   ? "the current object's type"
                                       : m[2] == "LockedPlayer" ? "the locked player's character"
                                                                : "the locked object's type";
             // Play takes a play type besides the slot and Stop only the slot, so each branch
             // builds its own InstructionText. Func_Play_Sound_LockedObject gives "plays the sound
             // in that slot of the locked object's type's list".
             return m[1] == "Play" ? InstructionText{"slot, play type", "plays the sound in that slot of " + whose + "'s list"}
                                   : InstructionText{"slot", "stops the sound in that slot of " + whose + "'s list"};
         }},
        {std::regex("^Func_(Set|Add|Stop)_(Obj|Chr)_Animation(_From_List)?(_With_Offset)?$"),
         [](const std::smatch &m) {
             // Group 2 picks object or player. Group 3 is the optional _From_List suffix and group
             // 4 the optional _With_Offset suffix, and the two may appear together.
             const std::string target = m[2] == "Obj" ? "object" : "player";
             // Each verb phrase is shaped so that " an animation script" can follow it; Stop's
             // phrase ends with a comma for the same reason.
             const std::string verb = m[1] == "Set"   ? "replaces the running animations of the locked " + target + " with"
                                      : m[1] == "Add" ? "starts, beside the others, on the locked " + target
                                                      : "stops, on the locked " + target + ",";
             // ops is not const because the offset operands may be appended to it.
             std::string ops = m[3].matched ? "entry of its animation list" : "animation script";
             // Func_Add_Obj_Animation_From_List_With_Offset gives "entry of its animation list, X
             // offset value, Y offset value" and "starts, beside the others, on the locked object
             // an animation script, drawn shifted by the offsets".
             if (m[4].matched)
                 ops += ", X offset value, Y offset value";
             return InstructionText{ops, verb + " an animation script" + (m[4].matched ? ", drawn shifted by the offsets" : "")};
         }},
        {std::regex("^Ani_(Set|Get)_Frame_(CurrObj|LockedObj|CurrPlayer|LockedPlayer)$"),
         [](const std::smatch &m) {
             // Group 2 picks whose value is used, and group 1 the direction of the copy.
             const std::string whose = m[2] == "CurrObj"        ? "a value of the current object"
                                       : m[2] == "LockedObj"    ? "a value of the locked object"
                                       : m[2] == "CurrPlayer"   ? "a value of the current player"
                                                                : "a value of the locked player";
             // Set copies the value into the shown frame and Get copies the shown frame into the
             // value; both take one operand called value.
             return m[1] == "Set" ? InstructionText{"value", "the frame the running animation slot shows = " + whose}
                                  : InstructionText{"value", whose + " = the frame the running animation slot shows"};
         }},
    };
    return families;
}

} // namespace

// Fills text for an instruction name and returns true. When neither the table nor any family knows
// the name, it returns false and leaves text untouched.
bool Describe_Instruction(const std::string &name, InstructionText &text)
{
    // The exact-name table is consulted first, so a listed name keeps its line even if a family
    // pattern would also match it.
    const auto line = Lines().find(name);
    if (line != Lines().end()) {
        text = InstructionText{line->second.operands, line->second.does};
        return true;
    }
    // Families are tried in list order, and the loop returns at the first match.
    for (const Family &family : Families()) {
        // A fresh match object per family. Its sub-matches point into name, which outlives the
        // call to describe.
        std::smatch m;
        // regex_match succeeds only when the whole name fits. A longer name that merely starts
        // like a pattern, such as Func_Reg_Equ_Chr_Extra, does not match the plain assignment
        // family.
        if (std::regex_match(name, m, family.pattern)) {
            // describe turns the groups into finished text, so no match data is kept once it
            // returns.
            text = family.describe(m);
            return true;
        }
    }
    // Reached for a name in neither the table nor a family. Func_Reg_Mod_Const is one example,
    // since the two-operand family's operation list has no Mod.
    return false;
}
