/*
 * Fills the match mode page from the profile's match model and turns button taps into menu moves.
 * Showing the page refreshes the arena's state, counts and hours, whereas the marks are redrawn
 * when the owner calls UpdateNewFlags. A world button first writes the mode and match kind into
 * the run data and then opens the world page; a friend button passes the mode along instead.
 */
#include "PvpModeGUIImpl.h"

#include <ctime>
#include <string>

#include "EntityEvent.h"
#include "MainMenuGUIComp.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPicture.h"
#include "ProfileManager.h"
#include "PvpPageRules.h"
#include "RunEventPost.h"

NPGUIWindow* PvpModeGUIDesign::Create() {
    return new HalvornGame::PvpModeGUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PvpModeGUIImpl, ::PvpModeGUIDesign)

PvpModeGUIImpl::~PvpModeGUIImpl() {
    ClearOwner();
}

void PvpModeGUIImpl::OnShow(NPGUIEventArgs& args) {
    PvpModeGUIDesign::OnShow(args);
    // Paired with the hide event in OnHide, so the entry to the points mall is offered only along
    // with this page.
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_SHOW_POINT_MALL_ENTRY, nullptr);
    RefreshWorldPVPStatus();
}

void PvpModeGUIImpl::OnHide(NPGUIEventArgs& args) {
    PvpModeGUIDesign::OnHide(args);
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_HIDE_POINT_MALL_ENTRY, nullptr);
}

void PvpModeGUIImpl::RefreshWorldPVPStatus() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    const PVPModel& model = ProfileManager::self->GetPVPModel();
    const bool open = model.WasEraneOpen();
    // The casts give the list one element type; labels and buttons mixed would not compile here.
    for (NPGUIControl* control :
         {static_cast<NPGUIControl*>(mLabNumWC), static_cast<NPGUIControl*>(mLabNumWS),
          static_cast<NPGUIControl*>(mBtnWorldSpeed), static_cast<NPGUIControl*>(mBtnWorldClassic)}) {
        SetVisibleNow(control, open);
    }
    SetVisibleNow(mLabNormalTime, !open);
    SetVisibleNow(mLabSpecialTime, !open);

    // The counts are rewritten behind hidden labels too, so that they are ready when the arena opens.
    const PvpPageRules::ShownCounts counts =
        PvpPageRules::DrawShownCounts(model.GetCurTimeInfo(), static_cast<int64_t>(std::time(nullptr)));
    const std::string suffix = PvpPageRules::Text("TEXT_World_PVP_Playing");
    if (mLabNumWC != nullptr) {
        mLabNumWC->SetTextA(std::to_string(counts.classic) + suffix);
    }
    if (mLabNumWS != nullptr) {
        mLabNumWS->SetTextA(std::to_string(counts.speed) + suffix);
    }
    // Both labels get the same hours, and they are written even while the arena is open and the
    // labels are hidden.
    const std::string hours = model.GetWaitingTimeStr();
    for (NPGUILabel* label : {mLabNormalTime, mLabSpecialTime}) {
        if (label != nullptr) {
            label->SetTextA(hours);
        }
    }
}

void PvpModeGUIImpl::UpdateNewFlags() {
    const bool unseen =
        ProfileManager::self != nullptr && ProfileManager::self->GetPVPModel().HasUnSeenAcceptPvp();
    // One flag drives the last two marks together, as the model does not say here which mode the
    // unseen challenge is for. The first two stay hidden.
    SetVisibleNow(mPicRedPoint[3], unseen);
    SetVisibleNow(mPicRedPoint[2], unseen);
    SetVisibleNow(mPicRedPoint[1], false);
    SetVisibleNow(mPicRedPoint[0], false);
}

void PvpModeGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    PvpModeGUIDesign::OnEventButtonClick(args);
    NPGUIControl* sender = args.sender;
    // A button missing from the layout is a null pointer, so a null sender would match the first
    // missing one below and trigger its action.
    if (sender == nullptr) {
        return;
    }
    constexpr uint32_t kWorldMatch = 2;
    auto goWorld = [](uint32_t gameMode) {
        // The run data is set before the page change, so the world page opens with the chosen mode
        // and kind already in place. Without a profile the page still opens, but nothing is
        // recorded.
        if (ProfileManager::self != nullptr) {
            GameData& run = ProfileManager::self->GetGameData();
            run.gameMode = gameMode;
            run.match.matchKind = kWorldMatch;
        }
        MainMenuGUIComp::GotoWorldPVP();
    };
    if (sender == mBtnBack) {
        MainMenuGUIComp::GotoHall();
    } else if (sender == mBtnQA) {
        MenuDirectShowData data{MENU_DIRECT_QA, nullptr};
        PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_PUSH_PAGE, &data);
    } else if (sender == mBtnWorldClassic) {
        goWorld(0);
    } else if (sender == mBtnWorldSpeed) {
        goWorld(1);
    } else if (sender == mBtnShop) {
        MainMenuGUIComp::ShowPointMall();
    } else if (sender == mBtnFriendClassic) {
        // The friend buttons leave the game mode alone: it travels as the friend page's argument.
        MainMenuGUIComp::ShowFriendPvp(0);
    } else if (sender == mBtnFriendSpeed) {
        MainMenuGUIComp::ShowFriendPvp(1);
    }
}

} // namespace HalvornGame
