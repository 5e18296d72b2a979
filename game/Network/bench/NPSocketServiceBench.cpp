// Goals: frames are cut where they lie, so cutting copies at most 2 bytes per byte received both for
// 1,000 40-byte frames in one read and for a 150 KB frame arriving in 1,460-byte reads (the counter
// "copied/byte"); cutting the 1,000 frames takes at most 50 us, the long frame at most 100 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "../tests/ServiceTestDoubles.h"
#include "NPSocketManager.h"

namespace {

using servicedoubles::Bytes;
using servicedoubles::Frame;
using servicedoubles::SocketLog;
using servicedoubles::TestService;

void Cut(benchmark::State& state, const Bytes& stream, size_t read) {
    SocketLog log;
    auto service = std::make_unique<TestService>(log);
    NPHostInfo host;
    host.port = 1;
    service->SetHostInfoVec({host});
    service->Login();
    service->Socket()->Accept();
    const uint64_t before = service->GetReceiveCopiedBytes();
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += read) {
            const size_t n = std::min(read, stream.size() - at);
            service->Socket()->Receive(stream.data() + at, static_cast<uint32_t>(n));
        }
    }
    const double received = static_cast<double>(stream.size()) * static_cast<double>(state.iterations());
    state.counters["copied/byte"] = static_cast<double>(service->GetReceiveCopiedBytes() - before) / received;
    state.SetBytesProcessed(static_cast<int64_t>(received));
    service.reset();
    HalvornGame::NPSocketManager::Destroy();
}

void BM_CutThousandFramesInOneRead(benchmark::State& state) {
    Bytes burst;
    for (int i = 0; i < 1000; ++i) {
        const Bytes frame = Frame(901, 0, Bytes(28, 7));
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    Cut(state, burst, burst.size());
}
BENCHMARK(BM_CutThousandFramesInOneRead);

void BM_CutLongFrameInSmallReads(benchmark::State& state) {
    Cut(state, Frame(902, 0, Bytes(150 * 1024 - 12, 9)), 1460);
}
BENCHMARK(BM_CutLongFrameInSmallReads);

} // namespace
