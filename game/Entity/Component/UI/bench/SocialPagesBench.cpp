// The nearby page groups its note mails by sender every time the notes change; a full mailbox of
// notes should group in well under a frame (about a millisecond at most, one sender per note).
// The rows' distance rule runs once per shown row.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LBSListItem.h"
#include "LBSRankGUIImpl.h"
#include "MailHeaderInfo.h"
#include "RankData.h"

namespace {

std::vector<std::unique_ptr<HalvornGame::MailHeaderInfo>> SocialBenchNotes(int64_t count, int64_t senders) {
    std::vector<std::unique_ptr<HalvornGame::MailHeaderInfo>> mails;
    for (int64_t i = 0; i < count; ++i) {
        auto note = std::make_unique<HalvornGame::MessageMailInfo>();
        note->mailId = static_cast<uint64_t>(i + 1);
        note->senderOpenId = "player" + std::to_string(i % senders);
        note->time = static_cast<uint32_t>(1000 + (i * 7919) % 5000);
        note->senderNickName = "Runner";
        note->message = "Nice run!";
        mails.push_back(std::move(note));
    }
    return mails;
}

void BM_GroupNotes(benchmark::State& state) {
    const auto mails = SocialBenchNotes(state.range(0), state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(HalvornGame::LBSRankGUIImpl::GroupNotes(mails));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GroupNotes)->Args({100, 10})->Args({1000, 50})->Args({1000, 1000});

void BM_RowDistance(benchmark::State& state) {
    HalvornGame::RankData own;
    HalvornGame::RankData other;
    other.detail3a = 1234;
    other.detail3b = static_cast<uint32_t>(-5678);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            HalvornGame::LBSListItem::ShownDistance(HalvornGame::LBSListItem::DistanceBetween(own, other)));
    }
}
BENCHMARK(BM_RowDistance);

} // namespace
