#pragma once

// One log line, printf-style, formatted into a 512-byte buffer (at most 511 characters; longer
// output is cut) and written to stderr. No levels. The format must always be a literal: text
// from outside goes in as an argument ("%s"), never as the format.
extern "C" void r3aLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
extern "C" void r3aDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace r3a {

// Where finished lines go; null restores stderr. Tests capture the log through it.
using LogSink = void (*)(const char* line, void* user);
void LogSetSink(LogSink sink, void* user);

} // namespace r3a

#include <string>
#include <string_view>

namespace r3a {

// A name from outside (a list, a data file, a server) as a log line may show it: control bytes,
// DEL and backslashes written as "\xNN" and "\\", so that a name can neither end the line nor
// draw on the terminal; over 256 bytes it is cut, with "..." after it.
std::string LoggedName(std::string_view name);

} // namespace r3a
