// A virtual X server of the test's own: started on a free display with the given depth, ended by
// its process id when the object goes away in the process that started it (a forked child, such
// as a death test's, that ends leaves the server to its parent).
#pragma once

#include <string>
#include <sys/types.h>

class XvfbServer {
public:
    // Starts "Xvfb -displayfd" with one screen of 1280x1024 at `depth` bits (16 or 24) and waits
    // until it names its display; Display() is empty when it could not start.
    explicit XvfbServer(int depth);
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // ":<number>", for DISPLAY.
    const std::string &Display() const { return display_; }

private:
    pid_t pid_ = -1;
    pid_t owner_ = -1;
    std::string display_;
};
