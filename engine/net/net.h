// Network and game repository: what the rest of the engine may use.
#pragma once

#include <cstdint>
#include <netinet/in.h>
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
// The state whose entry action ran last (-3 at start): a state entered while this equals it skips
// its entry action.
extern int16_t DBTabSelectOld;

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

// How long, in milliseconds, a transfer may hold the caller: from a transfer's start, its
// connection, request and whole response header, and a memory transfer's body too, must be done
// within it; a file's body, pulled across frames, gets it anew for each pull. However a server
// drips its bytes, a wait that runs out fails as a receive error does ("Recv error -1").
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
// A file's pull waits at most Net_Timeout_Ms; a memory transfer's pulls end by the deadline its
// start set.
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
// Two-player network play. Two copies of the engine joined over TCP, one the server, the other the
// client, exchange one packet of PacketBuffSize bytes each way per frame, in lockstep, before the
// engine frame: the server receives, runs the receive function, runs the send function and sends;
// the client runs the send function, sends, receives and runs the receive function. The packet has
// no header: registers (4 bytes, most significant first) and strings (their characters and a zero)
// in the order the send function pushed them; bytes it does not write keep their last contents.
// Main thread only; no wait lasts longer than NetPlay_Timeout_Ms.
// ---------------------------------------------------------------------------

// The packet, sent and received in place: PacketBuffSize bytes (none until a size is set).
extern uint8_t *PacketBuff;
extern int32_t PacketBuffSize;
// 0 no connection, 1 server, 2 client.
extern uint8_t connectiontype;
// 1 arms one exchange, which clears it; DoNetplay arms itself every frame while connected.
extern uint8_t NetGo;
// The game functions that fill and read the packet; NETPLAY_NO_FUNCTION until set.
extern uint16_t SendFunc;
extern uint16_t RecvFunc;
// The next write position in the outgoing packet while the send function runs, the next read
// position in the incoming packet while the receive function runs, as offsets into PacketBuff;
// NETPLAY_NO_POSITION at any other time, where pushes and pulls do nothing.
extern int32_t TCPWritePtr;
extern int32_t TCPReadPtr;
// The client's socket, or the server's listening socket; the server's connection to its client
// (-1 when none).
extern int CliSock;
extern int SrvSock;
// The longest wait of network play, in milliseconds, for the server's accept, a connect, and each
// packet from the start of its send or its receive, however the peer drips its bytes: long enough
// for the other player to start the game or pause it.
extern int NetPlay_Timeout_Ms;

constexpr int NETPLAY_TIMEOUT_MS = 60000;
constexpr uint16_t NETPLAY_NO_FUNCTION = 65535;
constexpr int32_t NETPLAY_NO_POSITION = -1;
// The packet size of a new connection, and the socket buffer sizes it sets.
constexpr int32_t NETPLAY_PACKET_SIZE = 512;
constexpr int NETPLAY_SOCKET_BUFFER = 513;
// The packet sizes a script may choose.
constexpr int32_t NETPLAY_PACKET_MIN = 1;
constexpr int32_t NETPLAY_PACKET_MAX = 65536;
// The most characters a string pull copies into tempstring.
constexpr size_t NETPLAY_STRING_MAX = 511;

// Connects the socket to the address within NetPlay_Timeout_Ms and switches off packet
// coalescing; on failure adds "connect() returned error %d" with the error number.
bool InitClient(int sock, const sockaddr_in &address);
// Binds the socket to the address, listens, and waits at most NetPlay_Timeout_Ms for one client,
// whose connection goes into *accepted; on failure adds "ERROR on binding", "listen() returned
// error %d" or "accept() returned error %d" (ETIMEDOUT when no client came).
bool InitServer(int sock, const sockaddr_in &address, int *accepted);
// Connects to the server at `address` (a dotted IPv4 address, never looked up: other text adds
// "Couldn't resolve host..." and the text) on `port` (1-65535); the address must be one of
// Net_Peer_Addresses, else "Network play to %s is not allowed" and no connection is tried. On
// success any earlier connection is closed, the packet is 512 bytes, the socket buffers 513,
// connectiontype 2 and "CLIENT ON!" is added; on failure "Couldn't connect to site..." is added
// and the connection as it was kept.
bool PrepareClient(int32_t port, const char *address);
// The same for a server on Net_Listen_Address and `port`, blocking the frame until a client comes
// (at most NetPlay_Timeout_Ms): connectiontype 1 and "SERVER ON!".
bool PrepareServer(int32_t port);
// Closes every socket of network play (a server's listening socket and its connection);
// connectiontype 0.
void Close_NetPlay();
// Makes the packet `size` bytes (1-65536; old bytes kept, new ones zero) and, while a connection
// is up, its sockets' send and receive buffers as large; another size adds "Packet size %d
// refused" and changes nothing.
void Set_Packet_Size(int32_t size);

// The packet's contents, only while the exchange runs its send function (pushes) or its receive
// function (pulls); elsewhere these do nothing and return false. Nothing outside the packet is
// ever read or written: a push that does not fit whole writes nothing, a register pull that does
// not fit reads 0; the positions move past what was written or read.
bool Push_Packet_Register(int32_t value);
bool Pull_Packet_Register(int32_t *value);
// Pushes the text's characters (at most NETPLAY_STRING_MAX) and a zero byte.
bool Push_Packet_String(const char *text);
// Copies into `text` (NETPLAY_STRING_MAX + 1 bytes) up to the next zero byte, the packet's end or
// NETPLAY_STRING_MAX characters, whichever comes first, and always ends it with a zero.
bool Pull_Packet_String(char *text);

// One exchange, while a connection is up. A close, an error or a wait that runs out loses the
// connection: sockets closed, connectiontype 0, "Network play connection lost", and the frame's
// functions after it do not run.
void DoNetplay();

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

// A name an installed game's folder may have in MainFolder: one path component (not empty, no
// "/" or "\\", not beginning with ".", so neither "." nor ".."), not one of the engine's folders
// "data", "gdf", "repo" or "update".
bool Game_Folder_Name(const std::string &name);

// The name in MainFolder of the folder a .gdf entry names (`folder`: relative to MainFolder's
// "gdf", or absolute), found as the system finds it but with no link followed: walked a component
// at a time through folder descriptors from MainFolder through "gdf" (from the root when
// absolute), ".." stepping back to the folder walked before. True with the name when the walk
// ends in a folder directly in MainFolder; false when a component ("gdf" too) is a link, missing
// or not a folder, or a ".." would step back past where the walk began.
bool Entry_Game_Folder(const std::string &folder, std::string *name);

// Deletes the installed game folder `name` in MainFolder: a name Game_Folder_Name takes, and a
// real folder (not a link). Otherwise nothing is deleted, "Game not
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
// The local paths of a download list. A server's list names the files it writes, creates and
// deletes: every such path is relative and stays beneath its folder, and nothing on the way is a
// link.
// ---------------------------------------------------------------------------

// The longest local path of a download list.
constexpr size_t DOWNLOAD_PATH_MOST = 511;
// The folder of MainFolder where engine updates land, for the user to install by hand.
constexpr const char *UPDATE_FOLDER = "update";

// A local path of a download list: "\\" read as "/", not empty, at most DOWNLOAD_PATH_MOST
// characters, no control byte, no drive prefix ("C:"), no empty, "." or ".." component (so none
// absolute). True with the "/"-separated path in *normal.
bool Download_Path_Check(const std::string &path, std::string *normal);
// Creates the folders of the checked path `relative` beneath the folder `root`, one component at a
// time with mode 0755, each entered without following a link; a folder that exists is kept. False
// when one cannot be made or is not a real folder.
bool Download_Make_Folders(const std::string &root, const std::string &relative);
// Removes the checked path `relative` beneath `root` when it is a regular file or a link (the link
// itself); a folder, a missing name or a link on the way removes nothing (false).
bool Download_Delete_File(const std::string &root, const std::string &relative);
// Takes the execute bits off the regular file `relative` beneath `root` (no link followed): no
// downloaded file becomes a program.
bool Download_Not_Executable(const std::string &root, const std::string &relative);

// ---------------------------------------------------------------------------
// The listing arrays: one list at a time (the installed games, the repositories, a remote game
// list, a message list, a download list), parallel arrays of GameListingSize rows. Every text is
// an allocated copy (null where a list has none); each builder frees the previous list first.
// ---------------------------------------------------------------------------

// The row's title, at most 40 characters (installed games: "(P) " first when the game is packed).
extern char **GameListing;
// Installed games: the folder (a game folder's listing name, ending in "/"; a .gdf entry's folder
// value).
extern char **GameFolderListing;
// The host to fetch the row's path from (installed games: the update host, or "NONE").
extern char **GameHostListing;
// Installed games: the update path followed by "/Info.txt"; remote lists: the info text's or the
// further list's path; repositories: the repository's path; message lists: the message number.
extern char **GameURLListing;
// A .gdf entry's own file name in "gdf" (null for a game folder and in the other lists).
extern char **GameEntryListing;
// 1 for an installed game with a newer version on its server. The list builder contacts no server,
// so it sets none.
extern uint8_t *GameUpdated;
extern uint16_t GameListingSize;

// The most rows of a list and lines of a text.
constexpr uint32_t GAME_LISTING_LIMIT = 65535;
// Titles and text lines are cut at this many characters; lines are read up to 255 bytes.
constexpr size_t LISTING_TEXT_LENGTH = 40;
constexpr int LISTING_LINE_BYTES = 256;

// Frees every text and the arrays; the list is then empty.
void Free_Game_Listing();
// Frees the list and makes `rows` empty rows (at most GAME_LISTING_LIMIT): null texts, no mark.
void Make_Game_Listing(uint32_t rows);

// Rebuilds the installed games of MainFolder: the "gdf" folder's "*.gdf" entries, then every
// folder of MainFolder not beginning with "." that holds a regular file "ver"; sorted. An entry
// file with fewer values than its opener reads is left out with "Bad game entry <path>". The
// working folder is MainFolder afterwards.
void Get_Game_List();
// Reads the entry file `file` into row `row`: the .gdf form when `folder` is null (title, folder,
// version, update host, update path, one more), else the "ver" form of the game folder `folder`
// (title, version, host, path, one more). False when the row was not filled: no "ver" (silently),
// or a bad entry (the message added).
bool GGL_ReadInfoFile(const char *file, const char *folder, int row);
// Sorts the rows by display title, lower case, by the exchange sort: an empty title first, a title
// that is a prefix of another (or equal to it) before it.
void Sort_Game_Name_Strings();

// ---------------------------------------------------------------------------
// Repositories, remote lists, news messages and the engine update check. "The configured host" is
// Net_Repository_Host. Every fetch is a memory transfer pulled to its end at once, its path sent
// with blanks written as %20; a failed one adds "HTTPGetFile Fail" and leaves its list empty (a
// text keeps the previous one).
// ---------------------------------------------------------------------------

// The network's state: 0 not connected, 1 the update check reached the server, 2 returned from a
// game while not connected.
extern uint8_t NetActive;
// The repository whose list the downloads show; Reset_Repository makes it the built-in one.
extern std::string RepoName;
extern std::string RepoHost;
extern std::string RepoPath;
constexpr const char *BUILT_IN_REPO_NAME = "-YARV Official Repo-";
constexpr const char *BUILT_IN_REPO_PATH = "YARV/Games";
// The "*.txt" files of MainFolder's "repo" (at most 255).
extern uint8_t Repos;
// The server's engine version when it is newer than ENGINE_VERSION (else unchanged; 0 at start),
// and how many news messages are newer than the last one read.
extern int32_t UpdateExists;
extern int32_t MessageExists;
// The lines of the text being shown (an info text, a message), each at most 40 characters.
extern char **UpdateMessage;
extern uint16_t MessageSize;
// The name the download counter is told: the game whose info was shown last, or the engine's
// update title.
extern std::string GameTitle;

// The program's kind in the server's paths is its front end's word (FrontEnd.Program->Builds:
// "Lin" for YARVlin, "Mac" for YARV).
// "YARV/Builds/<kind>/<file>" ("Ver", "Files.txt").
std::string Program_Build_Path(const char *file);
// "000 YARV <kind>": the engine update's name for the download counter.
std::string Program_Update_Title();
// "YARV/Builds/Msg/<leaf>" and "<RepoPath>/Msg/<leaf>", the leaf (server text: "Msg" or a message
// number) escaped as EscapeURLPart escapes it.
std::string Program_Message_Path(const std::string &leaf);
std::string Repo_Message_Path(const std::string &leaf);
// "YARV/counter.php?m=<mode>&g=<game>&r=<version>", game and version escaped.
std::string Counter_Path(const char *mode, const std::string &game, const std::string &version);

// The path with every blank written as %20.
std::string FixURLSpaces(const std::string &path);
// Every byte outside letters, digits and "-._~" written as %XX: a server's text as one query value
// or one path segment, which can then add no parameter, segment or line.
std::string EscapeURLPart(const std::string &text);
// Everything before the last "/" or "\" (a leading drive "X:" skipped), "." when there is none.
std::string URLDirectory(const std::string &path);

// The built-in repository: its name, the configured host, "YARV/Games".
void Reset_Repository();
// Counts the repository files into Repos.
void CheckRepoList();
// The repository files as the list: name (cut at 40) in GameListing, host in GameHostListing, path
// (one trailing "/" removed) in GameURLListing; sorted.
void GetRepositories();
// The remote game list `path` from RepoHost: pairs of title (cut at 40) and path; every row's host
// is the configured repository host.
void OpenRemoteList(const std::string &path);
// The message list `path` from `host`: pairs of number (GameURLListing) and title, the last pair
// not an entry.
void OpenMessageList(const std::string &host, const std::string &path);
// The text `path` from `host` into UpdateMessage (each line cut at 40).
void OpenRemoteMessage(const std::string &host, const std::string &path);
// Frees the text lines, then reads every line of the file (up to 255 bytes each, kept to 40).
void Read_Message_Lines(BFile *f);
// Frees the text lines.
void Free_Update_Message();

// The selection screen's entry actions, as functions it calls; each leaves the screen's state
// alone (the screen moves on as its states say).
// The update check: the engine version from the configured host (NetActive 1, UpdateExists), then
// the news newer than the number in "data/msg" (MessageExists). A host of "NONE" or a failed fetch:
// "Update test Fail, downloads disabled.." and NetActive 0.
void Update_Check();
// The info text `path` from `host` with the game's download counts appended ("", 37 dashes, "",
// "DLs This Ver- %5d  Total DLs- %5d"); GameTitle becomes the game's name (the last folder of the
// path). A text that cannot be fetched leaves none. Returns how many lines to scroll the text (row
// 0 then shows line 1 + that): for an installed game's update (`update`) the first dashes line,
// at most MessageSize - 16; else 0.
int Info_With_Counts(const std::string &host, const std::string &path, bool update);
// The program's message list; when it holds news not read yet, "data/msg" gets the newest
// number and MessageExists becomes 0.
void Read_Program_Messages();
// The message text `path`, from RepoHost for a repository's message, else the configured host.
void Open_Message(const std::string &path, bool fromRepository);

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts the selection screen back at its entry state, ends a transfer under way (its temporary
// file removed), frees the header and body, closes network play and frees its packet, puts the
// settings and the timeouts back to their defaults, and empties the lists and texts with the
// network's state.
void Reset_Net();
// Its pieces, beside their files' own state.
void Reset_Net_Http();
void Reset_Net_Settings();
void Reset_Net_Listing();
// The lists and texts freed; NetActive, the repository, the counts and the update results back.
void Reset_Net_Repository();
void Reset_Net_Play();
