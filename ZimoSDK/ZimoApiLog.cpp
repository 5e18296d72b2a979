/*
 * Formats one diagnostic line at a time and writes it to standard output and to a log file in the
 * Documents folder. Message and time stamp are built in local buffers first; the mutex is then
 * held across both writes, so lines from different threads do not mix. The file handle is shared
 * state under that mutex and is opened by the first line that finds it null. The size cut runs
 * just before the opening, while this process has no handle on the file.
 */
#include "ZimoApiLog.h"

#include "HostPaths.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

std::mutex gZimoLogMutex;
// Guarded by gZimoLogMutex. Null means not open, which makes the next line try to open it.
FILE* gZimoLogFile = nullptr;

std::tm ZimoLocalTime(int* millis) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    *millis = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    // localtime_r fills the caller's own buffer, so threads may get here together; ZimoApiLog
    // calls this before it takes the lock.
    localtime_r(&seconds, &local);
    return local;
}

// The caller holds gZimoLogMutex. A failure leaves the handle null, so the line still reaches
// standard output and the next one tries again.
void ZimoOpenLogFile() {
    const std::string folder = host::HomeDirectory() + "/Documents";
    if (!host::CreateDirectories(folder)) {
        return;
    }
    const std::string path = folder + "/ZimoApi.log";
    // This has to come before fopen: the cut puts a new file in place by rename, and a handle
    // opened earlier would keep writing to the removed one.
    ZimoApiRotateLog(path);
    gZimoLogFile = std::fopen(path.c_str(), "a");
    if (gZimoLogFile == nullptr) {
        return;
    }
    int millis = 0;
    const std::tm t = ZimoLocalTime(&millis);
    std::fprintf(gZimoLogFile, "\n\n\n\n\n********** BEGIN LOG ON %04d-%02d-%02d %02d:%02d:%02d **********\n",
                 t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

} // namespace

// "/src/a.cpp" gives "a.cpp". Null or a path that ends in "/" gives an empty name, and ZimoApiLog
// then leaves out the file and line.
std::string ZimoApiGetLastPathComponent(const char* path) {
    if (path == nullptr) {
        return {};
    }
    std::string name = path;
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    return name.substr(0, 63);
}

bool ZimoApiRotateLog(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || static_cast<size_t>(st.st_size) <= kZimoLogRotateAbove) {
        return false;
    }
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    const std::string temp = path.substr(0, path.rfind('/') + 1) + "ZimoApiTemp.log";
    std::remove(temp.c_str());
    FILE* out = std::fopen(temp.c_str(), "wb");
    // A log of 1048577 bytes is read from offset 524289, which leaves 524288 bytes to copy. The
    // cut goes by bytes, so the first kept line may be a partial one.
    bool good = out != nullptr && std::fseek(in, -static_cast<long>(kZimoLogKeepBytes), SEEK_END) == 0;
    std::vector<char> piece(16384);
    while (good) {
        const size_t got = std::fread(piece.data(), 1, piece.size(), in);
        if (got == 0) {
            good = !std::ferror(in);
            break;
        }
        good = std::fwrite(piece.data(), 1, got, out) == got;
    }
    std::fclose(in);
    if (out != nullptr) {
        // fclose writes out what is still buffered, so a full disk may show only here. It stands
        // first in the expression so that it runs even after a failed copy.
        good = std::fclose(out) == 0 && good;
    }
    if (!good || std::remove(path.c_str()) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

void ZimoApiResetLogForTesting() {
    std::lock_guard<std::mutex> lock(gZimoLogMutex);
    if (gZimoLogFile != nullptr) {
        std::fclose(gZimoLogFile);
        gZimoLogFile = nullptr;
    }
}

void ZimoApiLog(const char* file, int line, const char* format, ...) {
    char message[2048];
    va_list args;
    va_start(args, format);
    // A longer message is cut to 2047 bytes plus the terminating zero.
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    int millis = 0;
    const std::tm t = ZimoLocalTime(&millis);
    char stamp[64];
    std::snprintf(stamp, sizeof(stamp), "%.4d-%.2d-%.2d:%.2d:%.2d:%.2d:%.3d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, millis);
    const std::string name = ZimoApiGetLastPathComponent(file);
    std::string where;
    if (!name.empty()) {
        where = name + ":" + std::to_string(line) + " ";
    }
    std::lock_guard<std::mutex> lock(gZimoLogMutex);
    std::printf("%s -ZIMOAPI- %s%s\n", stamp, where.c_str(), message);
    std::fflush(stdout);
    if (gZimoLogFile == nullptr) {
        ZimoOpenLogFile();
    }
    if (gZimoLogFile != nullptr) {
        std::fprintf(gZimoLogFile, "%s-ZIMOAPI- %s%s\n", stamp, where.c_str(), message);
        std::fflush(gZimoLogFile);
    }
}
