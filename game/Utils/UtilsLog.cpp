#include "UtilsLog.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "FileStream.h"
#include "NPRender.h"
#include "r3aFile.h"

namespace HalvornGame {

bool UtilsLog::sLogEnabeld = false;
std::unique_ptr<Zudad::FileStream> UtilsLog::sFileStream;
std::string UtilsLog::sLogPath;
const std::string UtilsLog::sLogFilename = "Halvorn_Log_";
const std::string UtilsLog::sLogIDFilename = "Halvorn_Log_ID";

namespace {

constexpr unsigned kHomePathSize = 1024;
constexpr size_t kEntrySize = 512;

} // namespace

void UtilsLog::EnableLog(bool enabled) {
    sLogEnabeld = enabled;
}

void UtilsLog::Initialize() {
    if (!sFileStream) {
        sFileStream = std::make_unique<Zudad::FileStream>();
    }
    char home[kHomePathSize] = {};
    if (r3aGetUserDirectory(nullptr, home, sizeof(home)) == 0) {
        sLogPath = std::string(home) + "/" + "Log/";
        r3aCreateDirectories(sLogPath.c_str());
    }
}

int UtilsLog::GetCurrentID() {
    const std::string name = sLogPath + sLogIDFilename;
    // The counter is 4 bytes in little-endian order; a short or unreadable file counts as none.
    uint32_t launch = 1;
    Zudad::FileStream counter;
    uint8_t bytes[4] = {};
    // Written where it stands: a counter of its 4 bytes is overwritten, a missing one created.
    // Replaced through a file renamed over it, it would be synced to the disk twice at every start,
    // while the log it numbers is only flushed; a process that dies still leaves it written.
    bool inPlace = counter.Open(name.c_str(), "r+b");
    const bool opened = inPlace || counter.Open(name.c_str(), "rb");
    if (opened) {
        inPlace = inPlace && counter.GetSize() == static_cast<int64_t>(sizeof(bytes));
        if (counter.Read(bytes, sizeof(bytes))) {
            const uint32_t stored = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                    static_cast<uint32_t>(bytes[2]) << 16 |
                                    static_cast<uint32_t>(bytes[3]) << 24;
            // The largest count would wrap to 0, which means "not logging": a damaged counter.
            if (stored != UINT32_MAX) {
                launch = stored + 1;
            }
        }
    }
    const uint8_t out[4] = {static_cast<uint8_t>(launch), static_cast<uint8_t>(launch >> 8),
                            static_cast<uint8_t>(launch >> 16), static_cast<uint8_t>(launch >> 24)};
    if (inPlace && counter.SetOffset(0, 0) && counter.Write(out, sizeof(out))) {
        counter.Close();
        return static_cast<int>(launch);
    }
    counter.Close();
    if (!opened && counter.Open(name.c_str(), "ab") && counter.GetSize() == 0 &&
        counter.Write(out, sizeof(out))) {
        counter.Close();
        return static_cast<int>(launch);
    }
    counter.Close();
    // Not of its 4 bytes: the file is replaced whole.
    if (counter.Open(name.c_str(), "wb")) {
        counter.Write(out, sizeof(out));
        counter.Close();
    }
    return static_cast<int>(launch);
}

int UtilsLog::StartLog() {
    if (!sLogEnabeld) {
        return 0;
    }
    if (!sFileStream) {
        Initialize();
    }
    sFileStream->Close();
    const int launch = GetCurrentID();
    const std::string name = sLogPath + sLogFilename + std::to_string(launch) + ".txt";
    // Written in place, not through a temporary file renamed on close: each entry is flushed, so
    // a launch that is killed keeps its log up to the last entry.
    std::remove(name.c_str());
    if (sFileStream->Open(name.c_str(), "ab")) {
        const NPRender* render = NPRender::sInstance;
        const unsigned width = render != nullptr ? render->GetResolutionW() : 0;
        const unsigned height = render != nullptr ? render->GetResolutionH() : 0;
        char line[64];
        std::snprintf(line, sizeof(line), "Device: IOS\t%u * %u\n", width, height);
        sFileStream->Write(std::string(line));
    }
    return launch;
}

void UtilsLog::Log(const char* format, ...) {
    if (!sLogEnabeld || !sFileStream || !sFileStream->IsOpen() || sFileStream->IsError()) {
        return;
    }
    char text[kEntrySize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    const std::string entry =
        "[" + std::to_string(static_cast<long long>(std::time(nullptr))) + "]\t" + text + "\n";
    sFileStream->Write(entry);
    sFileStream->Flush();
}

void UtilsLog::EndLog() {
    if (sLogEnabeld && sFileStream) {
        sFileStream->Close();
    }
}

void UtilsLog::ResetForTests() {
    sLogEnabeld = false;
    sFileStream.reset();
    sLogPath.clear();
}

} // namespace HalvornGame
