#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testpeers {

struct AnalyticsPeerRequest;

/// The user information a request of command 110 carries.
struct AnalyticsPeerUserInfo {
    std::string guid;
    std::string proceName;
    std::string imei;
    std::string mac;
    /// The counters' map, key and value bytes, in the order they came.
    std::vector<std::pair<std::string, std::string>> values;
};

/// The body as a bare struct: strings at tags 0 to 3 (guid, process name, imei, mac) and
/// map<string, bytes> at tag 4; each optional. Throws std::runtime_error when a field is of
/// another type or the map's keys do not rise.
AnalyticsPeerUserInfo DecodeAnalyticsPeerUserInfo(const std::string& buffer);
/// The user information a request carries: the buffer of command 110; none for other requests.
/// Throws std::runtime_error when it does not read.
std::optional<AnalyticsPeerUserInfo> AnalyticsPeerUploadUserInfo(const AnalyticsPeerRequest& request);
/// One line's worth, every text quoted with bytes outside printable ASCII, quotes and
/// backslashes as \xHH: ', user info guid "G" proceName "halvorn" imei "" mac "" map "CrashCount" "1"'
/// (", map {}" when the map is empty).
std::string AnalyticsPeerUserInfoText(const AnalyticsPeerUserInfo& info);

} // namespace testpeers
