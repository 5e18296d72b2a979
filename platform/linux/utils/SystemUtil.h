#pragma once

#include <cstdint>
#include <functional>
#include <string>

/// A one-shot location request: stores both callbacks (replacing any pending ones; only one
/// answer is delivered) and asks the host for a position, which answers on the next frame. The
/// failure code is 0 when location services are off, 1 for any other failure.
void DeviceGetLocation(std::function<void()> success, std::function<void(int32_t code)> failure);

namespace HalvornGame {

/// Entity events (category 10) answering Locating; the payload points to an int32_t: 1 on
/// success, the failure code on failure.
constexpr int32_t kEventLocationSucceeded = 319;
constexpr int32_t kEventLocationFailed = 320;

/// The game's small system queries on Linux, and the export of a system font into a font file
/// in the caches folder that the text renderer then loads like a shipped font.
class SystemUtil {
public:
    /// out path = home + "/Library/Caches/" + font name. When that file exists the font is
    /// ready (true, nothing started); otherwise the ready flag is cleared, the export starts on a
    /// background thread and false is returned. The path is filled in both cases. A name with a
    /// '/' or one that maps to no installed font file starts nothing and stays not ready.
    static bool CreateSystemFont(const std::string& fontName, std::string& outPath);
    /// Whether the system font file exists (set by the export when its write succeeded).
    static bool IsSystemFontReady();
    /// Waits for a running export to end (shutdown and tests); does nothing when none runs.
    static void JoinSystemFontExport();
    /// The installed font file (and face index) a system font name stands for; false for a name
    /// we do not know.
    static bool GetSystemFontFile(const std::string& fontName, std::string& file, int& faceIndex);

    /// No device is weak on a desktop.
    static bool CheckWeakDevice() { return false; }
    static bool PassMemoryCheck() { return true; }
    /// There is no settings page to jump to.
    static void JumpToSetting() {}
    /// Opens an http, https or mailto address in the desktop's browser or mail program, which
    /// leaves the game; any other address is refused and logged (without its query). False when
    /// nothing was opened.
    static bool OpenWebView(const std::string& address);

    /// Starts a one-shot location request whose answer goes to the entity manager as the event
    /// 10/319 or 10/320; an answer arriving when there is no entity manager is dropped (logged).
    static void Locating();
    /// The last position found (0.0 and 0.0 until one was).
    static void GetLocation(double& longitude, double& latitude);
    static double GetLongitude();
    static double GetLatitude();
};

} // namespace HalvornGame
