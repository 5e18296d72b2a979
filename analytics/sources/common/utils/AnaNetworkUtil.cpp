#include "AnaNetworkUtil.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "HostNetwork.h"

namespace {

// The longest host name resolved, as DNS allows.
constexpr size_t kMaxHostBytes = 253;

std::string Dotted(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address, text, sizeof(text)) == nullptr) {
        return std::string();
    }
    return text;
}

// The host of "scheme://[user@]host[:port][/...]"; nullopt without a scheme or a host, as a
// URL parser gives no host for a bare name.
std::optional<std::string> URLHost(const std::string& url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) {
        return std::nullopt;
    }
    size_t start = schemeEnd + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) {
        end = url.size();
    }
    const size_t at = url.rfind('@', end);
    if (at != std::string::npos && at >= start) {
        start = at + 1;
    }
    std::string host = url.substr(start, end - start);
    if (!host.empty() && host.front() == '[') {
        return std::nullopt; // an IPv6 literal has no IPv4 address
    }
    const size_t colon = host.find(':');
    if (colon != std::string::npos) {
        host.resize(colon);
    }
    if (host.empty() || host.size() > kMaxHostBytes) {
        return std::nullopt;
    }
    return host;
}

} // namespace

bool AnaNetworkUtil::networkAvaliable() {
    const int32_t status = host::GetNetworkStatus();
    return status == host::kNetworkStatusWiFi || status == host::kNetworkStatusCellular;
}

bool AnaNetworkUtil::activeWWAN() {
    return host::GetNetworkStatus() == host::kNetworkStatusCellular;
}

bool AnaNetworkUtil::is2G() {
    return false;
}

bool AnaNetworkUtil::activeWLAN() {
    return host::GetNetworkStatus() == host::kNetworkStatusWiFi;
}

std::optional<std::string> AnaNetworkUtil::ipForHost(const std::string& url) {
    const std::optional<std::string> host = URLHost(url);
    if (!host) {
        return std::nullopt;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(host->c_str(), nullptr, &hints, &results) != 0 || results == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> address;
    if (results->ai_addr != nullptr && results->ai_family == AF_INET) {
        const std::string text = Dotted(reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr);
        if (!text.empty()) {
            address = text;
        }
    }
    freeaddrinfo(results);
    return address;
}

std::string AnaNetworkUtil::getIMSI() {
    return std::string();
}

std::string AnaNetworkUtil::getAPN() {
    if (activeWLAN()) {
        return "WiFi";
    }
    if (!activeWWAN()) {
        return "unknown";
    }
    // The carrier is not read; an unnamed carrier has always gone out in this spelling.
    return std::string("unkown;") + (is2G() ? "2G" : "3G");
}

int64_t AnaNetworkUtil::getWifiMacAddress() {
    return 0;
}

std::optional<std::string> AnaNetworkUtil::localWiFiMac() {
    return std::nullopt;
}

void AnaNetworkUtil::pingReachabliltyInternal() {}

std::string AnaNetworkUtil::getDNSServerIP() {
    return "0.0.0.0";
}
