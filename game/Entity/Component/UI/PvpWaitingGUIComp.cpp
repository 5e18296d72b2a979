/*
 * Waits for a world match to be settled, as a small state machine: OnReqShow moves it from idle to
 * polling, OnUpdate repeats the status request, and OnEvent takes the outcomes that arrive as
 * category 10 events. An outcome goes either to SettleFinish, which asks for the result panel, or
 * to FinishWithMessage, whose answer posts the exit from the run. Both set the finished state,
 * after which later outcomes are ignored and the polling stops.
 */
#include "PvpWaitingGUIComp.h"

#include "Event.h"
#include "GameData.h"
#include "GameGUIWinInterface.h"
#include "NetworkOpManager.h"
#include "PVPModel.h"
#include "PlayAudioMgr.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RunDefines.h"
#include "RunEventPost.h"
#include "StrUtils.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

constexpr int32_t kEventShowRunPage = 109;
constexpr int32_t kWaitEventMatchRunEnded = 299;
constexpr int32_t kEventMatchSettled = 300;
constexpr int32_t kWaitEventMatchGone = 305;
constexpr int32_t kEventWaitStatusRefused = 306;
constexpr int32_t kEventMatchResultQuit = 425;
// Codes from here up are the connection's, not the server's.
constexpr int32_t kWaitFirstConnectionCode = 10000;
// The status the waiting panel asks about: the match's settlement.
constexpr int32_t kStatusSettling = 4;
// The record's result of an even match.
constexpr uint32_t kResultEven = 2;

constexpr uint32_t kWorldMatch = 2;

// Points into the live game data, so what SettleFinish fills in through it lands in the profile;
// null without a ProfileManager.
ChanllengeData* WaitRecord() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData().match : nullptr;
}

// A missing record counts as no world match, so the panel is then shown without polling.
bool InWorldMatch() {
    const ChanllengeData* record = WaitRecord();
    return record != nullptr && record->matchKind == kWorldMatch;
}

} // namespace

const Zudad::RTTI PvpWaitingGUIComp::TYPE("PvpWaitingGUIComp", &GameGUIComponent::TYPE);

PvpWaitingGUIComp::PvpWaitingGUIComp() : GameGUIComponent(kPanelType) {}

PvpWaitingGUIComp::~PvpWaitingGUIComp() = default;

const Zudad::RTTI* PvpWaitingGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PvpWaitingGUIComp::Clone() const {
    return new PvpWaitingGUIComp();
}

void PvpWaitingGUIComp::RequestStatus() {
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->RequestWorldPVPMatchStatus(kStatusSettling, false);
    }
}

void PvpWaitingGUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    if (!InWorldMatch()) {
        return;
    }
    m_PollTime = 0.0f;
    m_Polling = true;
    // Asked again every few seconds until the server has settled it: said once, here.
    r3aLog("PvpWaitingGUIComp: asking for the world match's settlement");
    RequestStatus();
    m_State = kStatePolling;
}

void PvpWaitingGUIComp::OnUpdate(float dt) {
    GameGUIComponent::OnUpdate(dt);
    if (m_State != kStatePolling || !m_Polling) {
        return;
    }
    // The time is tested before dt is added, and the update that asks adds nothing. With dt at 0.5
    // and the interval at 5.0, the eleventh update brings the sum to 5.5 and the twelfth sends the
    // request.
    if (m_PollTime > m_PollInterval) {
        m_PollTime = 0.0f;
        RequestStatus();
    } else {
        m_PollTime += dt;
    }
}

void PvpWaitingGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    // The finished state keeps a late or repeated outcome from hiding the panel again and opening
    // a second message.
    if (event == nullptr || event->mCategory != 10 || m_State == kStateFinished) {
        return;
    }
    const bool visible = mPage != nullptr && mPage->GetVisible();
    switch (event->mId) {
        case kEventMatchSettled: {
            // Result 2 gets the even message; another result, or no record at all, goes to the
            // result panel.
            const ChanllengeData* record = WaitRecord();
            if (record != nullptr && record->result == kResultEven) {
                ReturnPVPEntran();
            } else {
                SettleFinish();
            }
            break;
        }
        case kWaitEventMatchGone:
            if (visible) {
                FinishWithMessage("TEXT_Reward_Got");
            }
            break;
        case kEventWaitStatusRefused: {
            if (!visible && m_State == kStateIdle) {
                // The panel never came: the run ends the match itself.
                PostToEntityManager(10, kWaitEventMatchRunEnded, event->mData);
                break;
            }
            const auto* reply = static_cast<const NetEventData*>(event->mData);
            // A missing reply counts as -1 and so ends the wait like a server refusal. A
            // connection code such as 10000 changes nothing here, and a running poll simply asks
            // again.
            const int32_t code = reply != nullptr ? reply->result : -1;
            if (code < kWaitFirstConnectionCode) {
                GetRewardFail();
            }
            break;
        }
        default:
            break;
    }
}

void PvpWaitingGUIComp::SettleFinish() {
    OnReqHide(nullptr);
    m_State = kStateFinished;
    m_Polling = false;
    ChanllengeData* record = WaitRecord();
    if (record != nullptr) {
        // ProfileManager::self needs no check here, since WaitRecord gives a record only when it
        // is set. The reward is filled in before the result panel is requested, so the record
        // already holds it by then.
        PVPModel& model = ProfileManager::self->GetPVPModel();
        model.FillingChanllengeDataReward(model.GetMatchRewardData(record->rewardId), *record);
    }
    int32_t panel = MAIN_SCENE_GUI_PVP_RESULT;
    PostToEntityManager(10, kEventShowRunPage, &panel);
    if (PlayAudioMgr::self != nullptr) {
        PlayAudioMgr::self->StopSFX(kWaitingSound);
    }
}

void PvpWaitingGUIComp::ReturnPVPEntran() {
    FinishWithMessage("TEXT_PVP_Result_Even");
}

void PvpWaitingGUIComp::GetRewardFail() {
    FinishWithMessage("TEXT_PVP_Unusual");
}

void PvpWaitingGUIComp::FinishWithMessage(const char* textKey) {
    OnReqHide(nullptr);
    m_State = kStateFinished;
    m_Polling = false;
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString(textKey), kButtonConfirm,
                          m_Answers.To(&PvpWaitingGUIComp::OnReqPVPEntran));
}

// Posts the exit whichever button was pressed.
void PvpWaitingGUIComp::OnReqPVPEntran(int32_t /*button*/, int64_t /*data*/) {
    int32_t quitTo = QUIT_MENU_WORLD_MATCH;
    PostToEntityManager(10, kEventMatchResultQuit, &quitTo);
}

} // namespace HalvornGame
