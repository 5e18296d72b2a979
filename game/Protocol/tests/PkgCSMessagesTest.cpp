/*
 * Checks the packing and unpacking of the message records against bytes written by hand. Goldens
 * builds a list of cases, and a case hides its record type behind two functions: one packs a
 * freshly constructed and filled record, the other unpacks bytes and checks the fields. One test
 * compares both directions, another feeds the same bytes cut short, and two tables hold counts,
 * strings and cuts that must be refused. The remaining tests take a mail blob through raw memory
 * and pin packed sizes and version numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PkgCS.h"
#include "SormReadBuf.h"
#include "SormWriteBuf.h"

namespace PkgCSMessagesTestCases {

namespace {

using vorl2_sorm::SormReadBuf;
using vorl2_sorm::SormWriteBuf;
using Bytes = std::vector<uint8_t>;

// Every byte vector below is written out from the record layouts by hand (field by field, big-endian,
// strings as count + text + NUL); none of them comes from the generated code.

// Records start out filled with this before construct, so a field that construct or unpack forgets
// shows up as 0xA5 bytes instead of passing as a lucky zero.
constexpr uint8_t kJunk = 0xA5;
// Bytes after a record's end: an unpack that reads past its record would take them in.
const Bytes kTrailer = {0xDE, 0xAD, 0xBE, 0xEF};
// 32 characters, so with its NUL the digest takes 33 bytes. A count of 34 is the smallest one too
// many, which the refusal table uses.
const char* const kDigest = "0123456789abcdef0123456789abcdef";
// The same digest as it travels: count 0x21 = 33, the 32 character codes, then the NUL. The two
// constants must change together, since fillers use the text and wires use this form.
const char* const kDigestHex = "00000021 3031323334353637383961626364656630313233343536373839616263646566 00";

// Turns hex text into bytes, two digits to a byte, and skips white space so that the layouts can
// be grouped field by field. Expects nothing but hex digits and white space in the text.
Bytes FromHex(const std::string& text) {
    Bytes out;
    // Holds the first digit of a pair until the second arrives; -1 means that no digit is waiting.
    int high = -1;
    for (char c : text) {
        // The cast matters because the character functions take the value of an unsigned char; a
        // negative char passed straight in would be undefined behaviour.
        if (std::isspace(static_cast<unsigned char>(c))) {
            continue;
        }
        // Letters in either case count from 10: 'E' becomes 'e', and 'e' - 'a' + 10 is 14.
        const int nibble = std::isdigit(static_cast<unsigned char>(c))
                               ? c - '0'
                               : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        if (high < 0) {
            high = nibble;
        } else {
            // The shift binds tighter than the or. For "4E", high is 4 and nibble 14, which gives
            // 0x4E.
            out.push_back(static_cast<uint8_t>(high << 4 | nibble));
            high = -1;
        }
    }
    // A digit still waiting here means a mistyped layout: without this check the half byte would
    // be dropped silently and the wire would come out one byte short.
    EXPECT_LT(high, 0) << "odd number of hex digits";
    return out;
}

// Gives bytes as upper-case hex with no spaces, so that a failed comparison prints two readable
// strings instead of two lists of numbers.
std::string ToHex(const Bytes& bytes) {
    std::string out;
    // Room for two digits and the NUL that snprintf adds.
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof(pair), "%02X", b);
        out += pair;
    }
    return out;
}

// Fills a text field and cuts a longer text to N - 1 characters plus the NUL. Bytes behind the NUL
// keep what they held: "" written over "NULL" leaves "ULL" in place, and the golden wires show
// that such leftovers must not go out.
template <size_t N> void SetText(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

// Looks at the raw storage, padding included, instead of comparing fields. A record full of junk
// therefore passes when its whole storage was cleared.
template <class T> bool AllZero(const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    return std::all_of(p, p + sizeof(T), [](uint8_t b) { return b == 0; });
}

// Gives a record in the state construct leaves it in, which fillers and unpacks start from. It
// sits on the heap because records can be large: the packed size of CSPKGBody alone is 172500
// bytes.
template <class R> std::unique_ptr<R> Fresh() {
    auto record = std::make_unique<R>();
    // Must come before construct, and overwrites the zeros make_unique has just put there;
    // otherwise a field construct forgets would look initialised. The cast to void* tells the
    // compiler that writing over the object's bytes is intended.
    std::memset(static_cast<void*>(record.get()), kJunk, sizeof(R));
    EXPECT_EQ(record->construct(), 0);
    return record;
}

// The outcome of a pack: its result code and the bytes that went out, which on a failure are those
// written before it.
struct Written {
    int32_t result;
    Bytes bytes;
};

// The outcome of an unpack: its result code and how many bytes were consumed, which is also
// checked when the unpack is refused.
struct Read {
    int32_t result;
    uint32_t position;
};

// Packs a record at a cut into a block of its own and returns just the bytes written. Takes the
// record by non-const reference, since pack is called on it directly.
template <class R> Written PackAt(R& record, uint32_t cut) {
    // Strings take their 4-byte count on top of their capacity, hence the slack.
    Bytes block(R::kPackedSize + 4096, 0xEE);
    SormWriteBuf buf(block.data(), static_cast<uint32_t>(block.size()));
    const int32_t result = record.pack(buf, cut);
    // Trims the 0xEE filler, so that the length of the vector is the number of bytes written. A
    // field skipped by advancing the position without writing would show as EE.
    block.resize(buf.getPosition());
    return {result, block};
}

// Unpacks from the start of wire. The buffer covers every byte given, so bytes beyond the record
// are within reach and the returned position tells whether they were taken.
template <class R> Read UnpackAt(R& record, const Bytes& wire, uint32_t cut) {
    SormReadBuf buf(wire.data(), static_cast<uint32_t>(wire.size()));
    const int32_t result = record.unpack(buf, cut);
    return {result, buf.getPosition()};
}

// One record on the wire at one cut. wire holds the record as the highest cut writes it; a lower
// cut whose skipped fields all sit at the end writes and reads only the first onWire bytes of it.
struct WireCase {
    std::string name;
    Bytes wire;
    // The version the record is packed and read at; 0 stands for the record's own version.
    uint32_t cut;
    // How many bytes of wire belong to the record at this cut. For the ticket of 21 bytes it is 21
    // at cut 0, 12 at cut 13 and 8 at cut 5.
    size_t onWire;
    // Packs a new record with the filler's values at the cut given.
    std::function<Written(uint32_t)> packFilled;
    std::function<Read(const Bytes&, uint32_t, bool)> unpack; // checks the fields when asked
};

// Builds a case for record type R. The type survives only inside the two lambdas, which lets cases
// of different records share one vector. Callers name R explicitly, because it can't be deduced
// from a lambda passed as a std::function.
template <class R>
WireCase Golden(const char* name, Bytes wire, uint32_t cut, size_t onWire, std::function<void(R&)> fill,
                std::function<void(const R&)> check) {
    WireCase c;
    c.name = name;
    // An onWire of 0 means the whole wire. The size has to be taken before the next step moves the
    // vector away, or it would be read from a moved-from vector.
    c.onWire = onWire != 0 ? onWire : wire.size();
    c.wire = std::move(wire);
    c.cut = cut;
    // Makes a new record per call, so calls don't affect one another and a field the filler leaves
    // alone goes out with construct's default.
    c.packFilled = [fill](uint32_t at) {
        auto record = Fresh<R>();
        fill(*record);
        return PackAt(*record, at);
    };
    // Starts from a constructed record as well, which is why a field above the cut can be expected
    // to show its default rather than the filler's value.
    c.unpack = [check](const Bytes& bytes, uint32_t at, bool checkFields) {
        auto record = Fresh<R>();
        const Read read = UnpackAt(*record, bytes, at);
        // A refused unpack may leave the record half read, so its fields are looked at just when
        // asked and when the result is 0.
        if (checkFields && read.result == 0) {
            check(*record);
        }
        return read;
    };
    return c;
}

// The same from hex text. The text is converted before the call returns, so a caller may pass
// c_str() of a temporary string.
template <class R>
WireCase Golden(const char* name, const char* hex, uint32_t cut, size_t onWire, std::function<void(R&)> fill,
                std::function<void(const R&)> check) {
    return Golden<R>(name, FromHex(hex), cut, onWire, std::move(fill), std::move(check));
}

// ---- fillers shared by several cuts of one record ----

void FillLoginReply(PkgCS::CSAccountLoginRes& r) {
    // Sets the fields above cut 13 and cut 9 too, so that packing at those cuts shows them left
    // out. The tokens stay as construct made them, empty.
    r.status.result = 0;
    SetText(r.status.message, "");
    r.sequenceStart = 100;
    r.vipFlag = 1;
    r.superVipFlag = 2;
    r.extraVipFlag = 3;
}

// Checks what the reply carries at the cuts 0, 13 and 9 alike. The message and extraVipFlag differ
// between them and are left to the callers.
void CheckLoginReplyCore(const PkgCS::CSAccountLoginRes& r) {
    EXPECT_EQ(r.status.result, 0);
    EXPECT_EQ(r.sequenceStart, 100u);
    EXPECT_EQ(r.auth.token1.length, 0);
    EXPECT_EQ(r.auth.token4.expiry, 0u);
    EXPECT_EQ(r.vipFlag, 1u);
    EXPECT_EQ(r.superVipFlag, 2u);
}

// Values chosen to show their width and sign on the wire: -1 goes out as FFFFFFFF, 1700000000 as
// 6553F100, and 777 as 00000309 behind the single byte of the flag.
void FillTicketAdd(PkgCS::CSTicketAddReq& r) {
    r.value = 0;
    r.ticketChange = -1;
    r.clientTime = 1700000000u;
    r.pvpFlag.flag = 2;
    r.pvpFlag.value = 777;
    r.gameMode = 3;
}

// Sets all three fields, although cut 12 drops value2 and cut 5 drops both numbers; the check at
// the lower cut then tells a default from a value that slipped through.
void FillTicketSend(PkgCS::CSTicketSendReq& r) {
    SetText(r.friendOpenId, "f");
    r.value = 9;
    r.value2 = 10;
}

// One pile with one attribute, then config values 1 to 5. These differ from the defaults 12, 100,
// 100, 69, 100, so a config that was not read can't be mistaken for one that was.
void FillRoleList(PkgCS::CSGetRoleListRes& r) {
    r.result = 0;
    r.roles.count = 1;
    r.roles.piles[0].type = 7;
    r.roles.piles[0].count = 1;
    r.roles.piles[0].attributes[0].id = 3;
    r.roles.piles[0].attributes[0].value = 1;
    r.config.value1 = 1;
    r.config.value2 = 2;
    r.config.value3 = 3;
    r.config.value4 = 4;
    r.config.value5 = 5;
}

// The ASSERTs keep the element checks from running on a wrong count. They leave this helper alone,
// so the caller's own checks still run after a failure here.
void CheckRoleListRoles(const PkgCS::CSGetRoleListRes& r) {
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(r.roles.count, 1u);
    EXPECT_EQ(r.roles.piles[0].type, 7u);
    ASSERT_EQ(r.roles.piles[0].count, 1u);
    EXPECT_EQ(r.roles.piles[0].attributes[0].id, 3u);
    EXPECT_EQ(r.roles.piles[0].attributes[0].value, 1u);
}

// Numbers the fields in wire order, 1 to 14 and then 0x15 to 0x26, so that two fields swapped or
// one skipped show up in the hex at once. The small values used inside urlList and revive are the
// exception.
void FillCommonCfg(PkgCS::CommonCfg& r) {
    r.value1 = 1;
    r.value2 = 2;
    r.value3 = 3;
    SetText(r.text1, "a");
    r.value4 = 4;
    SetText(r.text2, "");
    r.value5 = 5;
    r.value6 = 6;
    r.value7 = 7;
    r.value8 = 8;
    r.value9 = 9;
    r.value10 = 10;
    r.value11 = 11;
    r.value12 = 12;
    r.value13 = 13;
    r.value14 = 14;
    r.urlList.count = 1;
    r.urlList.urls[0].urlType = 2;
    r.urlList.urls[0].flag = 1;
    SetText(r.urlList.urls[0].url, "u");
    r.revive.value = 9;
    r.revive.count = 1;
    r.revive.consumes[0].value1 = 3;
    r.revive.consumes[0].value2 = 4;
    r.pvex.value1 = 0x15;
    r.pvex.value2 = 0x16;
    r.pvex.value3 = 0x17;
    r.newFlag.value1 = 0x18;
    r.newFlag.value2 = 0x19;
    r.newFlag.value3 = 0x1A;
    r.fpsControl.value1 = 0x1B;
    r.fpsControl.value2 = 0x1C;
    r.fpsControl.value3 = 0x1D;
    r.fpsControl.value4 = 0x1E;
    r.value15 = 0x1F;
    r.challengeReward.value1 = 0x20;
    r.challengeReward.value2 = 0x21;
    r.challengeReward.value3 = 0x22;
    r.challengeReward.value4 = 0x23;
    r.value16 = 0x24;
    r.value17 = 0x25;
    r.revive2.value = 0x26;
    // Leaves revive2 without consumes, so it ends after its count: eight bytes, 00000026 00000000.
    r.revive2.count = 0;
}

// Covers fields of version 12 and older, which both cases of this record carry. What follows
// revive is checked by the cases themselves, since it is read at cut 0 and defaulted at cut 12.
void CheckCommonCfgUpToCut12(const PkgCS::CommonCfg& r) {
    EXPECT_EQ(r.value1, 1u);
    EXPECT_EQ(r.value3, 3u);
    EXPECT_STREQ(r.text1, "a");
    EXPECT_EQ(r.value4, 4u);
    EXPECT_STREQ(r.text2, "");
    EXPECT_EQ(r.value5, 5u);
    EXPECT_EQ(r.value11, 11u);
    EXPECT_EQ(r.value12, 12u);
    EXPECT_EQ(r.value14, 14u);
    ASSERT_EQ(r.urlList.count, 1u);
    EXPECT_EQ(r.urlList.urls[0].urlType, 2u);
    EXPECT_EQ(r.urlList.urls[0].flag, 1u);
    EXPECT_STREQ(r.urlList.urls[0].url, "u");
    EXPECT_EQ(r.revive.value, 9u);
    ASSERT_EQ(r.revive.count, 1);
    EXPECT_EQ(r.revive.consumes[0].value1, 3u);
    EXPECT_EQ(r.revive.consumes[0].value2, 4u);
}

// Gives the two arrays ranges that don't overlap, 0x10 to 0x1B and 0x20 to 0x2B, so that an
// exchange of the arrays or a shift by one element is visible.
void FillDailyReward(PkgCS::DailyLoginReward& r) {
    r.value1 = 1;
    r.value2 = 2;
    r.value3 = 3;
    SetText(r.text1, "t");
    SetText(r.text2, "");
    SetText(r.text3, "gift");
    for (uint32_t i = 0; i < 12; ++i) {
        r.values1[i] = 0x10 + i;
        r.values2[i] = 0x20 + i;
    }
}

// value2 and value4 are eight bytes wide on the wire, value1 and value3 four; the widths
// alternate, so a wrong one shifts everything behind it.
void FillHistoryScore(PkgCS::historyscoredata& r) {
    r.value1 = 1;
    r.value2 = 2;
    r.value3 = 3;
    r.value4 = 4;
}

// Used for the rival alone and inside the match notification, so both cases expect the same bytes
// for it.
void FillRival(PkgCS::PvpRivalInfo& r) {
    SetText(r.text1, "a");
    SetText(r.text2, "b");
    SetText(r.text3, "c");
    r.value = 5;
    r.dataLength = 3;
    r.data[0] = 0x01;
    r.data[1] = 0x02;
    r.data[2] = 0x03;
}

// The part every cut carries: three texts and a number, 22 bytes with these values.
void CheckRivalHead(const PkgCS::PvpRivalInfo& r) {
    EXPECT_STREQ(r.text1, "a");
    EXPECT_STREQ(r.text2, "b");
    EXPECT_STREQ(r.text3, "c");
    EXPECT_EQ(r.value, 5u);
}

// Kept apart from the head because the data is missing at cut 1, where the callers expect a length
// of 0 instead.
void CheckRivalData(const PkgCS::PvpRivalInfo& r) {
    ASSERT_EQ(r.dataLength, 3);
    EXPECT_EQ(r.data[0], 0x01);
    EXPECT_EQ(r.data[2], 0x03);
}

// Result and match id take eight bytes ahead of the rival, which is why the cut-1 wire of 22 bytes
// becomes 30 here.
void FillMatchFound(PkgCS::CSPvpMatchApplyNtf& r) {
    r.result = 0;
    r.matchId = 42;
    FillRival(r.rival);
}

// Sets one player with empty lists where the layout allows it, so that the nested counts stay easy
// to find in the hex. attributes2 and rankType are filled for the sake of the lower cut, which has
// to drop them.
void FillRankNtf(PkgCS::CSRankGetNtf& r) {
    r.page.count = 1;
    PkgCS::PlayerBaseInfo& p = r.page.players[0];
    SetText(p.base.openId, "q");
    p.base.attributes.count = 0;
    p.base.scores.count = 0;
    p.base.snsStatus.id1 = 0x11;
    p.base.snsStatus.achievements.count = 0;
    p.base.snsStatus.id2 = 0x22;
    p.base.mark.count = 0;
    p.base.attributes2.count = 1;
    p.base.attributes2.attributes[0].id = 5;
    p.base.attributes2.attributes[0].value = 6;
    p.infoCount = 1;
    p.infos[0].type = 3;
    // The selector 3 picks mLbsinfo. The union has to be constructed for its type before the
    // member's fields are set, since constructing it afterwards would set the member up anew.
    p.infos[0].data.construct(3);
    p.infos[0].data.mLbsinfo.value1 = 8;
    p.infos[0].data.mLbsinfo.value2 = 9;
    p.infos[0].data.mLbsinfo.flag = 1;
    SetText(r.first.openId, "p");
    r.first.value = 7;
    r.status = 1;
    r.rankType = 2;
}

// Leaves out attributes2 and rankType, whose expected values depend on the cut: 1 entry and 2 as
// packed, 0 and 0 at cut 12.
void CheckRankNtfCommon(const PkgCS::CSRankGetNtf& r) {
    ASSERT_EQ(r.page.count, 1);
    const PkgCS::PlayerBaseInfo& p = r.page.players[0];
    EXPECT_STREQ(p.base.openId, "q");
    EXPECT_EQ(p.base.snsStatus.id1, 0x11u);
    EXPECT_EQ(p.base.snsStatus.id2, 0x22u);
    ASSERT_EQ(p.infoCount, 1);
    EXPECT_EQ(p.infos[0].type, 3u);
    EXPECT_EQ(p.infos[0].data.mLbsinfo.value1, 8u);
    EXPECT_EQ(p.infos[0].data.mLbsinfo.value2, 9u);
    EXPECT_EQ(p.infos[0].data.mLbsinfo.flag, 1u);
    EXPECT_STREQ(r.first.openId, "p");
    EXPECT_EQ(r.first.value, 7u);
    EXPECT_EQ(r.status, 1);
}

// Takes the count as a parameter so that one filler serves the valid cases, 0 and 1, and the
// refused one, 2.
void FillRivalStatus(PkgCS::RivalStatus& r, int32_t textCount) {
    SetText(r.openId, "r");
    r.value1 = 1;
    r.value2 = 2;
    r.value3 = 3;
    r.value4 = 4;
    r.value5 = 5;
    r.value6 = 6;
    r.value7 = 7;
    r.value8 = 8;
    r.value9 = 9;
    r.value10 = 10;
    r.value11 = 11;
    // Sets the count without touching a second text. With 0 the text below is still filled in,
    // which shows that elements beyond the count stay off the wire.
    r.textCount = textCount;
    SetText(r.texts[0], "hey");
}

// The status up to, but not including, its text count: 6 bytes of open id, six numbers, the eight
// bytes of value7 and four more numbers, 54 in all. Users append the count themselves.
const char* const kRivalStatusHead = "00000002 7200"
                                     "00000001 00000002 00000003 00000004 00000005 00000006"
                                     "0000000000000007"
                                     "00000008 00000009 0000000A 0000000B";

// The ids 0x100000000 and up, written out as the wire has them.
Bytes MailDelete(uint32_t count) {
    // Room for the 16 digits of an id and the NUL; the eight digits of the count fit as well.
    char field[24];
    std::snprintf(field, sizeof(field), "%08X", count);
    std::string hex = field;
    for (uint32_t i = 0; i < count; ++i) {
        // The upper half of an id is 1, so an id cut to 32 bits or written low half first can't
        // pass. Id 99 becomes 00000001 00000063. The count isn't limited here, since 101 ids are
        // needed for a refusal.
        std::snprintf(field, sizeof(field), "00000001%08X", i);
        hex += field;
    }
    return FromHex(hex);
}

// Builds a configuration reply whose kind is newer than the cut. The pointer to member names the
// union member that belongs to the kind, so one helper serves both kinds.
template <class Member>
WireCase SkippedConfigKind(const char* name, uint32_t kind, const char* kindHex, uint32_t cut,
                           Member PkgCS::ConfigData::*member) {
    // Result, lastPage and kind are followed directly by the digest, 12 + 37 = 49 bytes. A member
    // that is packed after all would push its count in between.
    return Golden<PkgCS::CSGetConfigRes>(
        name, (std::string("00000000 00000001 ") + kindHex + kDigestHex).c_str(), cut, 0,
        [kind, member](PkgCS::CSGetConfigRes& r) {
            r.lastPage = 1;
            r.kind = kind;
            // Sets the member up for this kind. The count of 1 given to it next makes the case
            // meaningful: with an empty list, a pack that failed to skip it would differ by a bare
            // count of 0.
            r.data.construct(kind);
            (r.data.*member).count = 1;
            SetText(r.md5, kDigest);
        },
        [kind, member](const PkgCS::CSGetConfigRes& r) {
            EXPECT_EQ(r.lastPage, 1u);
            EXPECT_EQ(r.kind, kind);
            // The record was full of 0xA5 before construct, so zeros throughout the member show
            // that its storage was cleared although no byte for it arrived.
            EXPECT_TRUE(AllZero(r.data.*member));
            EXPECT_STREQ(r.md5, kDigest);
        });
}

// Builds the list anew for each caller. Where lower cuts merely drop fields from the end, the
// cases share one wire text and differ in onWire; where a cut drops something in the middle, the
// case has its own text.
std::vector<WireCase> Goldens() {
    using namespace PkgCS;
    std::vector<WireCase> cases;

    // Command 100 as the login builds it: construct leaves every text "NULL" and the tokens empty.
    cases.push_back(Golden<CSAccountLoginReq>(
        "login request, texts NULL, tokens empty (153 bytes)",
        "00000000"                   // clientFlag
        "00000005 4E554C4C00"        // clientVersion
        "00000005 4E554C4C00"        // systemVersion
        "00000005 4E554C4C00"        // deviceModel
        "00000005 4E554C4C00"        // carrier
        "00000005 4E554C4C00"        // networkType
        "00000780 00000438"          // screenWidth 1920, screenHeight 1080
        "00000000 0000000B"          // density, channelId 11
        "00000005 4E554C4C00"        // deviceId
        "00000005 4E554C4C00"        // cpuInfo
        "00000800"                   // memoryMB 2048
        "00000005 4E554C4C00"        // glRenderer
        "00000005 4E554C4C00"        // glVersion
        "0000000000000000 00000000"  // token1: expiry, length
        "0000000000000000 00000000"  // token2
        "0000000000000000 00000000"  // token3
        "0000000000000000 00000000", // token4
        0, 0,
        [](CSAccountLoginReq& r) {
            // Leaves density, clientFlag, the texts and the tokens to construct. The length
            // follows from that: 4 for the flag, nine texts of 9 bytes, five numbers of 4 and four
            // tokens of 12 make 153.
            r.clientInfo.screenWidth = 1920;
            r.clientInfo.screenHeight = 1080;
            r.clientInfo.channelId = 11;
            r.clientInfo.memoryMB = 2048;
        },
        [](const CSAccountLoginReq& r) {
            const LoginClientInfo& i = r.clientInfo;
            // Goes over the nine texts by pointer, so a text that construct or unpack missed fails
            // here whatever its place in the record.
            for (const char* text : {i.clientVersion, i.systemVersion, i.deviceModel, i.carrier,
                                     i.networkType, i.deviceId, i.cpuInfo, i.glRenderer, i.glVersion}) {
                EXPECT_STREQ(text, "NULL");
            }
            EXPECT_EQ(i.clientFlag, 0u);
            EXPECT_EQ(i.screenWidth, 1920u);
            EXPECT_EQ(i.screenHeight, 1080u);
            EXPECT_EQ(i.density, 0u);
            EXPECT_EQ(i.channelId, 11u);
            EXPECT_EQ(i.memoryMB, 2048u);
            for (const OpenToken* t : {&r.auth.token1, &r.auth.token2, &r.auth.token3, &r.auth.token4}) {
                EXPECT_EQ(t->expiry, 0u);
                EXPECT_EQ(t->length, 0);
            }
        }));

    // The same client information with one text per field, so that two texts out of order show.
    cases.push_back(Golden<LoginClientInfo>(
        "login client info, one text per field", //
        "00000000 00000002 6100 00000002 6200 00000002 6300 00000002 6400 00000002 6500"
        "00000780 00000438 00000000 0000000B"
        "00000002 6600 00000002 6700 00000800 00000002 6800 00000002 6900",
        0, 0,
        [](LoginClientInfo& r) {
            // One letter per text in wire order, 'a' to 'i', which appear as 61 to 69 in the hex.
            // The numbers keep the values of the case before.
            SetText(r.clientVersion, "a");
            SetText(r.systemVersion, "b");
            SetText(r.deviceModel, "c");
            SetText(r.carrier, "d");
            SetText(r.networkType, "e");
            r.screenWidth = 1920;
            r.screenHeight = 1080;
            r.channelId = 11;
            SetText(r.deviceId, "f");
            SetText(r.cpuInfo, "g");
            r.memoryMB = 2048;
            SetText(r.glRenderer, "h");
            SetText(r.glVersion, "i");
        },
        [](const LoginClientInfo& r) {
            EXPECT_STREQ(r.clientVersion, "a");
            EXPECT_STREQ(r.networkType, "e");
            EXPECT_STREQ(r.deviceId, "f");
            EXPECT_STREQ(r.cpuInfo, "g");
            EXPECT_STREQ(r.glVersion, "i");
            EXPECT_EQ(r.screenHeight, 1080u);
        }));

    // A platform token: the expiry goes out sign-extended, the bytes as they are with no NUL.
    cases.push_back(Golden<OpenToken>(
        "platform token", "FFFFFFFFFFFFFFFF 00000003 ABCDEF", 0, 0,
        [](OpenToken& r) {
            // -1 is widened as a signed 64-bit number first and then made unsigned, which sets all
            // 64 bits and gives the eight FF bytes of the wire.
            r.expiry = static_cast<uint64_t>(int64_t{-1});
            r.length = 3;
            r.value[0] = 0xAB;
            r.value[1] = 0xCD;
            r.value[2] = 0xEF;
        },
        [](const OpenToken& r) {
            EXPECT_EQ(r.expiry, ~uint64_t{0});
            ASSERT_EQ(r.length, 3);
            EXPECT_EQ(r.value[0], 0xAB);
            EXPECT_EQ(r.value[2], 0xEF);
        }));

    // The smallest login reply: an empty message (count 1, the NUL alone) and empty tokens.
    const char* const loginReply = "00000000 00000001 00" // status: result 0, message ""
                                   "00000064"             // sequenceStart 100
                                   "0000000000000000 00000000 0000000000000000 00000000"
                                   "0000000000000000 00000000 0000000000000000 00000000"
                                   "00000001 00000002" // vipFlag, superVipFlag
                                   "00000003";         // extraVipFlag
    // The count of a text includes its NUL, hence 1 for the empty message. The sum is 4 + 5 for
    // the status, 4 for sequenceStart, 48 for the tokens and 12 for the flags: 73.
    cases.push_back(Golden<CSAccountLoginRes>("login reply, minimal (73 bytes)", loginReply, 0, 0,
                                              FillLoginReply, [](const CSAccountLoginRes& r) {
                                                  CheckLoginReplyCore(r);
                                                  EXPECT_STREQ(r.status.message, "");
                                                  EXPECT_EQ(r.extraVipFlag, 3u);
                                              }));
    // extraVipFlag is the last field, so this cut is the same wire less four bytes, 73 - 4 = 69.
    cases.push_back(Golden<CSAccountLoginRes>("login reply at cut 13: no extraVipFlag", loginReply, 13, 69,
                                              FillLoginReply, [](const CSAccountLoginRes& r) {
                                                  CheckLoginReplyCore(r);
                                                  EXPECT_STREQ(r.status.message, "");
                                                  EXPECT_EQ(r.extraVipFlag, 0u);
                                              }));
    // The message lies in the middle of the reply, so this cut is no prefix of the full wire and
    // has 64 bytes written out for it.
    cases.push_back(Golden<CSAccountLoginRes>("login reply at cut 9: no message, no extraVipFlag",
                                              "00000000 00000064"
                                              "0000000000000000 00000000 0000000000000000 00000000"
                                              "0000000000000000 00000000 0000000000000000 00000000"
                                              "00000001 00000002",
                                              9, 0, FillLoginReply, [](const CSAccountLoginRes& r) {
                                                  CheckLoginReplyCore(r);
                                                  // A text the cut skips keeps construct's "NULL"; an
                                                  // empty text would mean that something had been read
                                                  // into it.
                                                  EXPECT_STREQ(r.status.message, "NULL");
                                                  EXPECT_EQ(r.extraVipFlag, 0u);
                                              }));

    // The start of a run: value, ticketChange, clientTime, the five bytes of the flag, gameMode.
    const char* const ticketAdd = "00000000 FFFFFFFF 6553F100 02 00000309 00000003";
    // 4 + 4 + 4 for the first three numbers, 1 + 4 for the flag and 4 for the mode make 21.
    cases.push_back(Golden<CSTicketAddReq>("ticket add (21 bytes)", ticketAdd, 0, 0, FillTicketAdd,
                                           [](const CSTicketAddReq& r) {
                                               EXPECT_EQ(r.value, 0u);
                                               EXPECT_EQ(r.ticketChange, -1);
                                               EXPECT_EQ(r.clientTime, 1700000000u);
                                               EXPECT_EQ(r.pvpFlag.flag, 2u);
                                               EXPECT_EQ(r.pvpFlag.value, 777u);
                                               EXPECT_EQ(r.gameMode, 3u);
                                           }));
    cases.push_back(Golden<CSTicketAddReq>("ticket add at cut 13: no flag, no mode", ticketAdd, 13, 12,
                                           FillTicketAdd, [](const CSTicketAddReq& r) {
                                               EXPECT_EQ(r.clientTime, 1700000000u);
                                               EXPECT_EQ(r.pvpFlag.flag, 0u);
                                               EXPECT_EQ(r.pvpFlag.value, 0u);
                                               EXPECT_EQ(r.gameMode, 0u);
                                           }));
    // clientTime goes as well, which leaves value and ticketChange. Together with cut 13 this
    // brackets the versions at which the later fields came in.
    cases.push_back(Golden<CSTicketAddReq>("ticket add at cut 5 (8 bytes)", ticketAdd, 5, 8, FillTicketAdd,
                                           [](const CSTicketAddReq& r) {
                                               EXPECT_EQ(r.ticketChange, -1);
                                               EXPECT_EQ(r.clientTime, 0u);
                                               EXPECT_EQ(r.pvpFlag.flag, 0u);
                                               EXPECT_EQ(r.pvpFlag.value, 0u);
                                               EXPECT_EQ(r.gameMode, 0u);
                                           }));

    // A ticket to a friend; value defaults to -1, which an old peer's request keeps.
    const char* const ticketSend = "00000002 6600 00000009 0000000A";
    // 6 bytes of open id and two numbers, 14 in all; without value2 it is 10, and without either
    // number 6.
    cases.push_back(Golden<CSTicketSendReq>("ticket send", ticketSend, 0, 0, FillTicketSend,
                                            [](const CSTicketSendReq& r) {
                                                EXPECT_STREQ(r.friendOpenId, "f");
                                                EXPECT_EQ(r.value, 9);
                                                EXPECT_EQ(r.value2, 10u);
                                            }));
    cases.push_back(Golden<CSTicketSendReq>("ticket send at cut 12: no value2", ticketSend, 12, 10,
                                            FillTicketSend, [](const CSTicketSendReq& r) {
                                                EXPECT_EQ(r.value, 9);
                                                EXPECT_EQ(r.value2, 0u);
                                            }));
    cases.push_back(Golden<CSTicketSendReq>("ticket send at cut 5: the open id only", ticketSend, 5, 6,
                                            FillTicketSend, [](const CSTicketSendReq& r) {
                                                EXPECT_STREQ(r.friendOpenId, "f");
                                                // The default here is -1 and not 0, so an unpack
                                                // that cleared skipped fields instead of leaving
                                                // construct's value would fail.
                                                EXPECT_EQ(r.value, -1);
                                                EXPECT_EQ(r.value2, 0u);
                                            }));

    // The shown-notice report: count 1, then the tag's kind and id.
    cases.push_back(Golden<CSNoticePlayNtf>(
        "shown-notice report (16 bytes)", "00000001 00000003 0102030405060708", 0, 0,
        [](CSNoticePlayNtf& r) {
            // The count is a number of its own in front of the tags. The bytes of the id are all
            // different, which shows an exchange of its two halves or of bytes within them.
            r.count = 1;
            r.tags[0].noticeType = 3;
            r.tags[0].noticeId = 0x0102030405060708ull;
        },
        [](const CSNoticePlayNtf& r) {
            ASSERT_EQ(r.count, 1);
            EXPECT_EQ(r.tags[0].noticeType, 3u);
            EXPECT_EQ(r.tags[0].noticeId, 0x0102030405060708ull);
        }));

    // The coins notification: one pile of kind 20 holding attribute 0 (the coins) at 1234.
    cases.push_back(Golden<AttributeWarehouse>(
        "coins notification", "00000001 00000014 00000001 00000000 000004D2", 0, 0,
        [](AttributeWarehouse& r) {
            // Two counts nest here: one pile, and in it one attribute. 20 appears as 0x14 and 1234
            // as 0x4D2, and the attribute's id of 0 is sent like any other number.
            r.count = 1;
            r.piles[0].type = 20;
            r.piles[0].count = 1;
            r.piles[0].attributes[0].id = 0;
            r.piles[0].attributes[0].value = 1234;
        },
        [](const AttributeWarehouse& r) {
            ASSERT_EQ(r.count, 1u);
            EXPECT_EQ(r.piles[0].type, 20u);
            ASSERT_EQ(r.piles[0].count, 1u);
            EXPECT_EQ(r.piles[0].attributes[0].id, 0u);
            EXPECT_EQ(r.piles[0].attributes[0].value, 1234u);
        }));

    // The 63 bytes are the whole list reply (its four numbers, 16 bytes) carrying one mail of 47
    // bytes; the mail on its own, a CSMailListInfo with an empty blob, is 47.
    cases.push_back(Golden<CSMailGetListRes>(
        "mail list reply with one type-2 mail (63 bytes)",
        "00000000 00000001 00000000 00000001"          // result, total, value, count
        "0000000000003039"                             // mailId 12345
        "00000003 663100"                              // senderOpenId "f1"
        "00000002 00000000 00000001 6553F100 00000000" // mailType 2, value1, status, time, value2
        "00000004 426F6200"                            // senderName "Bob"
        "00000000",                                    // userDataLength
        0, 0,
        [](CSMailGetListRes& r) {
            r.total = 1;
            r.count = 1;
            // value1 and value2 of the mail are not set, nor are the reply's result and value; the
            // zeros for them on the wire come from construct.
            CSMailListInfo& m = r.mails[0];
            m.mailId = 12345;
            SetText(m.senderOpenId, "f1");
            m.mailType = 2;
            m.status = 1;
            m.time = 1700000000u;
            SetText(m.senderName, "Bob");
            m.userDataLength = 0;
        },
        [](const CSMailGetListRes& r) {
            EXPECT_EQ(r.total, 1u);
            ASSERT_EQ(r.count, 1u);
            const CSMailListInfo& m = r.mails[0];
            EXPECT_EQ(m.mailId, 12345u);
            EXPECT_STREQ(m.senderOpenId, "f1");
            EXPECT_EQ(m.mailType, 2u);
            EXPECT_EQ(m.status, 1u);
            EXPECT_EQ(m.time, 1700000000u);
            EXPECT_STREQ(m.senderName, "Bob");
            EXPECT_EQ(m.userDataLength, 0u);
        }));

    // 100 mail ids are the most one request carries.
    cases.push_back(Golden<CSMailDelReq>(
        "mail delete with 100 ids", MailDelete(100), 0, 0,
        [](CSMailDelReq& r) {
            // 4 bytes of count and 100 ids of 8 bytes make 804, which is also the packed size
            // listed for this record further down.
            r.count = 100;
            for (uint32_t i = 0; i < 100; ++i) {
                r.mailIds[i] = 0x0000000100000000ull + i;
            }
        },
        [](const CSMailDelReq& r) {
            ASSERT_EQ(r.count, 100u);
            EXPECT_EQ(r.mailIds[0], 0x0000000100000000ull);
            EXPECT_EQ(r.mailIds[99], 0x0000000100000063ull);
        }));

    // The role list reply: the config arrived at version 8, its value5 at 13. Without it the
    // reply's config keeps 12, 100, 100, 69, 100.
    const char* const roleList = "00000000"                                     // result
                                 "00000001 00000007 00000001 00000003 00000001" // roles
                                 "00000001 00000002 00000003 00000004"          // config value1-4
                                 "00000005";                                    // config value5
    // The full reply is 4 + 20 + 16 + 4 = 44 bytes. Cut 12 takes away the last number and leaves
    // 40; cut 7 takes away the whole config and leaves 24.
    cases.push_back(Golden<CSGetRoleListRes>("role list reply", roleList, 0, 0, FillRoleList,
                                             [](const CSGetRoleListRes& r) {
                                                 CheckRoleListRoles(r);
                                                 EXPECT_EQ(r.config.value1, 1u);
                                                 EXPECT_EQ(r.config.value4, 4u);
                                                 EXPECT_EQ(r.config.value5, 5u);
                                             }));
    cases.push_back(Golden<CSGetRoleListRes>("role list reply at cut 12: no value5", roleList, 12, 40,
                                             FillRoleList, [](const CSGetRoleListRes& r) {
                                                 CheckRoleListRoles(r);
                                                 EXPECT_EQ(r.config.value4, 4u);
                                                 EXPECT_EQ(r.config.value5, 100u);
                                             }));
    // The config is a nested record left out as a whole, yet its fields must show their own
    // defaults and not zeros.
    cases.push_back(Golden<CSGetRoleListRes>("role list reply at cut 7: no config", roleList, 7, 24,
                                             FillRoleList, [](const CSGetRoleListRes& r) {
                                                 CheckRoleListRoles(r);
                                                 EXPECT_EQ(r.config.value1, 12u);
                                                 EXPECT_EQ(r.config.value2, 100u);
                                                 EXPECT_EQ(r.config.value3, 100u);
                                                 EXPECT_EQ(r.config.value4, 69u);
                                                 EXPECT_EQ(r.config.value5, 100u);
                                             }));

    // The global configuration; everything from pvex on is newer than version 12.
    const char* const commonCfg = "00000001 00000002 00000003"                   // value1-3
                                  "00000002 6100"                                // text1 "a"
                                  "00000004"                                     // value4
                                  "00000001 00"                                  // text2 ""
                                  "00000005 00000006 00000007 00000008 00000009" // value5-9
                                  "0000000A 0000000B"                            // value10-11
                                  "0000000C 0000000D 0000000E"                   // value12-14 (11)
                                  "00000001 00000002 00000001 00000002 7500"     // urlList (12)
                                  "00000009 00000001 00000003 00000004"          // revive (12)
                                  "00000015 00000016 00000017"                   // pvex (13)
                                  "00000018 00000019 0000001A"                   // newFlag (13)
                                  "0000001B 0000001C 0000001D 0000001E"          // fpsControl (13)
                                  "0000001F"                                     // value15 (15)
                                  "00000020 00000021 00000022 00000023"          // challengeReward
                                  "00000024 00000025"                            // value16-17 (16)
                                  "00000026 00000000";                           // revive2 (16)
    // Checks at least one value from each group behind revive, so a group that is skipped by
    // mistake is caught even if the groups after it happen to line up.
    cases.push_back(
        Golden<CommonCfg>("global configuration", commonCfg, 0, 0, FillCommonCfg, [](const CommonCfg& r) {
            CheckCommonCfgUpToCut12(r);
            EXPECT_EQ(r.pvex.value3, 0x17u);
            EXPECT_EQ(r.newFlag.value1, 0x18u);
            EXPECT_EQ(r.fpsControl.value4, 0x1Eu);
            EXPECT_EQ(r.value15, 0x1Fu);
            EXPECT_EQ(r.challengeReward.value4, 0x23u);
            EXPECT_EQ(r.value17, 0x25u);
            EXPECT_EQ(r.revive2.value, 0x26u);
        }));
    // The 101 bytes are 55 up to value11, 12 for value12 to value14, 18 for the list with one url
    // and 16 for revive with one consume.
    cases.push_back(Golden<CommonCfg>("global configuration at cut 12", commonCfg, 12, 101, FillCommonCfg,
                                      [](const CommonCfg& r) {
                                          CheckCommonCfgUpToCut12(r);
                                          EXPECT_EQ(r.pvex.value1, 0u);
                                          // Several defaults are not zero here, such as this 1 and
                                          // the 1, 1000, 6, 20 of fpsControl, so skipped groups
                                          // must be left as constructed.
                                          EXPECT_EQ(r.pvex.value3, 1u);
                                          EXPECT_TRUE(AllZero(r.newFlag));
                                          EXPECT_EQ(r.fpsControl.value1, 1u);
                                          EXPECT_EQ(r.fpsControl.value2, 1000u);
                                          EXPECT_EQ(r.fpsControl.value3, 6u);
                                          EXPECT_EQ(r.fpsControl.value4, 20u);
                                          EXPECT_EQ(r.value15, 100u);
                                          EXPECT_TRUE(AllZero(r.challengeReward));
                                          EXPECT_EQ(r.value16, 0u);
                                          EXPECT_EQ(r.value17, 0u);
                                          EXPECT_EQ(r.revive2.value, 0u);
                                          EXPECT_EQ(r.revive2.count, 0);
                                      }));

    // Configuration request: kind, start, page size, digest.
    cases.push_back(Golden<CSGetConfigReq>(
        "configuration request", std::string("00000001 00000014 00000014").append(kDigestHex).c_str(), 0, 0,
        [](CSGetConfigReq& r) {
            // On the wire this is 12 bytes of numbers and 37 of digest, 49 in all. The packed size
            // listed below is 45, because it leaves out the four bytes of the text's count.
            r.kind = 1;
            r.start = 20;
            r.pageSize = 20;
            SetText(r.md5, kDigest);
        },
        [](const CSGetConfigReq& r) {
            EXPECT_EQ(r.kind, 1u);
            EXPECT_EQ(r.start, 20u);
            EXPECT_EQ(r.pageSize, 20u);
            EXPECT_STREQ(r.md5, kDigest);
        }));

    // Kind 5 (login rewards) arrived at version 10, kind 10 (match times) at 14: a reply of a lower
    // cut has nothing between kind and digest, and the member's storage is zeroed however it was
    // left. Inside the union the match times are skipped where the record alone fails.
    cases.push_back(SkippedConfigKind("configuration reply of kind 5 at cut 9", 5, "00000005", 9,
                                      &ConfigData::mDailyRewardList));
    // Expects the same of kind 10 as of kind 5 above: result 0 and a digest straight after the
    // kind, although the match-time list refuses cut 13 when read on its own.
    cases.push_back(SkippedConfigKind("configuration reply of kind 10 at cut 13", 10, "0000000A", 13,
                                      &ConfigData::mPvpMatchTimeList));
    cases.push_back(Golden<PvpMatchTimeList>(
        "match times alone at cut 14", "00000001 00000001 00000002 00000003 00000004 00000005", 14, 0,
        [](PvpMatchTimeList& r) {
            // Cut 14 is the lowest this list accepts. The refusal table reads the same bytes at
            // cut 13 and expects -9.
            r.count = 1;
            r.times[0].value1 = 1;
            r.times[0].value2 = 2;
            r.times[0].value3 = 3;
            r.times[0].value4 = 4;
            r.times[0].value5 = 5;
        },
        [](const PvpMatchTimeList& r) {
            ASSERT_EQ(r.count, 1u);
            EXPECT_EQ(r.times[0].value1, 1u);
            EXPECT_EQ(r.times[0].value5, 5u);
        }));

    // A login reward: the fixed arrays carry all twelve numbers and no count.
    const char* const dailyReward =
        "00000001 00000002 00000003" // value1-3
        "00000002 7400"              // text1 "t"
        "00000010 00000011 00000012 00000013 00000014 00000015 00000016 00000017 00000018 00000019 0000001A "
        "0000001B"
        "00000001 00" // text2 ""
        "00000020 00000021 00000022 00000023 00000024 00000025 00000026 00000027 00000028 00000029 0000002A "
        "0000002B"
        "00000005 6769667400"; // text3 "gift"
    // Each array takes 48 bytes with no count in front. With the texts and numbers the reward
    // comes to 128 bytes.
    cases.push_back(Golden<DailyLoginReward>("daily login reward", dailyReward, 0, 0, FillDailyReward,
                                             [](const DailyLoginReward& r) {
                                                 EXPECT_EQ(r.value3, 3u);
                                                 EXPECT_STREQ(r.text1, "t");
                                                 EXPECT_EQ(r.values1[0], 0x10u);
                                                 EXPECT_EQ(r.values1[11], 0x1Bu);
                                                 EXPECT_EQ(r.values2[0], 0x20u);
                                                 EXPECT_EQ(r.values2[11], 0x2Bu);
                                                 EXPECT_STREQ(r.text3, "gift");
                                             }));
    // Just value1 and value2 are left at this cut. Everything behind them falls back to zeros and
    // empty texts, the fixed arrays included.
    cases.push_back(Golden<DailyLoginReward>("daily login reward at cut 13 (8 bytes)", dailyReward, 13, 8,
                                             FillDailyReward, [](const DailyLoginReward& r) {
                                                 EXPECT_EQ(r.value1, 1u);
                                                 EXPECT_EQ(r.value2, 2u);
                                                 EXPECT_EQ(r.value3, 0u);
                                                 EXPECT_STREQ(r.text1, "");
                                                 EXPECT_TRUE(AllZero(r.values1));
                                                 EXPECT_TRUE(AllZero(r.values2));
                                                 EXPECT_STREQ(r.text3, "");
                                             }));

    // One count governs both arrays: two scores, then two histories.
    cases.push_back(Golden<scorearray>(
        "score array of two",
        "00000002"
        "00000001 00000002 0000000000000003"
        "00000004 00000005 0000000000000006"
        "00000007 0000000000000008 00000009 000000000000000A"
        "0000000B 000000000000000C 0000000D 000000000000000E",
        0, 0,
        [](scorearray& r) {
            r.count = 2;
            // Continues the numbering from element to element: the second score gets 4, 5, 6 and
            // the second history 11, 12, 13, 14. An unpack that read score and history in pairs
            // would therefore land on wrong values.
            for (uint32_t i = 0; i < 2; ++i) {
                r.scores[i].value1 = 1 + 3 * i;
                r.scores[i].value2 = 2 + 3 * i;
                r.scores[i].value3 = 3 + 3 * i;
                r.history[i].value1 = 7 + 4 * i;
                r.history[i].value2 = 8 + 4 * i;
                r.history[i].value3 = 9 + 4 * i;
                r.history[i].value4 = 10 + 4 * i;
            }
        },
        [](const scorearray& r) {
            ASSERT_EQ(r.count, 2);
            EXPECT_EQ(r.scores[1].value1, 4u);
            EXPECT_EQ(r.scores[1].value3, 6u);
            EXPECT_EQ(r.history[0].value1, 7u);
            EXPECT_EQ(r.history[1].value4, 14u);
        }));
    // Shared with the cut-8 case, where the trailing eight bytes of value4 fall away: 24 - 8 = 16.
    const char* const historyScore = "00000001 0000000000000002 00000003 0000000000000004";
    cases.push_back(Golden<historyscoredata>("history score", historyScore, 0, 0, FillHistoryScore,
                                             [](const historyscoredata& r) {
                                                 EXPECT_EQ(r.value2, 2u);
                                                 EXPECT_EQ(r.value3, 3u);
                                                 EXPECT_EQ(r.value4, 4u);
                                             }));
    cases.push_back(Golden<historyscoredata>("history score at cut 8", historyScore, 8, 16, FillHistoryScore,
                                             [](const historyscoredata& r) {
                                                 EXPECT_EQ(r.value3, 3u);
                                                 EXPECT_EQ(r.value4, 0u);
                                             }));

    // The rival of a match: its data arrived at version 2.
    const char* const rival = "00000002 6100 00000002 6200 00000002 6300 00000005 00000003 010203";
    // 22 bytes of head, a length of 3 and three raw bytes, 29 in all. Unlike a text, the data
    // carries no NUL, and its length counts nothing but the bytes.
    cases.push_back(Golden<PvpRivalInfo>("rival info", rival, 0, 0, FillRival, [](const PvpRivalInfo& r) {
        CheckRivalHead(r);
        CheckRivalData(r);
    }));
    // Without the data the length itself is off the wire too, so the record ends after the value
    // and dataLength stays 0.
    cases.push_back(
        Golden<PvpRivalInfo>("rival info at cut 1", rival, 1, 22, FillRival, [](const PvpRivalInfo& r) {
            CheckRivalHead(r);
            EXPECT_EQ(r.dataLength, 0);
        }));
    // A cut of 16 comes down to the notification's own version 2, which reaches the rival.
    const std::string matchFound = std::string("00000000 0000002A ") + rival;
    cases.push_back(Golden<CSPvpMatchApplyNtf>("match found at cut 16", matchFound.c_str(), 16, 0,
                                               FillMatchFound, [](const CSPvpMatchApplyNtf& r) {
                                                   EXPECT_EQ(r.matchId, 42u);
                                                   CheckRivalHead(r.rival);
                                                   CheckRivalData(r.rival);
                                               }));
    cases.push_back(Golden<CSPvpMatchApplyNtf>("match found at cut 1", matchFound.c_str(), 1, 30,
                                               FillMatchFound, [](const CSPvpMatchApplyNtf& r) {
                                                   CheckRivalHead(r.rival);
                                                   EXPECT_EQ(r.rival.dataLength, 0);
                                               }));

    // Two names, each with its own count, then the value.
    cases.push_back(Golden<RankMaskData>(
        "mask data with two names", "00000002 00000002 7800 00000003 797A00 0102030405060708", 0, 0,
        [](RankMaskData& r) {
            // The count of names and the count in front of each name are different things: 2
            // names, then 2 bytes for "x" and 3 for "yz", NULs included.
            r.count = 2;
            SetText(r.names[0], "x");
            SetText(r.names[1], "yz");
            r.value = 0x0102030405060708ull;
        },
        [](const RankMaskData& r) {
            ASSERT_EQ(r.count, 2);
            EXPECT_STREQ(r.names[0], "x");
            EXPECT_STREQ(r.names[1], "yz");
            EXPECT_EQ(r.value, 0x0102030405060708ull);
        }));

    // A rank page of one player with one position extra. At cut 13 (asked for as 0 or 16) the
    // page gets 13 too and the player's second attribute list is on the wire.
    const char* const rankNtfPlayerHead = "00000001"                                   // page count
                                          "00000002 7100"                              // openId "q"
                                          "00000000"                                   // attributes
                                          "00000000"                                   // scores
                                          "0000000000000011 00000000 0000000000000022" // snsStatus
                                          "00000000";                                  // mark
    const char* const rankNtfPlayerTail = "00000001 00000003 00000008 00000009 01"     // one lbsinfo extra
                                          "00000002 7000 00000007"                     // first
                                          "00000001";                                  // status
    // Puts the second attribute list, a count of 1 with the pair 5 and 6, between head and tail,
    // and rankType at the end. The lower cut joins head and tail without either.
    const std::string rankNtf =
        std::string(rankNtfPlayerHead) + "00000001 00000005 00000006" + rankNtfPlayerTail + "00000002";
    // Both cuts must give the same bytes; if one of them were passed down to the nested page
    // unchanged, the list in the middle could come or go.
    for (uint32_t cut : {0u, 16u}) {
        cases.push_back(Golden<CSRankGetNtf>(cut == 0 ? "rank page notification at cut 0"
                                                      : "rank page notification at cut 16",
                                             rankNtf.c_str(), cut, 0, FillRankNtf, [](const CSRankGetNtf& r) {
                                                 CheckRankNtfCommon(r);
                                                 const fattribute& a2 = r.page.players[0].base.attributes2;
                                                 ASSERT_EQ(a2.count, 1);
                                                 EXPECT_EQ(a2.attributes[0].id, 5u);
                                                 EXPECT_EQ(a2.attributes[0].value, 6u);
                                                 EXPECT_EQ(r.rankType, 2u);
                                             }));
    }
    // 16 bytes shorter than the full page: 12 for the list inside the player and 4 for rankType.
    // Since the first gap is in the middle, the wire is put together anew.
    cases.push_back(Golden<CSRankGetNtf>("rank page notification at cut 12",
                                         (std::string(rankNtfPlayerHead) + rankNtfPlayerTail).c_str(), 12, 0,
                                         FillRankNtf, [](const CSRankGetNtf& r) {
                                             CheckRankNtfCommon(r);
                                             EXPECT_EQ(r.page.players[0].base.attributes2.count, 0);
                                             EXPECT_EQ(r.rankType, 0u);
                                         }));

    // A rank request straight from construct fetches the list from its start.
    cases.push_back(Golden<CSRankGetReq>(
        "rank request as constructed", "00000000 FFFFFFFF 00000000", 0, 0, [](CSRankGetReq&) {},
        [](const CSRankGetReq& r) {
            // The filler does nothing, so the wire is construct's own: a start of -1 between two
            // zeros. These values must hold as long as callers send the request without setting
            // them.
            EXPECT_EQ(r.kind, 0u);
            EXPECT_EQ(r.start, -1);
            EXPECT_EQ(r.rankType, 0u);
        }));

    // A match status ends with at most one text.
    cases.push_back(Golden<RivalStatus>(
        "rival status without text", std::string(kRivalStatusHead).append("00000000").c_str(), 0, 0,
        [](RivalStatus& r) { FillRivalStatus(r, 0); },
        [](const RivalStatus& r) {
            EXPECT_STREQ(r.openId, "r");
            EXPECT_EQ(r.value7, 7u);
            EXPECT_EQ(r.value11, 11u);
            EXPECT_EQ(r.textCount, 0);
        }));
    cases.push_back(Golden<RivalStatus>(
        "rival status with one text",
        std::string(kRivalStatusHead).append("00000001 00000004 68657900").c_str(), 0, 0,
        [](RivalStatus& r) { FillRivalStatus(r, 1); },
        [](const RivalStatus& r) {
            // The count of 1 is followed by the text's own count of 4, three letters and the NUL.
            ASSERT_EQ(r.textCount, 1);
            EXPECT_STREQ(r.texts[0], "hey");
        }));

    // The mask reply's results are counted by the echoed request's own count.
    cases.push_back(Golden<CSRankMaskRes>(
        "mask reply with two results",
        "00000002 00000002 6100 00000002 6200 00000005" // request: two open ids, value
        "00000000 00000001"                             // results
        "00000001 00000002 00000003 00000004 00000005 00000006",
        0, 0,
        [](CSRankMaskRes& r) {
            // The results have no count on the wire: after the request's value come two numbers at
            // once. Both sides rely on the request's count of 2, and a different one would shift
            // maskInfo.
            r.request.count = 2;
            SetText(r.request.openIds[0], "a");
            SetText(r.request.openIds[1], "b");
            r.request.value = 5;
            r.results[0] = 0;
            r.results[1] = 1;
            r.maskInfo.value1 = 1;
            r.maskInfo.value2 = 2;
            r.maskInfo.value3 = 3;
            r.maskInfo.value4 = 4;
            r.maskInfo.value5 = 5;
            r.maskInfo.value6 = 6;
        },
        [](const CSRankMaskRes& r) {
            ASSERT_EQ(r.request.count, 2);
            EXPECT_STREQ(r.request.openIds[1], "b");
            EXPECT_EQ(r.request.value, 5u);
            EXPECT_EQ(r.results[1], 1u);
            EXPECT_EQ(r.maskInfo.value1, 1u);
            EXPECT_EQ(r.maskInfo.value6, 6u);
        }));

    // A purchase keeps construct's count of 1 and its second value of 1; id2 arrived at version 7.
    const char* const purchase = "0000000000001234 00000001 00000001 0000000000000099";
    // Sets just the two ids, so the ones between them on the wire are construct's defaults.
    const auto fillPurchase = [](CSItemPurchaseReq& r) {
        r.id1 = 0x1234;
        r.id2 = 0x99;
    };
    cases.push_back(Golden<CSItemPurchaseReq>("purchase from construct", purchase, 0, 0, fillPurchase,
                                              [](const CSItemPurchaseReq& r) {
                                                  EXPECT_EQ(r.id1, 0x1234u);
                                                  EXPECT_EQ(r.value1, 1u);
                                                  EXPECT_EQ(r.value2, 1u);
                                                  EXPECT_EQ(r.id2, 0x99u);
                                              }));
    // Drops the trailing id2, 24 - 8 = 16 bytes. value2 keeps its 1 because it is on the wire here
    // as well.
    cases.push_back(Golden<CSItemPurchaseReq>("purchase at cut 6", purchase, 6, 16, fillPurchase,
                                              [](const CSItemPurchaseReq& r) {
                                                  EXPECT_EQ(r.value2, 1u);
                                                  EXPECT_EQ(r.id2, 0u);
                                              }));

    const char* const action = "00000003 0000000000000007";
    // Shared by both cuts: 12 bytes in full, and 4 at cut 13, where the eight bytes of id are
    // missing.
    const auto fillAction = [](CSDoSomeThingReq& r) {
        r.action = 3;
        r.id = 7;
    };
    cases.push_back(Golden<CSDoSomeThingReq>("generic action", action, 0, 0, fillAction,
                                             [](const CSDoSomeThingReq& r) { EXPECT_EQ(r.id, 7u); }));
    cases.push_back(Golden<CSDoSomeThingReq>("generic action at cut 13", action, 13, 4, fillAction,
                                             [](const CSDoSomeThingReq& r) {
                                                 EXPECT_EQ(r.action, 3u);
                                                 EXPECT_EQ(r.id, 0u);
                                             }));

    // A level record's text arrived at version 10; before it the text stays "NULL".
    const char* const roleLevel = "00000001 00000002 00000003 00000004 00000005"
                                  "00000006 00000007 00000008 00000009 0000000A"
                                  "00000003 4C3100"; // text "L1"
    // Ten numbers make 40 bytes and the text 4 + 3 more. At cut 9 the text is gone with its count,
    // which leaves the 40.
    const auto fillRoleLevel = [](RoleLevelEffect& r) {
        r.value1 = 1;
        r.value2 = 2;
        r.value3 = 3;
        r.value4 = 4;
        r.value5 = 5;
        r.value6 = 6;
        r.value7 = 7;
        r.value8 = 8;
        r.value9 = 9;
        r.value10 = 10;
        SetText(r.text, "L1");
    };
    cases.push_back(
        Golden<RoleLevelEffect>("role level", roleLevel, 0, 0, fillRoleLevel, [](const RoleLevelEffect& r) {
            EXPECT_EQ(r.value10, 10u);
            EXPECT_STREQ(r.text, "L1");
        }));
    cases.push_back(Golden<RoleLevelEffect>("role level at cut 9", roleLevel, 9, 40, fillRoleLevel,
                                            [](const RoleLevelEffect& r) {
                                                EXPECT_EQ(r.value10, 10u);
                                                EXPECT_STREQ(r.text, "NULL");
                                            }));

    // A shop activity: several types share the bare number; a type without member has only itself.
    cases.push_back(Golden<ActivityData>(
        "activity of type 2", "00000002 0000007B", 0, 0,
        [](ActivityData& r) {
            // type is sent ahead of the union and selects its member on reading. It has to be set
            // beside construct(2), which gets the same number but sets up the union alone.
            r.type = 2;
            r.activity.construct(2);
            r.activity.mU32 = 123;
        },
        [](const ActivityData& r) { EXPECT_EQ(r.activity.mU32, 123u); }));
    cases.push_back(Golden<ActivityData>(
        "activity of type 4", "00000004 00000001 00000007 00000008", 0, 0,
        [](ActivityData& r) {
            // Type 4 selects a list, so a count stands between the type and the first item, unlike
            // the bare number of type 2.
            r.type = 4;
            r.activity.construct(4);
            r.activity.mShopItemDiscount.count = 1;
            r.activity.mShopItemDiscount.items[0].value1 = 7;
            r.activity.mShopItemDiscount.items[0].value2 = 8;
        },
        [](const ActivityData& r) {
            ASSERT_EQ(r.activity.mShopItemDiscount.count, 1);
            EXPECT_EQ(r.activity.mShopItemDiscount.items[0].value2, 8u);
        }));
    // With no member for type 9 the record ends after its type, four bytes, and both directions
    // still have to succeed.
    cases.push_back(Golden<ActivityData>(
        "activity of type 9", "00000009", 0, 0, [](ActivityData& r) { r.type = 9; },
        [](const ActivityData& r) { EXPECT_EQ(r.type, 9); }));

    return cases;
}

// Runs the cases in both directions. The two halves are independent: unpacking starts from the
// hand-written wire and not from what the pack produced, so matching mistakes in both can't cancel
// out.
TEST(PkgCSMessages, GoldenBodiesPackAndUnpackBothWays) {
    for (const WireCase& c : Goldens()) {
        // Adds the case's name to failures inside the loop body, including those raised in the
        // check lambdas.
        SCOPED_TRACE(c.name);
        // The part of the wire the cut leaves. The cast turns the unsigned size into the signed
        // difference iterators expect.
        const Bytes expected(c.wire.begin(), c.wire.begin() + static_cast<std::ptrdiff_t>(c.onWire));
        const Written written = c.packFilled(c.cut);
        EXPECT_EQ(written.result, 0);
        EXPECT_EQ(ToHex(written.bytes), ToHex(expected));

        // Gives the reader more than it should take: the full wire, then the trailer. For the
        // ticket at cut 5 that is 21 + 4 = 25 bytes, and the position must still be 8.
        Bytes input = c.wire;
        input.insert(input.end(), kTrailer.begin(), kTrailer.end());
        const Read read = c.unpack(input, c.cut, true);
        EXPECT_EQ(read.result, 0);
        EXPECT_EQ(read.position, c.onWire);
    }
}

// Every field is required at a given cut, so any shorter run of bytes runs out before the end.
TEST(PkgCSMessages, EveryShortenedGoldenBodyIsRefused) {
    // Tries each length from 0 to onWire - 1, so a missing byte is met inside counts, numbers,
    // texts and nested records alike.
    for (const WireCase& c : Goldens()) {
        SCOPED_TRACE(c.name);
        for (size_t n = 0; n < c.onWire; ++n) {
            const Bytes prefix(c.wire.begin(), c.wire.begin() + static_cast<std::ptrdiff_t>(n));
            // Passes false because the fields of a broken-off record say nothing; what matters is
            // the result code.
            const Read read = c.unpack(prefix, c.cut, false);
            EXPECT_EQ(read.result, vorl2_sorm::kSormNoData) << n << " of " << c.onWire << " bytes";
            // One wrong length is enough to report; going on could repeat nearly the same failure
            // for hundreds of lengths of the longer cases.
            if (read.result != vorl2_sorm::kSormNoData) {
                break;
            }
        }
    }
}

// Input that must be refused, with the exact code and stopping point. The record type is hidden in
// the function, as in WireCase.
struct Refusal {
    std::string name;
    Bytes wire;
    uint32_t cut;
    int32_t result;
    uint32_t position; // where reading stopped: nothing after the failing count or string is taken
    std::function<Read(const Bytes&, uint32_t)> unpack;
};

// R is named by the caller and appears in the lambda alone; the braces below fill the struct in
// the order of its members, so a new member has to be added in both places.
template <class R>
Refusal Refused(std::string name, Bytes wire, uint32_t cut, int32_t result, uint32_t position) {
    return {std::move(name), std::move(wire), cut, result, position, [](const Bytes& bytes, uint32_t at) {
                auto record = Fresh<R>();
                return UnpackAt(*record, bytes, at);
            }};
}

// Joins a layout and a run of filler, for texts too long to write out.
Bytes Concat(const std::string& hex, size_t fillerBytes) {
    Bytes out = FromHex(hex);
    // The filler holds no NUL, and its size is given by the caller so that a text can be complete
    // or one byte short.
    out.insert(out.end(), fillerBytes, 'x');
    return out;
}

// Besides the code it pins how far reading gets. An array's count is consumed before it is
// refused, so position 4 follows a leading count; a refused text leaves the position in front of
// its own count.
TEST(PkgCSMessages, CountsAndCutsOutOfBoundsAreRefusedOnUnpack) {
    using namespace PkgCS;
    // Six scores with their histories would follow; the count stops it before the first.
    Bytes sixScores = FromHex("00000006");
    // 4 + 6 * 16 + 6 * 24 = 244 bytes, all that six scores and histories would need, so the
    // refusal can't come from missing data.
    sixScores.resize(4 + 6 * 16 + 6 * 24, 0);
    // 12 bytes of tag, 20 and 12 of numbers, 5 of empty text and 4 for value7: 53, the position
    // expected for both notices. The count of text2 that follows is not consumed.
    const std::string noticeHead = "00000001 0000000000000002" // tag
                                   "00000003 0000000000000004 0000000000000005"
                                   "00000006 00000007 00000008"
                                   "00000001 00"                          // text1 ""
                                   "00000009";                            // value7
    // 16 bytes that end where the digest's count begins, which is the position expected for both
    // digest cases.
    const std::string configHead = "00000000 00000001 00000001 00000000"; // kind 1, no shop items
    // The over-long texts come in pairs because the order of checks shows there: with all the
    // announced bytes at hand the answer is -3, with one byte fewer it is -2. A text 0x401 = 1025
    // bytes long thus fails in two different ways.
    const Refusal refusals[] = {
        Refused<scorearray>("score array of six", sixScores, 0, -7, 4),
        Refused<CSMailDelReq>("mail delete with 101 ids", MailDelete(101), 0, -7, 4),
        Refused<RivalStatus>(
            "rival status with two texts",
            Concat(std::string(kRivalStatusHead) + "00000002 00000002 6100 00000002 6200", 0), 0, -7, 58),
        Refused<Notice>("notice text2 of 1025 bytes, all at hand", Concat(noticeHead + "00000401", 1025), 0,
                        -3, 53),
        Refused<Notice>("notice text2 of 1025 bytes, 1024 at hand", Concat(noticeHead + "00000401", 1024), 0,
                        -2, 53),
        Refused<CSGetConfigRes>("digest count 34, all at hand", Concat(configHead + "00000022", 34), 0, -3,
                                16),
        Refused<CSGetConfigRes>("digest count 34, 33 at hand", Concat(configHead + "00000022", 33), 0, -2,
                                16),
        Refused<PvpMatchTimeList>("match times alone at cut 13",
                                  FromHex("00000001 00000001 00000002 00000003 00000004 00000005"), 13, -9,
                                  0),
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const Read read = r.unpack(r.wire, r.cut);
        EXPECT_EQ(read.result, r.result);
        EXPECT_EQ(read.position, r.position);
    }
}

// The same limits when sending. Here the count comes from the program, and a pack that trusted it
// would read past the end of the record's array.
TEST(PkgCSMessages, CountsAndCutsOutOfBoundsAreRefusedOnPack) {
    using namespace PkgCS;
    struct Case {
        const char* name;
        std::function<Written()> pack;
        int32_t result;
        // An upper bound, not an exact size, so a pack may refuse before or after writing the
        // count as long as no element follows.
        size_t mostWritten; // the fields before the array: its elements never go out
    };
    const Case cases[] = {
        {"score array of six",
         [] {
             auto r = Fresh<scorearray>();
             // Sets nothing but the count; the scores themselves keep their constructed values
             // because the pack must stop before it reaches them.
             r->count = 6;
             return PackAt(*r, 0);
         },
         -7, 4},
        {"mail delete with 101 ids",
         [] {
             auto r = Fresh<CSMailDelReq>();
             // One more than the 100 ids that go through in the golden case, so the two together
             // mark the limit.
             r->count = 101;
             return PackAt(*r, 0);
         },
         -7, 4},
        {"rival status with two texts",
         [] {
             auto r = Fresh<RivalStatus>();
             // Everything up to the count may go out: 54 bytes of head and 4 of count make the 58
             // below.
             FillRivalStatus(*r, 2);
             return PackAt(*r, 0);
         },
         -7, 58},
        {"match times alone at cut 13",
         [] {
             auto r = Fresh<PvpMatchTimeList>();
             // A count of 1 is valid, which leaves the cut as the reason for the refusal. Nothing
             // at all may be written, so the check has to come first.
             r->count = 1;
             return PackAt(*r, 13);
         },
         -9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Written written = c.pack();
        EXPECT_EQ(written.result, c.result);
        EXPECT_LE(written.bytes.size(), c.mostWritten);
    }
}

// A message mail's user data: a big-endian cut version, then a MailUserData packed with it.
TEST(PkgCSMessages, MessageMailBlobThroughRawMemory) {
    const Bytes blob = FromHex("00000001"          // cut version 1
                               "00000001"          // type 1: MailMessageData
                               "00000000 000001F4" // param, senderValue 500
                               "00000004 416E6E00" // senderNickName "Ann"
                               "00000003 686900"   // message "hi"
                               "00000001 00");     // senderHeadUrl ""
    // The blob is 36 bytes; without its leading cut version, which is not part of the record, 32
    // remain.
    const uint32_t dataBytes = static_cast<uint32_t>(blob.size() - 4);

    auto mail = Fresh<PkgCS::MailUserData>();
    mail->type = 1;
    // Sets the union up for type 1 before the reference to its member is taken and filled.
    mail->data.construct(1);
    PkgCS::MailMessageData& message = mail->data.mMailMessageData;
    message.param = 0;
    message.senderValue = 500;
    SetText(message.senderNickName, "Ann");
    SetText(message.message, "hi");
    SetText(message.senderHeadUrl, "");

    // Larger than needed and filled with EE, so bytes beyond the record stand out. The first four
    // take the cut version by hand, big-endian, because pack doesn't write it.
    Bytes out(1024, 0xEE);
    out[0] = 0;
    out[1] = 0;
    out[2] = 0;
    out[3] = 1;
    uint32_t used = 0;
    // The room is 1024 less the four bytes already used. Cut 0 packs at the record's own version,
    // and the comparison below expects the same bytes that are later read with cut 1.
    ASSERT_EQ(mail->pack(out.data() + 4, 1020, &used, 0), 0);
    ASSERT_EQ(used, dataBytes);
    // Drops the filler; 4 + 32 = 36 bytes are left to compare with the blob.
    out.resize(4 + used);
    EXPECT_EQ(ToHex(out), ToHex(blob));

    // Too little room: the failing string leaves the bytes before it counted.
    used = 0;
    // Type, param and senderValue take 12 bytes and the nickname 8, which fills the 20 exactly.
    // The message then has no room, so used ends at 20. The resized vector still has 32 bytes
    // behind the offset, enough for this call.
    EXPECT_EQ(mail->pack(out.data() + 4, 20, &used, 0), -1);
    EXPECT_EQ(used, 20u);

    // Puts the four bytes together again, highest first, which gives 1. They are widened to
    // unsigned before the shift, as a byte of 0x80 or more shifted by 24 would not fit in an int.
    const uint32_t cut = uint32_t{blob[0]} << 24 | uint32_t{blob[1]} << 16 | uint32_t{blob[2]} << 8 | blob[3];
    auto back = Fresh<PkgCS::MailUserData>();
    used = 0;
    // Reads from behind the cut version and takes the cut just recovered, the way such a blob has
    // to be opened: the version first, then the record.
    ASSERT_EQ(back->unpack(blob.data() + 4, dataBytes, &used, cut), 0);
    EXPECT_EQ(used, dataBytes);
    EXPECT_EQ(back->type, 1u);
    EXPECT_EQ(back->data.mMailMessageData.senderValue, 500u);
    EXPECT_STREQ(back->data.mMailMessageData.senderNickName, "Ann");
    EXPECT_STREQ(back->data.mMailMessageData.message, "hi");
    EXPECT_STREQ(back->data.mMailMessageData.senderHeadUrl, "");

    // One byte short: the head URL's count is read but its byte is missing.
    back = Fresh<PkgCS::MailUserData>();
    // Reset so that the value checked below comes from this call. The last text takes 5 bytes and
    // starts at 27 of 32; as its byte is missing, used goes back to 27 and does not include the
    // count.
    used = 0;
    EXPECT_EQ(back->unpack(blob.data() + 4, dataBytes - 1, &used, cut), -2);
    EXPECT_EQ(used, dataBytes - 5);

    // A null buffer gives its own code in both directions, different from those for too little
    // room or too little data, even though the size passed is large enough.
    EXPECT_EQ(back->pack(nullptr, 1020, &used, 0), -19);
    EXPECT_EQ(back->unpack(nullptr, dataBytes, &used, cut), -19);
}

// A packed size is the record with its arrays and texts at full capacity, without the four-byte
// counts of the texts. PackAt sizes its block by it, so a wrong figure would also weaken the tests
// above.
TEST(PkgCSMessages, PackedSizesEqualTheQuotedFigures) {
    using namespace PkgCS;
    struct Figure {
        const char* record;
        uint32_t packedSize;
        uint32_t figure;
    };
    // Some figures can be followed by hand: 4 + 100 * 8 = 804 for the mail delete, 12 + 33 = 45
    // for the configuration request, 21 for the ticket with its one-byte flag. Others hang
    // together, like 1785 and 1789 for a position and the request around it.
    const Figure figures[] = {
        {"CSAccountLoginReq", CSAccountLoginReq::kPackedSize, 2696},
        {"AttributeWarehouse", AttributeWarehouse::kPackedSize, 5284},
        {"CSMailSendReq", CSMailSendReq::kPackedSize, 2256},
        {"PositionInfo", PositionInfo::kPackedSize, 1785},
        {"CSSetPlayerPositionReq", CSSetPlayerPositionReq::kPackedSize, 1789},
        {"CSStrangerInfoGetReq", CSStrangerInfoGetReq::kPackedSize, 1928},
        {"CSRankMaskReq", CSRankMaskReq::kPackedSize, 6408},
        {"ItemInfo", ItemInfo::kPackedSize, 340},
        {"PetConfig", PetConfig::kPackedSize, 1144},
        {"CSGetConfigReq", CSGetConfigReq::kPackedSize, 45},
        {"CSTicketAddReq", CSTicketAddReq::kPackedSize, 21},
        {"CSPvpMatchStatusGetHeartBeatReq", CSPvpMatchStatusGetHeartBeatReq::kPackedSize, 220},
        {"CSPvpChallengeNewReq", CSPvpChallengeNewReq::kPackedSize, 76},
        {"RoleLevelEffect", RoleLevelEffect::kPackedSize, 72},
        {"CSTicketSendReq", CSTicketSendReq::kPackedSize, 72},
        {"CSPvpChallengeAcceptReq", CSPvpChallengeAcceptReq::kPackedSize, 72},
        {"CSPvpMatchGetRewardReq", CSPvpMatchGetRewardReq::kPackedSize, 72},
        {"AttributePile", AttributePile::kPackedSize, 264},
        {"CSShareShowoffToVistraReq", CSShareShowoffToVistraReq::kPackedSize, 264},
        {"CSAccountGetAttributeReq", CSAccountGetAttributeReq::kPackedSize, 132},
        {"CSMailDelReq", CSMailDelReq::kPackedSize, 804},
        {"CSTicketGetAllReq", CSTicketGetAllReq::kPackedSize, 804},
        {"ReviveConfig", ReviveConfig::kPackedSize, 88},
        {"DailyLoginReward", DailyLoginReward::kPackedSize, 1388},
        // The largest body, the mask notification: a value, two names' worth of mask data and a page.
        {"CSPKGBody", CSPKGBody::kPackedSize, 172500},
    };
    // The record's name is added to a failure, since the two numbers alone would not tell which
    // row it was.
    for (const Figure& f : figures) {
        EXPECT_EQ(f.packedSize, f.figure) << f.record;
    }
}

// Where a record names no version of its own, it is the highest since of its fields; the cuts
// passed down to nested records depend on it.
TEST(PkgCSMessages, VersionsOfRecordsWithoutAStatedOne) {
    using namespace PkgCS;
    // Pairs the versions a record states with those expected: the highest cut it knows, and the
    // lowest it accepts.
    struct Version {
        const char* record;
        uint32_t current;
        uint32_t base;
        uint32_t expectedCurrent;
        uint32_t expectedBase;
    };
    // Several rows agree with golden cases above: historyscoredata at 9 loses value4 at cut 8,
    // CSItemPurchaseReq at 7 loses id2 at cut 6, CSDoSomeThingReq at 14 loses id at cut 13. A base
    // of 14 is why PvpMatchTimeList refuses cut 13 with -9.
    const Version versions[] = {
        {"historyscoredata", historyscoredata::kCurrentVersion, historyscoredata::kBaseVersion, 9, 1},
        {"AccountStatus", AccountStatus::kCurrentVersion, AccountStatus::kBaseVersion, 10, 1},
        {"CSItemPurchaseReq", CSItemPurchaseReq::kCurrentVersion, CSItemPurchaseReq::kBaseVersion, 7, 1},
        {"GameVitalConfig", GameVitalConfig::kCurrentVersion, GameVitalConfig::kBaseVersion, 13, 1},
        {"CSDoSomeThingReq", CSDoSomeThingReq::kCurrentVersion, CSDoSomeThingReq::kBaseVersion, 14, 1},
        {"CSRankGetReq", CSRankGetReq::kCurrentVersion, CSRankGetReq::kBaseVersion, 13, 1},
        {"CSRankGetRes", CSRankGetRes::kCurrentVersion, CSRankGetRes::kBaseVersion, 13, 1},
        {"ItemInfo", ItemInfo::kCurrentVersion, ItemInfo::kBaseVersion, 12, 1},
        {"PvpMatchTimeList", PvpMatchTimeList::kCurrentVersion, PvpMatchTimeList::kBaseVersion, 14, 14},
        {"PvpMatchRewardList", PvpMatchRewardList::kCurrentVersion, PvpMatchRewardList::kBaseVersion, 14, 14},
    };
    // Compares both numbers for every row, because either can be wrong alone: a low current
    // version would drop fields, while a wrong base would change which cuts are refused.
    for (const Version& v : versions) {
        EXPECT_EQ(v.current, v.expectedCurrent) << v.record;
        EXPECT_EQ(v.base, v.expectedBase) << v.record;
    }
}

} // namespace

} // namespace PkgCSMessagesTestCases
