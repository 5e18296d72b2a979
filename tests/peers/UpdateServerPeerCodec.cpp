/*
 * Writes reply frames and reads request frames field by field, keeping no state between calls.
 * Reply puts a zero length at the front, appends the head and, for result 0, the body with its
 * packages, then fills in the length once the size is known. ReadRequest decodes the fixed fields
 * first and then checks them in a chain, so the problem text names the first mismatch alone.
 * Overrides in the reply can make a length or count disagree with the bytes that follow it.
 */
#include "UpdateServerPeerCodec.h"

#include <cstring>

namespace testpeers {

namespace {

constexpr uint16_t kMagic = 0x4355;
constexpr uint16_t kRequestVersion = 4;
constexpr uint8_t kTail[4] = {0x00, 0x02, 0x01, 0x02};

// The order of the calls is the wire order. Each group's flag byte is written whatever its value,
// but only a flag of 1 brings the group's fields: a flag of 2 goes out alone.
void PutPackage(Bytes& out, const UpdatePeerPackage& p, bool nul) {
    GameServerPeerCodec::PutU64(out, p.version);
    UpdateServerPeerCodec::PutText(out, p.fileName, nul);
    UpdateServerPeerCodec::PutText(out, p.description, nul);
    GameServerPeerCodec::PutU32(out, p.size);
    UpdateServerPeerCodec::PutText(out, p.md5, nul);
    GameServerPeerCodec::PutU16(out, p.updateType);
    GameServerPeerCodec::PutU16(out, p.packageKind);
    UpdateServerPeerCodec::PutText(out, p.url, nul);
    UpdateServerPeerCodec::PutText(out, p.extraText, nul);
    UpdateServerPeerCodec::PutU8(out, p.groupAFlag);
    if (p.groupAFlag == 1) {
        for (uint16_t value : p.groupAValues) {
            GameServerPeerCodec::PutU16(out, value);
        }
        for (const std::string& text : p.groupATexts) {
            UpdateServerPeerCodec::PutText(out, text, nul);
        }
    }
    UpdateServerPeerCodec::PutU8(out, p.groupBFlag);
    if (p.groupBFlag == 1) {
        GameServerPeerCodec::PutU32s(out, p.groupBValues);
    }
    UpdateServerPeerCodec::PutU8(out, p.groupCFlag);
    if (p.groupCFlag == 1) {
        GameServerPeerCodec::PutU32(out, p.groupCValue1);
        UpdateServerPeerCodec::PutText(out, p.groupCText1, nul);
        GameServerPeerCodec::PutU16(out, p.groupCValue2);
        for (const std::string& text : p.groupCTexts) {
            UpdateServerPeerCodec::PutText(out, text, nul);
        }
        GameServerPeerCodec::PutU32(out, p.groupCValue3);
        GameServerPeerCodec::PutU32(out, p.groupCValue4);
    }
}

// Overwrites four bytes that are already in out, so at + 4 must not pass its end. The value
// 0x00000112 is stored as 00 00 01 12.
void PutU32At(Bytes& out, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

} // namespace

void UpdateServerPeerCodec::PutU8(Bytes& out, uint8_t value) {
    out.push_back(value);
}

void UpdateServerPeerCodec::PutText(Bytes& out, const std::string& text, bool nul) {
    // The count includes the NUL: "abc" goes out as count 4 and four bytes with nul, or count 3
    // and three bytes without. An empty text with nul has count 1.
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(text.size() + (nul ? 1 : 0)));
    out.insert(out.end(), text.begin(), text.end());
    if (nul) {
        out.push_back(0);
    }
}

uint16_t UpdateServerPeerCodec::GetU16(const uint8_t* at) {
    return static_cast<uint16_t>((at[0] << 8) | at[1]);
}

uint64_t UpdateServerPeerCodec::GetU64(const uint8_t* at) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (uint64_t(GameServerPeerCodec::GetU32(at)) << 32) | GameServerPeerCodec::GetU32(at + 4);
}

Bytes UpdateServerPeerCodec::Reply(const UpdatePeerReply& reply, uint32_t sequence) {
    Bytes out;
    GameServerPeerCodec::PutU32(out, 0); // the length, filled in below
    GameServerPeerCodec::PutU16(out, reply.magic);
    GameServerPeerCodec::PutU16(out, reply.version);
    GameServerPeerCodec::PutU16(out, reply.msgType);
    GameServerPeerCodec::PutU32(out, sequence);
    GameServerPeerCodec::PutU32(out, reply.reserved);
    GameServerPeerCodec::PutU16(out, reply.result);
    // A non-zero result ends the frame at 20 bytes, 18 of head and 2 of result.
    if (reply.result == 0) {
        for (uint64_t value : reply.values) {
            GameServerPeerCodec::PutU64(out, value);
        }
        // The note's count sits where its text begins, so the position is kept before PutText
        // appends. The override changes the count alone; the note's bytes stay as they are.
        const size_t noteAt = out.size();
        PutText(out, reply.note, reply.textNul);
        if (reply.noteCount) {
            PutU32At(out, noteAt, *reply.noteCount);
        }
        GameServerPeerCodec::PutU16(out, reply.moreFlag);
        // Only the number written changes: a packageCount of 5 with two packages sends 5 and then
        // two packages.
        const int32_t count =
            reply.packageCount < 0 ? static_cast<int32_t>(reply.packages.size()) : reply.packageCount;
        GameServerPeerCodec::PutU16(out, static_cast<uint16_t>(count));
        for (const UpdatePeerPackage& package : reply.packages) {
            PutPackage(out, package, reply.textNul);
        }
        PutU8(out, reply.tailFlag);
        GameServerPeerCodec::PutU32(out, reply.tailValue);
    }
    // The length counts its own four bytes, so this must come after the last field is appended.
    PutU32At(out, 0, reply.lengthField.value_or(static_cast<uint32_t>(out.size())));
    return out;
}

UpdatePeerRequest UpdateServerPeerCodec::ReadRequest(const uint8_t* frame, size_t n) {
    UpdatePeerRequest request;
    request.raw.assign(frame, frame + n);
    // This has to come before the reads below, which reach byte 39. The 45 bytes are 40 of fixed
    // fields, at least one text byte for the NUL, and the 4-byte tail.
    if (n < kRequestFixed) {
        request.problem = "short frame of " + std::to_string(n) + " bytes";
        return request;
    }
    request.length = GameServerPeerCodec::GetU32(frame);
    request.magic = GetU16(frame + 4);
    request.version = GetU16(frame + 6);
    request.msgType = GetU16(frame + 8);
    request.sequence = GameServerPeerCodec::GetU32(frame + 10);
    request.reserved = GameServerPeerCodec::GetU32(frame + 14);
    request.clientVersion = GetU64(frame + 18);
    request.bodyLength = GetU16(frame + 26);
    request.bodyTag = GameServerPeerCodec::GetU32(frame + 28);
    request.bodyParam = GameServerPeerCodec::GetU32(frame + 32);
    request.textLength = GameServerPeerCodec::GetU32(frame + 36);
    // Three lengths must agree with n. In a 50-byte frame, length is 50, bodyLength is 22 (what
    // follows its own field at offset 26) and textLength is 6 (50 less 40 before the text and 4 of
    // tail).
    if (request.length != n) {
        request.problem =
            "length " + std::to_string(request.length) + " of a " + std::to_string(n) + "-byte frame";
    } else if (request.magic != kMagic || request.version != kRequestVersion || request.msgType != 0) {
        request.problem = "head magic/version/type " + std::to_string(request.magic) + "/" +
                          std::to_string(request.version) + "/" + std::to_string(request.msgType);
    } else if (request.reserved != 0) {
        request.problem = "reserved " + std::to_string(request.reserved);
    } else if (request.bodyLength + 28u != n) {
        request.problem = "bodyLength " + std::to_string(request.bodyLength);
    } else if (request.bodyTag != 1) {
        request.problem = "bodyTag " + std::to_string(request.bodyTag);
    } else if (request.textLength + 44u != n) {
        request.problem = "versionTextLength " + std::to_string(request.textLength);
    } else {
        const char* text = reinterpret_cast<const char*>(frame + 40);
        // memchr finds the first NUL, so one comparison rejects both a missing NUL and an early
        // one. textLength is at least 1 here, because it equals n - 44 and n is at least 45.
        if (std::memchr(text, '\0', request.textLength) != text + request.textLength - 1) {
            request.problem = "version text without its only NUL at the end";
        } else if (std::memcmp(frame + n - 4, kTail, sizeof(kTail)) != 0) {
            request.problem = "tail";
        } else {
            // The text is stored without its NUL, and only for a request that passed every check;
            // one with a problem keeps an empty versionText.
            request.versionText.assign(text, request.textLength - 1);
        }
    }
    return request;
}

} // namespace testpeers
