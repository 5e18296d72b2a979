#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NetDataLog.h"
#include "StatisticGUIDesign.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIPicture;

namespace HalvornGame {

// The mobile data page: one bar per day of last week and this week, scaled to the largest day,
// with the day of the month under each, last week's total and today's traffic in megabytes.
class StatisticGUIImpl : public ::StatisticGUIDesign {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kBarCount = 14;
    // Days of last week at the front of the traffic record.
    static constexpr size_t kLastWeekDays = 7;
    // A day below one kilobyte draws no bar; any other day at least this many pixels.
    static constexpr float kMinBarHeight = 20.0f;

    // One bar as laid out: the bar grows upwards from its laid-out bottom.
    struct ControlInfo {
        NPGUIPicture* picture = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    ~StatisticGUIImpl() override;

    // The window's loading, then the bars and labels are bound.
    void OnLoadChildren(NPGUIEventArgs& args) override;
    // The window's show, then the traffic record is read and shown.
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // Reads the traffic record and shows it.
    void RefreshStatistic();
    // Shows a traffic record (at most the first kBarCount days); today is the day of the month
    // whose bytes are today's.
    void ShowTraffic(const std::vector<NetDataInfo>& days, uint32_t today);

    // The top of the bar scale, in megabytes, for the largest day's bytes.
    static double ScaleTop(uint32_t maxBytes);
    // A bar's height for a day's bytes under the scale top.
    static float BarHeight(uint32_t bytes, double top, float laidOutHeight);
    // A count of megabytes as the page writes it: two decimals, no trailing zeros ("2.5", "12").
    static std::string FormatMegabytes(double megabytes);
    // Bytes in megabytes, with a small non-zero count shown as 0.01.
    static double Megabytes(uint64_t bytes);

    const ControlInfo& GetBar(int32_t i) const { return mBars[i]; }

private:
    NPGUIButton* mBtnClosed = nullptr;
    NPGUILabel* mLabLastWeek = nullptr;
    NPGUILabel* mLabThisWeek = nullptr;
    NPGUILabel* mLabNumber = nullptr;
    NPGUILabel* mLabDays[kBarCount] = {};
    ControlInfo mBars[kBarCount];
};

} // namespace HalvornGame
