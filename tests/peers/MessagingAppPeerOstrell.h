#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testpeers {

struct MessagingAnswer;
struct SharedPicture;

/// The Ostrell app's side of the exchange, written from its byte layouts: a request is a binary
/// property list {APP ID: exchange dictionary} on the pasteboard "ostrell_data" (with the file data
/// on "ostrell_file") before system version 7, or on the general pasteboard (file data inside as
/// "fileData") from version 7 on, each as the item "content", and a URL "ostrell://app/ID/...". The
/// app answers the same way and opens "ID://platformId=ostrell", or "ID://oauth?..." for a login.
/// The system version is HALVORN_SYSTEM_VERSION (default 17.0), as the game's.
namespace ostrellpeer {

/// A value of a binary property list as the exchange uses them.
struct Value {
    enum class Kind { Text, Data, Integer, Dict, Array, Other };
    Kind kind = Kind::Other;
    std::string bytes; // Text (UTF-8) and Data
    int64_t integer = 0;
    std::map<std::string, Value> dict;
    std::vector<Value> array;
};

/// Reads a binary property list ("bplist00", objects, offset table, 32-byte trailer); nullopt
/// when it is damaged, nests deeper than 16 or holds more than 4096 objects.
std::optional<Value> ReadBinaryList(const std::string& bytes);
/// {appId: entries} as a binary property list, the entries texts or data.
std::string WriteExchange(const std::string& appId, const std::map<std::string, Value>& entries);
Value Text(const std::string& text);
Value Data(const std::string& bytes);

/// Whether the device is on system version 7 or later.
bool Version7();

/// What the app does with one URL it was opened with: the URL it answers with (none: silence) and
/// the picture of a share request.
struct Handling {
    std::optional<std::string> answer;
    bool share = false;
    std::string scene;
    std::string mediaTag;
    std::vector<uint8_t> jpeg;
    std::vector<uint8_t> thumb;
};
Handling Handle(const std::string& url, const MessagingAnswer& answer, const std::string& pasteboards);

/// Puts a wake-up on the pasteboard for the game with appId: "launch" (command 2040) or
/// "message:EXT" (1010 with an app-extension object whose text is EXT), with the open id; false
/// for another kind or a pasteboard that cannot be written.
bool PutWakeup(const std::string& appId, const std::string& kind, const std::string& openId,
               const std::string& pasteboards);

} // namespace ostrellpeer
} // namespace testpeers
