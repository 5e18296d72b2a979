/*
 * Draws the recorded daily traffic as bars with totals. Loading binds the controls and stores each
 * bar's laid-out rectangle; every show then reads the record afresh and hands it to ShowTraffic
 * with today's day of the month. The largest day sets the scale, and bars are placed from the
 * stored rectangles, not their current ones, so repeated refreshes do not shrink them further.
 */
#include "StatisticGUIImpl.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sstream>

#include "EntityEvent.h"
#include "MainMenuGUIComp.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPicture.h"
#include "RunEventPost.h"

NPGUIWindow* StatisticGUIDesign::Create() {
    return new HalvornGame::StatisticGUIImpl();
}

namespace HalvornGame {

namespace {

constexpr double kBytesPerMegabyte = 1048576.0;
// Counts between these show as the smallest amount the page writes rather than as 0.
constexpr double kSmallestShown = 0.01;
constexpr double kNothing = 1e-8;
// One kilobyte in megabytes.
constexpr double kSmallestBar = 1.0 / 1024.0;

void ShowLabel(NPGUILabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetTextA(text);
    }
}

uint32_t TodayOfMonth() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<uint32_t>(local.tm_mday);
}

} // namespace

NP_IMPLEMENT_RTTI(StatisticGUIImpl, ::StatisticGUIDesign)

StatisticGUIImpl::~StatisticGUIImpl() {
    ClearOwner();
}

void StatisticGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    StatisticGUIDesign::OnLoadChildren(args);
    mBtnClosed = NPDynamicCast<NPGUIButton>(RecChildByName("btn_Closed"));
    mLabLastWeek = NPDynamicCast<NPGUILabel>(RecChildByName("lab_LastWeekText"));
    mLabThisWeek = NPDynamicCast<NPGUILabel>(RecChildByName("lab_ThisWeekText"));
    mLabNumber = NPDynamicCast<NPGUILabel>(RecChildByName("lab_Number"));
    for (int32_t i = 0; i < kBarCount; ++i) {
        const std::string number = std::to_string(i + 1);
        ControlInfo& bar = mBars[i];
        // Reset first, so a picture this load does not find leaves an empty entry, not a pointer
        // from an earlier load.
        bar = ControlInfo{};
        bar.picture = NPDynamicCast<NPGUIPicture>(RecChildByName("pic_bar" + number));
        if (bar.picture != nullptr) {
            const NPVector2 pt = bar.picture->GetRenderRealPT();
            const NPVector2 sz = bar.picture->GetRenderRealSZ();
            bar.x = pt.x;
            bar.y = pt.y;
            bar.width = sz.x;
            bar.height = sz.y;
        }
        mLabDays[i] = NPDynamicCast<NPGUILabel>(RecChildByName("lab_bar" + number));
    }
}

void StatisticGUIImpl::OnShow(NPGUIEventArgs& args) {
    StatisticGUIDesign::OnShow(args);
    RefreshStatistic();
}

void StatisticGUIImpl::RefreshStatistic() {
    std::vector<NetDataInfo> days;
    if (NetDataLog::self != nullptr) {
        NetDataLog::self->GetNetData(days);
    }
    ShowTraffic(days, TodayOfMonth());
}

double StatisticGUIImpl::Megabytes(uint64_t bytes) {
    double megabytes = static_cast<double>(bytes) / kBytesPerMegabyte;
    // 5000 bytes are about 0.0048 MB, which two decimals would write as 0, so 0.01 is returned.
    // Even one byte lies above kNothing; only a true zero stays 0.
    if (megabytes < kSmallestShown && megabytes > kNothing) {
        megabytes = kSmallestShown;
    }
    return megabytes;
}

double StatisticGUIImpl::ScaleTop(uint32_t maxBytes) {
    const double c = Megabytes(maxBytes);
    // Headroom above the largest day: 0.5 MB gives a top of 2.5, so its bar fills a fifth; 10 MB
    // gives 12, so its bar fills five sixths.
    return c < 1.0 ? c * 5.0 : c * 1.2;
}

float StatisticGUIImpl::BarHeight(uint32_t bytes, double top, float laidOutHeight) {
    const double m = static_cast<double>(bytes) / kBytesPerMegabyte;
    if (m < kSmallestBar || top <= 0.0) {
        return 0.0f;
    }
    // With a top of 12 and 200 pixels laid out, 3 MB gives 50 pixels, while 0.6 MB gives 10 and is
    // raised to 20.
    return std::max(kMinBarHeight, static_cast<float>(m / top * laidOutHeight));
}

std::string StatisticGUIImpl::FormatMegabytes(double megabytes) {
    const double rounded = std::floor(megabytes * 100.0 + 0.5) / 100.0;
    std::ostringstream text;
    // The stream's default six significant digits also apply: 12345.67 comes out as 12345.7.
    text << rounded;
    return text.str();
}

void StatisticGUIImpl::ShowTraffic(const std::vector<NetDataInfo>& days, uint32_t today) {
    const size_t shown = std::min(days.size(), static_cast<size_t>(kBarCount));
    uint32_t maxBytes = 0;
    for (const NetDataInfo& day : days) {
        maxBytes = std::max(maxBytes, day.data);
    }
    const double top = ScaleTop(maxBytes);
    // 64 bits wide, as seven 32-bit day counts can add up to more than 32 bits hold.
    uint64_t lastWeek = 0;
    uint64_t todayBytes = 0;
    for (size_t i = 0; i < shown; ++i) {
        const NetDataInfo& day = days[i];
        ShowLabel(mLabDays[i], std::to_string(day.day));
        const ControlInfo& bar = mBars[i];
        if (bar.picture != nullptr) {
            const float h = BarHeight(day.data, top, bar.height);
            bar.picture->SetRenderRealH(h);
            // Moves the top down by what the height lost: laid out at 100 with height 200, a
            // 50-pixel bar starts at 250 and still ends at 300.
            bar.picture->SetRenderRealY(bar.y + bar.height - h);
        }
        if (i < kLastWeekDays) {
            lastWeek += day.data;
        }
        // Assigned, not summed: the last shown entry with today's number wins, and without one the
        // label reads 0MB.
        if (day.day == today) {
            todayBytes = day.data;
        }
    }
    ShowLabel(mLabNumber, FormatMegabytes(top));
    ShowLabel(mLabLastWeek, FormatMegabytes(Megabytes(lastWeek)) + "MB");
    ShowLabel(mLabThisWeek, FormatMegabytes(Megabytes(todayBytes)) + "MB");
    if (auto* noUse = NPDynamicCast<NPGUILabel>(RecChildByName("lab_nouse"))) {
        const bool none = maxBytes < 1;
        if (noUse->GetVisible() != none) {
            SetVisibleNow(noUse, none);
        }
    }
}

void StatisticGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    StatisticGUIDesign::OnEventButtonClick(args);
    // The null test keeps an absent sender from matching a close button that was not bound.
    if (args.sender != nullptr && args.sender == mBtnClosed) {
        MenuDirectShowData data{MENU_DIRECT_STATISTIC, nullptr};
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_POP_PAGE, &data);
    }
}

} // namespace HalvornGame
