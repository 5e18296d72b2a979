#pragma once

#include <map>
#include <string>

/// The two DES key texts of the analytics client, as settings. The upload key enciphers request
/// buffers; the store key deciphers answers and enciphers stored records. Both come from the
/// bundle's Info.plist ("AnalyticsUploadKey", "AnalyticsStoreKey"), read at the first use of a
/// key, and must match the server's; a missing or malformed value leaves the built-in one. Key
/// texts are secrets: nothing here logs them.
class AnaCipherKeys {
public:
    static constexpr const char* kUploadKeyName = "AnalyticsUploadKey";
    static constexpr const char* kStoreKeyName = "AnalyticsStoreKey";
    /// Every key is exactly this many ASCII characters: DES takes 8 bytes of key.
    static constexpr size_t kKeyLength = 8;

    /// Takes both keys from the bundle info; an entry that is absent, not 8 characters long or
    /// not printable ASCII keeps the built-in key (with a log line naming the entry only).
    static void Configure(const std::map<std::string, std::string>& bundleInfo);
    /// Takes both keys from the bundle's Info.plist now, as the first use of a key does.
    static void ReadBundleInfo();
    /// Back to the built-in keys, the bundle left unread (tests, tools).
    static void Reset();

    static std::string UploadKey();
    static std::string StoreKey();

    /// True for a text of 8 printable ASCII characters.
    static bool IsValidKey(const std::string& key);
};
