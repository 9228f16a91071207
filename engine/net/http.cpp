// Sockets and the HTTP/1.0 client: one transfer at a time, into a file beneath a folder or into
// memory, its body pulled one receive per call.
#include "net/net.h"
#include "net/sockets.h"

#include "base/frontend.h"
#include "files/files.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int HTTPSock = -1;
BFile HTTPHead;
BFile HTTPGot;
SysSave Sock_OutFile;
std::string Sock_OutFileName;
std::string Sock_FN;
uint8_t Sock_Percent;
int64_t Sock_Size;
int64_t Sock_left;
uint8_t Sock_working;
int Net_Timeout_Ms = NET_TIMEOUT_MS;

namespace {

// HTTPHead's buffer: 512 bytes at first, grown by 128 whenever it fills.
constexpr uint32_t HEAD_START = 512;
constexpr uint32_t HEAD_STEP = 128;
uint32_t HeadCapacity;

// A memory transfer that knows no size reads until the server closes, its buffer growing.
bool MemoryUntilClose;

// Net_Timeout_Ms from the start of the transfer: the connection, the request and the whole
// response header must be done by then, and so must a memory transfer's body, which its callers
// pull to the end within one frame. A file's body is pulled across frames, each pull with a
// deadline of its own.
Net_Deadline TransferDeadline;

// ---------------------------------------------------------------------------
// Hosts and paths.
// ---------------------------------------------------------------------------

constexpr uint16_t HTTP_PORT = 80;

bool Is_Host_Character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// "name" or "name:port" (1-65535); the name of letters, digits, "." and "-". "NONE" names no host.
bool Parse_Host(const std::string &host, std::string &name, uint16_t &port)
{
    const size_t colon = host.find(':');
    name = host.substr(0, colon);
    if (name.empty() || name == NET_NO_HOST || !std::all_of(name.begin(), name.end(), Is_Host_Character))
        return false;
    port = HTTP_PORT;
    if (colon == std::string::npos)
        return true;
    const std::string digits = host.substr(colon + 1);
    if (digits.empty() || digits.size() > 5)
        return false;
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + uint32_t(c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = uint16_t(value);
    return true;
}

// A path goes into the request line as it is: a blank, a control byte or DEL in it could end the
// line and add headers of the server's choosing.
bool Path_Is_Sendable(const std::string &path)
{
    return std::none_of(path.begin(), path.end(), [](char c) {
        const unsigned char b = (unsigned char)c;
        return b <= 0x20 || b == 0x7F;
    });
}

// ---------------------------------------------------------------------------
// The transfer's state.
// ---------------------------------------------------------------------------

void Append_Head(const uint8_t *bytes, uint32_t count)
{
    if (HTTPHead.size + count > HeadCapacity) {
        while (HTTPHead.size + count > HeadCapacity)
            HeadCapacity += HEAD_STEP;
        HTTPHead.data = (uint8_t *)CheckedRealloc(HTTPHead.data, HeadCapacity, "the response header");
    }
    memcpy(HTTPHead.data + HTTPHead.size, bytes, count);
    HTTPHead.size += count;
}

void New_Head()
{
    bclose(&HTTPHead);
    HTTPHead.data = (uint8_t *)CheckedAlloc(HEAD_START, "the response header");
    HeadCapacity = HEAD_START;
    HTTPHead.size = 0;
    HTTPHead.position = 0;
}

// Ends the transfer: socket closed, a file's temporary file removed (the target as it was).
int Fail_Transfer()
{
    Sock_OutFile.Abandon();
    if (HTTPSock >= 0)
        CloseSocket(&HTTPSock);
    Sock_working = 0;
    return 0;
}

// The short name of a path for progress windows: its last part; a counter request's is one blank;
// each "%" escape shows as one blank; a name of 13 or more characters shows its first nine shown
// characters and "...".
std::string Display_Name(const std::string &path)
{
    const size_t from = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const size_t separator = path.find_last_of("/\\");
    const std::string name = separator != std::string::npos && separator >= from ? path.substr(separator + 1) : path;
    if (name.size() >= 12 && name[11] == '?')
        return " ";
    const bool cut = name.size() >= 13;
    std::string shown;
    for (size_t i = 0; i < name.size() && !(cut && shown.size() == 9);) {
        if (name[i] == '%') {
            shown += ' ';
            i = std::min(name.size(), i + 3);
        } else {
            shown += name[i++];
        }
    }
    if (cut)
        shown += "...";
    return shown;
}

// One receive of the response's head; a close adds `closed`, an error "Recv error %d".
ssize_t Receive_Head_Bytes(uint8_t *buffer, size_t bytes, const char *closed)
{
    const ssize_t n = Receive(HTTPSock, buffer, bytes, TransferDeadline);
    if (n == 0)
        AddMessage(closed);
    else if (n < 0)
        AddMessagef("Recv error %d", (int)n);
    return n;
}

// The status line and the header, into HTTPHead; false (messages added) on failure.
bool Receive_Head(const std::string &host, const std::string &path)
{
    New_Head();
    uint8_t status[12];
    for (size_t got = 0; got < sizeof status;) {
        const ssize_t n = Receive_Head_Bytes(status + got, sizeof status - got, "Recv ended before proper HTTP response code!");
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    Append_Head(status, sizeof status);
    if (status[9] != '2') {
        AddMessagef("HTTP response: %c%c%c", status[9], status[10], status[11]);
        AddMessage(host.c_str());
        AddMessage(path.c_str());
        return false;
    }
    // The header ends at the first empty line, whether lines end in "\r\n" or "\n".
    for (int ends = 0; ends < 2;) {
        uint8_t c;
        if (Receive_Head_Bytes(&c, 1, "Recv ended mid-header!") <= 0)
            return false;
        if (HTTPHead.size >= HTTP_HEADER_LIMIT) {
            AddMessage("Header too large");
            return false;
        }
        Append_Head(&c, 1);
        if (c == '\n')
            ends++;
        else if (c != '\r')
            ends = 0;
    }
    return true;
}

// The body size the transfer expects: the one given, else the header's; -1 (message added) when
// it is unreadable or above the limit.
int64_t Expected_Size(int64_t size, int64_t limit)
{
    const int64_t expected = size ? size : GetContentSize();
    if (expected < 0)
        return -1;
    if (expected > limit) {
        AddMessage("Bad content size");
        return -1;
    }
    return expected;
}

// A memory transfer's end: the body read from the start.
int Complete_Memory()
{
    if (MemoryUntilClose)
        HTTPGot.size = HTTPGot.position;
    HTTPGot.position = 0;
    CloseSocket(&HTTPSock);
    Sock_working = 0;
    return 2;
}

int Pull_To_File()
{
    char buffer[HTTP_FILE_CHUNK];
    const ssize_t n = Receive(HTTPSock, buffer, sizeof buffer, Deadline_In(Net_Timeout_Ms));
    if (n < 0) {
        AddMessagef("Recv error %d", (int)n);
        return Fail_Transfer();
    }
    if (n == 0) {
        // The server closed: complete, unless it promised more than it sent.
        if (Sock_Size != 0 && Sock_left < Sock_Size) {
            AddMessage("Transfer ended early");
            return Fail_Transfer();
        }
        CloseSocket(&HTTPSock);
        Sock_working = 0;
        if (!Sock_OutFile.Commit()) {
            AddMessage("Can't write output file:");
            AddMessage(Sock_OutFileName.c_str());
            return 0;
        }
        return 2;
    }
    if (Sock_left + n > HTTP_FILE_LIMIT) {
        AddMessage("Transfer too large");
        return Fail_Transfer();
    }
    if (fwrite(buffer, 1, size_t(n), Sock_OutFile.File()) != size_t(n)) {
        AddMessage("Can't write output file:");
        AddMessage(Sock_OutFileName.c_str());
        return Fail_Transfer();
    }
    Sock_left += n;
    Sock_Percent = Sock_Size != 0 ? uint8_t(std::min<int64_t>(100, Sock_left * 100 / Sock_Size)) : 100;
    return 1;
}

int Pull_To_Memory()
{
    size_t want;
    if (MemoryUntilClose) {
        // One byte past the limit shows a body that is too large.
        want = size_t(std::min<int64_t>(HTTP_MEMORY_CHUNK, HTTP_MEMORY_LIMIT + 1 - HTTPGot.position));
        if (HTTPGot.position + want > HTTPGot.size) {
            const uint32_t grown = uint32_t(std::min<int64_t>(HTTP_MEMORY_LIMIT + 1, std::max<int64_t>(HTTPGot.size * 2, HTTPGot.position + want)));
            HTTPGot.data = (uint8_t *)CheckedRealloc(HTTPGot.data, grown, "a received file");
            HTTPGot.size = grown;
        }
    } else {
        want = size_t(std::min<int64_t>(HTTP_MEMORY_CHUNK, Sock_left));
    }
    const ssize_t n = Receive(HTTPSock, HTTPGot.data + HTTPGot.position, want, TransferDeadline);
    if (n < 0) {
        AddMessagef("Recv error %d", (int)n);
        return Fail_Transfer();
    }
    // A known size that the server cut short keeps its zero-filled tail.
    if (n == 0)
        return Complete_Memory();
    HTTPGot.position += uint32_t(n);
    if (MemoryUntilClose) {
        if (HTTPGot.position > HTTP_MEMORY_LIMIT) {
            AddMessage("Transfer too large");
            return Fail_Transfer();
        }
        Sock_Percent = 100;
        return 1;
    }
    Sock_left -= n;
    Sock_Percent = uint8_t(int64_t(HTTPGot.position) * 100 / HTTPGot.size);
    return Sock_left != 0 ? 1 : Complete_Memory();
}

bool Connect_Host(int sock, const std::string &host, Net_Deadline deadline)
{
    std::string name;
    uint16_t port = HTTP_PORT;
    addrinfo *found = nullptr;
    if (Parse_Host(host, name, port)) {
        addrinfo hints = {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
            found = nullptr;
    }
    if (!found) {
        AddMessage("Couldn't resolve host...");
        AddMessage(host.c_str());
        return false;
    }
    sockaddr_in address = *(const sockaddr_in *)found->ai_addr;
    freeaddrinfo(found);
    address.sin_port = htons(port);
    return Connect_By(sock, address, deadline) == 0;
}

bool Open_Connection(int *sock, const std::string &host, Net_Deadline deadline)
{
    if (InitSocket(sock) && Connect_Host(*sock, host, deadline))
        return true;
    if (*sock >= 0)
        CloseSocket(sock);
    AddMessage("Couldn't connect to site...");
    return false;
}

} // namespace

int InitSocket(int *sock)
{
    *sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return *sock >= 0 ? 1 : 0;
}

bool InitHTTP(int sock, const std::string &host)
{
    return Connect_Host(sock, host, Deadline_In(Net_Timeout_Ms));
}

bool PrepareHTTP(int *sock, const std::string &host)
{
    return Open_Connection(sock, host, Deadline_In(Net_Timeout_Ms));
}

void CloseSocket(int *sock)
{
    if (*sock >= 0)
        close(*sock);
    *sock = -1;
    // Only the Linux program puts its title back here; the macOS one never changes it for a transfer.
    if (FrontEnd.Program->Close_Resets_Title)
        FrontEnd.SetTitle(NET_WINDOW_TITLE);
}

int HTTPStartFileTransfer(const std::string &host, const std::string &path, const std::string &root,
                          const std::string &outFile, int64_t size)
{
    TransferDeadline = Deadline_In(Net_Timeout_Ms);
    // One transfer at a time: a new one replaces the one under way.
    if (HTTPSock >= 0 || Sock_working)
        Fail_Transfer();
    const bool toFile = !outFile.empty();
    if (!Path_Is_Sendable(path)) {
        AddMessage("Bad request path");
        return 0;
    }
    if (size < 0 || size > (toFile ? HTTP_FILE_LIMIT : HTTP_MEMORY_LIMIT)) {
        AddMessage("Bad content size");
        return 0;
    }
    if (!Open_Connection(&HTTPSock, host, TransferDeadline))
        return 0;
    const std::string request = "GET /" + path + " HTTP/1.0\r\nHost: " + host + "\r\nUser-Agent: YARV\r\n\r\n";
    if (toFile && (root.empty() || !Sock_OutFile.Begin(root.c_str(), outFile.c_str(), false))) {
        AddMessage("Can't open output file:");
        AddMessage(outFile.c_str());
        return Fail_Transfer();
    }
    Sock_working = 1;
    // What failed shows in the receive after.
    Send_All(HTTPSock, request.data(), request.size(), TransferDeadline);
    if (!Receive_Head(host, path))
        return Fail_Transfer();

    Sock_FN = Display_Name(path);
    Sock_OutFileName = outFile;
    HTTPHead.position = 0;
    Sock_Percent = 0;
    if (toFile) {
        Sock_Size = Expected_Size(size, HTTP_FILE_LIMIT);
        Sock_left = 0;
        if (Sock_Size < 0)
            return Fail_Transfer();
        return 1;
    }
    const int64_t expected = Expected_Size(size, HTTP_MEMORY_LIMIT);
    if (expected < 0)
        return Fail_Transfer();
    bclose(&HTTPGot);
    HTTPGot.data = (uint8_t *)CheckedZalloc(expected ? size_t(expected) : 1, 1, "a received file");
    HTTPGot.size = uint32_t(expected);
    HTTPGot.position = 0;
    Sock_left = Sock_Size = expected;
    MemoryUntilClose = expected == 0;
    return 1;
}

int HTTPStartFileTransfer(const std::string &host, const std::string &path, int64_t size)
{
    return HTTPStartFileTransfer(host, path, std::string(), std::string(), size);
}

int HTTPPullData()
{
    if (!Sock_working || HTTPSock < 0)
        return 0;
    return Sock_OutFileName.empty() ? Pull_To_Memory() : Pull_To_File();
}

int HTTPGetFile(const std::string &host, const std::string &path, const std::string &root,
                const std::string &outFile, int64_t size)
{
    if (!HTTPStartFileTransfer(host, path, root, outFile, size))
        return 0;
    int result;
    do
        result = HTTPPullData();
    while (result == 1);
    return result == 2 ? 1 : 0;
}

int HTTPGetFile(const std::string &host, const std::string &path, int64_t size)
{
    return HTTPGetFile(host, path, std::string(), std::string(), size);
}

int GetHTTPHeadString()
{
    BFile &head = HTTPHead;
    // The rest of the current line (the status line at the first call).
    while (head.position < head.size && head.data[head.position] != '\n')
        head.position++;
    if (head.position >= head.size)
        return 1;
    head.position++;
    if (head.position < head.size && head.data[head.position] == '\r')
        head.position++;
    size_t length = 0;
    while (head.position < head.size && length < sizeof tempstring - 1) {
        const uint8_t c = head.data[head.position];
        if (c == '\n')
            break;
        head.position++;
        if (c == ':')
            break;
        tempstring[length++] = (char)c;
    }
    tempstring[length] = 0;
    return head.position >= head.size ? 1 : 0;
}

int64_t GetContentSize()
{
    while (GetHTTPHeadString() == 0) {
        BFile &head = HTTPHead;
        if (strcmp(tempstring, "Content-Length") != 0 || head.data[head.position - 1] != ':')
            continue;
        // Plain decimal digits between blanks; a value past every limit stays past it.
        uint32_t at = head.position;
        while (at < head.size && (head.data[at] == ' ' || head.data[at] == '\t'))
            at++;
        int64_t value = 0;
        uint32_t digits = 0;
        for (; at < head.size && head.data[at] >= '0' && head.data[at] <= '9'; at++, digits++)
            value = std::min<int64_t>(value * 10 + (head.data[at] - '0'), INT64_MAX / 10);
        while (at < head.size && (head.data[at] == ' ' || head.data[at] == '\t' || head.data[at] == '\r'))
            at++;
        head.position = at;
        if (digits == 0 || (at < head.size && head.data[at] != '\n')) {
            AddMessage("Bad content size");
            return -1;
        }
        return value;
    }
    AddMessage("No content size found!");
    return 0;
}

void Reset_Net_Http()
{
    if (HTTPSock >= 0)
        close(HTTPSock);
    HTTPSock = -1;
    Sock_OutFile.Abandon();
    bclose(&HTTPHead);
    bclose(&HTTPGot);
    HeadCapacity = 0;
    MemoryUntilClose = false;
    Sock_OutFileName.clear();
    Sock_FN.clear();
    Sock_Percent = 0;
    Sock_Size = 0;
    Sock_left = 0;
    Sock_working = 0;
    Net_Timeout_Ms = NET_TIMEOUT_MS;
}
