#include "base/base.h"
#include "base/messagecount.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

char MessageStrings[MESSAGE_LINES][MESSAGE_LENGTH];
uint8_t MessageTimer[MESSAGE_LINES];

// Both the main thread and the audio thread post lines; the shift must not interleave.
static std::mutex MessageLock;
static uint64_t MessagesAdded;
static bool MessagesEchoed;

void Echo_Messages(bool on)
{
    std::lock_guard<std::mutex> hold(MessageLock);
    MessagesEchoed = on;
}

// The whole text on a line of its own, control bytes escaped as the fatal reports escape them:
// text from game data, a server or a peer cannot act on the terminal, and reads as it was sent.
static void Echo(const char *text)
{
    PutLineText(text ? text : "", stderr);
    fputc('\n', stderr);
    fflush(stderr);
}

void AddMessage(const char *text)
{
    std::lock_guard<std::mutex> hold(MessageLock);
    memmove(MessageStrings[0], MessageStrings[1], sizeof(MessageStrings[0]) * (MESSAGE_LINES - 1));
    memmove(&MessageTimer[0], &MessageTimer[1], MESSAGE_LINES - 1);
    char *line = MessageStrings[MESSAGE_LINES - 1];
    size_t n = text ? strnlen(text, MESSAGE_LENGTH - 1) : 0;
    if (n)
        memcpy(line, text, n);
    line[n] = 0;
    MessageTimer[MESSAGE_LINES - 1] = MESSAGE_FRAMES;
    MessagesAdded++;
    if (MessagesEchoed)
        Echo(text);
}

uint64_t MessageCount()
{
    std::lock_guard<std::mutex> hold(MessageLock);
    return MessagesAdded;
}

void Reset_Base_Messages()
{
    std::lock_guard<std::mutex> hold(MessageLock);
    MessagesAdded = 0;
    MessagesEchoed = false;
}

void AddMessagef(const char *format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    AddMessage(buffer);
}
