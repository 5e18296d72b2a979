#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NSSpeedMonitorSource.h"
#include "QuellDecodeException.h"
#include "QuellInputStream.h"
#include "SpeedTestSupport.h"
#include "SpeedWireText.h"
#include "TestSupport.h"

namespace NSSpeedMonitorSourceTestCases {

using quelltest::Hex;
using quelltest::ToHex;

std::shared_ptr<NSIPSource> Ip(const std::string& ip, int64_t port, int32_t protocolType) {
    auto source = NSIPSource::initWithIP(ip, port);
    source->setProtocolType(protocolType);
    return source;
}

std::shared_ptr<NSDomainSource> Domain(const std::string& url, int32_t protocolType) {
    auto source = std::make_shared<NSDomainSource>();
    source->setUrl(url);
    source->setProtocolType(protocolType);
    return source;
}

std::vector<uint8_t> Encode(NSSpeedMonitorSource& set) {
    auto bytes = set.encodeData();
    return bytes ? *bytes : std::vector<uint8_t>();
}

// The target set from its layout, written bare:
//   tag 0 list, count 1: struct { tag 0 "10.0.0.1", tag 1 port 7, tag 2 protocol 1 }
//   tag 1 list, count 1: "http://a"                  (the protocol-0 domain target's URL)
//   tag 2 list, count 1: struct { tag 0 "http://b", tag 1 protocol 1 }
//   tag 3 list, count 0
const char* const kTargetSet = "09 00 01 0A 06 08 31 30 2E 30 2E 30 2E 31 10 07 20 01 0B "
                               "19 00 01 06 08 68 74 74 70 3A 2F 2F 61 "
                               "29 00 01 0A 06 08 68 74 74 70 3A 2F 2F 62 10 01 0B "
                               "39 0C";

TEST(NSSpeedMonitorSourceTest, DomainTargetsGoByTheirProtocolTypeAndTypeTwoIsDropped) {
    NSSpeedMonitorSource set;
    EXPECT_EQ(set.type(), NSSpeedMonitorSource::kPersistType);
    set.setIpList(NSSpeedMonitorSource::IpList{Ip("10.0.0.1", 7, NSIPSource::kProtocolEcho)});
    // The type-0 target comes last here; on the wire it goes to its own list all the same.
    set.setDomainList(NSSpeedMonitorSource::DomainList{Domain("http://b", 1), Domain("http://c", 2),
                                                       Domain("http://a", 0)});
    EXPECT_EQ(ToHex(Encode(set)), ToHex(Hex(kTargetSet)));
}

TEST(NSSpeedMonitorSourceTest, ReadingPutsTheUrlTargetsFirstAndSetsEveryList) {
    NSSpeedMonitorSource set;
    EXPECT_TRUE(set.setEncodeData(Hex(kTargetSet)));
    ASSERT_TRUE(set.ipList() && set.domainList() && set.hostList());
    ASSERT_EQ(set.ipList()->size(), 1u);
    const NSIPSource& ip = *set.ipList()->at(0);
    EXPECT_EQ(ip.ip(), "10.0.0.1");
    EXPECT_EQ(ip.port(), 7);
    EXPECT_EQ(ip.protocolType(), NSIPSource::kProtocolEcho);
    EXPECT_EQ(ip.cmd(), 0u);
    ASSERT_EQ(set.domainList()->size(), 2u);
    EXPECT_EQ(set.domainList()->at(0)->url(), "http://a");
    EXPECT_EQ(set.domainList()->at(0)->protocolType(), 0);
    EXPECT_EQ(set.domainList()->at(1)->url(), "http://b");
    EXPECT_EQ(set.domainList()->at(1)->protocolType(), 1);
    EXPECT_TRUE(set.hostList()->empty());
    EXPECT_FALSE(set.decodeFailed());
}

TEST(NSSpeedMonitorSourceTest, HostTargetsCarryAddressPortUrlAndHost) {
    // Tags 0 and 1 empty, tag 2 absent (optional), tag 3 one host target: "1.2.3.4", port 8080
    // (two bytes), "/", "http://h".
    const auto bytes = Hex("09 0C 19 0C "
                           "39 00 01 0A 06 07 31 2E 32 2E 33 2E 34 11 1F 90 26 01 2F "
                           "36 08 68 74 74 70 3A 2F 2F 68 0B");
    NSSpeedMonitorSource set;
    EXPECT_TRUE(set.setEncodeData(bytes));
    ASSERT_TRUE(set.hostList());
    ASSERT_EQ(set.hostList()->size(), 1u);
    const NSHostSource& host = *set.hostList()->at(0);
    EXPECT_EQ(host.ip(), "1.2.3.4");
    EXPECT_EQ(host.port(), 8080);
    EXPECT_EQ(host.url(), "/");
    EXPECT_EQ(host.host(), "http://h");
    ASSERT_TRUE(set.ipList() && set.domainList());
    EXPECT_TRUE(set.ipList()->empty());
    EXPECT_TRUE(set.domainList()->empty());

    // Written again: the absent domain list comes out as an empty one.
    EXPECT_EQ(ToHex(Encode(set)), ToHex(Hex("09 0C 19 0C 29 0C 39 00 01 0A 06 07 31 2E 32 2E 33 2E 34 "
                                            "11 1F 90 26 01 2F 36 08 68 74 74 70 3A 2F 2F 68 0B")));
}

TEST(NSSpeedMonitorSourceTest, ASetWithoutTargetsStillWritesTheRequiredLists) {
    NSSpeedMonitorSource empty;
    const auto bytes = Encode(empty);
    EXPECT_EQ(ToHex(bytes), "09 0C 19 0C 29 0C 39 0C");
    NSSpeedMonitorSource read;
    EXPECT_TRUE(read.setEncodeData(bytes));
    ASSERT_TRUE(read.ipList() && read.domainList() && read.hostList());
    EXPECT_TRUE(read.ipList()->empty());
}

TEST(NSSpeedMonitorSourceTest, SetsThatLackARequiredListOrHaveAWrongTypeDoNotDecode) {
    struct Case {
        const char* name;
        const char* hex;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no ip list", "19 0C 29 0C 39 0C"},
        {"no domain URLs", "09 0C 29 0C 39 0C"},
        {"ip list as a number", "00 01 19 0C"},
        {"ip target without port", "09 00 01 0A 06 01 61 0B 19 0C"},
        {"host target without host", "09 0C 19 0C 39 00 01 0A 06 01 61 10 01 26 01 2F 0B"},
        {"cut inside a list", "09 00 02 0A 06 01 61 10 01 0B"},
    };
    for (const Case& c : cases) {
        NSSpeedMonitorSource set;
        EXPECT_THROW(set.setEncodeData(Hex(c.hex)), analyticsvmr::QuellDecodeException) << c.name;
        EXPECT_FALSE(set.ipList().has_value()) << c.name;
    }
}

// A server's target list longer than a run could probe is cut to its first entries, with a log
// line; a list at the cap is taken whole.
TEST(NSSpeedMonitorSourceTest, EachKindOfTargetIsCappedWithALogLine) {
    for (size_t count :
         {NSSpeedMonitorSource::kMaxTargetsPerKind, NSSpeedMonitorSource::kMaxTargetsPerKind + 6}) {
        SCOPED_TRACE(count);
        // No IP targets, count domain URLs "a" (list<string> at tag 1, count as int8), no domain
        // structs, no host targets.
        char head[16];
        std::snprintf(head, sizeof(head), "19 00 %02zX", count);
        std::string hex = std::string("09 0C ") + head;
        for (size_t i = 0; i < count; ++i) {
            hex += " 06 01 61";
        }
        hex += " 29 0C 39 0C";
        const std::vector<uint8_t> bytes = Hex(hex);
        analyticsvmr::QuellInputStream in(bytes.data(), bytes.size());
        NSSpeedMonitorSource set;
        testsupport::LogCapture log;
        set.initLocalObjWithPovaBuffer(&in);
        ASSERT_FALSE(set.decodeFailed());
        ASSERT_TRUE(set.domainList());
        EXPECT_EQ(set.domainList()->size(), NSSpeedMonitorSource::kMaxTargetsPerKind);
        EXPECT_EQ(log.Contains("ERROR: the speed target set names " + std::to_string(count) +
                               " domain targets, the first 64 are kept"),
                  count > NSSpeedMonitorSource::kMaxTargetsPerKind);
    }
}

TEST(NSSpeedMonitorSourceTest, AnAnswerThatDoesNotDecodeKeepsTheSetAsItWasAndSaysSo) {
    NSSpeedMonitorSource set;
    auto good = Hex(kTargetSet);
    analyticsvmr::QuellInputStream goodIn(good.data(), good.size());
    set.initLocalObjWithPovaBuffer(&goodIn);
    ASSERT_FALSE(set.decodeFailed());

    auto bad = Hex("19 0C");
    analyticsvmr::QuellInputStream badIn(bad.data(), bad.size());
    set.initLocalObjWithPovaBuffer(&badIn);
    EXPECT_TRUE(set.decodeFailed());
    ASSERT_TRUE(set.ipList());
    EXPECT_EQ(set.ipList()->size(), 1u);
    EXPECT_EQ(set.domainList()->size(), 2u);

    NSSpeedMonitorSource none;
    none.initLocalObjWithPovaBuffer(nullptr);
    EXPECT_TRUE(none.decodeFailed());
    EXPECT_FALSE(none.ipList().has_value());
}

TEST(NSSpeedMonitorSourceTest, DomainUrlsThatAreNotUtf8AreDropped) {
    // Tag 1: "http://a", then C3 28 (a lead byte without its continuation).
    const auto bytes = Hex("09 0C 19 00 02 06 08 68 74 74 70 3A 2F 2F 61 06 02 C3 28");
    NSSpeedMonitorSource set;
    EXPECT_TRUE(set.setEncodeData(bytes));
    ASSERT_TRUE(set.domainList());
    ASSERT_EQ(set.domainList()->size(), 1u);
    EXPECT_EQ(set.domainList()->at(0)->url(), "http://a");
}

TEST(NSSpeedMonitorSourceTest, Utf8CheckRefusesMalformedSequences) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"http://a.b/c?d=e", true},
        {"\xC3\xA9", true},          // e acute
        {"\xF0\x9F\x98\x80", true},  // four bytes
        {"\xC3\x28", false},         // continuation missing
        {"\xC0\xAF", false},         // overlong slash
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xE2\x82", false},         // cut short
        {"\x80", false},             // lone continuation
        {"\xFF", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speedwiretext::IsUtf8(c.bytes), c.valid) << speedtest::HexOf(c.bytes);
    }
}

TEST(NSSpeedMonitorSourceTest, TargetsConvertToTheirStructsAndBack) {
    // An IP target without an address fills nothing; cmd and expRet are not carried; ports go as
    // their low 32 bits.
    strategy::IpSource untouched;
    untouched.port = 9;
    NSIPSource noAddress;
    noAddress.createPOVAModel(&untouched);
    EXPECT_EQ(untouched.port, 9);

    auto ip = Ip("1.2.3.4", (int64_t(1) << 32) + 80, 1);
    ip->setCmd(0x331B);
    ip->setExpRet("ok");
    strategy::IpSource ipModel;
    ip->createPOVAModel(&ipModel);
    EXPECT_EQ(ipModel.ip, "1.2.3.4");
    EXPECT_EQ(ipModel.port, 80);
    EXPECT_EQ(ipModel.protocolType, 1);
    NSIPSource ipBack;
    ipBack.setCmd(5);
    ipBack.initWithPOVAIPModel(ipModel);
    EXPECT_EQ(ipBack.cmd(), 0u);
    EXPECT_FALSE(ipBack.expRet().has_value());

    NSHostSource host;
    host.setHost("http://h");
    host.setPort(443);
    host.setProtocolType(3);
    strategy::VundHostSource hostModel;
    host.createPOVAModel(&hostModel);
    EXPECT_EQ(hostModel.host, "http://h");
    EXPECT_EQ(hostModel.ip, ""); // unset text goes empty
    EXPECT_EQ(hostModel.url, "");
    EXPECT_EQ(hostModel.port, 443);
}

TEST(NSSpeedMonitorSourceTest, TheStoreKeepsATargetSetAsPersistType201) {
    speedtest::Store db;
    ASSERT_TRUE(db.ok);
    auto set = std::make_shared<NSSpeedMonitorSource>();
    ASSERT_TRUE(set->setEncodeData(Hex(kTargetSet)));
    ASSERT_TRUE(db.store.saveObjects({set}, nullptr));

    auto read = db.Read<NSSpeedMonitorSource>(NSSpeedMonitorSource::kPersistType);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_NE(read[0], nullptr);
    EXPECT_GT(read[0]->id(), 0);
    EXPECT_EQ(ToHex(Encode(*read[0])), ToHex(Hex(kTargetSet)));
    ASSERT_TRUE(read[0]->domainList());
    EXPECT_EQ(read[0]->domainList()->at(0)->url(), "http://a");
}

} // namespace NSSpeedMonitorSourceTestCases
