#pragma once

// The update server's frames as the peer writes and reads them, built from the wire layout alone
// (big-endian numbers; a text is a u32 count and that many bytes), so that the peer never shares a
// mistake with the client's own code.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GameServerPeerCodec.h"

namespace testpeers {

// One offered package; every field as it goes on the wire.
struct UpdatePeerPackage {
    uint64_t version = 0;
    std::string fileName;
    std::string description;
    uint32_t size = 0;
    std::string md5;
    uint16_t updateType = 0;
    uint16_t packageKind = 0;
    std::string url;
    std::string extraText;
    uint8_t groupAFlag = 0; // 1: three u16 and three texts follow
    std::array<uint16_t, 3> groupAValues{};
    std::array<std::string, 3> groupATexts;
    uint8_t groupBFlag = 0; // 1: three u32 follow
    std::array<uint32_t, 3> groupBValues{};
    uint8_t groupCFlag = 0; // 1: u32, text, u16, three texts, u32, u32 follow
    uint32_t groupCValue1 = 0;
    std::string groupCText1;
    uint16_t groupCValue2 = 0;
    std::array<std::string, 3> groupCTexts;
    uint32_t groupCValue3 = 0;
    uint32_t groupCValue4 = 0;
};

// A reply. A non-zero result is written alone after the head, as a server refusing does.
struct UpdatePeerReply {
    uint16_t magic = 0x4355;
    uint16_t version = 4;
    uint16_t msgType = 1;
    uint32_t reserved = 0;
    uint16_t result = 0;
    std::array<uint64_t, 3> values{};
    std::string note;
    uint16_t moreFlag = 0;
    std::vector<UpdatePeerPackage> packages;
    // The package count written; -1 writes the number of packages.
    int32_t packageCount = -1;
    uint8_t tailFlag = 0;
    uint32_t tailValue = 0;
    // Every text goes out with a final NUL counted in; off, the text's bytes alone.
    bool textNul = true;
    // The length field written in place of the frame's true length (a wrong or 0 length).
    std::optional<uint32_t> lengthField;
    // The note's count written in place of its true one (a count past the frame).
    std::optional<uint32_t> noteCount;
};

// A request as the peer read it.
struct UpdatePeerRequest {
    int connection = 0;
    uint32_t length = 0;
    uint16_t magic = 0;
    uint16_t version = 0;
    uint16_t msgType = 0;
    uint32_t sequence = 0;
    uint32_t reserved = 0;
    uint64_t clientVersion = 0;
    uint16_t bodyLength = 0;
    uint32_t bodyTag = 0;
    uint32_t bodyParam = 0;
    uint32_t textLength = 0;
    std::string versionText;
    Bytes raw;
    std::string problem; // empty for a sound request
};

class UpdateServerPeerCodec {
public:
    static constexpr uint32_t kHeadSize = 18;
    // A request is the head, 27 bytes and the version text; the client sends texts under 128.
    static constexpr uint32_t kRequestFixed = 45;
    static constexpr uint32_t kMaxRequest = kRequestFixed + 127;

    static Bytes Reply(const UpdatePeerReply& reply, uint32_t sequence);
    // Reads a whole request; the problem is empty when every field is as the client must send it.
    static UpdatePeerRequest ReadRequest(const uint8_t* frame, size_t n);
    static void PutU8(Bytes& out, uint8_t value);
    // A u32 count and the text, with its NUL when nul.
    static void PutText(Bytes& out, const std::string& text, bool nul);
    static uint16_t GetU16(const uint8_t* at);
    static uint64_t GetU64(const uint8_t* at);
};

} // namespace testpeers
