/*
 * Fills the report card when the page is shown and lets the player share a picture of it. OnShow
 * copies the report's elements, FillSlots deals them out to the head line, news and gossip places,
 * and the friends' pictures arrive later through callbacks matched by account. A share click
 * captures the card and leaves a ticket with a pending share, which Update hands over once the
 * encoding under that ticket is done. Opening the share panel moves the card and the logo, and
 * hiding it puts them back from the kept positions.
 */
#include "DailyReportGUIImpl.h"

#include "ActorAssistant.h"
#include "EntityEvent.h"
#include "GUIUtils.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "NPCSSocketService.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIRichText.h"
#include "NPNetWorkUtils.h"
#include "NPStringUtil.h"
#include "PanelCenter.h"
#include "PhotoCreator.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "ShareUtils.h"
#include "TPlatformUtil.h"
#include "UserImageMgr.h"

NPGUIWindow* DailyReportGUIDesign::Create() {
    return new HalvornGame::DailyReportGUIImpl();
}

namespace HalvornGame {

namespace {

// Accepts null, so callers can pass layout members unchecked.
void ReportAnimated(NPGUIControl* control, bool show) {
    if (control == nullptr) {
        return;
    }
    if (show) {
        control->Show(true);
    } else {
        control->Hide(true);
    }
}

void ReportSetText(NPGUILabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetTextA(text);
    }
}

// The card's own absolute rectangle in pixels, each side cut to an integer.
NPRect ReportRect(const NPGUIControl* control) {
    // The right and lower sides are cut after adding, not from a cut size: x 10.7 with width 100.6
    // gives 10 to 111, while cutting the width first would end at 110.
    const NPVector2 pos = control->GetRenderRealPTAbs();
    const NPVector2 size = control->GetRenderRealSZ();
    return NPRect(static_cast<int32_t>(pos.x), static_cast<int32_t>(pos.y),
                  static_cast<int32_t>(pos.x + size.x), static_cast<int32_t>(pos.y + size.y));
}

} // namespace

NP_IMPLEMENT_RTTI(DailyReportGUIImpl, ::DailyReportGUIDesign)

DailyReportGUIImpl::DailyReportGUIImpl() = default;

DailyReportGUIImpl::~DailyReportGUIImpl() {
    // Picture requests were made with this page as their owner, so they are withdrawn before it
    // goes.
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->RemoveTasksOf(this);
    }
    if (PhotoCreator::self != nullptr) {
        // An encoding is dropped only while a share of this page still waits for it; the photo
        // itself is freed either way.
        if (mPending != PendingShare::None) {
            PhotoCreator::self->DropEncoding();
        }
        PhotoCreator::self->GetPhoto().FreeAll();
    }
    ClearOwner();
}

DailyReportGUIImpl::Slots DailyReportGUIImpl::AllocateSlots(const std::vector<ReportElement>& elements) {
    std::vector<bool> used(elements.size(), false);
    const auto take = [&](uint32_t kind) -> int32_t {
        for (size_t i = 0; i < elements.size(); ++i) {
            if (!used[i] && elements[i].kind == kind) {
                used[i] = true;
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    };
    Slots slots;
    slots.headLine = take(kKindHeadLine);
    if (slots.headLine < 0) {
        slots.headLine = take(kKindGossip);
        // Set only when a gossip was really found, so an empty slot is not marked as gossip.
        slots.headLineIsGossip = slots.headLine >= 0;
    }
    slots.news = take(kKindNews);
    if (slots.news < 0) {
        slots.news = take(kKindGossip);
        slots.newsIsGossip = slots.news >= 0;
    }
    slots.gossip = take(kKindGossip);
    return slots;
}

// Appends the picture size to the address: 132 or 64 for an Ostrell login, 100 or 40 for any
// other. Without a connection object the smaller size is taken.
std::string DailyReportGUIImpl::GetImageURL(const std::string& address) {
    const bool ostrell = ShareTargetControls::LoginPlatform() == TPlatformUtil::kPlatformOstrell;
    const NPCSSocketService* connection = NPCSSocketService::self;
    // The larger picture on the network the connection was made on when it was Wi-Fi (type 0).
    const bool wifi = connection != nullptr && connection->GetNetworkType() == NPNetWorkUtils::kNetworkWiFi;
    if (ostrell) {
        return address + (wifi ? "/132" : "/64");
    }
    return address + (wifi ? "/100" : "/40");
}

std::string DailyReportGUIImpl::DateText(std::time_t when) {
    std::tm local{};
    // A time that cannot be converted gives an empty text, which leaves the date label blank.
    if (localtime_r(&when, &local) == nullptr) {
        return std::string();
    }
    char text[32];
    // Month and day are padded to two digits, so a four-digit year makes ten characters. The
    // returned length excludes the terminator and is 0 if the text did not fit.
    const size_t n = std::strftime(text, sizeof(text), "%Y.%m.%d", &local);
    return std::string(text, n);
}

void DailyReportGUIImpl::OnShow(NPGUIEventArgs& args) {
    ::DailyReportGUIDesign::OnShow(args);
    ActorAssistant::GiveOneShotShowAnim(mTargets.cameraTake, GameStrDef::LEVEL_ACTOR_FILEPATH,
                                        ActorAssistant::kCameraFlashFile, ActorAssistant::kCameraFlashActor);
    // A copy, because FillSlots removes the elements it uses; the profile's own list stays whole
    // for the next showing.
    mElements = ProfileManager::self != nullptr
                    ? ProfileManager::self->GetPlayerData().GetReportInfo().elements
                    : std::vector<ReportElement>();
    ReportSetText(mLabDate, DateText(std::time(nullptr)));
    FillSlots();
    mZoneShare = false;
    mTargets.ShowZoneTargets(false);
    // The resting places are kept from the first showing on, so HideSharePanel has valid positions
    // even if the share panel was never opened.
    if (mPanDaily != nullptr) {
        mDailyPos = mPanDaily->GetRenderRealPT();
    }
    if (mTargets.panLogo != nullptr) {
        mLogoPos = mTargets.panLogo->GetRenderRealPT();
    }
}

// Hides each text panel before deciding whether to show it, so nothing from an earlier showing
// stays up when its slot is now empty.
void DailyReportGUIImpl::FillSlots() {
    const Slots slots = AllocateSlots(mElements);
    ReportAnimated(mPanNews1, false);
    ReportAnimated(mPanGossip1, false);
    if (slots.headLine >= 0 && !slots.headLineIsGossip) {
        const ReportElement& e = mElements[static_cast<size_t>(slots.headLine)];
        // The element's value counts from one and the picture's index from zero: 1 selects index
        // 0, 2 selects index 1. A value below 1 leaves the index as it was.
        if (mHeadLineGender != nullptr && e.numbers[0] >= 1) {
            mHeadLineGender->SetIndex(e.numbers[0] - 1);
        }
        if (mHeadLineName != nullptr) {
            GUIUtils::SetTrimLabelWithDot(mHeadLineName, e.strings[0]);
        }
        // Set before the request, because a finished picture is accepted only if its account
        // equals this one.
        mHeadLineAccount = e.strings[2];
        RequestPicture(mHeadLineAvatar, e, true);
        if (!e.texts.empty()) {
            ReportSetText(mHeadLineNews, e.texts[0].text);
            ReportAnimated(mPanNews1, true);
        }
    } else if (slots.headLine >= 0) {
        const ReportElement& e = mElements[static_cast<size_t>(slots.headLine)];
        if (!e.texts.empty()) {
            ReportSetText(mHeadLineGossip, e.texts[0].text);
            ReportAnimated(mPanGossip1, true);
        }
    }

    ReportAnimated(mPanNews2, false);
    ReportAnimated(mPanGossip2, false);
    if (slots.news >= 0 && !slots.newsIsGossip) {
        const ReportElement& e = mElements[static_cast<size_t>(slots.news)];
        if (mNewsText != nullptr) {
            // Runs are appended below, so those of an earlier showing must go first.
            mNewsText->DelRichElemAll();
            for (size_t i = 0; i < e.texts.size(); ++i) {
                std::string text = e.texts[i].text;
                if (i == 0 && mNameTemp != nullptr) {
                    // The first run names the friend: no longer than the hidden label's width.
                    ShareTargetControls::SetShown(mNameTemp, false);
                    GUIUtils::SetTrimLabelWithDot(mNameTemp, text);
                    text = mNameTemp->GetTextA();
                }
                NPGUIRichText::RichElem elem;
                elem.mText = NPStringUtil::UTF8ToUnicode(text);
                elem.mTextDraw = e.texts[i].fontDraw;
                mNewsText->AddRichElem(elem);
            }
        }
        mNewsAccount = e.strings[2];
        RequestPicture(mNewsAvatar, e, false);
        // Shown even when the element has no texts, unlike the other panels, which need at least
        // one.
        ReportAnimated(mPanNews2, true);
    } else if (slots.news >= 0) {
        const ReportElement& e = mElements[static_cast<size_t>(slots.news)];
        if (!e.texts.empty()) {
            ReportSetText(mNewsGossip, e.texts[0].text);
            ReportAnimated(mPanGossip2, true);
        }
    }

    ReportAnimated(mPanMsg3, false);
    if (slots.gossip >= 0) {
        const ReportElement& e = mElements[static_cast<size_t>(slots.gossip)];
        if (!e.texts.empty()) {
            ReportSetText(mGossip3, e.texts[0].text);
            ReportAnimated(mPanMsg3, true);
        }
    }
    // The slots' elements are used up.
    std::vector<ReportElement> rest;
    // Keeps what no slot took, in order: with five elements and slots 0, 2 and 3, elements 1 and 4
    // remain. An empty slot's -1 matches no index.
    for (size_t i = 0; i < mElements.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        if (index != slots.headLine && index != slots.news && index != slots.gossip) {
            rest.push_back(mElements[i]);
        }
    }
    mElements.swap(rest);
}

void DailyReportGUIImpl::RequestPicture(NPGUIRemotePicture* picture, const ReportElement& element,
                                        bool headLine) {
    if (picture == nullptr || UserImageMgr::self == nullptr) {
        return;
    }
    // Captures nothing and looks the page up again when the picture arrives, so the callback holds
    // no pointer to a page that may be gone by then.
    const auto headLineDone = [](const std::string& uin, int32_t) {
        auto* page = PanelCenter::self != nullptr
                         ? NPDynamicCast<DailyReportGUIImpl>(PanelCenter::self->GetPanel(kPanelType, false))
                         : nullptr;
        if (page != nullptr) {
            page->SetImageContent_HeadLine(uin);
        }
    };
    const auto newsDone = [](const std::string& uin, int32_t) {
        auto* page = PanelCenter::self != nullptr
                         ? NPDynamicCast<DailyReportGUIImpl>(PanelCenter::self->GetPanel(kPanelType, false))
                         : nullptr;
        if (page != nullptr) {
            page->SetImageContent_News(uin);
        }
    };
    // Both requests use string 2 as the account and string 1 as the address; passing the page as
    // owner lets the destructor remove them.
    if (headLine) {
        UserImageMgr::self->SetContent(headLineDone, element.strings[2], GetImageURL(element.strings[1]),
                                       this);
    } else {
        UserImageMgr::self->SetContent(newsDone, element.strings[2], GetImageURL(element.strings[1]), this);
    }
}

void DailyReportGUIImpl::SetImageContent_HeadLine(const std::string& uin) {
    // Ignores a picture that arrives for an account the head line no longer shows.
    if (uin == mHeadLineAccount && mHeadLineAvatar != nullptr && UserImageMgr::self != nullptr) {
        UserImageMgr::self->SetPictureContent(mHeadLineAvatar, uin);
    }
}

void DailyReportGUIImpl::SetImageContent_News(const std::string& uin) {
    if (uin == mNewsAccount && mNewsAvatar != nullptr && UserImageMgr::self != nullptr) {
        UserImageMgr::self->SetPictureContent(mNewsAvatar, uin);
    }
}

void DailyReportGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    ::DailyReportGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    // Confirm, share and return are tested ahead of the pending check below, so they still work
    // while a share waits for its picture.
    if (sender == mBtnConfirm) {
        Hide(true);
    } else if (sender == mBtnShare) {
        // Hiding and showing the camera restarts its show animation, whose fire event opens the
        // share panel in OnEventAnimFire. Without fire animations that event cannot be relied on,
        // so the panel opens directly.
        if (mTargets.cameraTake != nullptr && !mTargets.cameraTake->GetFireAnimList().empty()) {
            mTargets.cameraTake->Hide(true);
            mTargets.cameraTake->Show(true);
        } else {
            ShowSharePanel();
        }
        PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_CAMERA_FLASH);
    } else if (sender == mTargets.returnButton) {
        HideSharePanel();
    } else if (mPending != PendingShare::None) {
        // One share at a time.
        return;
    } else if (mTargets.IsFriendButton(sender)) {
        mZoneShare = false;
        const TPlatformUtil* platform = TPlatformUtil::GetIns();
        if (platform != nullptr && platform->SupportPhotoMsg()) {
            TakeScreenShot();
        }
        if (mCaptureTicket != 0) {
            mPending = PendingShare::Friends;
        } else {
            HandOff(PendingShare::Friends);
        }
    } else if (mTargets.IsZoneButton(sender)) {
        const int32_t platform = ShareTargetControls::LoginPlatform();
        // Zone sharing exists for these two logins only; for others the click ends before any
        // state changes.
        if (platform != TPlatformUtil::kPlatformOstrell && platform != TPlatformUtil::kPlatformZimo) {
            return;
        }
        // Remembered until OnShareSuccess, which then shows the zone targets.
        mZoneShare = true;
        TakeScreenShot();
        // A ticket means the picture is still being encoded, so Update finishes the share. Zero
        // means nothing was captured, and the share is handed over at once.
        if (mCaptureTicket != 0) {
            mPending = PendingShare::Zone;
        } else {
            HandOff(PendingShare::Zone);
        }
    }
}

// Works in two steps: with the share panel up it closes only that panel, and the next call hides
// the page.
void DailyReportGUIImpl::Close() {
    if (mTargets.panShareto != nullptr && mTargets.panShareto->GetVisible()) {
        HideSharePanel();
        return;
    }
    Hide(true);
}

void DailyReportGUIImpl::OnEventAnimFire(NPGUIEventArgs& args) {
    ::DailyReportGUIDesign::OnEventAnimFire(args);
    if (args.sender != nullptr && args.sender == mTargets.cameraTake) {
        ShowSharePanel();
    }
}

void DailyReportGUIImpl::ShowSharePanel() {
    ReportAnimated(mTargets.panShareto, true);
    const int32_t platform = ShareTargetControls::LoginPlatform();
    mTargets.ShowAppTargets(platform);
    // Comes after ShowAppTargets, so for this login it has the last word on which of the two
    // panels shows.
    if (platform == TPlatformUtil::kPlatformZimo) {
        ShareTargetControls::SetShown(mTargets.panVistraUn, false);
        ShareTargetControls::SetShown(mTargets.panVistra, true);
    }
    ReportAnimated(mPanButtons, false);
    // Taken before the moves below, as the place to return to. This must run from the resting
    // layout, or the moved position would be kept instead.
    if (mTargets.panLogo != nullptr) {
        mLogoPos = mTargets.panLogo->GetRenderRealPT();
    }
    ReportAnimated(mTargets.panLogo, true);
    mTargets.WriteUserName();
    if (mPanDaily != nullptr) {
        mDailyPos = mPanDaily->GetRenderRealPT();
        if (mPicPosition != nullptr) {
            // The target is an absolute point, converted into the card's own coordinates before it
            // is set.
            const NPVector2 to =
                GUIUtils::DesktopToRenderRealPT(mPanDaily, GUIUtils::GetAbsRenderRealPT(mPicPosition));
            mPanDaily->SetRenderRealX(to.x);
            mPanDaily->SetRenderRealY(to.y);
        }
    }
    if (mTargets.panLogo != nullptr && mTargets.picClip != nullptr) {
        // The logo's lower edge on the frame's lower edge, both where they stand on the screen.
        const NPVector2 logo = GUIUtils::GetAbsRenderRealPT(mTargets.panLogo);
        // With the frame's top at 100 and its height 500, the edge is at 600; a logo 80 high then
        // gets its top at 520. Only the height on the screen changes, x serves the conversion
        // alone.
        const float bottom =
            GUIUtils::GetAbsRenderRealPT(mTargets.picClip).y + mTargets.picClip->GetRenderRealSZ().y;
        const NPVector2 at = GUIUtils::DesktopToRenderRealPT(
            mTargets.panLogo, NPVector2(logo.x, bottom - mTargets.panLogo->GetRenderRealSZ().y));
        mTargets.panLogo->SetRenderRealY(at.y);
    }
}

// Undoes ShowSharePanel. The positions go back exactly as kept, not by reversing the move.
void DailyReportGUIImpl::HideSharePanel() {
    if (mTargets.panLogo != nullptr) {
        mTargets.panLogo->SetRenderRealX(mLogoPos.x);
        mTargets.panLogo->SetRenderRealY(mLogoPos.y);
    }
    if (mPanDaily != nullptr) {
        mPanDaily->SetRenderRealX(mDailyPos.x);
        mPanDaily->SetRenderRealY(mDailyPos.y);
    }
    ReportAnimated(mTargets.panShareto, false);
    ReportAnimated(mTargets.panLogo, false);
    ReportAnimated(mPanButtons, true);
}

void DailyReportGUIImpl::TakeScreenShot() {
    // Cleared first, so that an early return reads as no capture to the click handler.
    mCaptureTicket = 0;
    if (mPanDaily == nullptr || PhotoCreator::self == nullptr) {
        return;
    }
    NPVector2 shown;
    // For the picture the logo stands at its kept place, not at the frame's lower edge; its place
    // on the screen is put back afterwards.
    if (mTargets.panLogo != nullptr) {
        shown = mTargets.panLogo->GetRenderRealPT();
        mTargets.panLogo->SetRenderRealX(mLogoPos.x);
        mTargets.panLogo->SetRenderRealY(mLogoPos.y);
    }
    // The targets are hidden at once: the picture is taken within this frame.
    ShareTargetControls::SetShown(mTargets.panShareto, false);
    // Render must run between Begin and EndAsync, so that the page is drawn into the capture,
    // which is then cut to the card's rectangle.
    PhotoCreator::self->Begin();
    Render();
    mCaptureTicket = PhotoCreator::self->EndAsync(ReportRect(mPanDaily));
    ReportAnimated(mTargets.panShareto, true);
    if (mTargets.panLogo != nullptr) {
        mTargets.panLogo->SetRenderRealX(shown.x);
        mTargets.panLogo->SetRenderRealY(shown.y);
    }
}

// Passes the photo to the sharing service; without that service the share is dropped. Sharing to
// friends also carries the last final score, or 0 without a profile.
void DailyReportGUIImpl::HandOff(PendingShare share) {
    if (ShareUtils::self == nullptr) {
        return;
    }
    if (share == PendingShare::Friends) {
        const int32_t score = ProfileManager::self != nullptr
                                  ? static_cast<int32_t>(ProfileManager::self->GetGameData().finalScore)
                                  : 0;
        ShareUtils::self->ShareToFriends(kShareKindReport, ShareTargetControls::Photo(), 0, score,
                                         std::string());
    } else if (share == PendingShare::Zone) {
        ShareUtils::self->ShareToZone(kShareKindReport, ShareTargetControls::Photo());
    }
}

void DailyReportGUIImpl::Update(float dt) {
    ::DailyReportGUIDesign::Update(dt);
    if (mPending == PendingShare::None || PhotoCreator::self == nullptr) {
        return;
    }
    const uint32_t done = PhotoCreator::self->PollEncoded();
    // No ticket yet and encoding still going on: look again next frame.
    if (done == 0 && PhotoCreator::self->IsEncoding()) {
        return;
    }
    const PendingShare share = mPending;
    // Cleared whatever the outcome, so that the targets accept clicks again. With ticket 7
    // waiting, a finished 7 is handed over, while another ticket, or an encoding that ended
    // without one, drops the share.
    mPending = PendingShare::None;
    if (done != 0 && done == mCaptureTicket) {
        HandOff(share);
    }
}

void DailyReportGUIImpl::OnShareSuccess() {
    HideSharePanel();
    // The owner calls this for the share's success and again for the server's confirmation;
    // clearing the flag keeps the second call from showing the zone targets again.
    if (mZoneShare) {
        mTargets.ShowZoneTargets(true);
        mZoneShare = false;
    }
}

} // namespace HalvornGame
