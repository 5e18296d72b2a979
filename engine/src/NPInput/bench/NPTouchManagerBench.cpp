// One frame of the touch manager (Update, PostUpdate) with N fingers resting, and one new finger
// going down among them: the time per live touch should not grow with N.
#include <benchmark/benchmark.h>

#include "NPInput.h"
#include "NPTouchManager.h"

namespace {

void FillFingers(NPTouchManager* touches, int count) {
    for (int i = 0; i < count; ++i) {
        touches->OnEvent(NPTouchManager::kTouchDown, i + 1, static_cast<int16_t>(i % 960), 10);
    }
    touches->Update(0.016f);
    touches->PostUpdate(0.016f);
}

void BM_FrameWithRestingFingers(benchmark::State& state) {
    NPInput::Init();
    NPTouchManager* touches = NPTouchManager::sInstance;
    const int count = static_cast<int>(state.range(0));
    FillFingers(touches, count);
    for (auto _ : state) {
        touches->Update(0.016f);
        touches->PostUpdate(0.016f);
    }
    state.SetItemsProcessed(state.iterations() * count);
    NPInput::ShutDown();
}
BENCHMARK(BM_FrameWithRestingFingers)->RangeMultiplier(4)->Range(16, 16384);

void BM_DownAndUpAmongRestingFingers(benchmark::State& state) {
    NPInput::Init();
    NPTouchManager* touches = NPTouchManager::sInstance;
    const int count = static_cast<int>(state.range(0));
    FillFingers(touches, count);
    for (auto _ : state) {
        touches->OnEvent(NPTouchManager::kTouchDown, -1, 5, 5);
        touches->OnEvent(NPTouchManager::kTouchUp, -1, 5, 5);
        touches->Update(0.016f);
        touches->PostUpdate(0.016f);
    }
    state.SetItemsProcessed(state.iterations() * count);
    NPInput::ShutDown();
}
BENCHMARK(BM_DownAndUpAmongRestingFingers)->RangeMultiplier(4)->Range(16, 16384);

} // namespace
