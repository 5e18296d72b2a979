#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnaModel.h"
#include "NSDomainMonitor.h"
#include "NSHostMonitor.h"
#include "NSIPMonitor.h"
#include "NSSpeedMonitorPackage.h"
#include "QuellDecodeException.h"
#include "QuellOutputStream.h"
#include "SpeedTestSupport.h"

namespace SpeedResultRecordTestCases {

using quelltest::Hex;
using quelltest::ToHex;

template <class Record> std::string EncodeHex(Record& record) {
    auto bytes = record.encodeData();
    return bytes ? ToHex(*bytes) : std::string("none");
}

// An IP result from its layout: tag 0 "W", tag 1 "", tag 2 "1.2.3.4", tag 3 port 80 (one byte),
// tag 4 connect 12, tag 5 test time 1700000000000 (eight bytes), tag 6 -1, tag 7 300 (two bytes),
// tag 8 70000 (four bytes), tag 9 protocol 1, tag 10 result -10006 (two bytes), tag 11 bytes AB CD.
const char* const kIpResult = "06 01 57 16 00 26 07 31 2E 32 2E 33 2E 34 30 50 40 0C "
                              "53 00 00 01 8B CF E5 68 00 60 FF 71 01 2C 82 00 01 11 70 "
                              "90 01 A1 D8 EA BD 00 00 02 AB CD";

// A domain result's tags 0 to 13: "W", "", "h", dns 1, tcp 2, send 3, wait 5, receive 4, "", "",
// test time 6, protocol 0 (zero), spare 0 (zero), spare bytes empty.
const char* const kDomainResult = "06 01 57 16 00 26 01 68 30 01 40 02 50 03 60 05 70 04 86 00 96 00 "
                                  "A0 06 BC CC DD 00 0C";

// The host result's own tags: 14 "1.2.3.4" (one-byte head), 15 "/x" and 16 port 80, which take
// the two-byte head.
const char* const kHostTail = "E6 07 31 2E 32 2E 33 2E 34 F6 0F 02 2F 78 F0 10 50";

std::shared_ptr<NSIPMonitor> GoldenIp() {
    auto record = NSIPMonitor::initWithApn("W", "", "1.2.3.4", 80, 12, 1700000000000LL);
    record->setRspWaitTime(300);
    record->setRspReadTime(70000);
    record->setProtocolType(1);
    record->setResultCode(-10006);
    record->setErrorInfo(std::vector<uint8_t>{0xAB, 0xCD});
    record->setNetFlowUsed(44);
    return record;
}

void FillDomain(NSDomainMonitor& record) {
    record.setApn("W");
    record.setSrcIp("");
    record.setDestDomain("h");
    record.setDnsTime(1);
    record.setTcpTime(2);
    record.setReqSendTime(3);
    record.setRspRecvTime(4);
    record.setNetWaitTime(5);
    record.setTestTime(6);
}

TEST(SpeedResultRecordTest, InitialValuesMarkEveryDurationUnmeasured) {
    NSIPMonitor ip;
    EXPECT_EQ(ip.type(), NSIPMonitor::kPersistType);
    EXPECT_EQ(ip.priority(), 0);
    EXPECT_EQ(ip.time(), 0);
    EXPECT_EQ(ip.connectTime(), -1);
    EXPECT_EQ(ip.resultCode(), -1);
    EXPECT_FALSE(ip.apn().has_value());
    EXPECT_FALSE(ip.errorInfo().has_value());
    EXPECT_EQ(ip.getTestElapse(), -4);

    NSDomainMonitor domain;
    EXPECT_EQ(domain.type(), NSDomainMonitor::kPersistType);
    EXPECT_EQ(domain.resultCode(), -1);
    EXPECT_EQ(domain.getTestElapse(), -5);

    NSHostMonitor host;
    EXPECT_EQ(host.type(), NSHostMonitor::kPersistType);
    EXPECT_EQ(host.dnsTime(), -1);
    EXPECT_EQ(host.destPort(), 0);
}

TEST(SpeedResultRecordTest, AnIpResultIsWrittenFieldByField) {
    EXPECT_EQ(EncodeHex(*GoldenIp()), ToHex(Hex(kIpResult)));
}

TEST(SpeedResultRecordTest, AnIpResultReadBackKeepsItsFieldsButNotItsCounters) {
    NSIPMonitor record;
    EXPECT_TRUE(record.setEncodeData(Hex(kIpResult)));
    EXPECT_EQ(record.apn(), "W");
    EXPECT_EQ(record.srcIp(), "");
    EXPECT_EQ(record.destIp(), "1.2.3.4");
    EXPECT_EQ(record.destPort(), 80);
    EXPECT_EQ(record.connectTime(), 12);
    EXPECT_EQ(record.testTime(), 1700000000000LL);
    EXPECT_EQ(record.time(), 1700000000000LL);
    EXPECT_EQ(record.reqSendTime(), -1);
    EXPECT_EQ(record.rspWaitTime(), 300);
    EXPECT_EQ(record.rspReadTime(), 70000);
    EXPECT_EQ(record.protocolType(), 1);
    EXPECT_EQ(record.resultCode(), -10006);
    EXPECT_EQ(record.errorInfo(), (std::vector<uint8_t>{0xAB, 0xCD}));
    EXPECT_EQ(record.netFlowUsed(), 0);
    EXPECT_EQ(record.getTestElapse(), 12 - 1 + 300 + 70000);
}

TEST(SpeedResultRecordTest, AnEmptyErrorInfoReadsAsEmptyBytesNotAsNone) {
    // Tags 0 to 5 only, then an empty byte array at tag 11.
    NSIPMonitor record;
    EXPECT_TRUE(record.setEncodeData(Hex("06 00 16 00 26 00 3C 4C 5C BD 00 0C")));
    ASSERT_TRUE(record.errorInfo().has_value());
    EXPECT_TRUE(record.errorInfo()->empty());
    // Optional tags left out keep the struct's defaults.
    EXPECT_EQ(record.rspWaitTime(), 0);
    EXPECT_EQ(record.resultCode(), 0);
}

TEST(SpeedResultRecordTest, DomainAndHostResultsAreWrittenFieldByField) {
    NSDomainMonitor domain;
    FillDomain(domain);
    domain.setResultCode(0);
    EXPECT_EQ(EncodeHex(domain), ToHex(Hex(kDomainResult)));

    // The port's high bits are dropped: 2^32 + 80 goes as 80.
    NSHostMonitor host;
    FillDomain(host);
    host.setHostIp("1.2.3.4");
    host.setDestUrl("/x");
    host.setDestPort((int64_t(1) << 32) + 80);
    EXPECT_EQ(EncodeHex(host), ToHex(Hex(std::string(kDomainResult) + " " + kHostTail)));
}

TEST(SpeedResultRecordTest, ADomainResultReadBackLosesOnlyItsResultCodeAndCounters) {
    NSDomainMonitor written;
    FillDomain(written);
    written.setTargetIp("10.0.0.9");
    written.setDnsServerIp("10.0.0.53");
    written.setProtocolType(1);
    written.setResultCode(0);
    written.setNetFlowUsed(120);
    written.setUpFlow(20);
    written.setDownFlow(100);
    auto bytes = written.encodeData();
    ASSERT_TRUE(bytes.has_value());

    NSDomainMonitor read;
    EXPECT_TRUE(read.setEncodeData(*bytes));
    EXPECT_EQ(read.apn(), "W");
    EXPECT_EQ(read.destDomain(), "h");
    EXPECT_EQ(read.dnsTime(), 1);
    EXPECT_EQ(read.tcpTime(), 2);
    EXPECT_EQ(read.reqSendTime(), 3);
    EXPECT_EQ(read.rspRecvTime(), 4);
    EXPECT_EQ(read.netWaitTime(), 5);
    EXPECT_EQ(read.targetIp(), "10.0.0.9");
    EXPECT_EQ(read.dnsServerIp(), "10.0.0.53");
    EXPECT_EQ(read.testTime(), 6);
    EXPECT_EQ(read.time(), 6);
    EXPECT_EQ(read.protocolType(), 1);
    EXPECT_EQ(read.resultCode(), -1);
    EXPECT_EQ(read.netFlowUsed(), 0);
    EXPECT_EQ(read.upFlow(), 0);
    EXPECT_EQ(read.downFlow(), 0);
    EXPECT_EQ(read.getTestElapse(), 15);
}

TEST(SpeedResultRecordTest, AHostResultReadsItsOwnTagsAndDoesWithoutThem) {
    NSHostMonitor host;
    EXPECT_TRUE(host.setEncodeData(Hex(std::string(kDomainResult) + " " + kHostTail)));
    EXPECT_EQ(host.destDomain(), "h");
    EXPECT_EQ(host.hostIp(), "1.2.3.4");
    EXPECT_EQ(host.destUrl(), "/x");
    EXPECT_EQ(host.destPort(), 80);
    const SpeedResultRecord& asResult = host;
    EXPECT_EQ(asResult.getTestElapse(), 15);

    NSHostMonitor bare;
    EXPECT_TRUE(bare.setEncodeData(Hex(kDomainResult)));
    EXPECT_EQ(bare.hostIp(), "");
    EXPECT_EQ(bare.destPort(), 0);
}

TEST(SpeedResultRecordTest, ResultsWithoutARequiredTagDoNotDecode) {
    const std::string ip = kIpResult;
    const std::string domain = kDomainResult;
    // Cut before the test time (tag 5) of the IP result; the domain result without its test
    // time (tag 10) or without its receive time (tag 7).
    const std::string ipNoTestTime = ip.substr(0, ip.find("53 00"));
    std::string domainNoTestTime = domain;
    domainNoTestTime.erase(domainNoTestTime.find("A0 06 "), 6);
    std::string domainNoRecv = domain;
    domainNoRecv.erase(domainNoRecv.find("70 04 "), 6);
    struct Case {
        const char* name;
        std::string hex;
        int32_t type;
    };
    const Case cases[] = {
        {"ip, empty", "", NSIPMonitor::kPersistType},
        {"ip, no test time", ipNoTestTime, NSIPMonitor::kPersistType},
        {"ip, port as a string", "06 00 16 00 26 00 36 00 4C 5C", NSIPMonitor::kPersistType},
        {"domain, no test time", domainNoTestTime, NSDomainMonitor::kPersistType},
        {"domain, no receive time", domainNoRecv, NSDomainMonitor::kPersistType},
        {"host, no test time", domainNoTestTime, NSHostMonitor::kPersistType},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AnalyticsPersistObject> record;
        if (c.type == NSIPMonitor::kPersistType) {
            record = std::make_unique<NSIPMonitor>();
        } else if (c.type == NSDomainMonitor::kPersistType) {
            record = std::make_unique<NSDomainMonitor>();
        } else {
            record = std::make_unique<NSHostMonitor>();
        }
        EXPECT_THROW(record->setEncodeData(Hex(c.hex)), analyticsvmr::QuellDecodeException) << c.name;
    }
    // The domain result's optional addresses may be missing.
    std::string noAddresses = domain;
    noAddresses.erase(noAddresses.find("86 00 96 00 "), 12);
    NSDomainMonitor record;
    EXPECT_TRUE(record.setEncodeData(Hex(noAddresses)));
    EXPECT_EQ(record.targetIp(), "");
}

TEST(SpeedResultRecordTest, EventParametersComeFromTheRecordAndTheDeviceFacts) {
    AnaModel facts;
    facts.setQua(std::string("10001"));
    facts.setGuid(std::string("g"));
    facts.setApn(std::string("wifi"));

    NSIPMonitor ip;
    ip.setDestIp("1.2.3.4");
    ip.setConnectTime(10);
    ip.setReqSendTime(1);
    ip.setRspWaitTime(2);
    ip.setRspReadTime(3);
    ip.setResultCode(0);
    ip.setNetFlowUsed(44);
    const EventParams ipExpected = {{"A1", std::string("10001")},   {"A2", std::string("g")},
                                    {"A19", std::string("wifi")},   {"A25", int64_t(1)},
                                    {"A26", int64_t(16)},           {"A27", int64_t(44)},
                                    {"A29", std::string("1.2.3.4")}};
    EXPECT_EQ(ip.createSpeedIpEventParams(facts), ipExpected);

    // A domain result keeps its initial result code, so it reports failure; an unset target
    // address and an unset user id are left out.
    facts.setQua(std::nullopt);
    NSDomainMonitor domain;
    FillDomain(domain);
    domain.setDnsServerIp("10.0.0.53");
    domain.setNetFlowUsed(7);
    const EventParams domainExpected = {
        {"A2", std::string("g")}, {"A19", std::string("wifi")}, {"A25", int64_t(0)},
        {"A26", int64_t(15)},     {"A27", int64_t(7)},          {"A34", std::string("10.0.0.53")},
        {"A35", int64_t(1)},      {"A36", int64_t(3)},          {"A37", int64_t(5)},
        {"A38", int64_t(4)},      {"A40", int64_t(2)}};
    EXPECT_EQ(domain.createSpeedDomainEventParams(facts), domainExpected);

    NSHostMonitor host;
    FillDomain(host);
    host.setDnsServerIp("10.0.0.53");
    host.setNetFlowUsed(7);
    host.setHostIp("1.2.3.4");
    EXPECT_EQ(host.createHostIpEventParams(facts), domainExpected);
}

// A package of three IP results, two domain results and a host result, from the layout: tag 0
// list of 3 structs, tag 1 list of 2 structs, tag 2 list of 1 struct.
std::string IpEntry(const char* destIpHex) {
    // "", "", destIp, port 1, connect 2, test time 3, -1, -1, -1, protocol 0, result -1, no bytes.
    return std::string("0A 06 00 16 00 26 01 ") + destIpHex +
           " 30 01 40 02 50 03 60 FF 70 FF 80 FF 9C A0 FF BD 00 0C 0B ";
}

std::string DomainEntry(const char* domainHex) {
    // "", "", domain, dns 1, tcp 2, send 3, wait 5, receive 4, "", "", test time 6, 0, 0, empty.
    return std::string("0A 06 00 16 00 26 01 ") + domainHex +
           " 30 01 40 02 50 03 60 05 70 04 86 00 96 00 A0 06 BC CC DD 00 0C 0B ";
}

std::string HostEntry() {
    // "", "", "f", dns 1, tcp 2, send 3, wait 5, receive 4, "", "", test time 6, 0, 0, empty; then
    // host ip "1.2.3.4" at tag 14, "/p" at tag 15 (two-byte head), port 8080 as int16 at tag 16.
    return "0A 06 00 16 00 26 01 66 30 01 40 02 50 03 60 05 70 04 86 00 96 00 A0 06 BC CC DD 00 0C "
           "E6 07 31 2E 32 2E 33 2E 34 F6 0F 02 2F 70 F1 10 1F 90 0B ";
}

// Host results go out with the others: nothing else would ever take them from the store.
TEST(SpeedResultRecordTest, APackageWritesIpDomainAndHostResults) {
    auto ipA = NSIPMonitor::initWithApn("", "", "a", 1, 2, 3);
    auto ipB = NSIPMonitor::initWithApn("", "", "b", 1, 2, 3);
    auto ipC = NSIPMonitor::initWithApn("", "", "c", 1, 2, 3);
    auto domD = NSDomainMonitor::initWithApn("", "", "d", 1, 2, 3, 4, 5, "", "", 6);
    auto domE = NSDomainMonitor::initWithApn("", "", "e", 1, 2, 3, 4, 5, "", "", 6);
    EXPECT_EQ(ipA->type(), NSIPMonitor::kPersistType);
    EXPECT_EQ(ipA->time(), 3);
    EXPECT_EQ(domD->type(), NSDomainMonitor::kPersistType);
    EXPECT_EQ(domD->time(), 6);
    auto host = std::make_shared<NSHostMonitor>();
    FillDomain(*host);
    host->setApn("");
    host->setDestDomain("f");
    host->setHostIp("1.2.3.4");
    host->setDestUrl("/p");
    host->setDestPort(8080);

    NSSpeedMonitorPackage package;
    package.addPkgElements({ipA, domD, host, ipB, std::make_shared<AnalyticsPersistObject>(), domE, ipC});
    EXPECT_EQ(package.ipList.size(), 3u);
    EXPECT_EQ(package.domainList.size(), 2u);
    ASSERT_EQ(package.hostList.size(), 1u);
    const std::vector<std::shared_ptr<AnaObject>> joined = {ipA, ipB, ipC, domD, domE, host};
    EXPECT_EQ(package.getPkgElements(), joined);

    analyticsvmr::QuellOutputStream out;
    package.setDataToBuffer(&out);
    const std::string expected = "09 00 03 " + IpEntry("61") + IpEntry("62") + IpEntry("63") + "19 00 02 " +
                                 DomainEntry("64") + DomainEntry("65") + "29 00 01 " + HostEntry();
    EXPECT_EQ(ToHex(out.getBytes()), ToHex(Hex(expected)));
}

TEST(SpeedResultRecordTest, APackageIgnoresAnEmptyArrayAndReplacesItsListsOtherwise) {
    NSSpeedMonitorPackage package;
    package.addPkgElements(
        {NSIPMonitor::initWithApn("", "", "a", 1, 2, 3), std::make_shared<NSHostMonitor>()});
    package.addPkgElements({});
    EXPECT_EQ(package.getPkgElements().size(), 2u);

    package.addPkgElements({NSDomainMonitor::initWithApn("", "", "d", 1, 2, 3, 4, 5, "", "", 6)});
    EXPECT_TRUE(package.ipList.empty());
    EXPECT_TRUE(package.hostList.empty());
    EXPECT_EQ(package.domainList.size(), 1u);

    package.setDataToBuffer(nullptr); // logged, nothing written, no crash
    NSSpeedMonitorPackage empty;
    analyticsvmr::QuellOutputStream out;
    empty.setDataToBuffer(&out);
    EXPECT_EQ(ToHex(out.getBytes()), "09 0C 19 0C 29 0C");
}

TEST(SpeedResultRecordTest, TheStoreRebuildsResultsOfTypesZeroOneAndFive) {
    speedtest::Store db;
    ASSERT_TRUE(db.ok);
    auto ip = GoldenIp();
    ip->setTime(1700000000000LL);
    auto domain = std::make_shared<NSDomainMonitor>();
    FillDomain(*domain);
    domain->setDnsServerIp("10.0.0.53");
    domain->setTime(6);
    auto host = std::make_shared<NSHostMonitor>();
    FillDomain(*host);
    host->setHostIp("1.2.3.4");
    host->setDestUrl("/x");
    host->setDestPort(80);
    host->setTime(6);
    ASSERT_TRUE(db.store.saveObjects({ip, domain, host}, nullptr));

    auto ips = db.Read<NSIPMonitor>(NSIPMonitor::kPersistType);
    ASSERT_EQ(ips.size(), 1u);
    ASSERT_NE(ips[0], nullptr);
    EXPECT_EQ(EncodeHex(*ips[0]), ToHex(Hex(kIpResult)));
    EXPECT_EQ(ips[0]->time(), 1700000000000LL);

    // The host result is its own type: reading domain results does not bring it.
    auto domains = db.Read<NSDomainMonitor>(NSDomainMonitor::kPersistType);
    ASSERT_EQ(domains.size(), 1u);
    ASSERT_NE(domains[0], nullptr);
    EXPECT_EQ(dynamic_cast<NSHostMonitor*>(domains[0].get()), nullptr);
    EXPECT_EQ(domains[0]->dnsServerIp(), "10.0.0.53");
    EXPECT_EQ(domains[0]->type(), NSDomainMonitor::kPersistType);

    auto hosts = db.Read<NSHostMonitor>(NSHostMonitor::kPersistType);
    ASSERT_EQ(hosts.size(), 1u);
    ASSERT_NE(hosts[0], nullptr);
    EXPECT_EQ(EncodeHex(*hosts[0]), ToHex(Hex(std::string(kDomainResult) + " " + kHostTail)));
    EXPECT_EQ(hosts[0]->type(), NSHostMonitor::kPersistType);
}

} // namespace SpeedResultRecordTestCases
