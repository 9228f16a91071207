// Network and game repository: what the rest of the engine may use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The engine-wide directory listing (DirectoryListing, DirectoryListingSize) is in base/base.h:
// the path filters of the definition-file layer work on it too.
#include "base/base.h"
#include "base/sys.h"
#include "files/bfile.h"

// ---------------------------------------------------------------------------
// Selection screen.
// ---------------------------------------------------------------------------

// The selection screen's tab and selected row; -2 and 0 are its entry state, where the openers
// check no version (only the installed-games list, tab 0, does).
extern int16_t DBTabSelection;
extern int16_t DBMenuSelection;

// ---------------------------------------------------------------------------
// Network settings: "net.def" in the data folder, the user's own file (no download and no game
// script can write there). Three values, in this order:
//   the repository host, "name" or "name:port" ("NONE": no repository, nothing is fetched);
//   the address network play's server listens on (one dotted IPv4 address);
//   the addresses network play's client may connect to (dotted IPv4 addresses, separated by
//   blanks).
// A value the file does not hold keeps its default.
// ---------------------------------------------------------------------------

extern std::string Net_Repository_Host;
extern std::string Net_Listen_Address;
extern std::vector<std::string> Net_Peer_Addresses;

constexpr const char *NET_SETTINGS_FILE = "net.def";
constexpr const char *NET_NO_HOST = "NONE";
constexpr const char *NET_DEFAULT_ADDRESS = "127.0.0.1";

// Puts the defaults back, then reads "net.def" from DataFolder when it is there.
void Read_Net_Settings();

// ---------------------------------------------------------------------------
// Sockets and the HTTP/1.0 client. One transfer at a time, on the main thread: the start blocks
// through the connection, the request and the whole response header; the body then comes one
// receive per HTTPPullData call (4096 bytes to a file, 512 to memory), so that a caller can draw
// its progress between pulls. Failures are on-screen messages; none ends the program.
// ---------------------------------------------------------------------------

// The longest wait of any connect, send or receive, in milliseconds; a wait that runs out fails
// as a receive error does. Read when a connection is made.
extern int Net_Timeout_Ms;
constexpr int NET_TIMEOUT_MS = 10000;

// What a server may send: the status line and header together, a body held in memory, a body
// written to a file. More fails the transfer.
constexpr uint32_t HTTP_HEADER_LIMIT = 64 * 1024;
constexpr int64_t HTTP_MEMORY_LIMIT = 4 * 1024 * 1024;
constexpr int64_t HTTP_FILE_LIMIT = int64_t(1) << 30;

// The bytes of one pull: to a file, to memory.
constexpr int HTTP_FILE_CHUNK = 4096;
constexpr int HTTP_MEMORY_CHUNK = 512;

// The window title every socket close puts back.
constexpr const char *NET_WINDOW_TITLE = "Marblekite Game Engine";

// The socket of the current transfer (-1 when none).
extern int HTTPSock;
// The response's status line and header as received (size: the bytes received); read it with
// GetHTTPHeadString and GetContentSize.
extern BFile HTTPHead;
// A memory transfer's body: zero-filled at the start, its position counting the bytes received,
// set back to 0 when the transfer completes.
extern BFile HTTPGot;
// A file transfer's output: a temporary file beside the target, renamed over it only when the
// transfer is complete.
extern SysSave Sock_OutFile;
// The target path (beneath the transfer's root folder) of a file transfer; empty for a memory
// transfer.
extern std::string Sock_OutFileName;
// The short name of the current transfer, for progress windows.
extern std::string Sock_FN;
// Progress 0-100.
extern uint8_t Sock_Percent;
// The expected body size, 0 when none is known.
extern int64_t Sock_Size;
// A file transfer: body bytes received so far; a memory transfer: body bytes still expected.
extern int64_t Sock_left;
// 1 from the request's send until the transfer ends.
extern uint8_t Sock_working;

// Creates an IPv4 stream socket into *sock: 1, or 0 when none can be made.
int InitSocket(int *sock);
// Connects the socket to the host ("name" or "name:port", port 80 when none is given; letters,
// digits, "." and "-"; the first IPv4 address found). A host that is no such text or does not
// resolve adds "Couldn't resolve host..." and the host, and connects nowhere.
bool InitHTTP(int sock, const std::string &host);
// InitSocket and InitHTTP; on failure adds "Couldn't connect to site..." (the socket is closed).
bool PrepareHTTP(int *sock, const std::string &host);
// Closes the socket (-1 after) and gives the window its title back.
void CloseSocket(int *sock);

// Starts a transfer of `path` (sent as it is: blanks written as %20 by the caller) from `host`.
// With an `outFile`, the body goes to that path beneath the folder `root`, opened as game data is
// written (no link on the way, regular files only); without one, into HTTPGot. `size` is the
// expected body size, 0 for the header's "Content-Length". 1 when the body may be pulled; 0 on
// failure (messages added, socket closed). A transfer under way is ended first.
int HTTPStartFileTransfer(const std::string &host, const std::string &path, const std::string &root,
                          const std::string &outFile, int64_t size);
int HTTPStartFileTransfer(const std::string &host, const std::string &path, int64_t size);
// One receive of the body: 1 while more is to come, 2 when the transfer is complete (a file is in
// place), 0 when it failed (messages added, a file's earlier contents kept) or none is under way.
int HTTPPullData();
// HTTPStartFileTransfer, then HTTPPullData until the transfer ends: 1 when it completed.
int HTTPGetFile(const std::string &host, const std::string &path, const std::string &root,
                const std::string &outFile, int64_t size);
int HTTPGetFile(const std::string &host, const std::string &path, int64_t size);
// Reads the next header field name from HTTPHead into tempstring (at most 511 bytes, never past
// its line): 0 with the read position just after its ":", 1 at the end of the header.
int GetHTTPHeadString();
// The value of the "Content-Length" field (exact case) from the read position on; 0 with "No
// content size found!" when there is none; -1 with "Bad content size" when it is not plain
// decimal digits.
int64_t GetContentSize();

// ---------------------------------------------------------------------------
// Directory listing and game deletion.
// ---------------------------------------------------------------------------

// Replaces DirectoryListing with the entries of the folder `path` (in the order the system gives
// them, "." and ".." included; a folder's name, links followed, ends in "/") that match
// `pattern` (Filter_Directory_List; "*" and "*.*" keep every entry). At most 65535 entries.
void Get_Directory_Listing(const char *path, const char *pattern);

// Levels the deletion enters at the most, the game folder counted; deeper folders stay.
constexpr int DELETE_LEVELS = 256;
// The level of the deletion's walk: 0 in the game folder.
extern uint8_t depth;

// Deletes the installed game folder `name` in MainFolder: one path component (not empty, ".",
// "..", no "/" or "\\", not beginning with "."), not one of the engine's folders "data", "gdf",
// "repo" or "update", and a real folder (not a link). Otherwise nothing is deleted, "Game not
// deleted: <name>" is added and the result is false. Entries beginning with "." and folders whose
// names hold a "." are kept, and so are the folders above them; a link is removed, never entered;
// the working folder is never changed. DirectoryListing is left empty.
bool DoGameDelete(const std::string &name);
// Deletes, depth first, every sub-folder (names without a ".", not beginning with ".") of the
// open folder.
void del_recurse(int folder);
// Deletes every entry of the open folder not beginning with "." that may be read (an empty
// sub-folder too), and every link.
void del_readfiles(int folder);

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts the selection screen back at its entry state, ends a transfer under way (its temporary
// file removed), frees the header and body, and puts the settings and the timeout back to their
// defaults.
void Reset_Net();
// Its pieces, beside their files' own state.
void Reset_Net_Http();
void Reset_Net_Settings();
void Reset_Net_Listing();
