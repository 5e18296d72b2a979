// anadump [--upload-key KEY] [--store-key KEY] [--hex] FILE: prints an analytics envelope (a request as
// the client sends it, or an answer as the server sends it): the packet fields, the package in
// each attribute and the package's buffer, deciphered and inflated with the keys given (the
// built-in keys otherwise), as a tree of tagged fields. The keys themselves are never printed.
// With --hex the file holds the bytes as hex pairs (blanks and lines starting with '#' ignored),
// as a log or a test shows them. A record store (".analytics.db") is printed row by row instead:
// the plain columns, then the blob deciphered with the store key as a tree of tagged fields. The
// store is opened read-only: unlike the client, the tool deletes no unreadable row. Event records
// (stored rows of type 2, the lists of commands 1 and 11) are printed field by field as well, with
// their value text split into its percent-decoded pieces; crash records (stored rows of type 3) with
// their identity and their text attachments. A pending crash file (".analytics.crash") is printed
// entry by entry.

#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaEncrypt.h"
#include "AnaEncryptUtil.h"
#include "AnaErrorPopulator.h"
#include "AnaPovaWrapHelper.h"
#include "AnaZip.h"
#include "AnaZipUtil.h"
#include "BufferReader.h"
#include "CrashUploadDump.h"
#include "DataHead.h"
#include "HostNumbers.h"
#include "NSDomainMonitor.h"
#include "NSEventRecord.h"
#include "NSExpUpload.h"
#include "NSHostMonitor.h"
#include "NSIPMonitor.h"
#include "NSSpeedMonitorSource.h"
#include "PendingCrashFile.h"
#include "PendingDump.h"
#include "PovaPacket.h"
#include "QuellInputStream.h"
#include "RequestPackage.h"
#include "ResponsePackage.h"
#include "UserInfoDump.h"

namespace {

using analyticsvmr::DataHead;
using analyticsvmr::QuellInputStream;

constexpr int kMaxDepth = 64;
constexpr size_t kMaxShownBytes = 48;
// Requests whose buffer is an event list, and the persist type of event records.
constexpr int32_t kEventUploadCmd = 1;
constexpr int32_t kRealTimeEventCmd = 11;
constexpr int32_t kCrashUploadCmd = 206;
constexpr int kEventPersistType = 2;
constexpr int kCrashPersistType = 3;
// The user information upload, printed with its counters.
constexpr int32_t kUserInfoCmd = 110;

std::string Indent(int depth) {
    return std::string(static_cast<size_t>(depth) * 2, ' ');
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
    std::string out = std::to_string(bytes.size()) + " bytes";
    if (!bytes.empty()) {
        out += ":";
    }
    for (size_t i = 0; i < bytes.size() && i < kMaxShownBytes; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, " %02X", bytes[i]);
        out += pair;
    }
    if (bytes.size() > kMaxShownBytes) {
        out += " ...";
    }
    return out;
}

// Prints the field at the cursor and moves past it.
void PrintField(QuellInputStream& in, int depth, const std::string& label);

void PrintFieldsUntilEnd(QuellInputStream& in, int depth, bool insideStruct) {
    analyticsvmr::BufferReader& reader = in.getReader();
    while (reader.getLeft() > 0) {
        DataHead head;
        size_t length = head.peekFrom(reader);
        if (head.getType() == DataHead::kStructEnd) {
            if (!insideStruct) {
                throw std::runtime_error("a struct end outside a struct");
            }
            reader.skip(length);
            return;
        }
        PrintField(in, depth, "");
    }
    if (insideStruct) {
        throw std::runtime_error("a struct without its end");
    }
}

void PrintField(QuellInputStream& in, int depth, const std::string& label) {
    if (depth > kMaxDepth) {
        throw std::runtime_error("fields nested deeper than 64 levels");
    }
    analyticsvmr::BufferReader& reader = in.getReader();
    DataHead head;
    size_t length = head.peekFrom(reader);
    const uint8_t tag = head.getTag();
    std::string line = Indent(depth) + label + "tag " + std::to_string(tag) + " ";
    switch (head.getType()) {
        case DataHead::kInt8:
        case DataHead::kInt16:
        case DataHead::kInt32:
        case DataHead::kInt64:
        case DataHead::kZero: {
            int64_t value = 0;
            in.read(value, tag, true);
            std::printf("%sint %lld\n", line.c_str(), static_cast<long long>(value));
            return;
        }
        case DataHead::kFloat: {
            float value = 0;
            in.read(value, tag, true);
            std::printf("%sfloat %g\n", line.c_str(), static_cast<double>(value));
            return;
        }
        case DataHead::kDouble:
            reader.skip(length);
            reader.skip(8);
            std::printf("%sdouble (skipped)\n", line.c_str());
            return;
        case DataHead::kShortString:
        case DataHead::kLongString: {
            std::string value;
            in.read(value, tag, true);
            std::printf("%sstring %s\n", line.c_str(), Quoted(value).c_str());
            return;
        }
        case DataHead::kByteArray: {
            std::vector<uint8_t> value;
            in.read(value, tag, true);
            std::printf("%sbytes %s\n", line.c_str(), HexBytes(value).c_str());
            return;
        }
        case DataHead::kMap:
        case DataHead::kList: {
            const bool map = head.getType() == DataHead::kMap;
            reader.skip(length);
            int32_t count = 0;
            in.read(count, 0, true);
            if (count < 0 || static_cast<size_t>(count) > reader.getLeft()) {
                throw std::runtime_error("a container count beyond the bytes left");
            }
            std::printf("%s%s of %d\n", line.c_str(), map ? "map" : "list", count);
            for (int32_t i = 0; i < count; ++i) {
                if (map) {
                    PrintField(in, depth + 1, "key   ");
                    PrintField(in, depth + 1, "value ");
                } else {
                    PrintField(in, depth + 1, "");
                }
            }
            return;
        }
        case DataHead::kStructBegin:
            reader.skip(length);
            std::printf("%sstruct\n", line.c_str());
            PrintFieldsUntilEnd(in, depth + 1, true);
            return;
        default:
            throw std::runtime_error("field of invalid type " + std::to_string(head.getType()));
    }
}

// An event value's text, one "key = value" line per piece, both percent-decoded (a malformed
// escape stays as it is).
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out +=
                static_cast<char>(*host::ParseInteger<uint8_t>(std::string_view(text).substr(i + 1, 2), 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void PrintEvent(const NSEventRecord& event, int depth) {
    const std::string pad = Indent(depth);
    std::printf("%sevent %s  success %d  elapse %lld  size %lld  time %lld  type %d\n", pad.c_str(),
                Quoted(event.eventName()).c_str(), event.isSuccess() ? 1 : 0,
                static_cast<long long>(event.elapse()), static_cast<long long>(event.packageSize()),
                static_cast<long long>(event.eventTime()), event.eventType());
    std::printf("%s  apn %s  srcIp %s\n", pad.c_str(), Quoted(event.apn()).c_str(),
                Quoted(event.srcIp()).c_str());
    std::printf("%s  value %s\n", pad.c_str(), Quoted(event.eventValue()).c_str());
    const std::string& value = event.eventValue();
    size_t start = 0;
    while (start < value.size()) {
        size_t end = value.find('&', start);
        if (end == std::string::npos) {
            end = value.size();
        }
        const std::string piece = value.substr(start, end - start);
        const size_t equals = piece.find('=');
        if (!piece.empty()) {
            std::printf(
                "%s    %s = %s\n", pad.c_str(), Quoted(PercentDecoded(piece.substr(0, equals))).c_str(),
                equals == std::string::npos ? "(none)"
                                            : Quoted(PercentDecoded(piece.substr(equals + 1))).c_str());
        }
        start = end + 1;
    }
}

// A stored event record (persist type 2).
void PrintStoredEvent(const std::vector<uint8_t>& plain, int depth) {
    try {
        NSEventRecord event;
        event.setEncodeData(plain);
        PrintEvent(event, depth);
    } catch (const std::exception& e) {
        std::printf("%snot an event record: %s\n", Indent(depth).c_str(), e.what());
    }
}

// A stored crash record (persist type 3): what crashed, its identity, and its attachments as text.
void PrintStoredCrash(const std::vector<uint8_t>& plain, int depth) {
    const std::string pad = Indent(depth);
    try {
        NSExpUpload crash;
        crash.setEncodeData(plain);
        PrintCrashRecord(crash, pad);
    } catch (const std::exception& e) {
        std::printf("%snot a crash record: %s\n", pad.c_str(), e.what());
    }
}

// Speed records: stored target sets (type 201) and stored IP, domain and host results (types 0, 1
// and 5), field by field; a text that is not UTF-8 shows as (not UTF-8).
constexpr int kSpeedIpPersistType = 0;
constexpr int kSpeedDomainPersistType = 1;
constexpr int kSpeedHostPersistType = 5;
constexpr int kSpeedTargetsPersistType = 201;

std::string SpeedText(const std::optional<std::string>& text) {
    return text ? Quoted(*text) : std::string("(not UTF-8)");
}

void PrintSpeedTargets(const std::vector<uint8_t>& plain, const std::string& pad) {
    NSSpeedMonitorSource set;
    set.setEncodeData(plain);
    std::printf("%sspeed targets: %zu ip, %zu domain, %zu host\n", pad.c_str(), set.ipList()->size(),
                set.domainList()->size(), set.hostList()->size());
    for (const auto& ip : *set.ipList()) {
        std::printf("%s  ip %s  port %lld  protocol %d\n", pad.c_str(), SpeedText(ip->ip()).c_str(),
                    static_cast<long long>(ip->port()), ip->protocolType());
    }
    for (const auto& domain : *set.domainList()) {
        std::printf("%s  domain %s  protocol %d\n", pad.c_str(), SpeedText(domain->url()).c_str(),
                    domain->protocolType());
    }
    for (const auto& host : *set.hostList()) {
        std::printf("%s  host %s  ip %s  port %lld  url %s\n", pad.c_str(), SpeedText(host->host()).c_str(),
                    SpeedText(host->ip()).c_str(), static_cast<long long>(host->port()),
                    SpeedText(host->url()).c_str());
    }
}

void PrintSpeedIpResult(const std::vector<uint8_t>& plain, const std::string& pad) {
    NSIPMonitor ip;
    ip.setEncodeData(plain);
    std::printf("%sip result %s  port %lld  protocol %d  result %d  time %lld\n", pad.c_str(),
                SpeedText(ip.destIp()).c_str(), static_cast<long long>(ip.destPort()), ip.protocolType(),
                ip.resultCode(), static_cast<long long>(ip.testTime()));
    std::printf("%s  apn %s  srcIp %s\n", pad.c_str(), SpeedText(ip.apn()).c_str(),
                SpeedText(ip.srcIp()).c_str());
    std::printf("%s  connect %lld  send %lld  wait %lld  read %lld  elapse %lld\n", pad.c_str(),
                static_cast<long long>(ip.connectTime()), static_cast<long long>(ip.reqSendTime()),
                static_cast<long long>(ip.rspWaitTime()), static_cast<long long>(ip.rspReadTime()),
                static_cast<long long>(ip.getTestElapse()));
    std::printf("%s  errorInfo %s\n", pad.c_str(),
                HexBytes(ip.errorInfo().value_or(std::vector<uint8_t>())).c_str());
}

void PrintSpeedDomainResult(NSDomainMonitor& domain, const std::string& pad, const char* kind) {
    std::printf("%s%s result %s  protocol %d  time %lld\n", pad.c_str(), kind,
                SpeedText(domain.destDomain()).c_str(), domain.protocolType(),
                static_cast<long long>(domain.testTime()));
    std::printf("%s  apn %s  srcIp %s  targetIp %s  dnsServerIp %s\n", pad.c_str(),
                SpeedText(domain.apn()).c_str(), SpeedText(domain.srcIp()).c_str(),
                SpeedText(domain.targetIp()).c_str(), SpeedText(domain.dnsServerIp()).c_str());
    std::printf("%s  dns %lld  tcp %lld  send %lld  wait %lld  receive %lld  elapse %lld\n", pad.c_str(),
                static_cast<long long>(domain.dnsTime()), static_cast<long long>(domain.tcpTime()),
                static_cast<long long>(domain.reqSendTime()), static_cast<long long>(domain.netWaitTime()),
                static_cast<long long>(domain.rspRecvTime()), static_cast<long long>(domain.getTestElapse()));
}

// Nothing for a type that holds no speed record.
void PrintStoredSpeed(int type, const std::vector<uint8_t>& plain, int depth) {
    const std::string pad = Indent(depth);
    try {
        if (type == kSpeedTargetsPersistType) {
            PrintSpeedTargets(plain, pad);
        } else if (type == kSpeedIpPersistType) {
            PrintSpeedIpResult(plain, pad);
        } else if (type == kSpeedDomainPersistType) {
            NSDomainMonitor domain;
            domain.setEncodeData(plain);
            PrintSpeedDomainResult(domain, pad, "domain");
        } else if (type == kSpeedHostPersistType) {
            NSHostMonitor host;
            host.setEncodeData(plain);
            PrintSpeedDomainResult(host, pad, "host");
            std::printf("%s  hostIp %s  destUrl %s  destPort %lld\n", pad.c_str(),
                        SpeedText(host.hostIp()).c_str(), SpeedText(host.destUrl()).c_str(),
                        static_cast<long long>(host.destPort()));
        }
    } catch (const std::exception& e) {
        std::printf("%snot a speed record: %s\n", pad.c_str(), e.what());
    }
}

// The event list of an event upload (commands 1 and 11).
void PrintEventList(const std::vector<uint8_t>& body, int depth) {
    try {
        QuellInputStream in(body.data(), body.size());
        NSEventRecordPackage package;
        package.readFromBuffer(in);
        std::printf("%sevents (%zu):\n", Indent(depth).c_str(), package.list.size());
        for (const auto& event : package.list) {
            PrintEvent(*event, depth + 1);
        }
    } catch (const std::exception& e) {
        std::printf("%snot an event list: %s\n", Indent(depth).c_str(), e.what());
    }
}

// The buffer as a bare struct, or its bytes when it is not one.
void PrintBody(const std::vector<uint8_t>& body, int depth) {
    std::printf("%sbody (%zu bytes):\n", Indent(depth).c_str(), body.size());
    try {
        QuellInputStream in(body.data(), body.size());
        PrintFieldsUntilEnd(in, depth + 1, false);
    } catch (const std::exception& e) {
        std::printf("%snot a field sequence (%s): %s\n", Indent(depth + 1).c_str(), e.what(),
                    HexBytes(body).c_str());
    }
}

void PrintRequest(const common::RequestPackage& p) {
    std::printf("  common.RequestPackage\n");
    std::printf("    platformId %d  cmd %d  encryType %d  zipType %d\n", p.platformId, p.cmd, p.encryType,
                p.zipType);
    std::printf("    productId %s  productVersion %s\n", Quoted(p.productId).c_str(),
                Quoted(p.productVersion).c_str());
    std::printf("    sdkId %s  sdkVersion %s\n", Quoted(p.sdkId).c_str(), Quoted(p.sdkVersion).c_str());
    std::printf("    hardwareOs %s  qua %s\n", Quoted(p.hardwareOs).c_str(), Quoted(p.qua).c_str());
    std::printf("    appVerBuild %s  reserved %s  bundleId %s\n", Quoted(p.appVerBuild).c_str(),
                Quoted(p.reserved).c_str(), Quoted(p.bundleId).c_str());
    std::printf("    sBuffer %s\n", HexBytes(p.sBuffer).c_str());
    std::vector<uint8_t> body = p.sBuffer;
    if (!body.empty()) {
        if (p.encryType != -1) {
            const AnaEncrypt* cipher = AnaEncryptUtil::getEncrypt(p.encryType);
            auto plain = cipher != nullptr ? cipher->decrypt(body, AnaCipherKeys::UploadKey()) : std::nullopt;
            if (!plain) {
                std::printf("    the buffer does not decipher with the upload key\n");
                return;
            }
            body = std::move(*plain);
        }
        if (p.zipType != -1) {
            const AnaZip* zip = AnaZipUtil::getAnaZipUtil(p.zipType);
            auto plain = zip != nullptr ? zip->unzip(body) : std::nullopt;
            if (!plain) {
                std::printf("    the buffer does not inflate\n");
                return;
            }
            body = std::move(*plain);
        }
    }
    PrintBody(body, 2);
    if (p.cmd == kEventUploadCmd || p.cmd == kRealTimeEventCmd) {
        PrintEventList(body, 2);
    }
    if (p.cmd == kCrashUploadCmd) {
        PrintCrashUploadList(body, Indent(2));
    }
    if (p.cmd == kUserInfoCmd) {
        PrintUserInfo(body, Indent(2), Quoted);
    }
}

void PrintAnswer(const std::vector<uint8_t>& bytes, const std::string& attribute) {
    common::ResponsePackage p;
    AnaError error;
    AnaPovaWrapHelper helper;
    helper.createRespPkg(&p, bytes, attribute.c_str(), nullptr, &error);
    std::printf("  common.ResponsePackage\n");
    if (error.code != 0) {
        std::printf("    error %d: %s\n", error.code, error.description.c_str());
    }
    std::printf("    result %d  cmd %d  encryType %d  zipType %d  serverTime %lld\n", p.result, p.cmd,
                p.encryType, p.zipType, static_cast<long long>(p.serverTime));
    std::printf("    gateWayIp %s\n", Quoted(p.gateWayIp).c_str());
    PrintBody(p.sBuffer, 2);
}

constexpr char kStoreMagic[] = "SQLite format 3";

bool IsStore(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= sizeof kStoreMagic &&
           std::memcmp(bytes.data(), kStoreMagic, sizeof kStoreMagic) == 0;
}

// Every row of the store's table, in row id order. 0, or 1 when the file is no readable store.
int PrintStore(const char* path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "anadump: cannot open the store %s\n", path);
        sqlite3_close(db);
        return 1;
    }
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db,
                           "select id,type,priority,time,encLength,count,md5,encodeData from ana_persist "
                           "order by id",
                           -1, &rows, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "anadump: %s has no record table: %s\n", path, sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    const AnaEncrypt* cipher = AnaEncryptUtil::getEncrypt(1);
    int count = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        ++count;
        std::printf("row %lld: type %d  priority %d  time %lld  encLength %d  count %d  md5 %lld\n",
                    static_cast<long long>(sqlite3_column_int64(rows, 0)), sqlite3_column_int(rows, 1),
                    sqlite3_column_int(rows, 2), static_cast<long long>(sqlite3_column_int64(rows, 3)),
                    sqlite3_column_int(rows, 4), sqlite3_column_int(rows, 5),
                    static_cast<long long>(sqlite3_column_int64(rows, 6)));
        const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(rows, 7));
        std::vector<uint8_t> sealed;
        if (blob != nullptr) {
            sealed.assign(blob, blob + sqlite3_column_bytes(rows, 7));
        }
        auto plain = cipher != nullptr ? cipher->decrypt(sealed, AnaCipherKeys::StoreKey()) : std::nullopt;
        if (!plain) {
            std::printf("  the blob does not decipher with the store key: %s\n", HexBytes(sealed).c_str());
            continue;
        }
        PrintBody(*plain, 1);
        if (sqlite3_column_int(rows, 1) == kEventPersistType) {
            PrintStoredEvent(*plain, 1);
        } else if (sqlite3_column_int(rows, 1) == kCrashPersistType) {
            PrintStoredCrash(*plain, 1);
        } else {
            PrintStoredSpeed(sqlite3_column_int(rows, 1), *plain, 1);
        }
    }
    std::printf("%d rows\n", count);
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return 0;
}

// Hex pairs to bytes; false at anything else.
bool FromHex(const std::string& text, std::vector<uint8_t>& bytes) {
    std::string digits;
    bool comment = false;
    for (char c : text) {
        if (c == '\n') {
            comment = false;
        } else if (c == '#' && digits.size() % 2 == 0) {
            comment = true;
        } else if (!comment && std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (!comment && !std::isspace(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    if (digits.size() % 2 != 0) {
        return false;
    }
    for (size_t i = 0; i < digits.size(); i += 2) {
        bytes.push_back(*host::ParseInteger<uint8_t>(std::string_view(digits).substr(i, 2), 16));
    }
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: anadump [--upload-key KEY] [--store-key KEY] [--hex] FILE\n"
                         "  prints an analytics request or answer envelope, or the rows of a record store;\n"
                         "  keys are 8 ASCII characters\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> keys;
    const char* path = nullptr;
    bool hex = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hex") == 0) {
            hex = true;
            continue;
        }
        if ((std::strcmp(argv[i], "--upload-key") == 0 || std::strcmp(argv[i], "--store-key") == 0) &&
            i + 1 < argc) {
            const bool upload = std::strcmp(argv[i], "--upload-key") == 0;
            if (!AnaCipherKeys::IsValidKey(argv[i + 1])) {
                std::fprintf(stderr, "anadump: %s takes 8 ASCII characters\n", argv[i]);
                return 2;
            }
            keys[upload ? AnaCipherKeys::kUploadKeyName : AnaCipherKeys::kStoreKeyName] = argv[++i];
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return Usage();
        }
    }
    if (path == nullptr) {
        return Usage();
    }
    AnaCipherKeys::Configure(keys);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "anadump: cannot read %s\n", path);
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!hex && IsStore(bytes)) {
        return PrintStore(path);
    }
    if (hex) {
        std::vector<uint8_t> decoded;
        if (!FromHex(std::string(bytes.begin(), bytes.end()), decoded)) {
            std::fprintf(stderr, "anadump: %s is not hex pairs\n", path);
            return 1;
        }
        bytes = std::move(decoded);
    }
    // A pending crash file, told by its leading mark.
    if (LooksLikePendingCrashes(bytes.data(), bytes.size())) {
        return PrintPendingCrashes(bytes);
    }
    analyticspova::PovaPacket packet;
    try {
        packet.decode(bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "anadump: not an envelope: %s\n", e.what());
        return 1;
    }
    uint32_t framed = 0;
    for (size_t i = 0; i < 4; ++i) {
        framed = (framed << 8) | bytes[i];
    }
    std::printf("envelope: %zu bytes, length field %u%s\n", bytes.size(), framed,
                framed == bytes.size() ? "" : " (does not match)");
    std::printf("packet: version %d  packetType %d  messageType %d  requestId %d  timeout %d\n",
                packet.iVersion, packet.cPacketType, packet.iMessageType, packet.iRequestId, packet.iTimeout);
    std::printf("  servant %s  function %s  context %zu  status %zu\n", Quoted(packet.sServantName).c_str(),
                Quoted(packet.sFuncName).c_str(), packet.context.size(), packet.status.size());
    int status = 0;
    for (const auto& attribute : packet.attributes()) {
        for (const auto& value : attribute.second) {
            std::printf("attribute %s type %s (%zu bytes)\n", Quoted(attribute.first).c_str(),
                        Quoted(value.first).c_str(), value.second.size());
            try {
                if (value.first == common::RequestPackage::kClassName) {
                    common::RequestPackage p;
                    packet.get(attribute.first, p);
                    PrintRequest(p);
                } else if (value.first == common::ResponsePackage::kClassName) {
                    PrintAnswer(bytes, attribute.first);
                } else {
                    QuellInputStream in(value.second.data(), value.second.size());
                    PrintFieldsUntilEnd(in, 1, false);
                }
            } catch (const std::exception& e) {
                std::printf("  malformed: %s\n", e.what());
                status = 1;
            }
        }
    }
    return status;
}
