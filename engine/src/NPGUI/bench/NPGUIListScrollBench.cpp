// CPU cost of scrolling a column list of 10,000 entries by 7 px a frame: the scroll value, the
// pool following the view (items freed and handed to the entries coming into view, with their
// ListBoxItemShow), the layout of the live rows and the list's update. Drawing is left out (the
// render benchmark measures it). The counters give the heap allocations and the item controls made
// per warm frame; both should be 0.

#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "NPConfig.h"
#include "NPGUIControlFactory.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"

namespace {

constexpr uint32_t kEntries = 10000;
constexpr int32_t kStep = 7;

int gMade = 0;
NPGUIListBoxAdvItem* CountingFactory() {
    ++gMade;
    return new NPGUIListBoxAdvItem();
}

void Place(NPGUIControl* c, float w, float h) {
    c->SetAcceptPTLS(true);
    c->SetAcceptSZLS(true);
    c->SetRenderSZ(NPGUIUnitVec2(0.0f, w, 0.0f, h));
}

void BM_ScrollTenThousandItemList(benchmark::State& state) {
    NPConfig::ResetDefaults();
    NPConfig::mGUIDesktop = NPVector2(960.0f, 640.0f);
    NPConfig::mOriDesktop = NPVector2(960.0f, 640.0f);
    NPGUIControlFactory::RegisterAll();
    auto item = std::make_unique<NPGUIListBoxAdvItem>();
    Place(item.get(), 200.0f, 50.0f);
    for (int i = 0; i < 3; ++i) { // a row template with a few children, as pages have
        auto* child = new NPGUIControl();
        Place(child, 40.0f, 40.0f);
        item->AddChild(child, true);
    }
    NPGUIListBoxCol list;
    Place(&list, 200.0f, 300.0f);
    list.SetVertGap(10);
    list.SetItemFactory(&CountingFactory);
    list.SetItemTemplate(item.get());
    list.AddItem(0, kEntries);

    const int32_t range = list.GetVScrollRange();
    int32_t value = 0;
    const auto step = [&] {
        value += kStep;
        if (value > range) {
            value = 0;
        }
        list.SetVScrollValue(value);
        list.Update(1.0f / 60.0f);
    };
    for (int i = 0; i < 200; ++i) { // warm-up: every offset of a row
        step();
    }
    const uint64_t allocations = testsupport::AllocationCount();
    const int made = gMade;
    int64_t frames = 0;
    for (auto _ : state) {
        step();
        ++frames;
    }
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    state.counters["allocs_per_frame"] =
        static_cast<double>(testsupport::AllocationCount() - allocations) / n;
    state.counters["items_made_per_frame"] = static_cast<double>(gMade - made) / n;
    state.counters["pool"] = static_cast<double>(list.GetItemPool().size());
}
BENCHMARK(BM_ScrollTenThousandItemList);

} // namespace
