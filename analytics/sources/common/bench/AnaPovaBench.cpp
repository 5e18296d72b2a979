// The envelope's costs: a 30 KiB upload buffer gzip'd, DES'd and framed (goal: at most 3 ms), and a
// strategy-sized answer deciphered, inflated and read back.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaEncryptUtil.h"
#include "AnaLocalObjInitWithPovaProtocol.h"
#include "AnaNSObjTransToQuellBufferProtocol.h"
#include "AnaPovaWrapHelper.h"
#include "AnaProtocolDataRegister.h"
#include "AnaZip.h"
#include "AnaZipUtil.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "PovaPacket.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "ResponsePackage.h"

namespace {

constexpr size_t kUploadBytes = 30720;

// Event-record-like text: names, numbers and parameters that repeat with variations, as a batch
// of records does.
std::vector<uint8_t> RecordLikeBytes(size_t length) {
    std::string text;
    // Whole records are appended until the length is reached. The values depend on i alone, so
    // each run measures the same bytes; i = 1 gives
    // "vesk_event_1|1700000007919|elapse=31|size=131;".
    for (uint32_t i = 0; text.size() < length; ++i) {
        text += "vesk_event_" + std::to_string(i % 17) + "|" + std::to_string(1700000000000ULL + i * 7919) +
                "|elapse=" + std::to_string(i * 31 % 5000) + "|size=" + std::to_string(i * 131 % 65536) + ";";
    }
    // The last record usually overshoots, and is cut here so that the input has exactly the
    // requested size.
    text.resize(length);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Writes the prepared bytes as a single field under tag 0, so that next to no time goes into
// serializing a model.
class UploadBody : public AnaNSObjTransToQuellBufferProtocol {
public:
    explicit UploadBody(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    void setDataToBuffer(analyticsvmr::QuellOutputStream* out) override { out->write(mBytes, 0); }

private:
    std::vector<uint8_t> mBytes;
};

// Reads back the map that StrategyAnswer writes; the tag, 0, must be the same on both sides.
class BenchAnswer : public AnaLocalObjInitWithPovaProtocol {
public:
    void initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) override {
        in->read(settings, 0, true);
    }
    std::map<std::string, std::string> settings;
};

// The request and the key are made before the loop, so the timing covers createReqData with a
// fresh helper and error for each pass.
void EnvelopeOf30KiB(benchmark::State& state) {
    auto request = NSRequestPackage::initWithData(
        "app", "1.0", "sdk", "2.1", 207, std::make_shared<UploadBody>(RecordLikeBytes(kUploadBytes)));
    const std::string key = AnaCipherKeys::UploadKey();
    size_t bytes = 0;
    for (auto _ : state) {
        AnaError error;
        AnaPovaWrapHelper helper;
        auto envelope =
            helper.createReqData(request.get(), "detail", "upload", "access", 2, 1, key.c_str(), &error);
        // A pass that yields no envelope counts as 0 bytes, so a failure shows up as
        // envelope_bytes = 0 instead of a null dereference.
        bytes = envelope ? envelope->size() : 0;
        benchmark::DoNotOptimize(envelope);
    }
    state.counters["envelope_bytes"] = static_cast<double>(bytes);
    // Throughput is counted on the 30720 bytes going in, not on the smaller envelope coming out.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUploadBytes));
}
BENCHMARK(EnvelopeOf30KiB)->Unit(benchmark::kMicrosecond);

// Builds the answer once, then times only its decoding. The body is zipped first and enciphered
// second, because the decoder undoes the steps in the opposite order. The number 300 must match
// package.cmd below, as it selects the class to fill. Running this function again is harmless: the
// first registration stays.
void StrategyAnswer(benchmark::State& state) {
    AnaProtocolDataRegister::sharedInstance().registResponseObjectType<BenchAnswer>(300);
    std::map<std::string, std::string> settings;
    for (int i = 0; i < 20; ++i) {
        // Twenty entries, from switch_0 = "0" to switch_19 = "68400".
        settings["switch_" + std::to_string(i)] = std::to_string(i * 3600);
    }
    analyticsvmr::QuellOutputStream body;
    body.write(settings, 0);
    common::ResponsePackage package;
    package.cmd = 300;
    package.encryType = 1;
    package.zipType = 2;
    package.gateWayIp = "10.0.0.7";
    package.sBuffer = *AnaEncryptUtil::enCryptDES(*AnaZipUtil::getAnaZipUtil(2)->zip(body.getBytes()),
                                                  AnaCipherKeys::StoreKey());
    analyticspova::PovaPacket packet;
    packet.sServantName = "upload";
    packet.sFuncName = "access";
    packet.put("detail", package);
    const std::vector<uint8_t> answer = packet.encode();
    for (auto _ : state) {
        AnaError error;
        AnaPovaWrapHelper helper;
        auto model = helper.createRspData(answer, "detail", nullptr, &error);
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(StrategyAnswer)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// Times compression alone on the same input as EnvelopeOf30KiB, so that the two results show how
// much of the envelope's cost is gzip.
void GzipOf30KiB(benchmark::State& state) {
    const std::vector<uint8_t> bytes = RecordLikeBytes(kUploadBytes);
    const AnaZip* zip = AnaZipUtil::getAnaZipUtil(2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zip->zip(bytes));
    }
}
BENCHMARK(GzipOf30KiB)->Unit(benchmark::kMicrosecond);

// Times the cipher alone on plain text of 8192 bytes, a whole number of DES's 8-byte blocks. In
// the envelope the cipher gets gzip's output instead, so the two times are not directly
// comparable.
void DesOf8KiB(benchmark::State& state) {
    const std::vector<uint8_t> bytes = RecordLikeBytes(8192);
    const std::string key = AnaCipherKeys::UploadKey();
    for (auto _ : state) {
        benchmark::DoNotOptimize(AnaEncryptUtil::enCryptDES(bytes, key));
    }
}
BENCHMARK(DesOf8KiB)->Unit(benchmark::kMicrosecond);

} // namespace
