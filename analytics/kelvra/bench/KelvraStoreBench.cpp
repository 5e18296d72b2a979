// A stored event's cost on the store's queue: into an almost empty table, and at the 1,024-event cap,
// where each store first erases the oldest pending second (goal: at most twice the first).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include <sqlite3.h>
#include <unistd.h>

#include "HostPaths.h"
#include "KelvraConfig.h"
#include "KelvraEvents.h"
#include "KelvraStore.h"
#include "r3aLog.h"

namespace {

void Silence(const char*, void*) {}

std::string BenchHome() {
    static const std::string home = [] {
        r3a::LogSetSink(&Silence, nullptr);
        char dir[] = "/tmp/kelvra_store_bench.XXXXXX";
        const std::string made = ::mkdtemp(dir) != nullptr ? dir : "/tmp";
        host::SetHomeOverride(made);
        return made;
    }();
    return home;
}

void Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

// Empties the table, then fills it with count pending rows, one per second long ago.
void Refill(const std::string& path, uint32_t count) {
    std::string sql = "BEGIN; delete from events;";
    for (uint32_t i = 0; i < count; ++i) {
        sql += "insert into events(content, status, send_count, ts) values('{\"et\":1000,\"ei\":\"old\"}', "
               "1, 0, " +
               std::to_string(1000 + i) + ");";
    }
    Exec(path, sql + "COMMIT;");
}

void StoreOne(KelvraStore& store, const std::shared_ptr<KelvraEvent>& event) {
    std::promise<void> stored;
    store.storeEvent(event, [&stored] { stored.set_value(); });
    stored.get_future().wait();
}

// Stores one event per iteration; every `refillEvery` stores the table goes back to `fill` rows
// (outside the timing), so the measured stores all see about that many rows.
void RunStores(benchmark::State& state, const char* folder, uint32_t fill, uint32_t refillEvery) {
    const std::string documents = BenchHome() + "/" + folder;
    auto store = std::make_unique<KelvraStore>(documents);
    const std::string path = store->databasePath();
    auto event = std::make_shared<KelvraCustomEvent>();
    event->setEventID("bench_event");
    uint32_t sinceRefill = refillEvery;
    for (auto _ : state) {
        if (sinceRefill == refillEvery) {
            state.PauseTiming();
            store.reset();
            Refill(path, fill);
            store = std::make_unique<KelvraStore>(documents); // counts the rows at its start
            store->waitUntilIdle();
            sinceRefill = 0;
            state.ResumeTiming();
        }
        StoreOne(*store, event);
        ++sinceRefill;
    }
}

void BM_StoreIntoEmptyTable(benchmark::State& state) {
    RunStores(state, "empty", 0, 64);
}

// Each store at the cap erases the oldest row and adds one: the table stays at 1,024 rows until
// the old rows run out.
void BM_StoreAtTheCap(benchmark::State& state) {
    RunStores(state, "cap", KelvraConfig::getInstance().maxStoreEventCount(), 512);
}

} // namespace

BENCHMARK(BM_StoreIntoEmptyTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreAtTheCap)->Unit(benchmark::kMicrosecond);
