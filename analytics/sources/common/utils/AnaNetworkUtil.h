#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// The network as the analytics client sees it. Reachability and the kind of link follow the
/// host's network status (Wi-Fi unless set otherwise). Nothing that names the network, the
/// carrier or the device's hardware is read: the carrier codes and name, the access point's and
/// the device's hardware addresses all give the values of "not known".
class AnaNetworkUtil {
public:
    static bool networkAvaliable();
    /// On a cellular network.
    static bool activeWWAN();
    /// On a transient cellular link; never known here, so always false.
    static bool is2G();
    /// On Wi-Fi.
    static bool activeWLAN();
    /// The URL's host resolved to its first IPv4 address, dotted; nullopt when the text has no
    /// host or it does not resolve.
    static std::optional<std::string> ipForHost(const std::string& url);
    /// This machine's name with ".local"; nullopt when the name cannot be read.
    static std::optional<std::string> localHostname();
    /// The first IPv4 address localHostname resolves to, dotted; nullopt when it resolves to none.
    static std::optional<std::string> localIPAddress();
    /// The document at an http or https URL as UTF-8 text (at most 1 MiB, read within 10 s), or
    /// the description of why it could not be read.
    static std::string addressFromURL(const std::string& url);
    /// The mobile network codes: empty when not on a cellular network, and empty there too, as
    /// no carrier is read.
    static std::string getIMSI();
    /// "WiFi", "unknown" without a network, and on a cellular network the carrier's name (its
    /// word for an unnamed one) and the link's generation.
    static std::string getAPN();
    /// The joined network's access point as a number; 0, as none is read.
    static int64_t getWifiMacAddress();
    /// The device's own hardware address; never read.
    static std::optional<std::string> localWiFiMac();
    /// The reachability is read afresh by every query: nothing to refresh.
    static void pingReachabliltyInternal();
    static std::string getDNSServerIP();
};
