#pragma once

#include <optional>
#include <string>

/// The application's bundle as the analytics client sees it: values of its Info dictionary
/// (nullopt when the key is missing) and the user's Documents folder.
class AnaBundleUtil {
public:
    static std::optional<std::string> getBundleId();
    static std::optional<std::string> getBundleName();
    static std::optional<std::string> getBundleVersion();
    static std::optional<std::string> getBundleExe();
    static std::optional<std::string> getQELCIBuildUUID();
    static std::optional<std::string> getVESKAppKey();
    static std::optional<std::string> getChannelId();
    static std::optional<std::string> getUserDefineId();
    /// The analytics server's upload address: the launch's override when one is set, otherwise
    /// the bundle's "AnalyticsUploadURL"; nullopt (nothing is ever sent) when neither names one.
    static std::optional<std::string> getAnalyticsUploadURL();
    /// Replaces the bundle's address for this process (the shell's --analytics-server); nullopt
    /// goes back to the bundle's.
    static void setAnalyticsUploadURL(std::optional<std::string> url);
    /// The home's Documents folder, made (0700) when missing, as the phone always has one.
    static std::string getBundleUserDoucmentPath();
    /// Whether path lies outside the application containers of old systems, where the store is
    /// closed as the application goes to the background. False for an absent path.
    static bool isDocPathInSys(const std::optional<std::string>& path);
};
