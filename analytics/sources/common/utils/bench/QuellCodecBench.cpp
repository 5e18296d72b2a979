// Every user event is encoded once when it is recorded and decoded again when its batch is read
// back from the store for upload. An event-sized record (251 bytes on the wire) should
// encode and decode each in at most 1 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "QuellStructBase.h"

namespace {

using analyticsvmr::QuellInputStream;
using analyticsvmr::QuellOutputStream;
using analyticsvmr::QuellStructBase;

// Shaped like a user event: a name, outcome and timings, device facts and a few parameters.
struct EventLike : QuellStructBase {
    std::string name;
    int8_t succeeded = 0;
    int64_t elapse = 0;
    int64_t size = 0;
    int64_t time = 0;
    std::string userId;
    std::string appVersion;
    std::string deviceModel;
    std::string network;
    std::map<std::string, std::string> params;
    int32_t sequence = 0;
    std::vector<uint8_t> extra;

    // Writes the fields bare, with no struct begin or end around them. Tags must rise, because the
    // reader only moves forward.
    void writeTo(QuellOutputStream& out) const {
        out.write(name, 0);
        out.write(succeeded, 1);
        out.write(elapse, 2);
        out.write(size, 3);
        out.write(time, 4);
        out.write(userId, 5);
        out.write(appVersion, 6);
        out.write(deviceModel, 7);
        out.write(network, 8);
        out.write(params, 9);
        out.write(sequence, 10);
        out.write(extra, 11);
    }

    // The first two fields must be present or the read throws. A later field that is absent keeps
    // what the member held before, so defaults come through only when decoding into a fresh
    // object.
    void readFrom(QuellInputStream& in) {
        in.read(name, 0, true);
        in.read(succeeded, 1, true);
        in.read(elapse, 2, false);
        in.read(size, 3, false);
        in.read(time, 4, false);
        in.read(userId, 5, false);
        in.read(appVersion, 6, false);
        in.read(deviceModel, 7, false);
        in.read(network, 8, false);
        in.read(params, 9, false);
        in.read(sequence, 10, false);
        in.read(extra, 11, false);
    }
};

EventLike SampleEvent() {
    EventLike e;
    e.name = "vesk_applaunched";
    e.succeeded = 1;
    // The numbers cover several wire widths: 1532 goes out as int16, 40960 as int32 because it is
    // past 32767, and the time below as int64. Changing a value can therefore change the size of
    // the record.
    e.elapse = 1532;
    e.size = 40960;
    e.time = 1765638000123LL;
    e.userId = "10000";
    e.appVersion = "1.4.2 (build 5821)";
    e.deviceModel = "Linux x86_64 llvmpipe";
    e.network = "wifi";
    e.params = {{"stage", "course-03-night"},
                {"score", "184220"},
                {"coins", "1312"},
                {"revives", "1"},
                {"session", "5f1c8e2a-90b4-4d1e-a0b7"}};
    e.sequence = 70001;
    // A count of 48 fits an int8 field; the bytes then follow as one block, without a head for
    // each.
    e.extra.assign(48, 0x5A);
    return e;
}

void BM_EncodeEvent(benchmark::State& state) {
    const EventLike event = SampleEvent();
    // Kept outside the loop so that its array is reused: growth is paid for in the first rounds
    // and the timing shows encoding alone.
    QuellOutputStream out;
    for (auto _ : state) {
        out.reset();
        event.writeTo(out);
        benchmark::DoNotOptimize(out.getBuffer());
    }
    // The stream is emptied at the start of a round, not at its end, so this is the length of one
    // event.
    state.counters["bytes"] = static_cast<double>(out.getLength());
}
BENCHMARK(BM_EncodeEvent);

void BM_DecodeEvent(benchmark::State& state) {
    QuellOutputStream out;
    SampleEvent().writeTo(out);
    // Must outlive the loop, since the input stream reads these bytes without owning them.
    const std::vector<uint8_t> bytes = out.getBytes();
    for (auto _ : state) {
        QuellInputStream in(bytes.data(), bytes.size());
        // Made anew each round, so the cost of building and freeing its strings, map and vector is
        // part of the decode time.
        EventLike event;
        event.readFrom(in);
        benchmark::DoNotOptimize(event);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeEvent);

} // namespace
