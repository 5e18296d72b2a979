#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "DailyReportGUIDesign.h"
#include "NPVector2.h"
#include "ReportElement.h"

namespace HalvornGame {

// The daily report: a news card about the player's friends. Each show fills its three slots from
// a copy of the profile's report (head line, news, gossip; gossip fills a slot whose own kind is
// missing) and offers the card's picture to the logged-in app through its own share targets.
class DailyReportGUIImpl : public ::DailyReportGUIDesign {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPanelType = 44;
    static constexpr uint32_t kKindHeadLine = 0;
    static constexpr uint32_t kKindNews = 1;
    static constexpr uint32_t kKindGossip = 2;
    // The share record of a report's picture.
    static constexpr int32_t kShareKindReport = 6;

    // Which element of a report fills which slot; -1 leaves it empty. Each element fills one slot
    // at most; an element without texts still takes its slot but shows nothing.
    struct Slots {
        int32_t headLine = -1;
        bool headLineIsGossip = false;
        int32_t news = -1;
        bool newsIsGossip = false;
        int32_t gossip = -1;
    };
    static Slots AllocateSlots(const std::vector<ReportElement>& elements);
    // The address of a friend's small picture: its size suffix follows the login app and the
    // network the connection was made on.
    static std::string GetImageURL(const std::string& address);
    // The card's date: "%Y.%m.%d" of the moment in local time.
    static std::string DateText(std::time_t when);

    DailyReportGUIImpl();
    ~DailyReportGUIImpl() override;

    void OnShow(NPGUIEventArgs& args) override;
    void Update(float dt) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventAnimFire(NPGUIEventArgs& args) override;

    void ShowSharePanel();
    void HideSharePanel();
    // The card's picture, taken of its rectangle; encoded off the frame.
    void TakeScreenShot();
    // A share went through (10/213, 10/308).
    void OnShareSuccess();
    // Escape's way out, one step a press as the card's own buttons go: open share targets close as
    // their Return does, otherwise the card closes as its Close does.
    void Close();
    void SetImageContent_HeadLine(const std::string& uin);
    void SetImageContent_News(const std::string& uin);

    bool IsZoneShare() const { return mZoneShare; }

private:
    enum class PendingShare { None, Friends, Zone };

    void FillSlots();
    void RequestPicture(NPGUIRemotePicture* picture, const ReportElement& element, bool headLine);
    void HandOff(PendingShare share);

    std::vector<ReportElement> mElements;
    std::string mHeadLineAccount;
    std::string mNewsAccount;
    NPVector2 mDailyPos;
    NPVector2 mLogoPos;
    bool mZoneShare = false;
    PendingShare mPending = PendingShare::None;
    uint32_t mCaptureTicket = 0;
};

} // namespace HalvornGame
