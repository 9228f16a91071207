// A small HTTP server for tests and benchmarks: a thread of the process, listening on 127.0.0.1
// on a port the kernel picks, answering one connection at a time from a table of exact paths
// (raw bytes, sent in pieces, dripped, optionally cut short, stalled or reset) or from a folder, else with
// 404. Every request is recorded. Nothing outside this machine is ever reached.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    struct Reply {
        // The bytes sent after the request: status line, header and body, exactly.
        std::string bytes;
        // Bytes sent at once before the pieces.
        size_t lead = 0;
        // Bytes per send (0: as many as the socket takes).
        size_t piece = 0;
        // A pause between two pieces, in milliseconds: a server that drips its reply.
        int pause_ms = 0;
        // How many of the bytes go out before the connection ends (all by default).
        size_t cut = SIZE_MAX;
        // How the connection ends after them: closed, reset, or held open (no more bytes) until the
        // client closes it or the server ends.
        enum class End { Close, Reset, Stall } end = End::Close;
    };

    LoopbackHttpServer();
    // Shuts the listening socket and joins the thread.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    uint16_t Port() const { return port_; }
    // "127.0.0.1:<port>".
    std::string Host() const;

    // Answers requests for `path` (as requested, without the leading "/") with the reply.
    void Serve(const std::string &path, const Reply &reply);
    // The same with a plain "200 OK" reply holding "Content-Length" and the body.
    void Serve(const std::string &path, const std::string &body);
    // Answers other paths from the files of a folder ("%XX" decoded; a path with a ".." part is not
    // found), as 200 with "Content-Length".
    void ServeFolder(const std::string &folder);
    // Every connection from now on is closed as soon as it is accepted, before its request is read.
    void CloseAtOnce(bool on) { close_at_once_ = on; }

    // "HTTP/1.0 200 OK", "Content-Length" and the body.
    static std::string Ok(const std::string &body);

    // Every request received so far, as sent (up to its empty line), and their paths (without the
    // leading "/").
    std::vector<std::string> Requests() const;
    std::vector<std::string> Paths() const;

private:
    void Run();
    void Answer(int connection);
    bool Wait_Readable(int fd) const;
    bool Pause(int ms) const;

    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> close_at_once_{false};
    mutable std::mutex lock_;
    std::map<std::string, Reply> table_;
    std::string folder_;
    std::vector<std::string> requests_;
    std::vector<std::string> paths_;
    std::thread thread_;
};
