/*
 * Starts an Xvfb server in a forked child and learns its display number through a pipe the server
 * writes to with -displayfd. The constructor blocks until that number arrives, the pipe closes or
 * 20 seconds pass with no byte. The destructor sends SIGTERM and waits for the child, but only in
 * the process that made the object.
 */
#include "xvfb_server.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

XvfbServer::XvfbServer(int depth) : owner_(getpid())
{
    int fds[2];
    // O_CLOEXEC keeps both ends out of the exec'd server; the child's dup below makes a copy
    // without that flag, and that copy is the one the server inherits.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        // The server writes its display number into the pipe's write end, kept open for it.
        const int out = dup(fds[1]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        const std::string fd = std::to_string(out);
        const std::string screen = "1280x1024x" + std::to_string(depth);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        // Reached only when exec fails; _exit leaves the parent's static destructors and atexit
        // handlers unrun in this copy.
        _exit(127);
    }
    // With the parent's write end closed, read sees end of file if the server exits before naming
    // its display.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        display_ = ":" + number;
}

XvfbServer::~XvfbServer()
{
    // pid_ stays -1 when pipe2 or fork failed, and a forked child such as a death test's has
    // another pid than owner_.
    if (pid_ <= 0 || getpid() != owner_)
        return;
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
}
