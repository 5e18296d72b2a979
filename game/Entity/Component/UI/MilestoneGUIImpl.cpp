#include "MilestoneGUIImpl.h"

#include <cstring>

#include "AchievementModel.h"
#include "ConfigCenter.h"
#include "HallGUIComp.h"
#include "MainMenuGUIComp.h"
#include "NPGUIButton.h"
#include "NPGUIEditBox.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPStringUtil.h"
#include "NetworkOpManager.h"
#include "PetModel.h"
#include "PkgCS.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "StrUtils.h"
#include "TextFormat.h"
#include "TextModel.h"

namespace HalvornGame {

namespace {

std::string MilestoneJoin(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

} // namespace

NP_IMPLEMENT_RTTI(MilestoneGUIImpl, ::MilestoneGUIDesign)

MilestoneGUIImpl::~MilestoneGUIImpl() {
    ClearOwner();
}

void MilestoneGUIImpl::Init(const PlayerAchievementReqData& request) {
    m_OpenId = request.accountId;
    m_ReqType = request.reqType;
    m_ReqText = request.second;
    m_ReqValue = request.value;
}

void MilestoneGUIImpl::OnShow(NPGUIEventArgs& args) {
    MilestoneGUIDesign::OnShow(args);
    RefreshCard();
    // The pets come with their own request; the list fills again when they arrive.
    if (!m_OpenId.empty() && NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->GetPlayerPetsInfo(m_OpenId);
    }
}

std::string MilestoneGUIImpl::ShownName() const {
    const RankData* entry =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerInfo(m_OpenId) : nullptr;
    if (entry != nullptr && !entry->nickname.empty()) {
        return entry->nickname;
    }
    // A nearby player is known by the text the ranking sent along.
    return m_ReqText.empty() ? m_OpenId : m_ReqText;
}

void MilestoneGUIImpl::RefreshCard() {
    if (m_PlayerName != nullptr) {
        m_PlayerName->SetTextA(ShownName());
    }
    HideAchieveDetailWnd();
    RefreshAchieveList();
    RefreshPetInfoList();
    // Only a friend of the hall's list can be masked, and never oneself.
    const bool own = ProfileManager::self != nullptr && ProfileManager::self->GetAccountId() == m_OpenId;
    SetVisibleNow(m_MaskButton, m_ReqType == 0 && !own && !m_OpenId.empty());
}

void MilestoneGUIImpl::RefreshAchieveList() {
    m_AchieveLines.clear();
    if (ProfileManager::self == nullptr) {
        return;
    }
    const AchievementModel& model = ProfileManager::self->GetAchievementModel();
    const AchievementData* data = model.GetAchievementData(m_OpenId);
    const bool own = ProfileManager::self->GetAccountId() == m_OpenId;
    if (data != nullptr) {
        for (const auto& [id, item] : *data) {
            const AchieveItemDesc* desc = model.GetAchieveItemDesc(id);
            if (desc == nullptr) {
                continue; // nothing to show it by
            }
            const std::string titleKey = AchievementModel::GetTitleKey(item);
            const std::string title =
                titleKey.empty() ? std::string() : StrUtils::GetLocalizetionString(titleKey);
            const std::string value = item.hidden && !own
                                          ? StrUtils::GetLocalizetionString("TEXT_SelfInfo_Hide")
                                          : AchievementModel::GetValueText(*desc, item.value);
            m_AchieveLines.push_back(desc->name + "  " + title + "  " + value);
        }
    }
    if (m_AchieveList != nullptr) {
        m_AchieveList->SetTextA(MilestoneJoin(m_AchieveLines));
    }
}

void MilestoneGUIImpl::RefreshPetInfoList() {
    m_PetLines.clear();
    if (ProfileManager::self != nullptr && !m_OpenId.empty()) {
        const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
        for (uint32_t pet : ProfileManager::self->GetAchievementModel().GetPlayerPetVec(m_OpenId)) {
            // A pet the catalogue does not know yet (a newer server) is still listed, by its type.
            const PkgCS::PetConfig* config = pets != nullptr ? pets->GetPetDataByType(pet) : nullptr;
            const size_t length =
                config != nullptr ? strnlen(config->displayName, sizeof(config->displayName)) : 0;
            m_PetLines.push_back(length > 0 ? std::string(config->displayName, length) : std::to_string(pet));
        }
    }
    if (m_PetList != nullptr) {
        m_PetList->SetTextA(MilestoneJoin(m_PetLines));
    }
}

void MilestoneGUIImpl::HideAchieveDetailWnd() {
    SetVisibleNow(m_AchieveDetail, false);
}

void MilestoneGUIImpl::OnSendMessageSuccess(uint64_t messageId) {
    m_LastSentMessageId = messageId;
    if (m_MessageEdit != nullptr) {
        m_MessageEdit->SetText(std::wstring());
    }
}

void MilestoneGUIImpl::OnMaskFriendSuccess() {
    PopupGUI::ShowMessage(TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_Friend_Mask_Success"),
                                             TextModel::kMaxFormattedBytes, ShownName()));
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->MaskFriend(m_OpenId);
    }
    MainMenuGUIComp::HideMileStone();
}

void MilestoneGUIImpl::SendMessage() {
    if (m_MessageEdit == nullptr || NetworkOpManager::self == nullptr || ProfileManager::self == nullptr) {
        return;
    }
    const std::string message = NPStringUtil::UnicodeToUTF8(m_MessageEdit->GetText());
    if (message.empty() || m_OpenId.empty()) {
        return;
    }
    // The receiver sees who wrote: the own name and picture of the own rank entry.
    const RankData* self = ProfileManager::self->GetPlayerInfo(ProfileManager::self->GetAccountId());
    PopupGUI::ShowNetworkWaiting(true);
    NetworkOpManager::self->SendMessageMail(m_OpenId, self != nullptr ? self->nickname : std::string(),
                                            self != nullptr ? self->logoUrl : std::string(), 0, message);
}

void MilestoneGUIImpl::QueryMask() {
    if (m_OpenId.empty() || NetworkOpManager::self == nullptr) {
        return;
    }
    PopupGUI::ShowNetworkWaiting(true);
    NetworkOpManager::self->QueryMaskFriend(m_OpenId);
}

void MilestoneGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    MilestoneGUIDesign::OnEventButtonClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == m_MaskButton) {
        QueryMask();
    } else if (sender == m_SendButton) {
        SendMessage();
    } else if (sender == m_CloseButton) {
        MainMenuGUIComp::HideMileStone();
    }
}

} // namespace HalvornGame
