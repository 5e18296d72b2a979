#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

/// Facts about the device for the application-launch event, and the distribution channel.
/// Class-level operations only; main thread.
class AnaDevicesUtil {
public:
    using Params = std::map<std::string, std::string>;

    /// The launch event's parameters (short keys "A8" to "A24"), each present only when the fact
    /// could be had.
    static Params createAppLaunchEventParam(const std::string& openId);
    /// The bundle's "CHANNEL_SKERRIT"; nullopt when it is missing.
    static std::optional<std::string> getChannelId();
    /// The kind of network: "WiFi", "unknown" without one, and for cellular the carrier (none
    /// is known here) and the generation.
    static std::string getAPN();
    /// Size of the file system that holds the documents folder, in whole GiB; 0 when unknown.
    static int64_t getRomSize();
    /// Physical memory in whole MiB.
    static int64_t getRamSize();
    /// The render size in pixels, "W*H"; nullopt before the screen size is known.
    static std::optional<std::string> getRosultion();
};
