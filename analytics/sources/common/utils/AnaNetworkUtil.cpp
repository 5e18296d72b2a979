#include "AnaNetworkUtil.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <curl/curl.h>

#include "HostNetwork.h"

namespace {

// The longest host name resolved, as DNS allows.
constexpr size_t kMaxHostBytes = 253;
// What addressFromURL reads at most, and for how long: the text of a small document.
constexpr size_t kMaxDocumentBytes = 1024 * 1024;
constexpr long kDocumentSeconds = 10;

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

// The host's first IPv4 address, dotted; nullopt when it does not resolve to one.
std::optional<std::string> ResolveIPv4(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &results) != 0 || results == nullptr) {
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

struct Document {
    std::string text;
    bool tooLarge = false;
};

size_t TakeDocumentBytes(char* bytes, size_t size, size_t count, void* user) {
    auto* document = static_cast<Document*>(user);
    const size_t n = size * count;
    if (n > kMaxDocumentBytes - document->text.size()) {
        document->tooLarge = true;
        return 0; // ends the transfer
    }
    document->text.append(bytes, n);
    return n;
}

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUTF8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (next & 0x3F);
        }
        if ((length == 3 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) ||
            (length == 4 && (point < 0x10000 || point > 0x10FFFF))) {
            return false;
        }
        i += length;
    }
    return true;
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
    return ResolveIPv4(*host);
}

std::optional<std::string> AnaNetworkUtil::localHostname() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0') {
        return std::nullopt;
    }
    return std::string(name) + ".local";
}

std::optional<std::string> AnaNetworkUtil::localIPAddress() {
    // The local name is a host name, not a URL: read as a URL it would never have a host.
    const std::optional<std::string> name = localHostname();
    if (!name || name->size() > kMaxHostBytes) {
        return std::nullopt;
    }
    return ResolveIPv4(*name);
}

std::string AnaNetworkUtil::addressFromURL(const std::string& url) {
    // Only web documents are read, and only a small one in a bounded time: the caller waits.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        return "The URL is not a web address";
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return curl_easy_strerror(CURLE_FAILED_INIT);
    }
    Document document;
    bool ok = curl_easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_TIMEOUT, kDocumentSeconds) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TakeDocumentBytes) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_WRITEDATA, &document) == CURLE_OK;
    const CURLcode result = ok ? curl_easy_perform(curl) : CURLE_FAILED_INIT;
    curl_easy_cleanup(curl);
    if (document.tooLarge) {
        return "The document is too large";
    }
    if (result != CURLE_OK) {
        return curl_easy_strerror(result);
    }
    if (!IsUTF8(document.text)) {
        return "The document is not UTF-8 text";
    }
    return document.text;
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
