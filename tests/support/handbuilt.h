// Compiled script functions built by hand: each function a list of instruction records, with the
// final stop (instruction 346) appended as the compiler does.
#pragma once

#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class HandBuiltFunctions {
public:
    static constexpr int32_t STOP = 346;

    // Adds a function; returns its index in the list. lines, when given, is its line table (one
    // entry per record given here; the appended stop has none).
    uint16_t Add(const std::string &name, std::initializer_list<std::vector<int32_t>> records,
                 std::vector<int32_t> lines = {}, const std::string &path = "funcs/test.def")
    {
        Function &f = functions_.emplace_back();
        f.name = name;
        f.path = path;
        for (const std::vector<int32_t> &r : records)
            f.records.push_back(r);
        f.records.push_back({STOP});
        f.lines = std::move(lines);
        Rebuild();
        return static_cast<uint16_t>(functions_.size() - 1);
    }

    FuncEntry *Entries() { return entries_.data(); }
    uint16_t Count() const { return static_cast<uint16_t>(entries_.size()); }

    // Points a scheduler at this list.
    void Attach(FuncStruct &fs, const InstructionHandler *handlers)
    {
        fs.HandlerTable = handlers;
        fs.FunctionList = Entries();
        fs.FunctionCount = Count();
    }

private:
    struct Function {
        std::string name, path;
        std::deque<std::vector<int32_t>> records;
        std::vector<int32_t *> pointers;
        std::vector<int32_t> lines;
    };

    void Rebuild()
    {
        entries_.clear();
        for (Function &f : functions_) {
            f.pointers.clear();
            for (std::vector<int32_t> &r : f.records)
                f.pointers.push_back(r.data());
            FuncEntry e{};
            e.Count = static_cast<uint16_t>(f.pointers.size());
            e.Instructions = f.pointers.data();
            e.Name = f.name.data();
            e.Path = f.path.data();
            e.Lines = f.lines.empty() ? nullptr : f.lines.data();
            entries_.push_back(e);
        }
    }

    std::deque<Function> functions_;
    std::vector<FuncEntry> entries_;
};

// A private copy of the game handler table with stand-in handlers installed at their ids, a list of
// hand-built functions and the scheduler that runs them.
struct HandBuiltRun {
    InstructionTable handlers = GameFuncs;
    HandBuiltFunctions functions;
    FuncStruct fs;

    explicit HandBuiltRun(std::initializer_list<std::pair<int32_t, InstructionHandler>> standIns)
    {
        for (const auto &[id, handler] : standIns)
            handlers[id] = handler;
    }

    // Points the scheduler at the functions added so far and makes it the current one.
    void Attach()
    {
        functions.Attach(fs, handlers.data());
        CurrFuncStruct = &fs;
    }
};

// What the stand-in trace handler saw: "frame:marker" for each record it ran, word 1 the marker.
inline std::vector<std::string> Trace;
inline int Frame;
inline void Trace_Handler()
{
    Trace.push_back(std::to_string(Frame) + ":" + std::to_string(ThisFunc[1]));
}
