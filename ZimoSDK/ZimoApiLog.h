#pragma once

#include <cstddef>
#include <string>

// The message library's diagnostics: each line goes to standard output and to "ZimoApi.log" in the
// Documents folder, "<local time> -ZIMOAPI- <file>:<line> <message>". The file is opened once per
// process (tried again on each line until it opens); before it is opened a log larger than
// kZimoLogRotateAbove keeps only its last kZimoLogKeepBytes. Never pass a secret.
constexpr size_t kZimoLogRotateAbove = 1048576;
constexpr size_t kZimoLogKeepBytes = 524288;

void ZimoApiLog(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
#define ZIMO_API_LOG(...) ZimoApiLog(__FILE__, __LINE__, __VA_ARGS__)

// What follows the last "/" of path, cut to 63 bytes.
std::string ZimoApiGetLastPathComponent(const char* path);
// Cuts the log at path to its last kZimoLogKeepBytes when it is larger than kZimoLogRotateAbove;
// false when it is left as it is.
bool ZimoApiRotateLog(const std::string& path);
// Closes the log file so that the next line opens it again (tests).
void ZimoApiResetLogForTesting();
