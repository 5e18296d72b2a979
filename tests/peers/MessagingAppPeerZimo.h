#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The Zimo app's side of a share, read from the exchange's layout: the share URL
// "mzimoapi://share/to_fri?..." (texts in Base64, values never escaped), the large data as a keyed
// archive {"previewimagedata", "file_data"} in a binary property list on the pasteboard
// "com.corvane.mzimo.api.apiLargeData" (the general one when the URL says "generalpastboard=1"),
// item type the pasteboard's name, and the answer
// "<callback_name>://response_from_zimo?error=N&error_description=<Base64>".
namespace testpeers::zimopeer {

// Whether url is a share request of the message interface.
bool IsShareRequest(const std::string& url);
// The URL's query pairs, split at the first "=" of each part, values as they stand.
std::map<std::string, std::string> Query(const std::string& url);
// Standard Base64 (blanks and line breaks skipped); nullopt for anything else.
std::optional<std::string> Base64Decode(const std::string& text);
std::string Base64Encode(const std::string& bytes);
// One value of a keyed archive as the app's own archiver lays it out: "$archiver"
// "NSKeyedArchiver", "$version" 100000, "$top" {"root": UID}, "$objects" beginning with "$null";
// an instance's "$class" names a record whose "$classname" gives its class; NSDictionary and
// NSMutableDictionary hold "NS.keys" and "NS.objects", NSArray and NSMutableArray "NS.objects".
struct ArchivedNode {
    enum class Kind { Null, Text, Data, Integer, Real, List, Map, Object };
    Kind kind = Kind::Null;
    std::string bytes; // text, data
    int64_t integer = 0;
    double real = 0.0;
    std::vector<ArchivedNode> items;            // list
    std::map<std::string, ArchivedNode> fields; // map entries, object fields
    std::string className;                      // list, map, object

    const ArchivedNode* Field(const std::string& key) const;
};
// The root of a keyed archive; nullopt for anything else, or one that unfolds beyond the peer's
// bounds (its texts and data counted at each use).
std::optional<ArchivedNode> ReadArchive(const std::string& bytes);
// The dictionary at the root of a keyed archive: its string keys with their data and string
// values; nullopt when the bytes are no such archive.
std::optional<std::map<std::string, std::string>> ArchivedDictionary(const std::string& bytes);

// One record of the game's plugin registration: its texts and the byte count of each icon.
struct PluginRecord {
    int64_t apiVersion = 0;
    std::string scheme;
    std::string displayName;
    std::string bundleIdentifier;
    std::string version;
    std::map<std::string, size_t> iconBytes;
};
// The records of the registration pasteboard's item: an object of class "ZimoDataArray" whose
// "array" lists data blocks, each the archive of one "ZimoPluginMetadata", or null markers (objects
// of the class "NSNull"), which are skipped; nullopt for anything else.
std::optional<std::vector<PluginRecord>> PluginRecords(const std::string& bytes);

// What a share carried: the scene (the URL's "cflag"), the decoded texts and the picture (for a
// picture share the file data, for news the preview) when it is a JPEG.
struct ZimoShare {
    std::string scene;
    std::string fileType;
    std::string title;
    std::string description;
    std::string url;
    std::vector<uint8_t> jpeg;
};
// Reads the share's large data off the pasteboards under dir (consuming the item).
ZimoShare ReadShare(const std::string& url, const std::optional<std::string>& dir);
// The answer to a share; nullopt without a callback name.
std::optional<std::string> ShareAnswer(const std::string& url, bool accept, int32_t code);

// A keyed archive of a dictionary of texts (ASCII) as the app writes one (a mutable dictionary), in
// a binary property list built from its layout: header "bplist00", the objects, the offset table
// and the 32-byte trailer. With mutableValues each value is an object of "NSMutableString" holding
// its text under "NS.string", as the app's archiver writes texts it keeps mutable.
std::string ArchiveDictionary(const std::map<std::string, std::string>& entries, bool mutableValues = false);

// How the app answers a login: "accept" with the open id and tokens ("" pay token: none, ""
// access token: an answer without one), or "cancel".
struct ZimoLoginAnswer {
    std::string kind = "accept";
    std::string openId;
    std::string accessToken;
    std::string payToken;
    std::string expiresIn; // empty: left out
    bool mutableValues = false; // the texts archived as mutable strings
};
// An answer to a login and where it goes: the answer URL, and the archive for the pasteboard item.
struct ZimoLoginReply {
    std::string url;
    std::string folder; // the pasteboard's folder
    std::string item;   // the item's type
    std::string bytes;
};
// The app's side of an app-switch login: reads the request archive from where the login URL
// "mzimoOpensdkSSoLogin://SSoLogin/<game scheme>/<name>?generalpastboard=0|1" says (the named
// pasteboard <name>, item "vistraappDataType", or the general one, item <name>) and makes the
// answer for the same place, URL "<game scheme>://vistraapp/sso/0?generalpastboard=N"; nullopt
// when the request cannot be read (it must ask for "response_type" "token" and name an app id).
std::optional<ZimoLoginReply> LoginReply(const std::string& url, const ZimoLoginAnswer& answer,
                                         const std::string& pasteboards);
// Puts the answer's archive in place of the request.
bool PutLoginReply(const ZimoLoginReply& reply);
// LoginReply, then PutLoginReply: the answer URL.
std::optional<std::string> LoginAnswer(const std::string& url, const ZimoLoginAnswer& answer,
                                       const std::string& pasteboards);

} // namespace testpeers::zimopeer
