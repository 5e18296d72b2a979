/*
 * Turns the events of the player card into calls on the card, message boxes and further requests.
 * Masking a friend takes several steps: a successful query reply opens a confirm box with the
 * price, its first button sends the request, and the reply to that reaches OnMaskReply again,
 * which tells the card. A reply that reports too little money opens a second box, which can lead
 * to the gold purchase page. The boxes are answered later, so their slots check that this
 * component still exists.
 */
#include "MilestoneGUIComp.h"

#include <string>

#include "EntityEvent.h"
#include "Event.h"
#include "GameStrDef.h"
#include "HallGUIComp.h"
#include "MainMenuGUIComp.h"
#include "MilestoneGUIImpl.h"
#include "NetworkOpManager.h"
#include "PkgCS.h"
#include "StrUtils.h"
#include "TextFormat.h"

namespace HalvornGame {

namespace {

// Results of the send-message reply that have texts of their own.
constexpr int32_t kMilestoneWordNotLegal = 8;
constexpr int32_t kMilestoneMessageLimit = 5;

// Colour parts run from 0 to 1, so the 0-255 values are divided by 255.
const NPColor kMilestoneBlue(24.0f / 255.0f, 132.0f / 255.0f, 197.0f / 255.0f, 1.0f);
const NPColor kMilestoneOrange(255.0f / 255.0f, 150.0f / 255.0f, 0.0f, 1.0f);

// Only the normal colour is changed; the run's other font settings stay at their defaults.
MessageElement MilestoneRun(std::string text, const NPColor& color) {
    MessageElement run(std::move(text));
    run.font.mNormalColor = color;
    return run;
}

std::string MilestoneText(const std::string& key) {
    return StrUtils::GetLocalizetionString(key);
}

} // namespace

const Zudad::RTTI MilestoneGUIComp::TYPE{"MilestoneGUIComp", &GameGUIComponent::TYPE};

// m_Alive is the only lasting strong reference to the stored pointer, so it expires together with
// this component, and the slots from AnswerSlot can tell by it.
MilestoneGUIComp::MilestoneGUIComp()
    : GameGUIComponent(kPanelType), m_Alive(std::make_shared<MilestoneGUIComp*>(this)) {}

const Zudad::RTTI* MilestoneGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* MilestoneGUIComp::Clone() const {
    return new MilestoneGUIComp();
}

// The result is null when the page is not a card, so callers test it before use.
MilestoneGUIImpl* MilestoneGUIComp::GetCard() const {
    return NPDynamicCast<MilestoneGUIImpl>(mPage);
}

// The slot keeps a weak reference instead of this. Locking it keeps the small pointer holder
// alive, not the component itself: it is a test made on the thread that also destroys the
// component, not a lock against destruction.
template <class Method> MessageInfo::Slot MilestoneGUIComp::AnswerSlot(Method method) {
    std::weak_ptr<MilestoneGUIComp*> alive = m_Alive;
    return [alive, method](int32_t button, int64_t data) {
        if (std::shared_ptr<MilestoneGUIComp*> owner = alive.lock()) {
            ((*owner)->*method)(button, data);
        }
    };
}

void MilestoneGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    MilestoneGUIImpl* card = GetCard();
    switch (event->mId) {
        case kEventShowCard: {
            const auto* request = static_cast<const PlayerAchievementReqData*>(event->mData);
            if (request == nullptr) {
                return;
            }
            // The card is given its player before the menu is asked to show it.
            if (card != nullptr) {
                card->Init(*request);
            }
            MainMenuGUIComp::ShowMileStone(nullptr);
            return;
        }
        case EVENT_REPLY_SEND_MESSAGE_MAIL:
            OnSendMessageReply(event->mData);
            return;
        case EVENT_REPLY_UPDATE_ACHIEVE_FLAG: {
            const auto* reply = static_cast<const NetEventData*>(event->mData);
            if (reply == nullptr) {
                return;
            }
            // The detail window closes whether the update succeeded or failed; a failure is then
            // reported over the card.
            if (card != nullptr) {
                card->HideAchieveDetailWnd();
            }
            PopupGUI::HideNetworkLoad();
            if (reply->result != 0) {
                PopupGUI::ShowNetworkError(reply->result);
            }
            return;
        }
        case EVENT_REPLY_REQUEST_MASK_FRIEND:
        case EVENT_REPLY_QUERY_MASK_FRIEND:
            OnMaskReply(event->mId, event->mData);
            return;
        case EVENT_REPLY_GET_PLAYER_PETS_INFO: {
            const auto* reply = static_cast<const NetEventData*>(event->mData);
            // A failed pet reply is dropped without a message, and the card keeps the list it has.
            if (reply != nullptr && reply->result == 0 && card != nullptr) {
                card->RefreshPetInfoList();
            }
            return;
        }
        default:
            return;
    }
}

void MilestoneGUIComp::OnSendMessageReply(const void* payload) {
    const auto* reply = static_cast<const NetEventData*>(payload);
    if (reply == nullptr) {
        return;
    }
    // The waiting display goes first, so that it is gone for every result, before any message box
    // opens.
    PopupGUI::HideNetworkLoad();
    switch (reply->result) {
        case 0:
            // On success the payload's data is read as a 64-bit id and passed on to the card;
            // without data or a card there is nothing to update.
            if (reply->data != nullptr && GetCard() != nullptr) {
                GetCard()->OnSendMessageSuccess(*static_cast<const uint64_t*>(reply->data));
            }
            return;
        case kMilestoneWordNotLegal:
            PopupGUI::ShowLocalizedMessage("TEXT_Word_Not_Legal");
            return;
        case kMilestoneMessageLimit:
            PopupGUI::ShowLocalizedMessage("TEXT_Message_Reach_Limit");
            return;
        default:
            PopupGUI::ShowNetworkError(reply->result);
            return;
    }
}

// Serves both the price query and the masking request. Their failures are handled alike; only for
// result 0 does the event id decide what follows.
void MilestoneGUIComp::OnMaskReply(int32_t eventId, const void* payload) {
    const auto* reply = static_cast<const NetEventData*>(payload);
    if (reply == nullptr) {
        return;
    }
    PopupGUI::HideNetworkLoad();
    // A failure of the connection carries no price record: it reads as all zeros.
    PkgCS::RankMaskInfo mask{};
    if (reply->data != nullptr) {
        mask = *static_cast<const PkgCS::RankMaskInfo*>(reply->data);
    }
    // The count shown is one above the record's value: value1 = 2 shows 3, and an all-zero record
    // shows 1.
    const auto count = static_cast<int32_t>(mask.value1) + 1;
    const auto gold = static_cast<int32_t>(mask.value5);
    const auto crystals = static_cast<int32_t>(mask.value6);
    switch (reply->result) {
        case 0:
            // A successful query has masked nobody yet: it only supplies the figures for the
            // confirm box. The card is told after the request itself succeeds.
            if (eventId == EVENT_REPLY_QUERY_MASK_FRIEND) {
                ShowMaskFriendConfirm(count, gold, crystals);
            } else if (GetCard() != nullptr) {
                GetCard()->OnMaskFriendSuccess();
            }
            return;
        case -1:
        case -7:
            ShowMaskFriendGoldNotEnough(count, gold, crystals);
            return;
        case -2:
            PopupGUI::ShowMessage(TextFormat::Format(MilestoneText("TEXT_Friend_Mask_Rank_Too_High"),
                                                     kMaxTextBytes, mask.value3),
                                  kButtonConfirm);
            return;
        case -3:
            PopupGUI::ShowLocalizedMessage("TEXT_Friend_Mask_Too_Much");
            return;
        case -8:
            PopupGUI::ShowMessage(TextFormat::Format(MilestoneText("TEXT_Friend_Mask_Friend_Not_Enough"),
                                                     kMaxTextBytes, mask.value4, mask.value3));
            return;
        case -9:
            PopupGUI::ShowLocalizedMessage("TEXT_PayToken_Expire");
            return;
        default:
            PopupGUI::ShowNetworkError(reply->result);
            return;
    }
}

// Builds what both masking boxes share: text 1, the count in text 2, text 3, the currency icon,
// the price and text 4, in that order. The texts' keys are the prefix plus the number, such as
// TEXT_Friend_Mask_Confirm_Content2. The caller must still set the user data and the slot.
MessageInfo MilestoneGUIComp::BuildMaskBox(const char* key, const char* titleKey, int32_t count,
                                           int32_t goldPrice, int32_t crystalPrice) const {
    // A crystal price of 1 or more wins over the gold price: gold 300 with crystals 5 shows the
    // diamond icon and 5, gold 300 with crystals 0 shows the gold icon and 300.
    const bool crystals = crystalPrice >= 1;
    const std::string prefix = key;
    MessageInfo info;
    info.type = kMessageNormal;
    info.lineHeight = kMaskLineHeight;
    info.firstButton = kButtonConfirm;
    info.secondButton = kButtonCancel;
    info.message.push_back(MilestoneRun(MilestoneText(prefix + "1"), kMilestoneBlue));
    info.message.push_back(MilestoneRun(TextFormat::Format(MilestoneText(prefix + "2"), kMaxTextBytes, count),
                                        kMilestoneOrange));
    info.message.push_back(MilestoneRun(MilestoneText(prefix + "3") + " ", kMilestoneBlue));
    MessageElement icon;
    icon.iconPath = GameStrDef::RES_UI_SPRITE_PARHSTR;
    icon.iconFile = GameStrDef::RES_UI_SPRITE_UI_PUBLIC_FILESTR;
    icon.iconFrame = crystals ? "Diamond_Icon" : "Gold_Icon";
    info.message.push_back(icon);
    info.message.push_back(
        MilestoneRun(std::to_string(crystals ? crystalPrice : goldPrice), kMilestoneOrange));
    info.message.push_back(MilestoneRun(MilestoneText(prefix + "4"), kMilestoneBlue));
    // The title run looks like every other box's title.
    info.title.push_back(MessageElement::Title(MilestoneText(titleKey)));
    return info;
}

void MilestoneGUIComp::ShowMaskFriendConfirm(int32_t count, int32_t goldPrice, int32_t crystalPrice) {
    MessageInfo info =
        BuildMaskBox(kConfirmKey, "TEXT_Friend_Mask_Confirm_Title", count, goldPrice, crystalPrice);
    // OnConfirmMaskFriend ignores the user data, so 0 carries no meaning here.
    info.userData = 0;
    info.slot = AnswerSlot(&MilestoneGUIComp::OnConfirmMaskFriend);
    PopupGUI::ShowMessage(info);
}

void MilestoneGUIComp::ShowMaskFriendGoldNotEnough(int32_t count, int32_t goldPrice, int32_t crystalPrice) {
    MessageInfo info = BuildMaskBox(kNotEnoughKey, "TEXT_Tip", count, goldPrice, crystalPrice);
    // This must use the same test as BuildMaskBox, so that the answer acts on the currency whose
    // icon the box showed.
    info.userData = crystalPrice >= 1 ? kShortOfCrystals : kShortOfGold;
    info.slot = AnswerSlot(&MilestoneGUIComp::OnConfirmEnough);
    PopupGUI::ShowMessage(info);
}

// The card and its player are looked up when the button is pressed, not when the box was built, so
// the request goes out for whoever the card holds at that moment. Any button but the first sends
// nothing.
void MilestoneGUIComp::OnConfirmMaskFriend(int32_t button, int64_t userData) {
    (void)userData;
    MilestoneGUIImpl* card = GetCard();
    if (button != 0 || card == nullptr || NetworkOpManager::self == nullptr) {
        return;
    }
    // The waiting display stays up until OnMaskReply hides it.
    PopupGUI::ShowNetworkWaiting(true);
    NetworkOpManager::self->RequestMaskFriend(card->GetOpenId());
}

void MilestoneGUIComp::OnConfirmEnough(int32_t button, int64_t userData) {
    // Crystals are bought elsewhere: that box only closes.
    if (button == 0 && userData == kShortOfGold) {
        MainMenuGUIComp::ShowPurchase(kPurchaseGold);
    }
}

} // namespace HalvornGame
