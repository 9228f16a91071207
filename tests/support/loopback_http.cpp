/*
 * Serves HTTP/1.0 on a loopback port from one background thread, one connection after another.
 * Tests register canned replies per path with Serve, or a folder with ServeFolder. The thread
 * reads each request up to its blank line and records it and its path under the lock. It then
 * answers from the table, else from the folder, else with 404. A reply can be cut short, sent in
 * pieces with pauses, held open or reset at close. The destructor sets the stop flag that every
 * wait checks in short ticks, so the thread ends promptly.
 */
#include "loopback_http.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How often a wait looks at the stop flag, in milliseconds.
constexpr int TICK_MS = 20;
// The longest request read.
constexpr size_t MOST_REQUEST = 64 * 1024;

// Gives -1 for a non-hex character, so Decoded copies a malformed escape as plain text.
int Hex_Value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Decoded(const std::string &path)
{
    std::string out;
    for (size_t i = 0; i < path.size(); i++) {
        // A '%' decodes only with two hex digits after it: "a%2Fb" becomes "a/b", while "%zz" is
        // copied as it is.
        if (path[i] == '%' && i + 2 < path.size() && Hex_Value(path[i + 1]) >= 0 && Hex_Value(path[i + 2]) >= 0) {
            out += char(Hex_Value(path[i + 1]) * 16 + Hex_Value(path[i + 2]));
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

bool Has_Parent_Step(const std::string &path)
{
    std::stringstream parts(path);
    std::string part;
    // Splits on '/' so only a whole ".." segment counts; "a..b" passes.
    while (std::getline(parts, part, '/'))
        if (part == "..")
            return true;
    return false;
}

bool Read_Regular_File(const std::string &path, std::string &out)
{
    std::error_code error;
    // Folders and missing paths give false and so answer 404; the error code keeps is_regular_file
    // from throwing.
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    out = bytes.str();
    return bool(in);
}

// False once the client has gone.
bool Send_All(int fd, const char *bytes, size_t count)
{
    while (count) {
        // MSG_NOSIGNAL turns a send to a closed client into an error instead of SIGPIPE, which
        // would end the test process.
        const ssize_t n = send(fd, bytes, count, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A short send advances the pointer and loops for the rest.
        if (n <= 0)
            return false;
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    // Port 0 lets the system pick a free port, and getsockname reads back which one it chose.
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, (sockaddr *)&address, sizeof address) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, (sockaddr *)&address, &length) != 0) {
        perror("LoopbackHttpServer");
        // Any setup failure aborts, because no test can use the server without it.
        abort();
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag comes first, then shutdown wakes a poll on the listener; the listener is closed
    // only after join, so the thread never polls a closed descriptor.
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
}

std::string LoopbackHttpServer::Host() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

void LoopbackHttpServer::Serve(const std::string &path, const Reply &reply)
{
    std::lock_guard<std::mutex> hold(lock_);
    // A later Serve of the same path replaces the earlier reply; the lock guards the table that
    // the serving thread reads.
    table_[path] = reply;
}

void LoopbackHttpServer::Serve(const std::string &path, const std::string &body)
{
    Reply reply;
    reply.bytes = Ok(body);
    Serve(path, reply);
}

void LoopbackHttpServer::ServeFolder(const std::string &folder)
{
    std::lock_guard<std::mutex> hold(lock_);
    folder_ = folder;
}

std::string LoopbackHttpServer::Ok(const std::string &body)
{
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::vector<std::string> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> hold(lock_);
    // Returns copies, so a test can read them while the thread keeps appending.
    return requests_;
}

std::vector<std::string> LoopbackHttpServer::Paths() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return paths_;
}

// Sleeps for the time, in short steps: false when the server stops first.
bool LoopbackHttpServer::Pause(int ms) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Example: 50 ms sleeps 20, 20, then 10, checking the stop flag between steps.
    while (!stop_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(TICK_MS), end - std::chrono::steady_clock::now()));
    return !stop_;
}

// True when the descriptor has something to read (or has ended); false once the server stops.
bool LoopbackHttpServer::Wait_Readable(int fd) const
{
    while (!stop_) {
        pollfd wait = {fd, POLLIN, 0};
        // The short timeout lets the stop flag be seen within one tick; any error other than an
        // interrupt ends the wait.
        const int ready = poll(&wait, 1, TICK_MS);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

void LoopbackHttpServer::Run()
{
    while (Wait_Readable(listener_)) {
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            // An interrupted or aborted accept just waits for the next one; any other error ends
            // the thread.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // Answered inline, so a slow or stalled reply holds up later connections.
        Answer(connection);
    }
}

void LoopbackHttpServer::Answer(int connection)
{
    if (close_at_once_) {
        close(connection);
        return;
    }
    // The request up to its empty line.
    std::string request;
    // Reading stops at the first blank line in either line-ending style, at MOST_REQUEST, at end
    // of stream or on stop; whatever arrived is still recorded.
    while (request.find("\r\n\r\n") == std::string::npos && request.find("\n\n") == std::string::npos &&
           request.size() < MOST_REQUEST) {
        if (!Wait_Readable(connection))
            break;
        char buffer[1024];
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, size_t(n));
    }
    std::string path;
    // Only GET requests yield a path, and others record an empty one: "GET /a/b?x=1 HTTP/1.0"
    // gives "a/b?x=1".
    if (request.compare(0, 5, "GET /") == 0) {
        const size_t end = request.find(' ', 5);
        path = request.substr(5, end == std::string::npos ? std::string::npos : end - 5);
    }
    Reply reply;
    bool found = false;
    std::string folder;
    {
        std::lock_guard<std::mutex> hold(lock_);
        requests_.push_back(request);
        paths_.push_back(path);
        const auto entry = table_.find(path);
        if (entry != table_.end()) {
            reply = entry->second;
            found = true;
        }
        // The folder is copied under the lock, so the file is read without holding it.
        folder = folder_;
    }
    if (!found) {
        // The query is dropped and the rest decoded before the ".." test, so "%2E%2E" is refused
        // too.
        const std::string file = Decoded(path.substr(0, path.find('?')));
        std::string body;
        if (!folder.empty() && !Has_Parent_Step(file) && Read_Regular_File(folder + "/" + file, body))
            reply.bytes = Ok(body);
        else
            reply.bytes = "HTTP/1.0 404 Not Found\r\n\r\n";
    }

    // Example: with 20 bytes, cut 10, lead 4 and piece 3, it sends 4 bytes, then 3 and 3 with a
    // pause before each, and stops at 10.
    const size_t total = std::min(reply.cut, reply.bytes.size());
    const size_t lead = std::min(reply.lead, total);
    // A piece of zero sends everything after the lead in one go.
    const size_t piece = reply.piece ? reply.piece : total;
    bool going = Send_All(connection, reply.bytes.data(), lead);
    for (size_t sent = lead; going && sent < total && !stop_; sent += piece) {
        // With no lead there is no pause before the first bytes; a stop during a pause abandons
        // the rest.
        if (sent > 0 && reply.pause_ms > 0 && !Pause(reply.pause_ms))
            break;
        going = Send_All(connection, reply.bytes.data() + sent, std::min(piece, total - sent));
    }
    if (reply.end == Reply::End::Stall) {
        // Held open until the client goes (its close reads as the end) or the server stops.
        char buffer[256];
        // Drains and discards whatever the client sends.
        while (Wait_Readable(connection) && recv(connection, buffer, sizeof buffer, 0) > 0) {
        }
    } else if (reply.end == Reply::End::Reset) {
        // Linger on with zero time makes close send a reset instead of an orderly end.
        const linger abort_at_close = {1, 0};
        setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort_at_close, sizeof abort_at_close);
    }
    close(connection);
}
