#pragma once

// The update server's frame: a hand-written big-endian exchange of its own, separate from the
// game-server records. A request carries the client's dotted version text; a reply offers the
// packages that lead past it.

#include <cstddef>
#include <cstdint>

namespace client_update_protocpl_old {

// Capacities of the reply's text fields, the NUL included.
constexpr uint32_t kCusShortText = 128;
constexpr uint32_t kCusLongText = 254;
constexpr uint32_t kCusUrlText = 512;
// Packages one reply can hold; a reply that announces more is refused.
constexpr int16_t kCusMaxPackages = 10;
// The common head of both directions.
constexpr uint32_t kCusHeadSize = 18;
// A request is the head, 27 bytes of body and tail, and the version text.
constexpr uint32_t kCusRequestOverhead = 45;
// Version texts of this many characters or more are not sent.
constexpr size_t kCusMaxVersionText = 128;
// Room for the longest version text ntoa writes, "65535.65535.65535.65535", and its NUL.
constexpr size_t kCusVersionTextSize = 24;
// Decoder result of a reply that cannot be read; a server result is never negative.
constexpr int32_t kCusRefused = -1;

// One offered package, kept in fixed fields. Every text is stored NUL-terminated.
struct tagUpdatePackage {
    uint64_t version = 0;              // the version reached after installing it
    char fileName[kCusShortText] = {}; // for an application package, the link of the update
    char description[kCusLongText] = {};
    uint32_t size = 0; // bytes of the package file
    char md5[kCusShortText] = {};
    uint16_t updateType = 0;  // 0, 1 or 2: forced, optional or silent, as the update service reads it
    uint16_t packageKind = 0; // 1 an application version, 2 kept apart, anything else a resource
    char url[kCusUrlText] = {};
    char extraText[kCusUrlText] = {};
    // The groups are read and kept only when their flag is 1; nothing uses them.
    uint8_t groupAFlag = 0;
    uint16_t groupAValues[3] = {};
    char groupATexts[3][kCusLongText] = {};
    uint8_t groupBFlag = 0;
    uint32_t groupBValues[3] = {};
    uint8_t groupCFlag = 0;
    uint32_t groupCValue1 = 0;
    char groupCText1[kCusLongText] = {};
    uint16_t groupCValue2 = 0;
    char groupCTexts[3][kCusShortText] = {};
    uint32_t groupCValue3 = 0;
    uint32_t groupCValue4 = 0;
};

// One decoded reply: the head, then the offer.
struct tagCusPkg {
    uint32_t length = 0;
    uint16_t magic = 0;
    uint16_t version = 0;
    uint16_t msgType = 0;
    uint32_t sequence = 0;
    uint32_t reserved = 0;
    uint16_t result = 0; // 0 success; anything else ends the reply
    uint64_t value1 = 0;
    uint64_t value2 = 0;
    uint64_t value3 = 0;
    char note[kCusLongText] = {};
    uint16_t moreFlag = 0;    // non-zero: the server has more packages past the last one offered
    int16_t packageCount = 0; // at most kCusMaxPackages; below 0 the server offered none
    tagUpdatePackage packages[kCusMaxPackages];
    uint8_t tailFlag = 0;
    uint32_t tailValue = 0;
};

// Reads a dotted version text ("1.2.0.15") into its 64-bit number, part 1 in the top 16 bits. Dots in
// a row count as one; each part is a decimal number (leading digits, a sign allowed) in 0..65535.
// 0 on success (an empty or null text is version 0); -1 a part that is no such number, -2 more than four
// parts, -3 fewer. out is written only on success.
int client_cus_version_aton(const char* text, uint64_t& out);

// Writes the four parts of version in decimal joined by "." into out (outSize bytes, at least
// kCusVersionTextSize). 0, or -1 when out is null or too small.
int cus_version_ntoa(uint64_t version, char* out, size_t outSize);

// Builds the request for versionText into out (outSize bytes) and returns its length; 0, with
// nothing written, when the text is null or kCusMaxVersionText characters or longer, or the frame
// does not fit. A text that does not read as a version goes out with clientVersion 0. The sequence
// is left 0 for the request layer to stamp.
uint32_t client_cus_make_reqmsg(const char* versionText, uint32_t param, uint8_t* out, size_t outSize);

// Decodes a reply of length bytes into pkg. 0 with every field stored; the server's result when it
// is not 0 (pkg then holds the head and the result, nothing else); kCusRefused when the head's length
// differs from length, a count passes its field or the bytes left, more than kCusMaxPackages
// packages are announced or the reply ends early; pkg is then left as it was.
int32_t client_cus_process_msg(tagCusPkg& pkg, const uint8_t* data, uint32_t length);

} // namespace client_update_protocpl_old
