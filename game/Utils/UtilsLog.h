#pragma once

#include <memory>
#include <string>

namespace Zudad {
class FileStream;
}

namespace HalvornGame {

// A small text log per launch of the game, under "Log/" in the home directory, numbered by a
// launch counter kept in a file beside it. Main thread only.
class UtilsLog {
public:
    static void EnableLog(bool enabled);
    // Creates the stream and the log folder under the home directory.
    static void Initialize();
    // The next launch number, also stored back in the counter file.
    static int GetCurrentID();
    // Opens the log of this launch and writes its device line; the launch number, 0 when off.
    static int StartLog();
    // Appends one time-stamped line. The compiler checks the arguments against the format, so a
    // caller passes a literal format and never outside text (which could hold conversions).
    static void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void EndLog();

    // Tests only: forgets the stream and the path, as at start-up.
    static void ResetForTests();

private:
    static bool sLogEnabeld;
    static std::unique_ptr<Zudad::FileStream> sFileStream;
    static std::string sLogPath;
    static const std::string sLogFilename;
    static const std::string sLogIDFilename;
};

} // namespace HalvornGame
