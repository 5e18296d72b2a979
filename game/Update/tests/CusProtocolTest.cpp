// The update frame against bytes written out by hand from its layout: version texts, the request,
// and replies, sound and hostile.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CusProtocol.h"
#include "GameServerPeerCodec.h"
#include "UpdateServerPeerCodec.h"

namespace CusProtocolTestCases {

namespace {

using namespace client_update_protocpl_old;
using testpeers::Bytes;
using testpeers::GameServerPeerCodec;
using testpeers::UpdatePeerPackage;
using testpeers::UpdatePeerReply;
using testpeers::UpdateServerPeerCodec;

// The literals set fields apart with spaces. The size checks further down (58 and 57 bytes) hold
// only because FromHex leaves the spaces out of the bytes.
Bytes H(const std::string& hex) {
    return GameServerPeerCodec::FromHex(hex);
}

std::string Hex(const uint8_t* bytes, size_t n) {
    return GameServerPeerCodec::Hex(Bytes(bytes, bytes + n));
}

// A refused text must leave the output alone, so the output starts from this pattern, which no
// accepted text in the table yields.
constexpr uint64_t kUntouched = 0x5A5A5A5A5A5A5A5A;

TEST(CusVersionTest, TextsReadAsTheirFourParts) {
    struct Case {
        const char* text;
        int rc;
        uint64_t version; // kUntouched: out keeps its value
    } cases[] = {
        {"1.0.0.0", 0, uint64_t(1) << 48},
        {"65535.65535.65535.65535", 0, ~uint64_t(0)},
        {"1.2.0.15", 0, 0x000100020000000F},
        {"1..2.3.4", 0, 0x0001000200030004},
        {".1.2.3.4.", 0, 0x0001000200030004},
        {"+1.2.3.4", 0, 0x0001000200030004},
        {"1.2.3.4b", 0, 0x0001000200030004}, // leading digits
        {"", 0, 0},
        {"1.2.3", -3, kUntouched},
        {"...", -3, kUntouched},
        {"1.2.3.4.5", -2, kUntouched},
        {"1.2.3.65536", -1, kUntouched},
        {"1.-2.3.4", -1, kUntouched},
        {"1.99999999999999999999.3.4", -1, kUntouched},
        {"1.x.3.4", -1, kUntouched},
        {"1.-.3.4", -1, kUntouched},
    };
    for (const Case& c : cases) {
        // Set anew for every case, or the value of an earlier success could pass for a write by a
        // later refusal.
        uint64_t out = kUntouched;
        EXPECT_EQ(client_cus_version_aton(c.text, out), c.rc) << c.text;
        EXPECT_EQ(out, c.version) << c.text;
    }
}

TEST(CusVersionTest, NumbersPrintAsDottedTextIntoABufferLargeEnough) {
    // The longest text, four times 65535 with three dots, takes 23 characters and the NUL, so the
    // constant must be at least 24.
    char text[kCusVersionTextSize];
    ASSERT_EQ(cus_version_ntoa(uint64_t(1) << 48, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "1.0.0.0");
    ASSERT_EQ(cus_version_ntoa(~uint64_t(0), text, sizeof(text)), 0);
    EXPECT_STREQ(text, "65535.65535.65535.65535");
    // The largest version has to survive the trip to text and back with no bit lost.
    uint64_t back = 0;
    ASSERT_EQ(client_cus_version_aton(text, back), 0);
    EXPECT_EQ(back, ~uint64_t(0));

    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(cus_version_ntoa(1, text, sizeof(text) - 1), -1);
    EXPECT_EQ(text[0], 'x');
    EXPECT_EQ(cus_version_ntoa(1, nullptr, sizeof(text)), -1);
}

// The request for "1.0.0.0" before the request layer stamps its sequence.
const char* const kRequestHex = "00000034 4355 0004 0000 00000000 00000000 0001000000000000 0018 00000001 "
                                "00000000 00000008 312E302E302E3000 00020102";

TEST(CusRequestTest, RequestForAVersionMatchesItsHandWrittenBytes) {
    uint8_t out[256] = {};
    const uint32_t n = client_cus_make_reqmsg("1.0.0.0", 0, out, sizeof(out));
    ASSERT_EQ(n, 52u);
    // Both sides pass through the same hex printer, so the spacing of the literal does not matter
    // and a mismatch prints as readable bytes.
    EXPECT_EQ(Hex(out, n), GameServerPeerCodec::Hex(H(kRequestHex)));

    // A text that does not read as a version still goes, with clientVersion 0; the parameter too.
    const uint32_t odd = client_cus_make_reqmsg("dev", 7, out, sizeof(out));
    // "dev" and its NUL take 4 bytes, so both lengths drop by 4 from the request above: 52 to 48,
    // and 0x18 to 0x14.
    ASSERT_EQ(odd, 48u);
    EXPECT_EQ(Hex(out, odd), GameServerPeerCodec::Hex(H("00000030 4355 0004 0000 00000000 00000000 "
                                                        "0000000000000000 0014 00000001 00000007 00000004 "
                                                        "64657600 00020102")));
}

TEST(CusRequestTest, LongTextsAndSmallBuffersWriteNothing) {
    // 127 characters and the NUL make 128, the longest text accepted, and 44 + 128 gives the 172
    // bytes expected. One character more is refused in the cases below.
    const std::string longest(127, '9');
    std::vector<uint8_t> out(400, 0xAA);
    EXPECT_EQ(client_cus_make_reqmsg(longest.c_str(), 0, out.data(), out.size()), 172u);
    EXPECT_EQ(UpdateServerPeerCodec::ReadRequest(out.data(), 172).problem, "");

    // The last two cases use a text that is fine in itself: its request needs 52 bytes, so a
    // buffer of 51 is the nearest miss.
    struct Case {
        std::string text;
        size_t outSize;
    } cases[] = {
        {std::string(128, '9'), 400},
        {std::string(5000, '9'), 400},
        {"1.0.0.0", 51},
        {"1.0.0.0", 0},
    };
    for (const Case& c : cases) {
        // The 172-byte request above has already overwritten part of the buffer, so the fill is
        // renewed. Counting all 400 bytes afterwards also catches a request that was begun and
        // then given up.
        std::fill(out.begin(), out.end(), 0xAA);
        EXPECT_EQ(client_cus_make_reqmsg(c.text.c_str(), 0, out.data(), c.outSize), 0u) << c.text.size();
        EXPECT_EQ(std::count(out.begin(), out.end(), 0xAA), 400) << c.text.size();
    }
    EXPECT_EQ(client_cus_make_reqmsg(nullptr, 0, out.data(), out.size()), 0u);
}

// The reply with nothing to do, its empty note as count 1 (the NUL) and as count 0.
const char* const kNothingWithNulHex = "0000003A 4355 0004 0001 00000001 00000000 0000 "
                                       "0000000000000000 0000000000000000 0000000000000000 "
                                       "00000001 00 0000 0000 00 00000000";
const char* const kNothingBareHex = "00000039 4355 0004 0001 00000001 00000000 0000 "
                                    "0000000000000000 0000000000000000 0000000000000000 "
                                    "00000000 0000 0000 00 00000000";

// The size passed is the number of bytes really present, so a frame whose own length field says
// otherwise reaches the decoder as a disagreement.
int32_t Decode(tagCusPkg& pkg, const Bytes& bytes) {
    return client_cus_process_msg(pkg, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

TEST(CusReplyTest, NothingToDoDecodesToAnEmptyOffer) {
    for (const char* hex : {kNothingWithNulHex, kNothingBareHex}) {
        const Bytes bytes = H(hex);
        auto pkg = std::make_unique<tagCusPkg>();
        // Leftovers of an earlier reply: a decoder that only skipped the empty list and the empty
        // note would leave the 3 and "old" in place.
        pkg->packageCount = 3;
        std::strcpy(pkg->note, "old");
        ASSERT_EQ(Decode(*pkg, bytes), 0) << hex;
        EXPECT_EQ(pkg->length, bytes.size());
        EXPECT_EQ(pkg->magic, 0x4355);
        EXPECT_EQ(pkg->msgType, 1);
        EXPECT_EQ(pkg->sequence, 1u);
        EXPECT_EQ(pkg->packageCount, 0);
        EXPECT_EQ(pkg->moreFlag, 0);
        EXPECT_STREQ(pkg->note, "");
    }
    // Head 18, result 2, three values 24, note count 4, flag and package count 4, tail 5: 57
    // bytes, and 58 when the note brings its NUL.
    EXPECT_EQ(H(kNothingWithNulHex).size(), 58u);
    EXPECT_EQ(H(kNothingBareHex).size(), 57u);
}

// A negative count announces no package: nothing is read between it and the tail, and the record
// holds an empty offer.
TEST(CusReplyTest, ANegativePackageCountDecodesToAnEmptyOffer) {
    // The count is a signed 16-bit field: FFFF is -1 and 8000 is the lowest value, -32768. Read as
    // unsigned they would be 65535 and 32768, far above the ten packages a reply may carry.
    const struct {
        const char* hex;
        int16_t count;
    } cases[] = {
        {"00000039 4355 0004 0001 00000001 00000000 0000 "
         "0000000000000000 0000000000000000 0000000000000000 "
         "00000000 0000 FFFF 01 0000002A",
         -1},
        {"00000039 4355 0004 0001 00000001 00000000 0000 "
         "0000000000000000 0000000000000000 0000000000000000 "
         "00000000 0000 8000 01 0000002A",
         -32768},
    };
    for (const auto& c : cases) {
        auto pkg = std::make_unique<tagCusPkg>();
        ASSERT_EQ(Decode(*pkg, H(c.hex)), 0) << c.count;
        EXPECT_EQ(pkg->packageCount, 0) << c.count;
        EXPECT_EQ(pkg->tailFlag, 1) << "the tail follows the count directly";
        EXPECT_EQ(pkg->tailValue, 42u);
    }
}

// The return value is the result itself: 0x68 is 104 and 0x69 is 105. The first frame stops right
// after the result, at 20 bytes, so reading on would run past its end. The second carries two more
// bytes, counted in its length, and they are neither read nor a reason to refuse it.
TEST(CusReplyTest, AResultEndsTheReplyWithoutReadingFurther) {
    auto pkg = std::make_unique<tagCusPkg>();
    pkg->packageCount = 3;
    EXPECT_EQ(Decode(*pkg, H("00000014 4355 0004 0001 00000005 00000000 0068")), 104);
    EXPECT_EQ(pkg->result, 104);
    EXPECT_EQ(pkg->sequence, 5u);
    EXPECT_EQ(pkg->packageCount, 0) << "nothing of an earlier reply is left behind";
    EXPECT_EQ(Decode(*pkg, H("00000016 4355 0004 0001 00000005 00000000 0069 FFFF")), 105);
}

// A package with every field set, written by the peer's own encoder.
UpdatePeerPackage FullPackage(uint16_t i) {
    UpdatePeerPackage p;
    p.version = 0x0001000000000000 | i;
    p.fileName = "res" + std::to_string(i) + ".zip";
    p.description = "d";
    p.size = 1000u + i;
    p.md5 = "0123456789abcdef0123456789abcdef";
    p.updateType = 2;
    p.packageKind = 3;
    p.url = "http://127.0.0.1/res.zip";
    p.extraText = "x";
    p.groupAFlag = 1;
    // The numbers of the three groups run from 1 to 10 without a repeat, so a value decoded into
    // the wrong field shows up.
    p.groupAValues = {1, 2, 3};
    p.groupATexts = {"a1", "a2", "a3"};
    p.groupBFlag = 1;
    p.groupBValues = {4, 5, 6};
    p.groupCFlag = 1;
    p.groupCValue1 = 7;
    p.groupCText1 = "c1";
    p.groupCValue2 = 8;
    p.groupCTexts = {"c2", "c3", "c4"};
    p.groupCValue3 = 9;
    p.groupCValue4 = 10;
    return p;
}

TEST(CusReplyTest, PackagesDecodeFieldByFieldWithOrWithoutTheirNul) {
    for (bool nul : {true, false}) {
        UpdatePeerReply reply;
        reply.textNul = nul;
        reply.values = {1, 2, 3};
        reply.note = "n";
        reply.moreFlag = 1;
        reply.tailFlag = 1;
        reply.tailValue = 0xDEADBEEF;
        // Ten packages is the most a reply may hold; eleven are refused in the test below.
        for (uint16_t i = 0; i < 10; ++i) {
            reply.packages.push_back(FullPackage(i));
        }
        // A flag other than 1 is followed directly by the next flag.
        reply.packages[1].groupAFlag = 2;
        // With groups A and B both absent from the bytes, group C must be read right behind the
        // two flags. Its value 7, checked below, shows that the decoder kept its place.
        reply.packages[1].groupBFlag = 0;
        // At capacity: 127 characters and the NUL.
        reply.packages[2].md5 = std::string(127, 'f');
        // 511 characters and the NUL fill the field of 512 exactly.
        reply.packages[2].url = std::string(511, 'u');
        auto pkg = std::make_unique<tagCusPkg>();
        ASSERT_EQ(Decode(*pkg, UpdateServerPeerCodec::Reply(reply, 42)), 0) << nul;
        EXPECT_EQ(pkg->sequence, 42u);
        EXPECT_EQ(pkg->value3, 3u);
        EXPECT_STREQ(pkg->note, "n");
        EXPECT_EQ(pkg->moreFlag, 1);
        ASSERT_EQ(pkg->packageCount, 10);
        EXPECT_EQ(pkg->tailFlag, 1);
        EXPECT_EQ(pkg->tailValue, 0xDEADBEEF);
        // The last package comes out right only if the nine before it were consumed to the byte,
        // including the one without its groups and the one with texts at capacity.
        const tagUpdatePackage& last = pkg->packages[9];
        EXPECT_EQ(last.version, 0x0001000000000009u);
        EXPECT_STREQ(last.fileName, "res9.zip");
        EXPECT_EQ(last.size, 1009u);
        EXPECT_STREQ(last.md5, "0123456789abcdef0123456789abcdef");
        EXPECT_EQ(last.updateType, 2);
        EXPECT_EQ(last.packageKind, 3);
        EXPECT_STREQ(last.url, "http://127.0.0.1/res.zip");
        EXPECT_EQ(last.groupAValues[2], 3);
        EXPECT_STREQ(last.groupATexts[2], "a3");
        EXPECT_EQ(last.groupBValues[0], 4u);
        EXPECT_STREQ(last.groupCText1, "c1");
        EXPECT_EQ(last.groupCValue2, 8);
        EXPECT_STREQ(last.groupCTexts[2], "c4");
        EXPECT_EQ(last.groupCValue4, 10u);
        // The flag is kept as it was sent, even though the group it announces was not read and its
        // texts stay empty.
        EXPECT_EQ(pkg->packages[1].groupAFlag, 2);
        EXPECT_STREQ(pkg->packages[1].groupATexts[0], "");
        EXPECT_EQ(pkg->packages[1].groupCValue1, 7u);
        EXPECT_EQ(std::string(pkg->packages[2].md5), std::string(127, 'f'));
        EXPECT_EQ(std::string(pkg->packages[2].url), std::string(511, 'u'));
    }
}

TEST(CusReplyTest, RefusedRepliesOverflowNothingAndLeaveTheRecordAsItWas) {
    UpdatePeerReply one;
    one.packages = {FullPackage(1)};
    // Without NULs on the wire, an md5 of 128 characters is announced as exactly 128, the size of
    // the field, yet leaves no place for the NUL the record needs. The limit has to hold in this
    // form too.
    UpdatePeerReply bare = one;
    bare.textNul = false;
    const Bytes sound = UpdateServerPeerCodec::Reply(one, 1);
    // The reply is taken by value, so each case changes its own copy and has just one thing wrong.
    auto Mutated = [](UpdatePeerReply reply, auto change) {
        change(reply);
        return UpdateServerPeerCodec::Reply(reply, 1);
    };
    // The first n bytes, the length field saying n: only the body's end is wrong.
    auto Cut = [&sound](size_t n) {
        // Cutting 5 bytes removes exactly the tail, its flag and its value.
        Bytes bytes(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(n));
        for (size_t i = 0; i < 4 && n >= 4; ++i) {
            // Highest byte first: for n = 18 the field becomes 00 00 00 12. A cut of three bytes
            // has no room for the field and is left as it is.
            bytes[i] = uint8_t(n >> (24 - 8 * i));
        }
        return bytes;
    };
    auto LongMd5 = [](UpdatePeerReply& r) { r.packages[0].md5 = std::string(128, 'f'); };
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"11 packages", Mutated(one, [](UpdatePeerReply& r) { r.packages.assign(11, FullPackage(1)); })},
        {"11 announced, 1 sent", Mutated(one, [](UpdatePeerReply& r) { r.packageCount = 11; })},
        {"md5 of 128 characters and its NUL", Mutated(one, LongMd5)},
        {"md5 of 128 characters without a NUL", Mutated(bare, LongMd5)},
        {"a url over 512",
         Mutated(one, [](UpdatePeerReply& r) { r.packages[0].url = std::string(600, 'u'); })},
        {"a group text over 254",
         Mutated(one, [](UpdatePeerReply& r) { r.packages[0].groupCText1 = std::string(254, 'c'); })},
        {"a note count past the frame", Mutated(one, [](UpdatePeerReply& r) { r.noteCount = 0xFFFFFFF0; })},
        // 10 bytes follow the count.
        {"a note count within its field but past the bytes left",
         Mutated(UpdatePeerReply{}, [](UpdatePeerReply& r) { r.noteCount = 20; })},
        {"length 0", Mutated(one, [](UpdatePeerReply& r) { r.lengthField = 0; })},
        {"a length other than the bytes", Mutated(one, [](UpdatePeerReply& r) { r.lengthField = 9999; })},
        {"announced 2, 1 sent", Mutated(one, [](UpdatePeerReply& r) { r.packageCount = 2; })},
        {"cut before the tail", Cut(sound.size() - 5)},
        {"a head alone", Cut(18)},
        {"three bytes", Cut(3)},
    };
    for (const Case& c : cases) {
        // The sequence and the url differ from those in every reply sent here, so a record filled
        // in part before the refusal is noticed.
        auto pkg = std::make_unique<tagCusPkg>();
        pkg->sequence = 77;
        pkg->packageCount = 1;
        std::strcpy(pkg->packages[0].url, "http://kept");
        EXPECT_EQ(Decode(*pkg, c.bytes), kCusRefused) << c.what;
        EXPECT_EQ(pkg->sequence, 77u) << c.what;
        EXPECT_EQ(pkg->packageCount, 1) << c.what;
        EXPECT_STREQ(pkg->packages[0].url, "http://kept") << c.what;
    }
    auto pkg = std::make_unique<tagCusPkg>();
    EXPECT_EQ(client_cus_process_msg(*pkg, nullptr, 0), kCusRefused);
    // If the unchanged reply were refused as well, the cases above would pass without proving
    // anything about their changes.
    ASSERT_EQ(Decode(*pkg, sound), 0) << "the sound reply the cases start from";
}

} // namespace

} // namespace CusProtocolTestCases
