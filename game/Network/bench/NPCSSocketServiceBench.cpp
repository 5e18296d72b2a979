// Goals: a heartbeat frame packs and unpacks in at most 50 ns; a full rank page (30 players with
// five extras each) unpacks in at most 0.5 ms; setting up command 1's body touches only its member
// and takes at most 50 ns, though the body record is 172 KB.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "NPCSSocketService.h"
#include "PkgCS.h"

namespace {

using HalvornGame::NPCSSocketService;

struct alignas(PkgCS::CSPKGBody) BodyBuffer {
    uint8_t bytes[NPCSSocketService::kReceiveBufferSize];
};

void BM_HeartBeatPackUnpack(benchmark::State& state) {
    NPCSSocketService service;
    service.SetOpenId("player-000123456789");
    const auto body = std::make_unique<BodyBuffer>();
    uint8_t out[NPCSSocketService::kSendBufferSize];
    PkgCS::CSHeartBeat beat = 0;
    uint32_t sequence = 0;
    for (auto _ : state) {
        int32_t size = sizeof(out);
        service.PackCrsMsg<1>(++sequence, beat, out, size);
        uint32_t cmdId = 0;
        uint32_t readSequence = 0;
        int32_t bodySize = sizeof(body->bytes);
        benchmark::DoNotOptimize(service.UnPackMsg(cmdId, readSequence, out, size, body->bytes, bodySize));
        benchmark::DoNotOptimize(readSequence);
    }
}
BENCHMARK(BM_HeartBeatPackUnpack);

// A rank page at capacity: every player with full attribute lists and five extras of the three
// kinds, the details with a picture address and a name.
void FillRankPage(PkgCS::CSRankGetNtf& ntf) {
    ntf.construct();
    PkgCS::RankPage& page = ntf.page;
    page.count = 30;
    for (int i = 0; i < page.count; ++i) {
        PkgCS::PlayerBaseInfo& player = page.players[i];
        player.construct();
        std::snprintf(player.base.openId, sizeof(player.base.openId), "player-%08d-open-id", i);
        player.base.attributes.count = 10;
        player.base.attributes2.count = 10;
        player.base.scores.count = 5;
        player.base.mark.count = 3;
        player.infoCount = 5;
        for (int k = 0; k < player.infoCount; ++k) {
            PkgCS::playerinfodata& info = player.infos[k];
            info.type = static_cast<uint32_t>(k % 3 + 1);
            info.data.construct(info.type);
            if (info.type == 1) {
                info.data.mAchievement.count = 10;
            } else if (info.type == 2) {
                std::snprintf(info.data.mDetailinfo.headUrl, sizeof(info.data.mDetailinfo.headUrl),
                              "http://pictures.example.invalid/head/%08d/large.png", i);
                std::snprintf(info.data.mDetailinfo.nickName, sizeof(info.data.mDetailinfo.nickName),
                              "Runner %d", i);
            }
        }
    }
    std::snprintf(ntf.first.openId, sizeof(ntf.first.openId), "player-00000000-open-id");
    ntf.rankType = 1;
}

void BM_RankPageUnpack(benchmark::State& state) {
    NPCSSocketService service;
    const auto ntf = std::make_unique<PkgCS::CSRankGetNtf>();
    FillRankPage(*ntf);
    const auto frame = std::make_unique<BodyBuffer>();
    int32_t frameSize = sizeof(frame->bytes);
    if (service.PackCrsMsg<312>(0, *ntf, frame->bytes, frameSize) != 0) {
        state.SkipWithError("the rank page does not pack");
        return;
    }
    const auto body = std::make_unique<BodyBuffer>();
    for (auto _ : state) {
        uint32_t cmdId = 0;
        uint32_t sequence = 0;
        int32_t bodySize = sizeof(body->bytes);
        benchmark::DoNotOptimize(
            service.UnPackMsg(cmdId, sequence, frame->bytes, frameSize, body->bytes, bodySize));
    }
    state.counters["frameBytes"] = frameSize;
}
BENCHMARK(BM_RankPageUnpack)->Unit(benchmark::kMicrosecond);

void BM_ConstructHeartBeatBody(benchmark::State& state) {
    const auto body = std::make_unique<PkgCS::CSPKGBody>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(body->construct(1));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConstructHeartBeatBody);

} // namespace
