// Two-player network play: the connection's set-up, the packet and the exchange of every frame.
#include "net/net.h"
#include "net/sockets.h"

#include "files/files.h"
#include "script/script.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

// Sets up a two-player TCP link and runs its per-frame packet exchange. A client connects to an
// allowed dotted address; a server binds Net_Listen_Address and waits for one client. Either way
// Connection_Made closes any earlier link, resets the packet and socket buffers, and advances
// Connection_Serial. Each frame, DoNetplay moves the whole packet across the socket and runs the
// game's send and receive functions through Run_Packet_Function. Only while that runs is
// TCPWritePtr or TCPReadPtr a real offset, so pushes and pulls act only inside those functions.
uint8_t *PacketBuff;
int32_t PacketBuffSize;
uint8_t connectiontype;
uint8_t NetGo;
uint16_t SendFunc = NETPLAY_NO_FUNCTION;
uint16_t RecvFunc = NETPLAY_NO_FUNCTION;
int32_t TCPWritePtr = NETPLAY_NO_POSITION;
int32_t TCPReadPtr = NETPLAY_NO_POSITION;
int CliSock = -1;
int SrvSock = -1;
int NetPlay_Timeout_Ms = NETPLAY_TIMEOUT_MS;

namespace {

// These are the values connectiontype holds: 0 none, 1 server, 2 client.
constexpr uint8_t NO_CONNECTION = 0;
constexpr uint8_t SERVER = 1;
constexpr uint8_t CLIENT = 2;

constexpr int LISTEN_BACKLOG = 5;

// Counts the connections made, so that an exchange sees when a function it ran replaced the
// connection with another.
uint32_t Connection_Serial;

// ---------------------------------------------------------------------------
// Sockets.
// ---------------------------------------------------------------------------

bool Set_Option(int sock, int level, int name, int value)
{
    // Callers ignore a failed option: the connection still goes on with the system's setting.
    return setsockopt(sock, level, name, &value, sizeof value) == 0;
}

// Each packet leaves at once rather than waiting to be joined with the next.
void No_Delay(int sock)
{
    Set_Option(sock, IPPROTO_TCP, TCP_NODELAY, 1);
}

void Set_Socket_Buffers(int size)
{
    // A client has only CliSock. A server has its listening CliSock and its connection SrvSock.
    // Closed sockets (-1) are skipped.
    for (int sock : {CliSock, SrvSock}) {
        if (sock < 0)
            continue;
        Set_Option(sock, SOL_SOCKET, SO_SNDBUF, size);
        Set_Option(sock, SOL_SOCKET, SO_RCVBUF, size);
    }
}

void Close_If_Open(int *sock)
{
    if (*sock >= 0)
        CloseSocket(sock);
}

sockaddr_in Socket_Address(const in_addr &host, int32_t port)
{
    // Zero-filling clears the unused bytes of the address. The uint16_t cast never wraps, because
    // every caller has passed Port_Allowed first.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr = host;
    address.sin_port = htons(uint16_t(port));
    return address;
}

// A dotted IPv4 address; nothing is ever looked up.
bool Dotted_Address(const char *text, in_addr *address)
{
    // inet_pton returns 1 only for a well-formed dotted address, so a host name fails here rather
    // than being resolved.
    return inet_pton(AF_INET, text, address) == 1;
}

bool Peer_Allowed(const in_addr &address)
{
    // Entries are parsed anew on each call. An entry that is not a dotted address never matches,
    // and an empty list allows no peer.
    for (const std::string &peer : Net_Peer_Addresses) {
        in_addr allowed;
        if (Dotted_Address(peer.c_str(), &allowed) && allowed.s_addr == address.s_addr)
            return true;
    }
    return false;
}

bool Port_Allowed(int32_t port)
{
    return port >= 1 && port <= 65535;
}

// ---------------------------------------------------------------------------
// Set-up.
// ---------------------------------------------------------------------------

void Resize_Packet(int32_t size)
{
    // Growing keeps the old bytes and zeroes the new tail, so 512 to 600 zeroes bytes 512-599.
    // Shrinking keeps the front. On the first connection PacketBuffSize is 0, so the whole packet
    // starts zeroed.
    PacketBuff = (uint8_t *)CheckedRealloc(PacketBuff, size_t(size), "the network packet");
    if (size > PacketBuffSize)
        memset(PacketBuff + PacketBuffSize, 0, size_t(size - PacketBuffSize));
    PacketBuffSize = size;
}

bool Setup_Failed(int sock)
{
    // `sock` is a local copy; -1 closes nothing. The globals, and so any current connection, are
    // left as they were.
    Close_If_Open(&sock);
    AddMessage("Couldn't connect to site...");
    return false;
}

bool Address_Unresolved(const char *text)
{
    AddMessage("Couldn't resolve host...");
    AddMessage(text);
    // Passing -1 adds the common "Couldn't connect to site..." line without closing a socket.
    return Setup_Failed(-1);
}

// The new connection replaces any earlier one.
void Connection_Made(int client_or_listening, int connection, uint8_t type, const char *message)
{
    // The old sockets are closed before the new ones are stored. A client's SrvSock becomes -1,
    // and any size a script chose is replaced by 512.
    Close_NetPlay();
    CliSock = client_or_listening;
    SrvSock = connection;
    Resize_Packet(NETPLAY_PACKET_SIZE);
    Set_Socket_Buffers(NETPLAY_SOCKET_BUFFER);
    connectiontype = type;
    // An exchange compares this against its snapshot, so a function that reconnects with the same
    // type still stops the exchange.
    Connection_Serial++;
    AddMessage(message);
}

// ---------------------------------------------------------------------------
// The exchange.
// ---------------------------------------------------------------------------

void Connection_Lost()
{
    Close_NetPlay();
    AddMessage("Network play connection lost");
}

// Runs a game function at once, to its first yield, with the packet open at its start for the
// pushes (position TCPWritePtr) or the pulls (TCPReadPtr).
void Run_Packet_Function(uint16_t function, int32_t &position)
{
    // `position` is TCPWritePtr or TCPReadPtr. Setting it to 0 opens the packet from its start;
    // setting it back afterwards makes later pushes and pulls do nothing. The caller's function
    // context is saved and put back around the call.
    position = 0;
    FuncStruct *saved = CurrFuncStruct;
    CurrFuncStruct = &GameFuncStruct;
    Func_RunFunction(function);
    CurrFuncStruct = saved;
    position = NETPLAY_NO_POSITION;
}

// Whether the bytes from `position` on hold `bytes` bytes of the packet.
bool Fits(int32_t position, int64_t bytes)
{
    // The 64-bit difference cannot overflow. With size 512, position 510 and 4 bytes, 2 < 4 gives
    // false.
    return position >= 0 && int64_t(PacketBuffSize) - position >= bytes;
}

} // namespace

bool InitClient(int sock, const sockaddr_in &address)
{
    // Connect_By returns 0 on success, else the error number that is reported.
    const int error = Connect_By(sock, address, Deadline_In(NetPlay_Timeout_Ms));
    if (error != 0) {
        AddMessagef("connect() returned error %d", error);
        return false;
    }
    No_Delay(sock);
    return true;
}

bool InitServer(int sock, const sockaddr_in &address, int *accepted)
{
    // A port the last session left in its closing wait can be listened on again at once.
    Set_Option(sock, SOL_SOCKET, SO_REUSEADDR, 1);
    // A bind failure is reported without its error number.
    if (bind(sock, (const sockaddr *)&address, sizeof address) != 0) {
        AddMessage("ERROR on binding");
        return false;
    }
    if (listen(sock, LISTEN_BACKLOG) != 0) {
        AddMessagef("listen() returned error %d", errno);
        return false;
    }
    No_Delay(sock);
    // A negative result is a failure, and errno carries its reason to the message.
    const int connection = Accept_By(sock, Deadline_In(NetPlay_Timeout_Ms));
    if (connection < 0) {
        AddMessagef("accept() returned error %d", errno);
        return false;
    }
    No_Delay(connection);
    *accepted = connection;
    return true;
}

bool PrepareClient(int32_t port, const char *text)
{
    in_addr host;
    // The form, the allowed list and then the port are all checked before any socket is made.
    if (!Dotted_Address(text, &host))
        return Address_Unresolved(text);
    if (!Peer_Allowed(host)) {
        AddMessagef("Network play to %s is not allowed", text);
        return Setup_Failed(-1);
    }
    if (!Port_Allowed(port))
        return Setup_Failed(-1);
    int sock = -1;
    if (!InitSocket(&sock) || !InitClient(sock, Socket_Address(host, port)))
        return Setup_Failed(sock);
    Connection_Made(sock, -1, CLIENT, "CLIENT ON!");
    return true;
}

bool PrepareServer(int32_t port)
{
    in_addr host;
    if (!Dotted_Address(Net_Listen_Address.c_str(), &host))
        return Address_Unresolved(Net_Listen_Address.c_str());
    if (!Port_Allowed(port))
        return Setup_Failed(-1);
    int sock = -1;
    int connection = -1;
    // This blocks the frame until one client connects or the timeout passes.
    if (!InitSocket(&sock) || !InitServer(sock, Socket_Address(host, port), &connection))
        return Setup_Failed(sock);
    Connection_Made(sock, connection, SERVER, "SERVER ON!");
    return true;
}

void Close_NetPlay()
{
    // Each close goes through CloseSocket. The packet, the functions and the positions stay as
    // they are.
    Close_If_Open(&CliSock);
    Close_If_Open(&SrvSock);
    connectiontype = NO_CONNECTION;
}

void Set_Packet_Size(int32_t size)
{
    // A refused size leaves both the packet and the socket buffers untouched.
    if (size < NETPLAY_PACKET_MIN || size > NETPLAY_PACKET_MAX) {
        AddMessagef("Packet size %d refused", size);
        return;
    }
    Resize_Packet(size);
    Set_Socket_Buffers(size);
}

bool Push_Packet_Register(int32_t value)
{
    if (TCPWritePtr == NETPLAY_NO_POSITION)
        return false;
    // A push that does not fit leaves the position unchanged and still returns true, since the
    // exchange is open.
    if (Fits(TCPWritePtr, 4)) {
        // Two's complement: -1 is sent as FF FF FF FF, and a pull turns those bytes back into -1.
        const uint32_t bits = uint32_t(value);
        uint8_t *at = PacketBuff + TCPWritePtr;
        at[0] = uint8_t(bits >> 24);
        at[1] = uint8_t(bits >> 16);
        at[2] = uint8_t(bits >> 8);
        at[3] = uint8_t(bits);
        TCPWritePtr += 4;
    }
    return true;
}

bool Pull_Packet_Register(int32_t *value)
{
    if (TCPReadPtr == NETPLAY_NO_POSITION)
        return false;
    // The position does not move, so every later register pull also reads 0.
    if (!Fits(TCPReadPtr, 4)) {
        *value = 0;
        return true;
    }
    const uint8_t *at = PacketBuff + TCPReadPtr;
    *value = int32_t(uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]));
    TCPReadPtr += 4;
    return true;
}

bool Push_Packet_String(const char *text)
{
    if (TCPWritePtr == NETPLAY_NO_POSITION)
        return false;
    // Text longer than 511 characters is cut. 511 characters plus the zero fill a 512-byte packet
    // from offset 0 exactly.
    const size_t length = strnlen(text, NETPLAY_STRING_MAX);
    if (Fits(TCPWritePtr, int64_t(length) + 1)) {
        memcpy(PacketBuff + TCPWritePtr, text, length);
        PacketBuff[TCPWritePtr + int32_t(length)] = 0;
        TCPWritePtr += int32_t(length) + 1;
    }
    return true;
}

bool Pull_Packet_String(char *text)
{
    if (TCPReadPtr == NETPLAY_NO_POSITION)
        return false;
    size_t length = 0;
    int32_t at = TCPReadPtr;
    // Stopping at a zero consumes it. Stopping after 511 characters leaves the position on the
    // next character, so the next pull continues the same text.
    while (length < NETPLAY_STRING_MAX && at >= 0 && at < PacketBuffSize) {
        const uint8_t c = PacketBuff[at++];
        if (c == 0)
            break;
        text[length++] = char(c);
    }
    text[length] = 0;
    TCPReadPtr = at;
    return true;
}

void DoNetplay()
{
    // While connected, NetGo is set every frame. A NetGo of 1 with no connection is only cleared,
    // and neither branch below runs.
    if (connectiontype == SERVER || connectiontype == CLIENT)
        NetGo = 1;
    if (NetGo != 1)
        return;
    NetGo = 0;
    const uint8_t type = connectiontype;
    const uint32_t serial = Connection_Serial;
    // A function may close the connection, or make another.
    const auto still_up = [&] { return connectiontype == type && Connection_Serial == serial; };
    // Each packet, sent or received, has NetPlay_Timeout_Ms from its start: a peer dripping its
    // bytes loses the connection as one that sends nothing does.
    if (type == SERVER) {
        // The server receives before it sends and the client sends before it receives, so the two
        // copies alternate over one packet.
        if (!Receive_All(SrvSock, PacketBuff, size_t(PacketBuffSize), Deadline_In(NetPlay_Timeout_Ms)))
            return Connection_Lost();
        Run_Packet_Function(RecvFunc, TCPReadPtr);
        if (!still_up())
            return;
        Run_Packet_Function(SendFunc, TCPWritePtr);
        // If the send function closed or replaced the connection, nothing is sent and no loss is
        // reported.
        if (still_up() && !Send_All(SrvSock, PacketBuff, size_t(PacketBuffSize), Deadline_In(NetPlay_Timeout_Ms)))
            Connection_Lost();
    } else if (type == CLIENT) {
        Run_Packet_Function(SendFunc, TCPWritePtr);
        if (!still_up())
            return;
        // A failed send skips the receive, and either failure drops the link.
        if (!Send_All(CliSock, PacketBuff, size_t(PacketBuffSize), Deadline_In(NetPlay_Timeout_Ms)) ||
            !Receive_All(CliSock, PacketBuff, size_t(PacketBuffSize), Deadline_In(NetPlay_Timeout_Ms)))
            return Connection_Lost();
        Run_Packet_Function(RecvFunc, TCPReadPtr);
    }
}

void Reset_Net_Play()
{
    // This uses close() directly, so unlike Close_NetPlay it adds no message and leaves the window
    // title alone.
    for (int *sock : {&CliSock, &SrvSock}) {
        if (*sock >= 0)
            close(*sock);
        *sock = -1;
    }
    free(PacketBuff);
    PacketBuff = nullptr;
    PacketBuffSize = 0;
    connectiontype = NO_CONNECTION;
    NetGo = 0;
    SendFunc = RecvFunc = NETPLAY_NO_FUNCTION;
    TCPWritePtr = TCPReadPtr = NETPLAY_NO_POSITION;
    NetPlay_Timeout_Ms = NETPLAY_TIMEOUT_MS;
    // Resetting the serial to 0 is safe because no exchange is running at this point.
    Connection_Serial = 0;
}
