// CPU cost of a touch in a GUI of 500 controls: hit-testing alone, and a whole tap routed through
// the touch processor (down, a move and the release, with capture, focus, events and the click).
// The touched control is the last one searched: every window lies before it in the z-order, so
// the search visits the whole tree.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "NPConfig.h"
#include "NPGUIDesktop.h"
#include "NPGUIPanel.h"
#include "NPGUITouchProc.h"
#include "NPGUIWindow.h"

namespace {

// 10 windows of 7 panels of 6 controls: 10 + 70 + 420 = 500 controls below the desktop.
constexpr int kWindows = 10;
constexpr int kPanels = 7;
constexpr int kLeaves = 6;
constexpr int kControls = kWindows * (1 + kPanels * (1 + kLeaves));

void Place(NPGUIControl* c, float x, float y, float w, float h) {
    c->SetAcceptPTLS(true);
    c->SetAcceptSZLS(true);
    c->SetRenderPT(NPGUIUnitVec2(0.0f, x, 0.0f, y));
    c->SetRenderSZ(NPGUIUnitVec2(0.0f, w, 0.0f, h));
}

// The desktop with its windows side by side in two rows of five (192 x 320 each), their panels
// stacked (192 x 40) and each panel's controls in a row (32 x 40). Added at the back, so the
// last window made is searched last.
struct Gui {
    Gui() {
        NPConfig::mGUIDesktop = NPVector2(960.0f, 640.0f);
        NPGUIDesktop::Init();
        NPGUITouchProc::Init();
        for (int w = 0; w < kWindows; ++w) {
            auto* window = new NPGUIWindow();
            Place(window, 192.0f * static_cast<float>(w % 5), 320.0f * static_cast<float>(w / 5), 192.0f,
                  320.0f);
            NPGUIDesktop::sInstance->AddChild(window, true);
            for (int p = 0; p < kPanels; ++p) {
                auto* panel = new NPGUIPanel();
                window->AddChild(panel, true);
                Place(panel, 0.0f, 40.0f * static_cast<float>(p), 192.0f, 40.0f);
                for (int l = 0; l < kLeaves; ++l) {
                    auto* leaf = new NPGUIControl();
                    panel->AddChild(leaf, true);
                    Place(leaf, 32.0f * static_cast<float>(l), 0.0f, 32.0f, 40.0f);
                }
            }
        }
        NPGUIDesktop::sInstance->Update(0.0f);
    }
    ~Gui() {
        NPGUITouchProc::ShutDown();
        NPGUIDesktop::ShutDown();
        NPConfig::ResetDefaults();
    }
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;
};

// Inside the last control of the last panel of the last window.
constexpr int32_t kX = 4 * 192 + 5 * 32 + 10;
constexpr int32_t kY = 320 + 6 * 40 + 10;

const NPGUIControl* LastControl() {
    return NPGUIDesktop::sInstance->GetChildren().back()->GetChildren().back()->GetChildren().back();
}

void BM_GUIHitTest(benchmark::State& state) {
    Gui gui;
    const NPVector2 point(static_cast<float>(kX), static_cast<float>(kY));
    if (NPGUIDesktop::sInstance->GetControlAtPosition(point) != LastControl()) {
        state.SkipWithError("the touch does not land on the last control");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(NPGUIDesktop::sInstance->GetControlAtPosition(point));
    }
    state.counters["controls"] = kControls;
}
BENCHMARK(BM_GUIHitTest);

void BM_GUITouchRouting(benchmark::State& state) {
    Gui gui;
    NPGUITouchProc* router = NPGUITouchProc::sInstance;
    for (auto _ : state) {
        router->OnTouchDown(1, kX, kY, kX, kY);
        router->OnTouchMove(1, kX + 2, kY, kX, kY);
        router->OnTouchRise(1, kX + 2, kY, kX + 2, kY);
    }
    if (NPGUIDesktop::sInstance->GetFocusCtrl() != LastControl()) {
        state.SkipWithError("the touches did not reach the last control");
    }
    state.counters["controls"] = kControls;
}
BENCHMARK(BM_GUITouchRouting);

} // namespace
