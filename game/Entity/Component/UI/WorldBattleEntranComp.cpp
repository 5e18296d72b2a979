/*
 * Handles the replies and reward claims of the arena entrance page. OnEvent lets the base act
 * first and then takes category 10 events while the page is visible. Leaving a match result starts
 * GetPVPReward, whose reply moves the page to its next settle result; a history reply shows the
 * results or offers a retry. The mRewardAsked flag and the page's history flag mark the replies
 * that are awaited here.
 */
#include "WorldBattleEntranComp.h"

#include <vector>

#include "Event.h"
#include "NetworkOpManager.h"
#include "PVPModel.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "StrUtils.h"
#include "WorldBattleEntranGUIImpl.h"
#include "WorldPVPItem.h"

namespace HalvornGame {

namespace {

constexpr int32_t kEventHistoryReply = 303;
constexpr int32_t kEventRewardReply = 304;
constexpr int32_t kEntranceEventMatchResultQuit = 425;

// A reply without data gives -1, which the handlers treat as a failure because 0 alone means
// success.
int32_t ResultOf(const Zudad::Event& event) {
    const auto* reply = static_cast<const NetEventData*>(event.mData);
    return reply != nullptr ? reply->result : -1;
}

void ShowServerLogicError() {
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Server_Logic_Error"));
}

} // namespace

const Zudad::RTTI WorldBattleEntranComp::TYPE("WorldBattleEntranComp", &GameGUIComponent::TYPE);

WorldBattleEntranComp::WorldBattleEntranComp() : GameGUIComponent(kPanelType) {}

WorldBattleEntranComp::~WorldBattleEntranComp() = default;

const Zudad::RTTI* WorldBattleEntranComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* WorldBattleEntranComp::Clone() const {
    return new WorldBattleEntranComp();
}

WorldBattleEntranGUIImpl* WorldBattleEntranComp::Page() const {
    return NPDynamicCast<WorldBattleEntranGUIImpl>(mPage);
}

void WorldBattleEntranComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    // Fetched after the base has run, so it reflects mPage as the base left it.
    WorldBattleEntranGUIImpl* page = Page();
    if (event == nullptr || event->mCategory != 10 || page == nullptr || !page->GetVisible()) {
        return;
    }
    switch (event->mId) {
        case kEntranceEventMatchResultQuit:
            GetPVPReward();
            break;
        case kEventRewardReply:
            // A reward the arena did not ask for (the run's own match, confirmed in the run) opens
            // nothing here.
            if (!mRewardAsked) {
                break;
            }
            // The wait ends before the result is examined, so a failed claim also clears the flag
            // and removes the loading display.
            mRewardAsked = false;
            PopupGUI::HideNetworkLoad();
            if (ResultOf(*event) != 0) {
                ShowServerLogicError();
            } else {
                page->ShowNextSettleResult();
            }
            break;
        case kEventHistoryReply:
            // A history reply that the page did not request is ignored; clearing the flag below
            // makes one request answer to one reply.
            if (!page->IsHistoryRequested()) {
                break;
            }
            page->SetHistoryRequested(false);
            PopupGUI::HideNetworkLoad();
            if (ResultOf(*event) == 0) {
                OnGetHistoryListSuccess();
            } else {
                OnGetHistoryListFail();
            }
            break;
        default:
            break;
    }
}

// Claims one result, the first in the list. With nothing left to claim, the page goes straight to
// its next settle result without a request.
void WorldBattleEntranComp::GetPVPReward() {
    const std::vector<WorldPVPItem>* due =
        ProfileManager::self != nullptr ? &ProfileManager::self->GetPVPModel().GetWorldResults() : nullptr;
    if (due != nullptr && !due->empty()) {
        // A copy: the reply takes the claimed result out of the list.
        const WorldPVPItem first = due->front();
        if (NetworkOpManager::self != nullptr) {
            NetworkOpManager::self->RequestWorldPVPGetReward(first);
            // Set only when a request really went out, since OnEvent takes the next reward reply
            // as the answer to it.
            mRewardAsked = true;
        }
        PopupGUI::ShowNetworkWaiting(false);
    } else if (WorldBattleEntranGUIImpl* page = Page()) {
        page->ShowNextSettleResult();
    }
}

void WorldBattleEntranComp::OnGetHistoryListSuccess() {
    if (WorldBattleEntranGUIImpl* page = Page()) {
        page->ShowSettleResult();
    }
}

// The server error is shown with retry and cancel, and the answer comes back through
// OnGetHistoryListRetry.
void WorldBattleEntranComp::OnGetHistoryListFail() {
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Server_Logic_Error"), kButtonRetry, kButtonCancel,
                          m_Answers.To(&WorldBattleEntranComp::OnGetHistoryListRetry));
}

void WorldBattleEntranComp::OnGetHistoryListRetry(int32_t button, int64_t /*data*/) {
    // Button 0 is retry, the first of the two labels given to the message; another answer leaves
    // the page as it is.
    if (button != 0) {
        return;
    }
    // The page is looked up again because it may have gone while the message was waiting for an
    // answer.
    if (WorldBattleEntranGUIImpl* page = Page()) {
        page->GetMatchHostoryList();
    }
}

} // namespace HalvornGame
