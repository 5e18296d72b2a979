#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ConfigFile.h"

namespace HalvornGame {

// One entry of the shipped integrity lists.
struct EncryptData {
    uint16_t key = 0;                 // order selector of the stored digest text
    std::string hashText;             // leading decimal digits: the 64-bit hash of the table's path
    std::array<uint8_t, 16> digest{}; // MD5 of the whole table file
};

// Decides whether a table file's bytes are the shipped ones, by the digest listed for its path.
// Nothing is deciphered: it only checks. Built from the two lists at construction; a table the
// lists do not name is never accepted.
class DataEncryptor {
public:
    static const std::string MD5_FILE_PATH;
    static const std::string SHA1_FILE_PATH;
    static const std::string MESSAGE_TEXT_PATH;

    // From the lists through the update overlay; updated lists that are damaged or name no table
    // are refused for the shipped ones. With Shipped, from the shipped lists only.
    explicit DataEncryptor(ConfigSource source = ConfigSource::Updated);

    // True when the table may be used; a rejection shows the message text to the player.
    bool Decrypt(const std::string& path, const uint8_t* data, size_t size);
    // The check alone, without the message.
    bool CompareMD5(const std::string& path, const uint8_t* data, size_t size) const;
    // The message under the root "TipsText": the first child's "Text". False when unreadable.
    bool InitMessageText(const std::string& path);

    static int HexCharToInt(char c);

    bool IsValid() const { return mValid; }
    const std::vector<EncryptData>& GetRecords() const { return mRecords; }
    const std::string& GetMessageText() const { return mMessageText; }

private:
    bool ReadLists(ConfigSource source);
    void ResolveHash(uint16_t selector, const uint8_t* bytes, size_t size);

    std::vector<EncryptData> mRecords;
    bool mValid = false;
    uint16_t mSelector = 0;
    std::string mMessageText;
};

} // namespace HalvornGame
