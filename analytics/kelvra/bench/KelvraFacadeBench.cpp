// The facade's cost on the caller's thread: one key/value event from the game's report call
// (goal: at most 5 us). The event is routed on the client's own queue; here it is discarded there
// (strategy 7 without Wi-Fi), so the queue keeps up and the figure is the caller's share alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "HostNetwork.h"
#include "HostPaths.h"
#include "Kelvra.h"
#include "KelvraConfig.h"

namespace {

void BM_TrackCustomKeyValueEvent(benchmark::State& state) {
    char home[] = "/tmp/kelvra-bench-XXXXXX";
    if (mkdtemp(home) == nullptr) {
        state.SkipWithError("no temporary home");
        return;
    }
    host::SetHomeOverride(home);
    host::SetNetworkStatus(host::kNetworkStatusNone);
    KelvraConfig& config = KelvraConfig::getInstance();
    config.setAutoExceptionCaught(false);
    config.setReportStrategy(7);
    Kelvra::startWithAppkey("Ikz1000001");
    const Kelvra::Props props = {{"evtBody", "stage=3;score=12840;coins=311"}, {"loginType", "Zimo"}};
    for (auto _ : state) {
        Kelvra::trackCustomKeyValueEvent("run_end", props);
    }
    Kelvra::waitUntilIdleForTesting();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackCustomKeyValueEvent);

} // namespace
