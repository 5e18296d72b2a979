#include "CusProtocol.h"

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <memory>

#include "SormReadBuf.h"
#include "SormWriteBuf.h"

namespace client_update_protocpl_old {

namespace {

constexpr uint16_t kMagic = 0x4355; // "CU"
constexpr uint16_t kRequestVersion = 4;
constexpr uint16_t kRequestType = 0;
constexpr uint32_t kBodyTag = 1;
// bodyLength counts the fields from bodyTag on: tag, param, text count, the text with its NUL and
// the tail, which is the frame less the 28 bytes of head, clientVersion and bodyLength.
constexpr uint32_t kBodyLengthOverhead = 17;
constexpr uint8_t kTail[4] = {0x00, 0x02, 0x01, 0x02};
constexpr uint32_t kPartMax = 65535;
constexpr int kParts = 4;

// Reads one part between begin and end: a sign, then at least one digit; what follows the digits
// is ignored. False when there is no digit or the value lies outside 0..65535.
bool ReadPart(const char* begin, const char* end, uint32_t& part) {
    const char* p = begin;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end || *p < '0' || *p > '9') {
        return false;
    }
    uint32_t value = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        if (value > kPartMax) {
            return false;
        }
    }
    if (negative && value != 0) {
        return false;
    }
    part = value;
    return true;
}

// A bounded big-endian reader over one reply; every read fails rather than pass the end.
class ReplyReader {
public:
    ReplyReader(const uint8_t* data, uint32_t length) : mBuf(data, length) {}

    bool U8(uint8_t& value) { return mBuf.readUInt8(value) == vorl2_sorm::kSormOk; }
    bool U16(uint16_t& value) { return mBuf.readUInt16(value) == vorl2_sorm::kSormOk; }
    bool U32(uint32_t& value) { return mBuf.readUInt32(value) == vorl2_sorm::kSormOk; }
    bool U64(uint64_t& value) { return mBuf.readUInt64(value) == vorl2_sorm::kSormOk; }

    // A u32 count N, then N bytes of text with or without a final NUL, into a field of capacity
    // bytes. Refused when N passes the bytes left or the text and its NUL do not fit the field.
    bool Text(char* field, uint32_t capacity) {
        uint32_t count = 0;
        if (!U32(count) || count > mBuf.getLeftSize()) {
            return false;
        }
        const uint8_t* at = mBuf.getData() + mBuf.getPosition();
        const uint32_t textLength = count > 0 && at[count - 1] == 0 ? count - 1 : count;
        if (textLength >= capacity) {
            return false;
        }
        std::memcpy(field, at, textLength);
        std::memset(field + textLength, 0, capacity - textLength);
        return mBuf.setPosition(mBuf.getPosition() + count) == vorl2_sorm::kSormOk;
    }

    template <size_t N> bool Text(char (&field)[N]) { return Text(field, static_cast<uint32_t>(N)); }

private:
    vorl2_sorm::SormReadBuf mBuf;
};

bool ReadPackage(ReplyReader& in, tagUpdatePackage& p) {
    if (!(in.U64(p.version) && in.Text(p.fileName) && in.Text(p.description) && in.U32(p.size) &&
          in.Text(p.md5) && in.U16(p.updateType) && in.U16(p.packageKind) && in.Text(p.url) &&
          in.Text(p.extraText) && in.U8(p.groupAFlag))) {
        return false;
    }
    if (p.groupAFlag == 1) {
        for (uint16_t& value : p.groupAValues) {
            if (!in.U16(value)) {
                return false;
            }
        }
        for (auto& text : p.groupATexts) {
            if (!in.Text(text)) {
                return false;
            }
        }
    }
    if (!in.U8(p.groupBFlag)) {
        return false;
    }
    if (p.groupBFlag == 1) {
        for (uint32_t& value : p.groupBValues) {
            if (!in.U32(value)) {
                return false;
            }
        }
    }
    if (!in.U8(p.groupCFlag)) {
        return false;
    }
    if (p.groupCFlag == 1) {
        if (!(in.U32(p.groupCValue1) && in.Text(p.groupCText1) && in.U16(p.groupCValue2))) {
            return false;
        }
        for (auto& text : p.groupCTexts) {
            if (!in.Text(text)) {
                return false;
            }
        }
        if (!(in.U32(p.groupCValue3) && in.U32(p.groupCValue4))) {
            return false;
        }
    }
    return true;
}

} // namespace

int client_cus_version_aton(const char* text, uint64_t& out) {
    if (text == nullptr || *text == '\0') {
        out = 0;
        return 0;
    }
    uint64_t version = 0;
    int parts = 0;
    for (const char* p = text; *p != '\0';) {
        if (*p == '.') {
            ++p;
            continue;
        }
        const char* end = p;
        while (*end != '\0' && *end != '.') {
            ++end;
        }
        if (parts == kParts) {
            return -2;
        }
        uint32_t part = 0;
        if (!ReadPart(p, end, part)) {
            return -1;
        }
        version |= static_cast<uint64_t>(part) << (16 * (kParts - 1 - parts));
        ++parts;
        p = end;
    }
    if (parts < kParts) {
        return -3;
    }
    out = version;
    return 0;
}

int cus_version_ntoa(uint64_t version, char* out, size_t outSize) {
    if (out == nullptr || outSize < kCusVersionTextSize) {
        return -1;
    }
    std::snprintf(out, outSize, "%u.%u.%u.%u", static_cast<unsigned>((version >> 48) & 0xFFFF),
                  static_cast<unsigned>((version >> 32) & 0xFFFF),
                  static_cast<unsigned>((version >> 16) & 0xFFFF), static_cast<unsigned>(version & 0xFFFF));
    return 0;
}

uint32_t client_cus_make_reqmsg(const char* versionText, uint32_t param, uint8_t* out, size_t outSize) {
    if (versionText == nullptr || out == nullptr) {
        return 0;
    }
    const size_t textLength = strnlen(versionText, kCusMaxVersionText);
    if (textLength >= kCusMaxVersionText || outSize < kCusRequestOverhead + textLength) {
        return 0;
    }
    const uint32_t length = kCusRequestOverhead + static_cast<uint32_t>(textLength);
    uint64_t clientVersion = 0;
    if (client_cus_version_aton(versionText, clientVersion) != 0) {
        clientVersion = 0;
    }
    vorl2_sorm::SormWriteBuf buf(out, length);
    const bool written = buf.writeUInt32(length) == 0 && buf.writeUInt16(kMagic) == 0 &&
                         buf.writeUInt16(kRequestVersion) == 0 && buf.writeUInt16(kRequestType) == 0 &&
                         buf.writeUInt32(0) == 0 && buf.writeUInt32(0) == 0 &&
                         buf.writeUInt64(clientVersion) == 0 &&
                         buf.writeUInt16(static_cast<uint16_t>(textLength + kBodyLengthOverhead)) == 0 &&
                         buf.writeUInt32(kBodyTag) == 0 && buf.writeUInt32(param) == 0 &&
                         buf.writeUInt32(static_cast<uint32_t>(textLength + 1)) == 0 &&
                         buf.writeBytes(versionText, static_cast<uint32_t>(textLength + 1)) == 0 &&
                         buf.writeBytes(kTail, sizeof(kTail)) == 0;
    return written ? length : 0;
}

int32_t client_cus_process_msg(tagCusPkg& pkg, const uint8_t* data, uint32_t length) {
    if (data == nullptr) {
        return kCusRefused;
    }
    // Decoded aside, so a refused reply leaves nothing half-stored.
    auto decoded = std::make_unique<tagCusPkg>();
    tagCusPkg& r = *decoded;
    ReplyReader in(data, length);
    if (!in.U32(r.length) || r.length != length) {
        return kCusRefused;
    }
    if (!(in.U16(r.magic) && in.U16(r.version) && in.U16(r.msgType) && in.U32(r.sequence) &&
          in.U32(r.reserved) && in.U16(r.result))) {
        return kCusRefused;
    }
    if (r.result != 0) {
        pkg = r;
        return r.result;
    }
    uint16_t count = 0;
    if (!(in.U64(r.value1) && in.U64(r.value2) && in.U64(r.value3) && in.Text(r.note) && in.U16(r.moreFlag) &&
          in.U16(count))) {
        return kCusRefused;
    }
    // A negative count announces no package: none is read, and the record holds an empty offer, so
    // that no reader of the record ever sees a count below zero.
    r.packageCount = std::max<int16_t>(static_cast<int16_t>(count), 0);
    if (r.packageCount > kCusMaxPackages) {
        return kCusRefused;
    }
    for (int16_t i = 0; i < r.packageCount; ++i) {
        if (!ReadPackage(in, r.packages[i])) {
            return kCusRefused;
        }
    }
    if (!(in.U8(r.tailFlag) && in.U32(r.tailValue))) {
        return kCusRefused;
    }
    pkg = r;
    return 0;
}

} // namespace client_update_protocpl_old
