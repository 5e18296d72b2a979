// The record store's costs: a batch of 20 event-sized records (DES, one transaction) against the
// same records committed one by one (goal: the batch at most 20 ms and five times faster), and the
// producer's cost of saveObject on the writer while batches are written behind it (goal: p99 at
// most 2 us, reported as the counter p99_ns).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AnaLocalDataRecordInterface.h"
#include "AnaSqlitePersistHandler.h"
#include "AnalyticsOperationCenter.h"
#include "AnalyticsPersistObject.h"
#include "AnalyticsPersistObjectRegister.h"
#include "r3aLog.h"

namespace {

constexpr int32_t kBenchType = 61;
constexpr int kBatch = 20;

// An event record's size of bytes: name, times and a few parameters.
class BenchRecord : public AnalyticsPersistObject {
public:
    std::optional<std::vector<uint8_t>> encodeData() override { return bytes; }
    bool setEncodeData(const std::vector<uint8_t>& data) override {
        bytes = data;
        return true;
    }
    std::vector<uint8_t> bytes = std::vector<uint8_t>(220, 0x5A);
};

std::vector<std::shared_ptr<AnalyticsPersistObject>> MakeBatch() {
    std::vector<std::shared_ptr<AnalyticsPersistObject>> records;
    for (int i = 0; i < kBatch; ++i) {
        auto record = std::make_shared<BenchRecord>();
        record->setType(kBenchType);
        record->setPriority(2);
        record->setTime(1700000000000 + i);
        records.push_back(record);
    }
    return records;
}

// A store of its own in a fresh folder, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        AnalyticsPersistObjectRegister::sharedInstance()->registPersisteObjectType(
            [] { return std::make_shared<BenchRecord>(); }, kBenchType);
        char pattern[] = "/tmp/ana_persist_bench.XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            mDir = pattern;
        }
        store = std::make_unique<AnaSqlitePersistHandler>(mDir);
        store->initDB(nullptr);
    }
    ~BenchStore() {
        store.reset();
        std::remove((mDir + "/" + AnaSqlitePersistHandler::kDBFileName).c_str());
        rmdir(mDir.c_str());
    }
    const std::string& Dir() const { return mDir; }

    std::unique_ptr<AnaSqlitePersistHandler> store;

private:
    std::string mDir;
};

void BM_BatchOfTwentyInOneTransaction(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state) {
        bench.store->saveObjects(MakeBatch(), nullptr);
        state.PauseTiming();
        bench.store->deleteObjectsByType(kBenchType, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BatchOfTwentyInOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TwentySeparateCommits(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state) {
        for (const auto& record : MakeBatch()) {
            bench.store->saveObject(record, nullptr);
        }
        state.PauseTiming();
        bench.store->deleteObjectsByType(kBenchType, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TwentySeparateCommits)->Unit(benchmark::kMillisecond)->UseRealTime();

void QuietLog(const char*, void*) {}

// Each iteration saves one record; every twentieth fills the buffer and sends a batch to the
// store on the operation queue, so the saves that follow meet a batch being written.
void BM_SaveObjectWhileBatchesAreWritten(benchmark::State& state) {
    r3a::LogSetSink(QuietLog, nullptr);
    BenchStore bench;
    AnaSqlitePersistHandler* shared = AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB();
    shared->resetDBWithNewPath(bench.Dir(), nullptr);
    // The limit is lifted so that every batch is written rather than counted and dropped.
    AnaLocalDataRecordInterface::setStoreLimit([] { return 1 << 30; });
    AnaLocalDataRecordInterface writer;
    std::vector<int64_t> samples;
    samples.reserve(static_cast<size_t>(state.max_iterations));
    int64_t time = 1700000000000;
    for (auto _ : state) {
        auto record = std::make_shared<BenchRecord>();
        record->setType(kBenchType);
        record->setPriority(2);
        record->setTime(++time);
        const auto start = std::chrono::steady_clock::now();
        writer.saveObject(record);
        const auto stop = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count());
    }
    AnalyticsOperationCenter::sharedInstance().opQueue().waitUntilAllOperationsAreFinished();
    writer.flushObjectsToDB();
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["p99_ns"] = static_cast<double>(samples[samples.size() * 99 / 100]);
    }
    AnaLocalDataRecordInterface::setStoreLimit(nullptr);
    shared->closeDB(nullptr);
    r3a::LogSetSink(nullptr, nullptr);
}
BENCHMARK(BM_SaveObjectWhileBatchesAreWritten)->Iterations(20000);

} // namespace
