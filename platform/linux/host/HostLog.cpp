/*
 * Formats a line into a fixed stack buffer and hands it to the installed sink, or to stderr when
 * there is none.
 */
#include "HostLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace host {

namespace {

std::atomic<LogLineSink> gSink{nullptr};

} // namespace

void Log(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    LogLineSink sink = gSink.load();
    if (sink != nullptr) {
        sink(buffer);
        return;
    }
    // One write per line, so that lines of several threads never interleave.
    size_t len = strlen(buffer);
    // A full buffer holds 511 characters and gives up the last one, so the newline goes to index
    // 510.
    if (len == sizeof(buffer) - 1) {
        --len;
    }
    buffer[len++] = '\n';
    ssize_t ignored = write(STDERR_FILENO, buffer, len);
    (void)ignored;
}

LogLineSink SetLogLineSink(LogLineSink sink) {
    return gSink.exchange(sink);
}

} // namespace host
