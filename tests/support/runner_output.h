// What the headless runner (yarvheadless) printed, read back: per frame its render hash and the
// columns before and after it, and each message with the frame it was posted at (the heading and
// "shot" lines are passed over).
#pragma once

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct RunnerOutput {
    std::map<int, std::string> hashes;
    // The game mode, registers 3 to 7, then the columns after the hash (--registers, the sound's
    // hash).
    std::map<int, std::vector<std::string>> columns;
    std::vector<std::pair<int, std::string>> messages;

    bool Posted(int frame, const std::string &text) const
    {
        for (const auto &m : messages)
            if (m.first == frame && m.second == text)
                return true;
        return false;
    }
};

inline RunnerOutput Read_Runner(const std::string &output)
{
    RunnerOutput printed;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "message") {
            int frame = 0;
            std::string text;
            words >> frame;
            std::getline(words >> std::ws, text);
            printed.messages.emplace_back(frame, text);
        } else if (!first.empty() && isdigit((unsigned char)first[0])) {
            const int frame = std::stoi(first);
            std::vector<std::string> &columns = printed.columns[frame];
            for (int i = 0; i < 6; i++)
                columns.emplace_back(), words >> columns.back();
            words >> printed.hashes[frame];
            for (std::string column; words >> column;)
                columns.push_back(column);
        }
    }
    return printed;
}
