// The engine's fast paths in the tests: each test of one compares every path with the plain form,
// whichever path the processor would take by itself, so a machine that takes the widest path still
// checks the narrower ones. A path this processor cannot run is named in a skip once the others have
// run: the test never passes as if it had run it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct Fast_Path {
    const char *what;
    bool runs;                 // whether this processor has the instructions the path takes
    std::function<void()> take; // sets the engine's switches for it
};

// `check()` once on each path of `paths` this processor runs, its switches set by `take` and its
// name traced; then `restore()`. Failures count as ever; with a path not run the test ends skipped,
// naming it.
inline void On_Each_Fast_Path(const std::vector<Fast_Path> &paths, const std::function<void()> &check,
                              const std::function<void()> &restore)
{
    std::string missing;
    for (const Fast_Path &path : paths) {
        if (!path.runs) {
            missing += missing.empty() ? path.what : std::string(", ") + path.what;
            continue;
        }
        SCOPED_TRACE(path.what);
        path.take();
        check();
    }
    restore();
    if (!missing.empty())
        GTEST_SKIP() << "not run, this processor lacks their instructions: " << missing;
}
