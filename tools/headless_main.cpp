// yarvheadless [OPTION]... GAME_FOLDER FRAMES (options before, between or after the two words)
// Runs a game folder for a number of frames without a window and prints, per frame, the game mode,
// registers 3 to 7 and a hash of the render buffer: two runs of one game print the same lines.
// Each on-screen message is printed as it is posted ("message FRAME TEXT", frame 0 for those of the
// start-up). The options are rows of one table (`OPTIONS`): a new option is one more row.
// With --registers, the registers listed follow the hash as further columns ("-" for one past the
// game's register file). --save-state writes a state file after the frame (and its sound) named,
// --load-state restores one before the frame named; FILE is a path in the game folder, as a script
// names one.
#include "assembly/assembly.h"
#include "base/base.h"
#include "base/messagecount.h"
#include "game/flow/flow.h"
#include "game/frame/frame.h"
#include "game/load/gameload.h"
#include "game/savestate/savestate.h"
#include "game/start/start.h"
#include "script/script.h"
#include "sound/mixer/mixer.h"
#include "sound/sound.h"
#include "soundart.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sound frames per game frame: 44100 / 60.
constexpr uint32_t AUDIO_FRAMES_PER_FRAME = MIXER_RATE / 60;
// A wave file holds less than 4 GiB of samples: at most a million game frames of sound.
constexpr long MAX_AUDIO_GAME_FRAMES = 1000000;

// One key of a key script: pressed (held from this frame on) or released (from this frame on).
struct KeyEvent {
    long frame;
    uint8_t key;
    bool down;
};

// What the command line asks for.
struct Run {
    std::set<long> shots;
    std::filesystem::path out;   // where the pictures go: --out, else the folder the caller stands in
    std::string audio_file;
    std::vector<KeyEvent> keys;
    int32_t act = -1, zone = -1;
    std::vector<long> registers;   // further columns, in the order given
    long save_frame = 0, load_frame = 0;
    std::string save_file, load_file;
    bool help = false;
    std::vector<std::string> words;   // the game folder and the frame count
};

bool Read_Count(const std::string &text, long &value)
{
    char *end = nullptr;
    value = strtol(text.c_str(), &end, 10);
    return !text.empty() && !*end && value >= 0;
}

// Scan codes of the keys a key script may name; a number names any code 1-127.
const std::map<std::string, uint8_t> &Key_Names()
{
    static const std::map<std::string, uint8_t> names = [] {
        std::map<std::string, uint8_t> n = {
            {"escape", 1},  {"backspace", 14}, {"tab", 15},   {"enter", 28}, {"ctrl", 29}, {"shift", 42},
            {"rshift", 54}, {"alt", 56},       {"space", 57}, {"up", 72},    {"left", 75}, {"right", 77},
            {"down", 80},   {"f11", 87},       {"f12", 88}};
        const char *rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
        const uint8_t starts[] = {2, 16, 30, 44};
        for (int r = 0; r < 4; r++)
            for (int i = 0; rows[r][i]; i++)
                n[std::string(1, rows[r][i])] = uint8_t(starts[r] + i);
        for (int f = 1; f <= 10; f++)
            n["f" + std::to_string(f)] = uint8_t(58 + f);
        return n;
    }();
    return names;
}

bool Read_Key(std::string word, uint8_t &key)
{
    long code;
    if (Read_Count(word, code)) {
        if (code < 1 || code > 127)
            return false;
        key = uint8_t(code);
        return true;
    }
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return char(tolower(c)); });
    const auto found = Key_Names().find(word);
    if (found == Key_Names().end())
        return false;
    key = found->second;
    return true;
}

// A key script: one event a line, "FRAME KEY down" or "FRAME KEY up"; blank lines and lines starting
// with ";" or "#" are skipped.
bool Read_Key_Script(const std::string &path, std::vector<KeyEvent> &events, std::string &error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the key script \"" + path + "\"";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        std::istringstream words(line);
        std::string frame, key, state, rest;
        words >> frame;
        if (frame.empty() || frame[0] == ';' || frame[0] == '#')
            continue;
        words >> key >> state >> rest;
        KeyEvent event{};
        if (!Read_Count(frame, event.frame) || event.frame == 0 || !Read_Key(key, event.key) ||
            (state != "down" && state != "up") || !rest.empty()) {
            error = path + ", line " + std::to_string(number) +
                    ": expected FRAME KEY down|up (a frame from 1, a key code 1-127 or a key name)";
            return false;
        }
        event.down = state == "down";
        events.push_back(event);
    }
    return true;
}

// A list of register numbers "N,M,...", each from 0 (256 is the game's register 0).
bool Read_Registers(const std::string &list, std::vector<long> &registers)
{
    for (size_t from = 0;;) {
        const size_t comma = list.find(',', from);
        const std::string number = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        long value;
        if (number.empty() || !isdigit((unsigned char)number[0]) || !Read_Count(number, value) || value > INT32_MAX)
            return false;
        registers.push_back(value);
        if (comma == std::string::npos)
            return true;
        from = comma + 1;
    }
}

// A state option's frame and file, each option at most once.
bool Read_State_Option(char **w, const char *option, long &frame, std::string &file, std::string &error)
{
    if (!file.empty()) {
        error = std::string(option) + " is given once";
        return false;
    }
    if (!Read_Count(w[0], frame) || frame == 0 || frame > INT32_MAX || !*w[1]) {
        error = std::string(option) + " takes a frame number from 1 and a file";
        return false;
    }
    file = w[1];
    return true;
}

// A zone or act number, 0-255 as the registers that hold them keep it.
bool Read_Start(const std::string &word, const char *what, int32_t &to, std::string &error)
{
    long value;
    if (!Read_Count(word, value) || value > 255) {
        error = std::string(what) + " 0-255";
        return false;
    }
    to = int32_t(value);
    return true;
}

// One option: its word, the names of its operands (for the help), what it does, and how it takes
// its operands into the run. A taker that fails says why in `error`.
struct Option {
    const char *name;
    const char *operands;
    const char *help;
    int operand_count;
    bool (*take)(Run &run, char **operands, std::string &error);
};

const Option OPTIONS[] = {
    {"--shot", "FRAME", "after FRAME (1 or later) write the render buffer as the picture sh<FRAME>.tga; repeatable",
     1,
     [](Run &run, char **w, std::string &error) {
         long frame;
         if (!Read_Count(w[0], frame) || frame == 0 || frame > INT32_MAX) {
             error = "--shot takes a frame number from 1";
             return false;
         }
         run.shots.insert(frame);
         return true;
     }},
    {"--out", "FOLDER", "write the pictures into FOLDER (made if missing) instead of the current folder", 1,
     [](Run &run, char **w, std::string &error) {
         if (!*w[0]) {
             error = "--out takes a folder";
             return false;
         }
         run.out = std::filesystem::absolute(w[0]);
         return true;
     }},
    {"--audio", "FILE",
     "render the sound of every frame (its hash is printed last) and write it to FILE as a wave file", 1,
     [](Run &run, char **w, std::string &error) {
         if (!*w[0]) {
             error = "--audio takes a file name";
             return false;
         }
         run.audio_file = w[0];
         return true;
     }},
    {"--keys", "FILE",
     "hold keys as the key script FILE says: lines \"FRAME KEY down\" or \"FRAME KEY up\", KEY a scan code or a "
     "name (space, enter, escape, up, down, left, right, a-z, 0-9, f1-f12, ctrl, shift, alt, tab)",
     1, [](Run &run, char **w, std::string &error) { return Read_Key_Script(w[0], run.keys, error); }},
    {"--act", "ACT", "start at act ACT (of the start zone, or of --zone) instead of the game's start act", 1,
     [](Run &run, char **w, std::string &error) {
         return Read_Start(w[0], "--act takes an act number", run.act, error);
     }},
    {"--zone", "ZONE", "start in zone ZONE (at its act 0 unless --act says) instead of the game's start zone", 1,
     [](Run &run, char **w, std::string &error) {
         return Read_Start(w[0], "--zone takes a zone number", run.zone, error);
     }},
    {"--registers", "N,M,...",
     "print the registers listed (numbers from 0: 256 is the game's register 0) as further columns", 1,
     [](Run &run, char **w, std::string &error) {
         if (!run.registers.empty() || !Read_Registers(w[0], run.registers)) {
             error = "--registers takes one list of register numbers N,M,...";
             return false;
         }
         return true;
     }},
    {"--save-state", "FRAME FILE", "after FRAME write the running level to the state file FILE (in the game folder)",
     2,
     [](Run &run, char **w, std::string &error) {
         return Read_State_Option(w, "--save-state", run.save_frame, run.save_file, error);
     }},
    {"--load-state", "FRAME FILE", "before FRAME load the state file FILE (in the game folder)", 2,
     [](Run &run, char **w, std::string &error) {
         return Read_State_Option(w, "--load-state", run.load_frame, run.load_file, error);
     }},
    {"--help", "", "print this help and end", 0, [](Run &run, char **, std::string &) { return run.help = true; }},
};

void Print_Help(FILE *out, const char *program)
{
    fprintf(out,
            "usage: %s [OPTION]... GAME_FOLDER FRAMES\n"
            "Runs the game in GAME_FOLDER for FRAMES frames without a window. Prints a line per frame: the\n"
            "frame, the game mode, registers 3-7 (act, zone, act and zone loaded, level state) and a hash of\n"
            "the render buffer; every on-screen message as \"message FRAME TEXT\"; every picture written as\n"
            "\"shot FRAME PATH\". Options, in any order:\n",
            program);
    for (const Option &o : OPTIONS) {
        const std::string head = std::string(o.name) + (*o.operands ? " " : "") + o.operands;
        fprintf(out, "  %-14s %s\n", head.c_str(), o.help);
    }
}

// The options anywhere on the line; every other word is one of the two positional words.
bool Parse(int argc, char **argv, Run &run, std::string &error)
{
    for (int i = 1; i < argc; i++) {
        const std::string word = argv[i];
        if (word.size() < 2 || word[0] != '-' || std::isdigit((unsigned char)word[1])) {
            run.words.push_back(word);
            continue;
        }
        const Option *option = std::find_if(std::begin(OPTIONS), std::end(OPTIONS),
                                            [&](const Option &o) { return word == o.name; });
        if (option == std::end(OPTIONS)) {
            error = "unknown option \"" + word + "\"";
            return false;
        }
        if (i + option->operand_count >= argc) {
            error = word + " takes " + (*option->operands ? option->operands : "no operand");
            return false;
        }
        if (!option->take(run, argv + i + 1, error))
            return false;
        i += option->operand_count;
    }
    if (run.help)
        return true;
    long frames;
    if (run.words.size() != 2 || !Read_Count(run.words[1], frames)) {
        error = "give a game folder and a number of frames";
        return false;
    }
    if (!run.audio_file.empty() && frames > MAX_AUDIO_GAME_FRAMES) {
        error = "--audio records at most " + std::to_string(MAX_AUDIO_GAME_FRAMES) + " frames";
        return false;
    }
    return true;
}

// Prints the lines posted since the count `seen`; a burst longer than the list shows its newest.
// A line's text may come from the game or a server: its control bytes are printed escaped.
void Print_New_Messages(long frame, uint64_t &seen)
{
    const uint64_t now = MessageCount();
    const uint64_t fresh = std::min<uint64_t>(now - seen, MESSAGE_LINES);
    for (uint64_t i = MESSAGE_LINES - fresh; i < MESSAGE_LINES; i++) {
        printf("message %ld ", frame);
        PutLineText(MessageStrings[i], stdout);
        putchar('\n');
    }
    seen = now;
}

uint64_t Sound_Hash(const int16_t *samples, size_t count)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < count; i++) {
        const uint16_t v = uint16_t(samples[i]);
        hash = (hash ^ (v & 0xFF)) * 1099511628211ull;
        hash = (hash ^ (v >> 8)) * 1099511628211ull;
    }
    return hash;
}

// The keys held in each frame, from the key script's events.
class Key_Player {
public:
    explicit Key_Player(std::vector<KeyEvent> events) : events_(std::move(events))
    {
        std::stable_sort(events_.begin(), events_.end(),
                         [](const KeyEvent &a, const KeyEvent &b) { return a.frame < b.frame; });
    }
    void Before_Frame(long frame)
    {
        for (; next_ < events_.size() && events_[next_].frame <= frame; next_++) {
            if (events_[next_].down)
                held_.insert(events_[next_].key);
            else
                held_.erase(events_[next_].key);
        }
        Null_Queue_Keys(std::vector<uint8_t>(held_.begin(), held_.end()));
    }

private:
    std::vector<KeyEvent> events_;
    size_t next_ = 0;
    std::set<uint8_t> held_;
};

bool Write_File(const std::filesystem::path &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

int main(int argc, char **argv)
{
    Install_Engine();
    Run run;
    std::string error;
    if (!Parse(argc, argv, run, error)) {
        fprintf(stderr, "usage: %s [OPTION]... GAME_FOLDER FRAMES (--help lists the options)\n", argv[0]);
        fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 2;
    }
    if (run.help) {
        Print_Help(stdout, argv[0]);
        return 0;
    }
    const std::string game = run.words[0];
    long frames = 0;
    Read_Count(run.words[1], frames);
    // Everything the caller names is taken where the caller stands, before the engine moves into
    // the game folder.
    if (run.out.empty())
        run.out = std::filesystem::current_path();
    if (!run.shots.empty()) {
        std::error_code made;
        std::filesystem::create_directories(run.out, made);
        if (!std::filesystem::is_directory(run.out)) {
            fprintf(stderr, "%s: cannot make the folder \"%s\"\n", argv[0], run.out.c_str());
            return 1;
        }
    }
    // The wave file's header is written again with the sizes at the end.
    std::ofstream sound;
    if (!run.audio_file.empty()) {
        sound.open(run.audio_file, std::ios::binary | std::ios::trunc);
        const std::string header = Wave_File_Bytes(WaveFormat{2, 16, MIXER_RATE}, {});
        sound.write(header.data(), std::streamsize(header.size()));
        if (!sound) {
            fprintf(stderr, "%s: cannot write the sound to \"%s\"\n", argv[0], run.audio_file.c_str());
            return 1;
        }
    }
    uint32_t sound_bytes = 0;
    int16_t piece[2 * AUDIO_FRAMES_PER_FRAME];
    if (!Headless_Start(game.c_str())) {
        fprintf(stderr, "%s: cannot start on the game folder \"%s\"\n", argv[0], game.c_str());
        return 1;
    }
    if (run.zone >= 0 || run.act >= 0) {
        if (run.zone >= 0)
            Registers[REG_ZONE_TO_RUN] = run.zone;
        Registers[REG_ACT_TO_RUN] = run.act >= 0 ? run.act : 0;
        Check_Start_Act = true;
    }
    uint64_t seen = 0;
    Print_New_Messages(0, seen);
    Key_Player keys(run.keys);
    const bool audio = !run.audio_file.empty();
    printf("frame mode act zone act_loaded zone_loaded level hash");
    for (long r : run.registers)
        printf(" r%ld", r);
    printf("%s\n", audio ? " sound" : "");
    for (long frame = 1; frame <= frames && GameRunning; frame++) {
        keys.Before_Frame(frame);
        if (!run.load_file.empty() && frame == run.load_frame)
            Load_State(run.load_file.c_str());
        Run_Frame();
        printf("%ld %d %d %d %d %d %d %016" PRIx64, frame, Game_Mode, Registers[REG_ACT_TO_RUN],
               Registers[REG_ZONE_TO_RUN], Registers[REG_ACT_LOADED], Registers[REG_ZONE_LOADED],
               Registers[REG_LEVEL_STATE], Render_Buffer_Hash());
        for (long r : run.registers) {
            if (uint64_t(r) < NUM_RESERVED_REGISTERS + uint64_t(Num_Registers))
                printf(" %d", Registers[r]);
            else
                printf(" -");
        }
        if (audio) {
            Headless_Render_Audio(piece, AUDIO_FRAMES_PER_FRAME);
            printf(" %016" PRIx64, Sound_Hash(piece, std::size(piece)));
            char bytes[sizeof piece];
            for (size_t i = 0; i < std::size(piece); i++) {
                bytes[2 * i] = char(uint16_t(piece[i]) & 0xFF);
                bytes[2 * i + 1] = char(uint16_t(piece[i]) >> 8);
            }
            sound.write(bytes, sizeof bytes);
            sound_bytes += uint32_t(sizeof bytes);
        }
        printf("\n");
        if (!run.save_file.empty() && frame == run.save_frame)
            Save_State(run.save_file.c_str());
        Print_New_Messages(frame, seen);
        if (run.shots.count(frame)) {
            char name[32];
            snprintf(name, sizeof name, "sh%06ld.tga", frame);
            const std::filesystem::path path = run.out / name;
            const std::vector<uint8_t> picture = Render_Buffer_Shot();
            if (picture.empty() || !Write_File(path, picture)) {
                fprintf(stderr, "%s: the picture of frame %ld could not be written to \"%s\"\n", argv[0], frame,
                        path.c_str());
                return 1;
            }
            printf("shot %ld %s\n", frame, path.c_str());
        }
    }
    fflush(stdout);
    // No audio thread runs here: the game's music and sounds are let go of before the end, as the
    // program's other tables are at it, so that a leak check finds nothing left.
    Free_Sound_Listings();
    if (audio) {
        // The canonical header: the RIFF size at byte 4, the data size at byte 40.
        const auto put32 = [&](std::streamoff at, uint32_t value) {
            const char le[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
            sound.seekp(at);
            sound.write(le, 4);
        };
        put32(4, 36 + sound_bytes);
        put32(40, sound_bytes);
        sound.close();
        if (!sound) {
            fprintf(stderr, "%s: the sound could not be written to \"%s\"\n", argv[0], run.audio_file.c_str());
            return 1;
        }
    }
    return 0;
}
