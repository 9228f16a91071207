/*
 * Polls a child process with waitpid until it ends or a deadline passes, and, in the child before
 * exec, sends standard output and error to freshly truncated files.
 */
#include "child_wait.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

int Wait_For_Child(pid_t pid, bool &ended, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            // A normal exit gives its exit code; a signal gives 1000 plus its number, so signal 9
            // reads 1009 and never collides with an exit code.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Child_Output_To(const std::string &errors, const std::string &output)
{
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int out = output.empty() ? open("/dev/null", O_WRONLY) : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || out < 0)
        _exit(126);
    dup2(out, 1);
    dup2(err, 2);
}
