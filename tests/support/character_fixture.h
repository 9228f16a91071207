// Characters built by hand, for the tests of the player slots, movers and key rules: frames with
// a main bound, constants, control modes with key rules, an animation list, and character
// functions in PlayerFuncsData whose records may use the stand-in handlers below.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "CommonIO/CommonIO.h"
#include "brask/brask.h"
#include "files/files.h"
#include "handbuilt.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

// Stand-in instructions installed in GameFuncs while a CharacterWorld lives.
// CHR_TRACE marker: logs "<marker><register 9><loop entry letter>".
// CHR_SET var value: variable var of the current player := value.
constexpr int32_t CHR_TRACE = 1000;
constexpr int32_t CHR_SET = 1001;
inline std::vector<std::string> CharacterLog;

inline std::string Loop_Letter()
{
    const InstructionHandler loop = GameFuncs[28];
    return loop == Object_Loop ? "O" : loop == Player_Loop ? "P" : loop == Func_Loop ? "F" : "?";
}

inline void Character_Trace()
{
    CharacterLog.push_back(std::to_string(ThisFunc[1]) + std::to_string(Registers[REG_CURRENT_PLAYER]) + Loop_Letter());
}

inline void Character_Set()
{
    CurrPlayer_ActiveData[ThisFunc[1]] = ThisFunc[2];
}

inline std::string Character_Log()
{
    std::string text;
    for (const std::string &entry : CharacterLog)
        text += (text.empty() ? "" : " ") + entry;
    CharacterLog.clear();
    return text;
}

struct HandBuiltCharacter {
    std::vector<SpriteFrame> frames;
    std::vector<int32_t> constants;
    std::vector<uint16_t> animations;
    std::vector<CharacterMode> modes;
    std::deque<std::vector<ModeInputRule>> rules;
    std::deque<std::vector<uint16_t>> keys;

    // A frame whose main bound is (left, right, top, bottom); its mirrored bound is the plain one
    // turned about the hot spot.
    void Frame(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        SpriteFrame f{};
        f.Main_Bound[0] = left;
        f.Main_Bound[1] = right;
        f.Main_Bound[2] = top;
        f.Main_Bound[3] = bottom;
        f.Main_Bound_Mirrored[0] = -right;
        f.Main_Bound_Mirrored[1] = -left;
        f.Main_Bound_Mirrored[2] = -bottom;
        f.Main_Bound_Mirrored[3] = -top;
        frames.push_back(f);
    }

    struct Rule {
        std::vector<uint16_t> keys;
        uint16_t action;
    };
    // A mode with its Before and After functions and its rules.
    void Mode(uint16_t before, uint16_t after, std::initializer_list<Rule> modeRules = {})
    {
        std::vector<ModeInputRule> &list = rules.emplace_back();
        for (const Rule &r : modeRules) {
            std::vector<uint16_t> &codes = keys.emplace_back(r.keys);
            list.push_back(ModeInputRule{uint8_t(codes.size()), codes.data(), r.action});
        }
        modes.push_back(CharacterMode{before, after, uint8_t(list.size()), list.data()});
    }

    CharacterType Record()
    {
        CharacterType type{};
        type.Num_Frames = uint16_t(frames.size());
        type.Frames = frames.empty() ? nullptr : frames.data();
        type.Constants = constants.empty() ? nullptr : constants.data();
        type.Num_Modes = uint8_t(modes.size());
        type.Modes = modes.empty() ? nullptr : modes.data();
        type.Num_Animations = uint8_t(animations.size());
        type.Ani_List = animations.empty() ? nullptr : animations.data();
        return type;
    }
};

// A loaded game's player blocks (9 constants, 39 variables) and characters built by hand; the
// character function list is `functions`. Install() publishes the characters once they are built.
struct CharacterWorld {
    HandBuiltFunctions functions;
    std::deque<HandBuiltCharacter> characters;
    std::vector<CharacterType> records;

    CharacterWorld()
    {
        CharacterLog.clear();
        NumPlayerConstants = NUM_BUILTIN_PLAYER_CONSTANTS;
        NumPlayerVars = NUM_BUILTIN_PLAYER_VARS;
        Init_Players();
        Allocate_Players();
        GameFuncs[CHR_TRACE] = Character_Trace;
        GameFuncs[CHR_SET] = Character_Set;
    }

    ~CharacterWorld()
    {
        // The lists belong to the test, not to the engine's reset.
        PlayerFuncsData = FuncMeta{};
        Player_Info = nullptr;
        Num_Player_Types = 0;
    }

    // A character with its constants (init function first), all 0 past the given ones.
    HandBuiltCharacter &Character(std::initializer_list<int32_t> constants = {})
    {
        HandBuiltCharacter &c = characters.emplace_back();
        c.constants.assign(NumPlayerConstants, 0);
        size_t i = 0;
        for (int32_t value : constants)
            c.constants[i++] = value;
        return c;
    }

    void Install()
    {
        records.clear();
        for (HandBuiltCharacter &c : characters)
            records.push_back(c.Record());
        Player_Info = records.data();
        Num_Player_Types = uint8_t(records.size());
        PlayerFuncsData.Entries = functions.Entries();
        PlayerFuncsData.Total_Count = PlayerFuncsData.Game_Count = functions.Count();
    }

    // Points a slot's schedulers at the character functions, as Set_Player does.
    void Attach(PlayerSlot &slot)
    {
        functions.Attach(slot.Scripts, GameFuncs.data());
        functions.Attach(slot.Ani_Scripts, AniFuncs.data());
    }
};
