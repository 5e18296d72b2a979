/*
 * Builds and reads the big-endian messages of the test game-server peer, with no state kept
 * between calls. Outgoing data goes from plain structs through the body builders, which append
 * fields in wire order, and then through Frame, which adds the head and the total length. Incoming
 * data goes the other way: ReadHead checks the head and gives the body's offset, and a request
 * reader then has to consume the body to its last byte to succeed. Records that grew over time
 * take a cut version, obtained from CutVersion, and leave out the fields newer than it. Field
 * order is the format itself, so moving one Put call changes what the receiver reads from there
 * on.
 */
#include "GameServerPeerCodec.h"
#include "PeerFieldReader.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>

namespace testpeers {

namespace {

// The sum is 4 + 2 + 2 + 4 + 4 + 4. The open id's own bytes are not in it, so a body starts at 20
// plus the open id count: with the id "ab" and its NUL the count is 3 and the body starts at 23.
constexpr size_t kHeadFixed = 20; // length, magic, version, command, open id count, sequence
// A limit on reading only; PutToken writes a value of whatever length it is given.
constexpr uint32_t kMaxToken = 512;

// A bounded big-endian reader over one body, with the login token's field.
class Reader : public PeerFieldReader {
public:
    using PeerFieldReader::PeerFieldReader;

    // Reads what PutToken writes: a 64-bit expiry, a byte count and that many raw bytes. A zero
    // count is within the bound, and no NUL is expected because the value is binary. On failure
    // the expiry may already have been overwritten.
    bool Token(PeerToken& token) {
        uint32_t length = 0;
        const uint8_t* at = nullptr;
        // The length is compared with its bound before Take uses it, so an oversized count ends
        // the read here.
        if (!U64(token.expiry) || !U32(length) || length > kMaxToken || !Take(length, at)) {
            return false;
        }
        // Take only hands back a pointer to the bytes, so they are copied into the token here.
        token.value.assign(at, at + length);
        return true;
    }
};

// One pile at the reader: its type, the attribute count (at most 32) and the attributes.
bool PeerCodecReadPile(Reader& r, PeerPile& pile) {
    // Leaves the reader just behind the pile, so that ReadWarehouse can read piles back to back;
    // checking for the end of the body is left to the caller.
    uint32_t attributes = 0;
    if (!r.U32(pile.type) || !r.U32(attributes) || attributes > GameServerPeerCodec::kMaxAttributes) {
        return false;
    }
    // Sized only after the count has passed its bound, so a corrupt count cannot ask for a huge
    // allocation.
    pile.attributes.assign(attributes, {0, 0});
    for (auto& attribute : pile.attributes) {
        if (!r.U32(attribute.first) || !r.U32(attribute.second)) {
            return false;
        }
    }
    return true;
}

// The counterpart of Reader::Token, written without a count of tokens: the login reply holds a
// fixed set of them, one after the other.
void PutToken(Bytes& out, const PeerToken& token) {
    GameServerPeerCodec::PutU64(out, token.expiry);
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(token.value.size()));
    out.insert(out.end(), token.value.begin(), token.value.end());
}

// The user data of a mail: the cut version its record was packed with, then the union's selector.
Bytes MailBlobStart(uint32_t selector) {
    // These 8 bytes open every mail blob built here. The selector tells which layout follows: 0
    // for MailAccessoryBlob, 1 for MailMessageBlob, 2 for MailHeartBlob and 3 for MailSysNtfBlob.
    Bytes out;
    GameServerPeerCodec::PutU32(out, 1);
    GameServerPeerCodec::PutU32(out, selector);
    return out;
}

} // namespace

// High byte first: 0x1234 becomes 12 34. The second cast drops the upper bits on purpose.
void GameServerPeerCodec::PutU16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Shifts of 24, 16, 8 and 0 give the bytes from high to low. The shift has to be signed, since the
// loop ends when it reaches -8.
void GameServerPeerCodec::PutU32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// The high word goes first, which together with PutU32 makes all eight bytes big-endian.
void GameServerPeerCodec::PutU64(Bytes& out, uint64_t value) {
    PutU32(out, static_cast<uint32_t>(value >> 32));
    PutU32(out, static_cast<uint32_t>(value));
}

// The count includes the closing NUL: "ab" becomes 00 00 00 03 61 62 00, and an empty text is a
// count of 1 and a single NUL, never a count of 0. Nothing is clipped here; PutBoundedText does
// that for fields with a capacity.
void GameServerPeerCodec::PutText(Bytes& out, const std::string& text) {
    PutU32(out, static_cast<uint32_t>(text.size() + 1));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Reads four bytes without a bounds check, so the caller must know they are there. Each byte is
// widened to unsigned before its shift, as a byte of 0x80 or more shifted by 24 would not fit a
// signed int.
uint32_t GameServerPeerCodec::GetU32(const uint8_t* at) {
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

// Puts the head before a finished body. The length counts the whole frame including its own four
// bytes: an empty open id and an empty body give 20 + 1 = 21. Version and magic are parameters, so
// a caller can also build heads that ReadHead refuses.
Bytes GameServerPeerCodec::Frame(uint32_t cmdId, uint32_t sequence, const std::string& openId,
                                 const Bytes& body, uint16_t version, uint16_t magic) {
    Bytes out;
    // Holds the place of the length, which is known only once everything else has been appended.
    PutU32(out, 0);
    PutU16(out, magic);
    PutU16(out, version);
    PutU32(out, cmdId);
    PutText(out, openId);
    PutU32(out, sequence);
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t total = static_cast<uint32_t>(out.size());
    // Overwrites the placeholder in the same byte order as PutU32, which can only append.
    for (int i = 0; i < 4; ++i) {
        out[static_cast<size_t>(i)] = static_cast<uint8_t>(total >> (24 - 8 * i));
    }
    return out;
}

// Builds a frame around a chosen open id count instead of a chosen id, which allows counts that
// ReadHead turns down, such as 0 or one above the capacity. The length is still right for the
// bytes written, so the count is what a reader stumbles over.
Bytes GameServerPeerCodec::FrameWithOpenIdCount(uint32_t cmdId, uint32_t sequence, uint32_t openIdCount,
                                                const Bytes& body) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(kHeadFixed + openIdCount + body.size()));
    PutU16(out, kMagic);
    PutU16(out, kVersion);
    PutU32(out, cmdId);
    PutU32(out, openIdCount);
    // A count of 3 gives "oo" and a NUL. With 0 no bytes are written at all, and without this test
    // openIdCount - 1 would wrap to a huge fill.
    if (openIdCount > 0) {
        out.insert(out.end(), openIdCount - 1, 'o');
        out.push_back(0);
    }
    PutU32(out, sequence);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes GameServerPeerCodec::U64Body(uint64_t value) {
    Bytes out;
    PutU64(out, value);
    return out;
}

// The signed reason travels as its two's complement bit pattern, so -1 is sent as FF FF FF FF. The
// signed results of the replies below are sent the same way.
Bytes GameServerPeerCodec::KickBody(int32_t reason, uint64_t value) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(reason));
    PutU64(out, value);
    return out;
}

Bytes GameServerPeerCodec::DuplicateSequenceBody(uint32_t requestId, uint32_t nextSequence) {
    Bytes out;
    PutU32(out, requestId);
    PutU32(out, nextSequence);
    return out;
}

// A fixed 24 bytes: four 32-bit fields follow each other and the 64-bit value comes last, without
// padding.
Bytes GameServerPeerCodec::TicketReplyBody(const PeerTicketReply& reply) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(reply.result));
    PutU32(out, reply.wings);
    PutU32(out, reply.secondsToNextWing);
    PutU32(out, reply.wingPeriod);
    PutU64(out, reply.value);
    return out;
}

// Writes the layout that PeerCodecReadPile reads. The attributes are not clipped, so a pile with
// more than kMaxAttributes of them is written whole but refused when read back.
void GameServerPeerCodec::PutPile(Bytes& out, const PeerPile& pile) {
    PutU32(out, pile.type);
    PutU32(out, static_cast<uint32_t>(pile.attributes.size()));
    for (const auto& attribute : pile.attributes) {
        PutU32(out, attribute.first);
        PutU32(out, attribute.second);
    }
}

// Mirrors ReadWarehouse: the count, then the piles one after the other. An empty list is just a
// count of 0, and no limit is applied here, while the reader stops at kMaxPiles.
Bytes GameServerPeerCodec::WarehouseBody(const std::vector<PeerPile>& piles) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(piles.size()));
    for (const PeerPile& pile : piles) {
        PutPile(out, pile);
    }
    return out;
}

// The same as ResultWarehouseBody but with a value between the result and the warehouse, so the
// two bodies are not interchangeable.
Bytes GameServerPeerCodec::SettlementReplyBody(int32_t result, uint32_t value,
                                               const std::vector<PeerPile>& piles) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(result));
    PutU32(out, value);
    const Bytes warehouse = WarehouseBody(piles);
    out.insert(out.end(), warehouse.begin(), warehouse.end());
    return out;
}

Bytes GameServerPeerCodec::ResultWarehouseBody(int32_t result, const std::vector<PeerPile>& piles) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(result));
    const Bytes warehouse = WarehouseBody(piles);
    out.insert(out.end(), warehouse.begin(), warehouse.end());
    return out;
}

Bytes GameServerPeerCodec::AttributeReplyBody(int32_t result, const PeerPile& pile) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(result));
    PutPile(out, pile);
    return out;
}

// The added fields depend on the version of the head: version 7 gets the result and the piles
// only, version 9 gets four config values more, and 13, any later version or 0 gets all five.
Bytes GameServerPeerCodec::RoleListReplyBody(int32_t result, const std::vector<PeerPile>& piles,
                                             const PeerVitalConfig& config, uint16_t version) {
    // The record stops at version 13: newer heads read it as 13.
    const uint16_t cut = CutVersion(version, 13);
    Bytes out = ResultWarehouseBody(result, piles);
    if (cut >= 8) {
        for (uint32_t value : {config.value1, config.value2, config.value3, config.value4}) {
            PutU32(out, value);
        }
        if (cut >= 13) {
            PutU32(out, config.value5);
        }
    }
    return out;
}

// The shared send count is a field of its own, separate from the number of statuses that is
// written right after it.
Bytes GameServerPeerCodec::ShareStatusReplyBody(
    int32_t result, uint32_t sharedSendCount, const std::vector<std::pair<std::string, uint32_t>>& statuses) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(result));
    PutU32(out, sharedSendCount);
    PutU32(out, static_cast<uint32_t>(statuses.size()));
    for (const auto& status : statuses) {
        PutText(out, status.first);
        PutU32(out, status.second);
    }
    return out;
}

// Notices have no length of their own, so a reader finds the next one only by reading each field
// of the current one at its exact width. The mix of 32-bit and 64-bit fields therefore has to stay
// as it is.
Bytes GameServerPeerCodec::NoticeReplyBody(const std::vector<PeerNotice>& notices) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(notices.size()));
    for (const PeerNotice& notice : notices) {
        PutU32(out, notice.noticeType);
        PutU64(out, notice.noticeId);
        PutU32(out, notice.value1);
        PutU64(out, notice.value2);
        PutU64(out, notice.value3);
        PutU32(out, notice.value4);
        PutU32(out, notice.value5);
        PutU32(out, notice.value6);
        PutText(out, notice.text1);
        PutU32(out, notice.value7);
        PutText(out, notice.text2);
        PutText(out, notice.text3);
    }
    return out;
}

// The total comes from the caller and need not equal the number of mails in this body; that number
// is written separately in front of them.
Bytes GameServerPeerCodec::MailListReplyBody(int32_t result, uint32_t total, uint32_t value,
                                             const std::vector<PeerMail>& mails) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(result));
    PutU32(out, total);
    PutU32(out, value);
    PutU32(out, static_cast<uint32_t>(mails.size()));
    for (const PeerMail& mail : mails) {
        PutU64(out, mail.mailId);
        PutText(out, mail.senderOpenId);
        PutU32(out, mail.mailType);
        PutU32(out, mail.value1);
        PutU32(out, mail.status);
        PutU32(out, mail.time);
        PutU32(out, mail.value2);
        PutText(out, mail.senderName);
        // User data is a binary blob with a plain byte count and no closing NUL, as it holds zero
        // bytes of its own. The blob builders below produce it.
        PutU32(out, static_cast<uint32_t>(mail.userData.size()));
        out.insert(out.end(), mail.userData.begin(), mail.userData.end());
    }
    return out;
}

// Each element is five 32-bit values, 20 bytes. Two elements make a blob of 8 + 4 + 40 = 52 bytes.
Bytes GameServerPeerCodec::MailAccessoryBlob(const std::vector<std::array<uint32_t, 5>>& elements) {
    Bytes out = MailBlobStart(0);
    PutU32(out, static_cast<uint32_t>(elements.size()));
    for (const auto& element : elements) {
        for (uint32_t value : element) {
            PutU32(out, value);
        }
    }
    return out;
}

// Param and sender value come before the three texts. The texts are written at full length here,
// without a capacity.
Bytes GameServerPeerCodec::MailMessageBlob(uint32_t param, uint32_t senderValue, const std::string& nickName,
                                           const std::string& message, const std::string& headUrl) {
    Bytes out = MailBlobStart(1);
    PutU32(out, param);
    PutU32(out, senderValue);
    PutText(out, nickName);
    PutText(out, message);
    PutText(out, headUrl);
    return out;
}

Bytes GameServerPeerCodec::MailHeartBlob(const std::string& text) {
    Bytes out = MailBlobStart(2);
    PutText(out, text);
    return out;
}

Bytes GameServerPeerCodec::MailSysNtfBlob(uint32_t value, const std::string& text1,
                                          const std::string& text2) {
    Bytes out = MailBlobStart(3);
    PutU32(out, value);
    PutText(out, text1);
    PutText(out, text2);
    return out;
}

// The body must hold exactly count values: with a count of 2, 8 bytes pass while 4 or 12 fail.
// After a failure values has count entries, of which those not reached are 0.
bool GameServerPeerCodec::ReadU32s(const Bytes& body, size_t count, std::vector<uint32_t>& values) {
    Reader r(body.data(), body.size());
    values.assign(count, 0);
    for (uint32_t& value : values) {
        if (!r.U32(value)) {
            return false;
        }
    }
    return r.AtEnd();
}

// Takes a pointer and a size rather than Bytes, so a caller can pass the part of a larger buffer
// that holds the warehouse. Trailing bytes make it fail even when every pile was read.
bool GameServerPeerCodec::ReadWarehouse(const uint8_t* body, size_t n, std::vector<PeerPile>& piles) {
    Reader r(body, n);
    uint32_t count = 0;
    if (!r.U32(count) || count > kMaxPiles) {
        return false;
    }
    piles.assign(count, PeerPile{});
    for (PeerPile& pile : piles) {
        if (!PeerCodecReadPile(r, pile)) {
            return false;
        }
    }
    return r.AtEnd();
}

bool GameServerPeerCodec::ReadPile(const Bytes& body, PeerPile& pile) {
    Reader r(body.data(), body.size());
    return PeerCodecReadPile(r, pile) && r.AtEnd();
}

// Accepts two lengths: 16 bytes without the last field or 24 with it. Anything between fails,
// because the 64-bit read runs out of bytes.
bool GameServerPeerCodec::ReadPurchaseRequest(const Bytes& body, PeerPurchaseRequest& out) {
    Reader r(body.data(), body.size());
    // Reset first, so that value64 has its default when the short form arrives and nothing is left
    // from an earlier request.
    out = PeerPurchaseRequest{};
    if (!r.U64(out.itemId) || !r.U32(out.count) || !r.U32(out.value)) {
        return false;
    }
    return r.AtEnd() || (r.U64(out.value64) && r.AtEnd());
}

// As with a purchase, the 64-bit value is optional: 4 bytes give the action and a value of 0, 12
// bytes give both.
bool GameServerPeerCodec::ReadActionRequest(const Bytes& body, uint32_t& action, uint64_t& value) {
    Reader r(body.data(), body.size());
    value = 0;
    if (!r.U32(action)) {
        return false;
    }
    return r.AtEnd() || (r.U64(value) && r.AtEnd());
}

Bytes GameServerPeerCodec::ActionReplyBody(int32_t result, uint32_t value) {
    Bytes out = ResultBody(result);
    PutU32(out, value);
    return out;
}

// The reward's three fields are written whatever the result is, so the body is 20 bytes for a
// refusal too.
Bytes GameServerPeerCodec::InviteReplyBody(int32_t result, const PeerInviteReward& reward,
                                           uint32_t inviteTotal) {
    Bytes out = ResultBody(result);
    PutU32(out, reward.kind);
    PutU32(out, reward.item);
    PutU32(out, reward.count);
    PutU32(out, inviteTotal);
    return out;
}

// Version 9 gets neither the message nor the extra flag, version 10 gets the message, and version
// 14 gets both. The message sits in the middle of the record, so a wrong cut shifts every field
// behind it.
Bytes GameServerPeerCodec::LoginReplyBody(const PeerLoginReply& reply, uint16_t version) {
    const uint16_t cut = CutVersion(version, kVersion);
    Bytes out;
    PutU32(out, static_cast<uint32_t>(reply.result));
    if (cut >= 10) {
        PutText(out, reply.message);
    }
    PutU32(out, reply.sequenceStart);
    // The tokens go out without a count, so the receiver has to expect as many as PeerLoginReply
    // holds.
    for (const PeerToken& token : reply.tokens) {
        PutToken(out, token);
    }
    PutU32(out, reply.vipFlag);
    PutU32(out, reply.superVipFlag);
    if (cut >= 14) {
        PutU32(out, reply.extraVipFlag);
    }
    return out;
}

// Wraps a complete frame as a byte count and one raw LZ4 block. The block does not carry its
// expanded size, which is why Expand works with a fixed upper limit.
Bytes GameServerPeerCodec::CompressedBody(const Bytes& innerFrame) {
    // With a buffer of the size LZ4_compressBound gives, the compressor has room even for data
    // that grows when packed.
    const int bound = LZ4_compressBound(static_cast<int>(innerFrame.size()));
    Bytes block(static_cast<size_t>(bound));
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(innerFrame.data()),
                                       reinterpret_cast<char*>(block.data()),
                                       static_cast<int>(innerFrame.size()), bound);
    // Cuts the buffer to the bytes really written. A result of 0 means that compression failed,
    // and the body is then a count of 0 with no block.
    block.resize(n > 0 ? static_cast<size_t>(n) : 0);
    Bytes out;
    PutU32(out, static_cast<uint32_t>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

// Nests the frame depth times: 0 returns it unchanged, 1 wraps it once, and 2 wraps the wrapped
// frame again. Each wrapper has command 630, sequence 0 and an empty open id; the inner frame
// keeps its own head.
Bytes GameServerPeerCodec::CompressedFrame(const Bytes& innerFrame, int depth) {
    Bytes frame = innerFrame;
    for (int level = 0; level < depth; ++level) {
        frame = Frame(630, 0, "", CompressedBody(frame));
    }
    return frame;
}

// Expands one block, without the count in front of it. An empty result stands for malformed input,
// for output larger than kMaxExpanded and for a block that expands to nothing, so a caller cannot
// tell these apart.
Bytes GameServerPeerCodec::Expand(const uint8_t* block, size_t n) {
    Bytes out(kMaxExpanded);
    const int got =
        LZ4_decompress_safe(reinterpret_cast<const char*>(block), reinterpret_cast<char*>(out.data()),
                            static_cast<int>(n), static_cast<int>(out.size()));
    // LZ4 reports an error as a negative number, which must not reach resize as a size.
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return out;
}

// Returns an empty string for a good head and otherwise a short reason. The fields of head are
// filled in as the checks pass, so after a failure only some of them may be new, and bodyOffset is
// set only once the open id has been accepted.
std::string GameServerPeerCodec::ReadHead(const uint8_t* frame, size_t n, PeerFrameHead& head,
                                          size_t& bodyOffset) {
    // The fixed fields up to the open id count are read without further checks, so this test has
    // to come first.
    if (n < kHeadFixed) {
        return "short frame";
    }
    head.totalLength = GetU32(frame);
    head.magic = static_cast<uint16_t>((frame[4] << 8) | frame[5]);
    head.version = static_cast<uint16_t>((frame[6] << 8) | frame[7]);
    head.cmdId = GetU32(frame + 8);
    const uint32_t count = GetU32(frame + 12);
    // The frame has to be exactly as long as it says, so the caller must pass one whole frame and
    // not a stream with the next frame behind it.
    if (head.totalLength != n || n > kMaxFrame) {
        return "length " + std::to_string(head.totalLength);
    }
    // The count includes the NUL, so even an empty id has a count of 1. The last test keeps the id
    // and the sequence behind it inside the frame: a count of 3 needs at least 23 bytes.
    if (count == 0 || count > kOpenIdCapacity || n < kHeadFixed + count) {
        return "open id count " + std::to_string(count);
    }
    const char* text = reinterpret_cast<const char*>(frame + 16);
    // The first NUL found must be the last byte. For the bytes 'a', NUL, 'b', NUL with a count of
    // 4, the first is at 1 and not at 3, so the id is refused instead of being cut to "a".
    if (text[count - 1] != '\0' || std::memchr(text, '\0', count) != text + count - 1) {
        return "open id not ended by its only NUL";
    }
    head.openId.assign(text, count - 1);
    // The sequence follows the id, so its place moves with the count: with 3 it is at 19 and the
    // body at 23.
    head.sequence = GetU32(frame + 16 + count);
    bodyOffset = kHeadFixed + count;
    // Magic and version are compared last, so a caller that gets one of these two reasons still
    // has the open id, the sequence and the body offset of the frame.
    if (head.magic != kMagic) {
        return "magic " + std::to_string(head.magic);
    }
    if (head.version != kVersion) {
        return "version " + std::to_string(head.version);
    }
    return "";
}

// The fields are read in one chain that stops at the first failure, which leaves the later ones in
// out as they were. The order in the chain is the wire order.
bool GameServerPeerCodec::ReadLoginRequest(const uint8_t* body, size_t n, PeerLoginRequest& out) {
    Reader r(body, n);
    constexpr uint32_t cap = 64;
    bool ok = r.U32(out.clientFlag) && r.Text(out.clientVersion, cap) && r.Text(out.systemVersion, cap) &&
              r.Text(out.deviceModel, cap) && r.Text(out.carrier, cap) && r.Text(out.networkType, cap) &&
              r.U32(out.screenWidth) && r.U32(out.screenHeight) && r.U32(out.density) &&
              r.U32(out.channelId) && r.Text(out.deviceId, cap) && r.Text(out.cpuInfo, cap) &&
              r.U32(out.memoryMB) && r.Text(out.glRenderer, cap) && r.Text(out.glVersion, cap);
    for (PeerToken& token : out.tokens) {
        // Testing ok first keeps the reader from going on to the tokens after an earlier field has
        // failed.
        ok = ok && r.Token(token);
    }
    return ok && r.AtEnd();
}

// Gives the version a record is written in: the head's own, but never above the record's current
// one, and the current one when the head says 0. With a current version of 13, a head of 9 gives
// 9, while 0 and 16 both give 13.
uint16_t GameServerPeerCodec::CutVersion(uint16_t version, uint16_t current) {
    return version == 0 || version > current ? current : version;
}

// The capacity of 33 matches the one ConfigReplyBody writes: the 32 hex digits of an MD5 and the
// NUL.
bool GameServerPeerCodec::ReadConfigRequest(const Bytes& body, PeerConfigRequest& out) {
    Reader r(body.data(), body.size());
    return r.U32(out.kind) && r.U32(out.start) && r.U32(out.pageSize) && r.Text(out.md5, 33) && r.AtEnd();
}

// The capacity counts the NUL, so 64 leaves room for 63 bytes: a text of 63 is kept and one of 64
// loses its last byte. The cut is by bytes, not by characters. The capacity must be at least 1,
// since capacity - 1 would wrap at 0.
void GameServerPeerCodec::PutBoundedText(Bytes& out, const std::string& text, uint32_t capacity) {
    PutText(out, text.size() < capacity ? text : text.substr(0, capacity - 1));
}

namespace {

void PutFloat(Bytes& out, float value) {
    GameServerPeerCodec::PutU32(out, GameServerPeerCodec::FloatBits(value));
}

void PutRevive(Bytes& out, const PeerReviveConfig& revive) {
    constexpr size_t kMaxConsumes = 10;
    // The clipped number is used for both the count and the loop, so the count always agrees with
    // the pairs that follow. The other capped lists in this code work the same way.
    const size_t n = std::min(revive.consumes.size(), kMaxConsumes);
    GameServerPeerCodec::PutU32(out, revive.value);
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        GameServerPeerCodec::PutU32(out, revive.consumes[i].first);
        GameServerPeerCodec::PutU32(out, revive.consumes[i].second);
    }
}

} // namespace

// The version blocks add up: a cut of 12 gets the base fields, those of 11 and those of 12. New
// fields belong in a block of their own at the end, as a change to an earlier block would alter
// what older versions receive.
void GameServerPeerCodec::PutCommonCfg(Bytes& out, const PeerCommonCfg& cfg, uint16_t cut) {
    for (uint32_t value : {cfg.value1, cfg.value2, cfg.value3}) {
        PutU32(out, value);
    }
    PutBoundedText(out, cfg.text1, 256);
    PutU32(out, cfg.value4);
    PutBoundedText(out, cfg.text2, 256);
    for (uint32_t value :
         {cfg.value5, cfg.value6, cfg.value7, cfg.value8, cfg.value9, cfg.value10, cfg.value11}) {
        PutU32(out, value);
    }
    if (cut >= 11) {
        for (uint32_t value : {cfg.value12, cfg.value13, cfg.value14}) {
            PutU32(out, value);
        }
    }
    // The list of URLs comes before the revive data and has its own count, so with no URLs this
    // block still starts with a 0.
    if (cut >= 12) {
        constexpr size_t kMaxUrls = 5;
        const size_t n = std::min(cfg.urlList.size(), kMaxUrls);
        PutU32(out, static_cast<uint32_t>(n));
        for (size_t i = 0; i < n; ++i) {
            PutU32(out, cfg.urlList[i].urlType);
            PutU32(out, cfg.urlList[i].flag);
            PutBoundedText(out, cfg.urlList[i].url, 256);
        }
        PutRevive(out, cfg.revive);
    }
    if (cut >= 13) {
        PutU32s(out, cfg.pvex);
        PutU32s(out, cfg.newFlag);
        PutU32s(out, cfg.fpsControl);
    }
    if (cut >= 15) {
        PutU32(out, cfg.value15);
        PutU32s(out, cfg.challengeReward);
    }
    if (cut >= 16) {
        PutU32(out, cfg.value16);
        PutU32(out, cfg.value17);
        // The second revive record uses the same layout and the same limit of 10 pairs as the
        // first.
        PutRevive(out, cfg.revive2);
    }
}

// A cut below 12 ends the item after value2. Items carry no length, so a list of them must be
// written with the same cut throughout.
void GameServerPeerCodec::PutShopItem(Bytes& out, const PeerShopItem& item, uint16_t cut) {
    PutU32(out, item.itemId);
    PutBoundedText(out, item.text1, 64);
    PutBoundedText(out, item.text2, 256);
    PutU32(out, item.value1);
    PutU32(out, item.value2);
    if (cut >= 12) {
        PutU32(out, item.value3);
        PutU32(out, item.value4);
    }
}

void GameServerPeerCodec::PutLevelEffect(Bytes& out, const PeerLevelEffect& level, uint16_t cut) {
    PutU32s(out, level.values);
    if (cut >= 10) {
        PutBoundedText(out, level.text, 32);
    }
}

// Version 14 changed this record in two places: four floats were put in the middle and a long tail
// was added. The order of the calls matters more than the numbers in the field names.
void GameServerPeerCodec::PutPetConfig(Bytes& out, const PeerPetConfig& pet, uint16_t cut) {
    const bool v14 = cut >= 14;
    PutU32(out, pet.petId);
    PutBoundedText(out, pet.text1, 64);
    PutU32(out, pet.value1);
    PutU32(out, pet.value2);
    for (float value : {pet.value3, pet.value4, pet.value5, pet.value6, pet.value7}) {
        PutFloat(out, value);
    }
    PutU32(out, pet.value8);
    PutFloat(out, pet.value9);
    // These floats stand between value9 and value14, so a reader of an older cut would take them
    // for value14 and the texts if they were sent to it.
    if (v14) {
        for (float value : {pet.value10, pet.value11, pet.value12, pet.value13}) {
            PutFloat(out, value);
        }
    }
    PutU32(out, pet.value14);
    PutBoundedText(out, pet.text2, 64);
    PutBoundedText(out, pet.text3, 128);
    PutU32(out, pet.value15);
    PutU32(out, pet.value16);
    PutBoundedText(out, pet.text4, 128);
    // Older cuts end after text4; everything below belongs to version 14 alone.
    if (!v14) {
        return;
    }
    PutU32(out, pet.value17);
    PutU32(out, pet.value18);
    PutBoundedText(out, pet.text5, 64);
    PutU32s(out, pet.values1);
    PutBoundedText(out, pet.text6, 64);
    PutU32s(out, pet.values2);
    for (uint32_t value : {pet.value19, pet.value20, pet.value21, pet.value22}) {
        PutU32(out, value);
    }
    PutBoundedText(out, pet.text7, 128);
    PutU32s(out, pet.values3);
    PutBoundedText(out, pet.text8, 128);
    PutU32s(out, pet.values4);
    for (uint32_t value : {pet.value23, pet.value24, pet.value25, pet.value26, pet.value27, pet.value28}) {
        PutU32(out, value);
    }
    PutBoundedText(out, pet.text9, 64);
    PutU32(out, pet.value29);
}

// Below version 14 the record is just two values, 8 bytes. The texts have different capacities,
// with 1024 for the last.
void GameServerPeerCodec::PutDailyReward(Bytes& out, const PeerDailyReward& reward, uint16_t cut) {
    PutU32(out, reward.value1);
    PutU32(out, reward.value2);
    if (cut < 14) {
        return;
    }
    PutU32(out, reward.value3);
    PutBoundedText(out, reward.text1, 128);
    PutU32s(out, reward.values1);
    PutBoundedText(out, reward.text2, 128);
    PutU32s(out, reward.values2);
    PutBoundedText(out, reward.text3, 1024);
}

// The member has to be encoded already, by one of the Put functions above and with the right cut,
// and is copied in as it is. No length goes with it, so the receiver relies on kind to know where
// it ends and the digest begins.
Bytes GameServerPeerCodec::ConfigReplyBody(int32_t result, uint32_t lastPage, uint32_t kind,
                                           const Bytes& member, const std::string& md5) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(result));
    PutU32(out, lastPage);
    PutU32(out, kind);
    out.insert(out.end(), member.begin(), member.end());
    PutBoundedText(out, md5, 33);
    return out;
}

uint16_t GameServerPeerCodec::ConfigMemberSince(uint32_t kind) {
    // Kinds 0-4 are as old as the union; 5-7 came with version 10, 8-9 with 13, 10-11 with 14.
    static const uint16_t since[] = {1, 1, 1, 1, 1, 10, 10, 10, 13, 13, 14, 14};
    // The bound follows the table's own size, so adding an entry is enough to support a new kind.
    // Kind 5 gives 10, and kind 12, the first beyond the table, gives 0 for unknown.
    return kind < sizeof(since) / sizeof(since[0]) ? since[kind] : 0;
}

namespace {

// A sale's discounts or a box's contents: the count (at most 10), then (u32, u32) each.
void PutActivityEntries(Bytes& out, const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
    // Entries past the tenth are dropped without a sign to the caller.
    constexpr size_t kMaxActivityEntries = 10;
    const size_t n = std::min(entries.size(), kMaxActivityEntries);
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        GameServerPeerCodec::PutU32(out, entries[i].first);
        GameServerPeerCodec::PutU32(out, entries[i].second);
    }
}

} // namespace

// Each activity is a fixed part of 28 bytes, three 64-bit fields and the type, followed by a part
// that depends on the type. Only the member that matches the type is sent; whatever else the
// struct holds is ignored.
Bytes GameServerPeerCodec::ActivityNotifyBody(const std::vector<PeerActivity>& activities) {
    constexpr size_t kMaxActivities = 32;
    const size_t n = std::min(activities.size(), kMaxActivities);
    Bytes out;
    PutU32(out, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const PeerActivity& activity = activities[i];
        PutU64(out, activity.activityId);
        PutU64(out, activity.startTime);
        PutU64(out, activity.endTime);
        PutU32(out, static_cast<uint32_t>(activity.type));
        switch (activity.type) {
            case 4:
                PutActivityEntries(out, activity.discounts);
                break;
            case 7: {
                // A box has four numbers and two texts before its contents, which use the same
                // list layout as the discounts of type 4.
                const PeerGiftBox& box = activity.box;
                for (uint32_t value : {box.boxId, box.iconFrame, box.coinPrice, box.crystalPrice}) {
                    PutU32(out, value);
                }
                PutBoundedText(out, box.name, 64);
                PutBoundedText(out, box.description, 256);
                PutActivityEntries(out, box.contents);
                break;
            }
            // These types share one layout, a single 32-bit value.
            case 1:
            case 2:
            case 3:
            case 5:
            case 6:
            case 8:
                PutU32(out, activity.value);
                break;
            // An activity of another type ends after its type field, and the next one follows
            // directly.
            default:
                break;
        }
    }
    return out;
}

// Copies the bytes instead of casting a pointer, which the aliasing rules of the language would
// not allow. For 1.0 the pattern is 0x3F800000, so PutFloat sends 3F 80 00 00.
uint32_t GameServerPeerCodec::FloatBits(float value) {
    uint32_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "f32 travels as its 32-bit pattern");
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Two uppercase digits for each byte, with no separators: 0x4A becomes "4A". FromHex reads the
// result back.
std::string GameServerPeerCodec::Hex(const Bytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// Reads digits of either case and skips spaces, even between the two digits of a byte. Another
// character or an odd number of digits gives an empty result, the same as an empty text does, so
// callers that need to tell these apart must look at the input.
Bytes GameServerPeerCodec::FromHex(const std::string& text) {
    Bytes out;
    // Holds the first digit of a pair until the second arrives; -1 means that none is waiting,
    // which no digit value can be mistaken for.
    int high = -1;
    for (char c : text) {
        int v = -1;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            v = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            v = c - 'A' + 10;
        } else if (c == ' ') {
            continue;
        } else {
            return {};
        }
        // For "4A" the first pass stores 4 and the second appends 4 * 16 + 10 = 74, which is 0x4A.
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    // A digit still waiting means an odd number of them, and then the bytes already read are
    // thrown away as well.
    return high < 0 ? out : Bytes{};
}

namespace {

// One player's record (version 13; its score array of version 9): base, then the extras.
void PutPlayerBase(Bytes& out, const PeerRankPlayer& player, uint16_t cut) {
    // The record is used in rank pages, player info and the exceeded notice, so a change here
    // reaches all of them. Its lists are always present, with a count of 0 when there is nothing
    // to send, so the fields behind them stay where the reader looks for them.
    GameServerPeerCodec::PutBoundedText(out, player.openId, 64);
    // A best record of 0 is sent as no attribute at all. Otherwise the list has one pair, with
    // type 8 and the record as its value.
    if (player.bestRecord != 0) {
        GameServerPeerCodec::PutU32(out, 1);
        GameServerPeerCodec::PutU32(out, 8);
        GameServerPeerCodec::PutU32(out, player.bestRecord);
    } else {
        GameServerPeerCodec::PutU32(out, 0); // attributes: none
    }
    // The scores are sent for all three rank types or for none. One nonzero best or last score is
    // enough to send them all, zeros included, but below version 13 the list is always empty.
    const bool scored = cut >= 13 && (player.scores != std::array<uint32_t, 3>{} ||
                                      player.lastScores != std::array<uint32_t, 3>{});
    if (scored) {
        // Per rank type: best score, last score, a 64-bit value; then as many history records.
        GameServerPeerCodec::PutU32(out, 3);
        for (size_t t = 0; t < 3; ++t) {
            GameServerPeerCodec::PutU32(out, player.scores[t]);
            GameServerPeerCodec::PutU32(out, player.lastScores[t]);
            GameServerPeerCodec::PutU64(out, 0);
        }
        // Each history record is 4 + 8 + 4 + 8 = 24 bytes of zeros. There must be three of them,
        // as the count written above covers both runs.
        for (size_t t = 0; t < 3; ++t) {
            GameServerPeerCodec::PutU32(out, 0);
            GameServerPeerCodec::PutU64(out, 0);
            GameServerPeerCodec::PutU32(out, 0);
            GameServerPeerCodec::PutU64(out, 0);
        }
    } else {
        GameServerPeerCodec::PutU32(out, 0); // scores: none
    }
    GameServerPeerCodec::PutU64(out, 0); // social status: id1, no achievements, id2
    GameServerPeerCodec::PutU32(out, 0);
    GameServerPeerCodec::PutU64(out, 0);
    // Marks past the third are dropped, the same limit that ReadStatusMarkRequest puts on a
    // request.
    const size_t marks = std::min<size_t>(player.marks.size(), 3);
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(marks));
    for (size_t m = 0; m < marks; ++m) {
        GameServerPeerCodec::PutU32(out, player.marks[m]);
    }
    if (cut >= 13) {
        GameServerPeerCodec::PutU32(out, 1); // attributes2: the classic distance
        GameServerPeerCodec::PutU32(out, 1);
        GameServerPeerCodec::PutU32(out, player.distance);
    }
    const bool achieved = !player.achievements.empty();
    // The number of extras that follow. The detail is always sent and the achievements only when
    // there are some, so this choice has to match the blocks below.
    GameServerPeerCodec::PutU32(out, achieved ? 2 : 1);
    if (achieved) {
        GameServerPeerCodec::PutU32(out, 1); // extra type 1: the achievements
        // The achievements inside a player record have the same bytes as the body of their own
        // notification, including its limit of 50.
        const Bytes achievements = GameServerPeerCodec::AchievementNotifyBody(player.achievements);
        out.insert(out.end(), achievements.begin(), achievements.end());
    }
    GameServerPeerCodec::PutU32(out, 2); // extra type 2: the detail
    GameServerPeerCodec::PutU32(out, 0);
    GameServerPeerCodec::PutBoundedText(out, player.headUrl, 512);
    GameServerPeerCodec::PutBoundedText(out, player.nickName, 128);
}

// The rank page record: the count and the players.
void PutRankPage(Bytes& out, const std::vector<PeerRankPlayer>& players, uint16_t cut) {
    // At most 30 players go out, and the rest are left off the end. ReadPlayerInfoRequest accepts
    // no more than 30 ids either, so a reply with one player for each id fits.
    const size_t count = std::min<size_t>(players.size(), 30);
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        PutPlayerBase(out, players[i], cut);
    }
}

// A shorter record than PutPlayerBase writes, and the same for all versions, so it takes no cut.
void PutOvertaken(Bytes& out, const PeerOvertaken& player) {
    GameServerPeerCodec::PutBoundedText(out, player.openId, 64);
    GameServerPeerCodec::PutU32(out, player.score);
    GameServerPeerCodec::PutU32(out, player.score2);
    GameServerPeerCodec::PutBoundedText(out, player.headUrl, 512);
    GameServerPeerCodec::PutBoundedText(out, player.nickName, 128);
}

void PutOvertakenList(Bytes& out, const std::vector<PeerOvertaken>& players) {
    const size_t count = std::min<size_t>(players.size(), 30);
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        PutOvertaken(out, players[i]);
    }
}

} // namespace

Bytes GameServerPeerCodec::NearbyRankNotifyBody(const std::vector<PeerRankPlayer>& players,
                                                uint16_t version) {
    Bytes out;
    PutRankPage(out, players, CutVersion(version, 13));
    return out;
}

Bytes GameServerPeerCodec::RankPageNotifyBody(const std::vector<PeerRankPlayer>& players, uint32_t rankType,
                                              uint16_t version, uint32_t page) {
    // Every record of the page is of current version 13 (the score array of 9).
    const uint16_t cut = CutVersion(version, 13);
    Bytes out;
    PutRankPage(out, players, cut);
    // The page repeats the open id of its first player behind the list. An empty page still needs
    // the field, so it gets an empty text.
    PutBoundedText(out, players.empty() ? std::string() : players[0].openId, 64);
    PutU32(out, 0);    // first's value
    PutU32(out, page); // status
    // The rank type is sent only from version 13 on, and a head of 0 counts as 13.
    if (cut >= 13) {
        PutU32(out, rankType);
    }
    return out;
}

// Here the total comes before the result, unlike in most other replies. The body is 8 bytes below
// version 13 and 12 from there on.
Bytes GameServerPeerCodec::RankReplyBody(uint32_t total, int32_t result, uint16_t version) {
    Bytes out;
    PutU32(out, total);
    PutU32(out, static_cast<uint32_t>(result));
    if (CutVersion(version, 13) >= 13) {
        PutU32(out, 0);
    }
    return out;
}

// The place and its flag stand before the players, while the value and the reward come after them
// and only from version 13 on. An older head therefore gets a body that ends with the last player.
Bytes GameServerPeerCodec::WeekRankNotifyBody(const PeerWeekRank& week, uint16_t version) {
    const uint16_t cut = CutVersion(version, 13);
    Bytes out;
    PutU32(out, week.rankType);
    PutU32(out, week.place);
    PutU32(out, week.hasPlace);
    PutRankPage(out, week.players, cut);
    if (cut >= 13) {
        for (uint32_t value :
             {week.rankValue, week.rewardKind, week.rewardItem, week.rewardCount, week.announce, week.flag}) {
            PutU32(out, value);
        }
    }
    return out;
}

// At most 10 items. Each has the item's own texts first and then the player's detail, in which the
// head URL and the nickname stand between two zero values.
Bytes GameServerPeerCodec::DailyReportNotifyBody(const std::vector<PeerReportItem>& items) {
    Bytes out;
    const size_t count = std::min<size_t>(items.size(), 10);
    PutU32(out, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const PeerReportItem& item = items[i];
        PutU32s(out, item.values);
        PutU32(out, item.kind);
        PutBoundedText(out, item.openId, 64);
        PutBoundedText(out, item.text, 128);
        PutU32(out, 0); // the detail's value
        PutBoundedText(out, item.headUrl, 512);
        PutBoundedText(out, item.nickName, 128);
        PutU32(out, 0);
    }
    return out;
}

// Four bytes, either a whole reply or the start of one: the challenge answers and the action and
// invite replies append their fields to it.
Bytes GameServerPeerCodec::ResultBody(int32_t result) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(result));
    return out;
}

Bytes GameServerPeerCodec::PlayerInfoReplyBody(const std::vector<PeerRankPlayer>& players, uint16_t version) {
    // The same count and player records as a rank page, also of current version 13.
    Bytes out;
    PutRankPage(out, players, CutVersion(version, 13));
    return out;
}

// Total and unread are sent as given and are not added up from the counts, so clipping the list to
// 20 leaves them unchanged.
Bytes GameServerPeerCodec::MailCountReplyBody(int32_t result, uint32_t total, uint32_t unread,
                                              const std::vector<std::array<uint32_t, 3>>& counts) {
    constexpr size_t kMaxMailTypes = 20;
    const size_t n = std::min(counts.size(), kMaxMailTypes);
    Bytes out;
    PutU32(out, static_cast<uint32_t>(result));
    PutU32(out, total);
    PutU32(out, unread);
    PutU32(out, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        PutU32s(out, counts[i]);
    }
    return out;
}

// Sends the challenges as two lists under one count: first the player details of all of them, then
// their entries. The two are matched by position, so both loops must run over the same challenges
// in the same order.
Bytes GameServerPeerCodec::ChallengeListNotifyBody(const std::vector<PeerChallenge>& challenges,
                                                   uint16_t version) {
    // The notification's current version 15 is the cut of its challenge entries.
    const uint16_t cut = CutVersion(version, 15);
    constexpr size_t kMaxChallenges = 50;
    const size_t n = std::min(challenges.size(), kMaxChallenges);
    Bytes out;
    PutU32(out, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        PutBoundedText(out, challenges[i].headUrl, 512);
        PutBoundedText(out, challenges[i].nickName, 128);
        PutU32(out, challenges[i].detailValue);
    }
    for (size_t i = 0; i < n; ++i) {
        PutChallengeEntry(out, challenges[i], cut);
    }
    // A closing 32-bit zero follows the entries, also when there are no challenges; the body is
    // then 8 bytes.
    PutU32(out, 0);
    return out;
}

void GameServerPeerCodec::PutChallengeEntry(Bytes& out, const PeerChallenge& c, uint16_t cut) {
    PutBoundedText(out, c.key, 64);
    PutBoundedText(out, c.openId, 64);
    PutU64(out, c.challengeId);
    PutU32(out, c.gameMode);
    PutU32(out, c.score);
    PutU32(out, c.state);
    PutBoundedText(out, c.text, 64);
    PutU64(out, c.id2);
    PutU32(out, c.value4);
    PutU32s(out, c.score1);
    PutU32s(out, c.score2);
    // The reward is the last field, so leaving it out below version 15 makes the entry shorter
    // without moving the others.
    if (cut >= 15) {
        PutU32s(out, c.reward);
    }
}

// At most 64 matches. The player's open id stands between the two groups of values, while the
// nickname and the head URL close the record.
Bytes GameServerPeerCodec::MatchHistoryReplyBody(int32_t result, const std::vector<PeerMatchItem>& items) {
    constexpr size_t kMaxMatches = 64;
    const size_t n = std::min(items.size(), kMaxMatches);
    Bytes out;
    PutU32(out, static_cast<uint32_t>(result));
    PutU32(out, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const PeerMatchItem& item = items[i];
        PutU64(out, item.matchId);
        PutU32(out, item.matchLevel);
        PutU32(out, item.rewardTaken);
        PutU32s(out, item.values1);
        PutBoundedText(out, item.openId, 64);
        PutU32s(out, item.values2);
        PutBoundedText(out, item.nickName, 128);
        PutBoundedText(out, item.headUrl, 512);
    }
    return out;
}

namespace {

// This limit and the capacity below serve both the writer and ReadMatchStatusRequest, so a status
// the peer has accepted can be sent back without being cut.
constexpr size_t kMatchStatusTexts = 1;
constexpr uint32_t kMatchStatusTextCapacity = 128;

void PutMatchStatusTexts(Bytes& out, const std::vector<std::string>& texts) {
    const size_t n = std::min(texts.size(), kMatchStatusTexts);
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        GameServerPeerCodec::PutBoundedText(out, texts[i], kMatchStatusTextCapacity);
    }
}

} // namespace

// Returns a client status in the layout of the request, with the rival's id behind it. The fields
// after the id are fixed at zero: 24 + 8 + 16 bytes and an empty text list of 4, 52 in all.
Bytes GameServerPeerCodec::MatchStatusReplyBody(int32_t result, const PeerClientStatus& status,
                                                const std::string& rivalOpenId) {
    Bytes out;
    PutU32(out, static_cast<uint32_t>(result));
    PutU32s(out, status.values);
    PutMatchStatusTexts(out, status.texts);
    PutBoundedText(out, rivalOpenId, 64);
    for (int i = 0; i < 6; ++i) {
        PutU32(out, 0); // value1 to value6
    }
    PutU64(out, 0); // value7
    for (int i = 0; i < 4; ++i) {
        PutU32(out, 0); // value8 to value11
    }
    // An empty list still writes its count of 0, which the receiver needs in order to find the end
    // of the record.
    PutMatchStatusTexts(out, {});
    return out;
}

// The friend's id is repeated in the reply, so the answer can be matched to its request. No more
// than three marks are sent before the 64-bit state.
Bytes GameServerPeerCodec::SendTicketReplyBody(int32_t result, const std::string& friendOpenId,
                                               const std::vector<uint32_t>& marks, uint64_t ticketState) {
    const size_t n = std::min<size_t>(marks.size(), 3);
    Bytes out;
    PutU32(out, static_cast<uint32_t>(result));
    PutBoundedText(out, friendOpenId, 64);
    PutU32(out, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
        PutU32(out, marks[i]);
    }
    PutU64(out, ticketState);
    return out;
}

bool GameServerPeerCodec::ReadSendTicketRequest(const Bytes& body, std::string& friendOpenId) {
    Reader r(body.data(), body.size());
    uint32_t value = 0, value2 = 0;
    // The two values are read and dropped. They still have to be consumed, because AtEnd would
    // otherwise turn down every complete request.
    return r.Text(friendOpenId, 64) && r.U32(value) && r.U32(value2) && r.AtEnd();
}

bool GameServerPeerCodec::ReadOtherPlayerRequest(const Bytes& body, uint32_t& infoType,
                                                 std::string& playerId) {
    Reader r(body.data(), body.size());
    return r.U32(infoType) && r.Text(playerId, 64) && r.AtEnd();
}

bool GameServerPeerCodec::ReadMaskQueryRequest(const Bytes& body, std::string& friendOpenId) {
    Reader r(body.data(), body.size());
    return r.Text(friendOpenId, 64) && r.AtEnd();
}

// The kind is read only to get past it. An empty list, a count of 0, is a valid request and leaves
// openIds empty.
bool GameServerPeerCodec::ReadPlayerInfoRequest(const Bytes& body, std::vector<std::string>& openIds) {
    Reader r(body.data(), body.size());
    uint32_t kind = 0, count = 0;
    if (!r.U32(kind) || !r.U32(count) || count > 30) {
        return false;
    }
    // Replaces whatever the caller had in the list, but only after the count is known to be at
    // most 30. A bad id further on leaves the list partly filled.
    openIds.assign(count, std::string());
    for (std::string& openId : openIds) {
        if (!r.Text(openId, 64)) {
            return false;
        }
    }
    return r.AtEnd();
}

// Used for the challenge switch as well, where only its success counts. The marks are (u32, u32)
// pairs, so a valid body has 4, 12, 20 or 28 bytes.
bool GameServerPeerCodec::ReadStatusMarkRequest(const Bytes& body,
                                                std::vector<std::pair<uint32_t, uint32_t>>& marks) {
    Reader r(body.data(), body.size());
    uint32_t count = 0;
    if (!r.U32(count) || count > 3) {
        return false;
    }
    marks.assign(count, {0, 0});
    for (auto& mark : marks) {
        if (!r.U32(mark.first) || !r.U32(mark.second)) {
            return false;
        }
    }
    return r.AtEnd();
}

bool GameServerPeerCodec::ReadMatchStatusRequest(const Bytes& body, std::string& rivalOpenId,
                                                 PeerClientStatus& status) {
    Reader r(body.data(), body.size());
    if (!r.Text(rivalOpenId, 64)) {
        return false;
    }
    // The values come without a count; their number is fixed by PeerClientStatus, which
    // MatchStatusReplyBody uses for writing too.
    for (uint32_t& value : status.values) {
        if (!r.U32(value)) {
            return false;
        }
    }
    uint32_t count = 0;
    // A signed count: a negative one reads as a huge unsigned one and fails the bound.
    if (!r.U32(count) || count > kMatchStatusTexts) {
        return false;
    }
    // The count is 0 or 1 at this point, so the resize is small, and texts of an earlier status
    // are dropped.
    status.texts.assign(count, std::string());
    for (std::string& text : status.texts) {
        if (!r.Text(text, kMatchStatusTextCapacity)) {
            return false;
        }
    }
    return r.AtEnd();
}

// The length that travels behind the text has to agree with the size of the text as read; a
// request where they differ is refused even though all its fields could be read.
bool GameServerPeerCodec::ReadShowoffRequest(const Bytes& body, PeerShareReport& out) {
    Reader r(body.data(), body.size());
    out = PeerShareReport{};
    // Set before the read, so it tells the two kinds of share report apart whatever the body
    // holds.
    out.cmdId = 671;
    return r.U32(out.kind) && r.Text(out.text, 256) && r.U32(out.length) && r.AtEnd() &&
           out.length == out.text.size();
}

// Like ReadShowoffRequest, but with a friend's id and another text in front instead of a kind.
// Only the last text is checked against the length.
bool GameServerPeerCodec::ReadFriendExceedRequest(const Bytes& body, PeerShareReport& out) {
    Reader r(body.data(), body.size());
    out = PeerShareReport{};
    out.cmdId = 675;
    return r.Text(out.friendOpenId, 64) && r.Text(out.text1, 128) && r.Text(out.text, 256) &&
           r.U32(out.length) && r.AtEnd() && out.length == out.text.size();
}

// The player's own record comes first. Below version 13 it is the whole body, and the friends are
// not sent at all; from 13 on the rank type and at most three friends follow, written with the
// same cut.
Bytes GameServerPeerCodec::ExceededNotifyBody(const PeerRankPlayer& own, uint32_t rankType,
                                              const std::vector<PeerRankPlayer>& friends, uint16_t version) {
    constexpr size_t kExceededMax = 3;
    const uint16_t cut = CutVersion(version, 13);
    Bytes out;
    PutPlayerBase(out, own, cut);
    if (cut >= 13) {
        PutU32(out, rankType);
        const size_t count = std::min(friends.size(), kExceededMax);
        PutU32(out, static_cast<uint32_t>(count));
        for (size_t i = 0; i < count; ++i) {
            PutPlayerBase(out, friends[i], cut);
        }
    }
    return out;
}

// The first list goes to every version. The rank type and the second list follow only from version
// 13 on, each list with its own count and its own limit of 30.
Bytes GameServerPeerCodec::ExceedingNotifyBody(const std::vector<PeerOvertaken>& players, uint32_t rankType,
                                               const std::vector<PeerOvertaken>& players2, uint16_t version) {
    Bytes out;
    PutOvertakenList(out, players);
    if (CutVersion(version, 13) >= 13) {
        PutU32(out, rankType);
        PutOvertakenList(out, players2);
    }
    return out;
}

// Builds the notification and also the achievements extra in PutPlayerBase, so both share the
// layout and the limit of 50. With no items it is a count of 0.
Bytes GameServerPeerCodec::AchievementNotifyBody(const std::vector<std::array<uint32_t, 5>>& items) {
    constexpr size_t kAchievementsMax = 50;
    const size_t count = std::min(items.size(), kAchievementsMax);
    Bytes out;
    PutU32(out, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        PutU32s(out, items[i]);
    }
    return out;
}

} // namespace testpeers
