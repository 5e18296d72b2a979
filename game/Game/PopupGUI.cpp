/*
 * Queues message boxes and shows them one at a time, and drives the network-wait overlay and the
 * toast. The ShowMessage overloads all end in the one taking a MessageInfo, which parks the record
 * in sPending until the service exists or passes it to Enqueue. From there ShowNextMessage puts
 * the front record into one reused modal box, and OnConfirmClicked runs its slot, removes it and
 * moves on. The front record stays in mQueue for as long as it is on screen, so the code that
 * answers a box reads the front. Overlay and toast bypass the queue, and calls for them without
 * the service are dropped.
 */
#include "PopupGUI.h"

#include <iterator>
#include <utility>

#include "MainMenuGUIComp.h"
#include "MessageBoxGUIImpl.h"
#include "NPGUIDesktop.h"
#include "NetworkLoadGUIImpl.h"
#include "PanelCenter.h"
#include "StrUtils.h"
#include "TextFormat.h"
#include "TimerManager.h"
#include "TipMsgGUIImpl.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// A quick answer leaves the overlay blank: its text goes with the spinner panel.
constexpr float kSpinnerDelaySeconds = 1.0f;

// Null without a panel centre or when no panel of this class comes back, so callers test the
// result before using it.
NetworkLoadGUIImpl* NetworkLoadPage(bool create) {
    return PanelCenter::self != nullptr ? NPDynamicCast<NetworkLoadGUIImpl>(PanelCenter::self->GetPanel(
                                              NetworkLoadGUIImpl::kPanelType, create))
                                        : nullptr;
}

} // namespace

// The colour of body text; the text constructor delegates here so that its runs get it too, and
// Title then replaces it.
MessageElement::MessageElement() {
    font.mNormalColor = NPColor(24.0f / 255.0f, 132.0f / 255.0f, 197.0f / 255.0f, 1.0f);
}

MessageElement MessageElement::Title(std::string runText) {
    MessageElement run(std::move(runText));
    run.font.mDrawFlag = NPFontDraw::kFlagShadow;
    run.font.mNormalColor = NPColor(1.0f, 1.0f, 1.0f, 1.0f);
    run.font.mShadowColor = NPColor(0.027f, 0.3f, 0.4f, 0.8f);
    return run;
}

MessageElement::MessageElement(std::string runText) : MessageElement() {
    text = std::move(runText);
}

std::string MessageInfo::GetText() const {
    std::string text;
    for (const MessageElement& run : message) {
        text += run.text;
    }
    return text;
}

// Takes over what was raised before the service existed. Swapping empties sPending first, and
// calling Enqueue directly keeps sRaised from counting these records twice. The first one opens at
// once, the others wait behind it.
PopupGUI::PopupGUI() : TracedService("PopupGUI") {
    std::vector<MessageInfo> pending;
    pending.swap(sPending);
    for (const MessageInfo& info : pending) {
        Enqueue(info);
    }
}

// The spinner timer's handler is bound to this object, so it must be unregistered before the
// object goes. The box belongs to the desktop and is only taken out of modal state and hidden.
PopupGUI::~PopupGUI() {
    if (TimerManager::self != nullptr) {
        TimerManager::self->UnRegisterTimer(mSpinnerTimer);
    }
    HideBox();
}

void PopupGUI::ShowMessage(const std::string& title, const std::string& text, MessageButtonType first,
                           MessageButtonType second, Slot slot, int64_t userData) {
    MessageInfo info;
    info.title.push_back(MessageElement::Title(title));
    info.message.emplace_back(text);
    info.firstButton = first;
    info.secondButton = second;
    info.slot = std::move(slot);
    info.userData = userData;
    ShowMessage(info);
}

void PopupGUI::ShowMessage(const std::string& text, MessageButtonType first, MessageButtonType second,
                           Slot slot, int64_t userData) {
    ShowMessage(StrUtils::GetLocalizetionString("TEXT_Tip"), text, first, second, std::move(slot), userData);
}

void PopupGUI::ShowMessage(const std::string& text, MessageButtonType first, Slot slot) {
    ShowMessage(text, first, kButtonNone, std::move(slot));
}

void PopupGUI::ShowMessage(const std::string& text, MessageButtonType first) {
    ShowMessage(text, first, kButtonNone, Slot());
}

void PopupGUI::ShowMessage(const std::string& text, Slot slot) {
    ShowMessage(text, kButtonConfirm, kButtonNone, std::move(slot));
}

void PopupGUI::ShowMessage(const std::string& text) {
    ShowMessage(text, kButtonConfirm, kButtonNone, Slot());
}

// Counts before looking at self, so a record that has to wait is counted here, once.
void PopupGUI::ShowMessage(const MessageInfo& info) {
    ++sRaised;
    if (self == nullptr) {
        sPending.push_back(info);
        return;
    }
    self->Enqueue(info);
}

void PopupGUI::ShowConfirmMessage(const std::string& text, Slot slot, int64_t userData) {
    ShowMessage(text, kButtonConfirm, kButtonCancel, std::move(slot), userData);
}

void PopupGUI::ShowLocalizedMessage(const std::string& key) {
    ShowMessage(StrUtils::GetLocalizetionString(key));
}

void PopupGUI::ShowNetworkError(int32_t code) {
    ShowMessage(GetErrorDesc(code));
}

// Codes below 10001 are server results and show the general text with the number, as in "(57)" for
// 57. From 10001 on the code indexes the table: 10001 gives TEXT_Response_Timeout and 10006
// TEXT_Server_Stop. From 10007 on the text is empty.
std::string PopupGUI::GetErrorDesc(int32_t code) {
    static constexpr const char* kNetworkTexts[] = {
        "TEXT_Response_Timeout", "TEXT_Network_Error", "TEXT_No_Connection",
        "TEXT_Unpack_Error",     "TEXT_AuthFailed",    "TEXT_Server_Stop",
    };
    constexpr int32_t kFirstNetworkCode = 10001;
    if (code < kFirstNetworkCode) {
        return StrUtils::GetLocalizetionString("TEXT_Server_Logic_Error") + "(" + std::to_string(code) + ")";
    }
    const int64_t index = static_cast<int64_t>(code) - kFirstNetworkCode;
    if (index >= static_cast<int64_t>(std::size(kNetworkTexts))) {
        return std::string();
    }
    return StrUtils::GetLocalizetionString(kNetworkTexts[index]);
}

void PopupGUI::ShowNotEnoughMsg(int32_t purchaseType, Slot slot) {
    static constexpr const char* kCurrencyTexts[] = {"TEXT_Crystal", "TEXT_Coin", "TEXT_Wing"};
    // The box's text was formatted into a fixed buffer of this size, terminator included.
    constexpr size_t kTextBytes = 128;
    // A purchase type outside 0 to 2 leaves the currency name empty, but the box still shows.
    const std::string currency =
        purchaseType >= 0 && purchaseType < static_cast<int32_t>(std::size(kCurrencyTexts))
            ? StrUtils::GetLocalizetionString(kCurrencyTexts[purchaseType])
            : std::string();
    const std::string text =
        TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_Item_Not_Enough"), kTextBytes - 1, currency);
    if (!slot) {
        slot = &PopupGUI::OnConfirmEnough;
    }
    ShowMessage(text, kButtonConfirm, kButtonCancel, std::move(slot), purchaseType);
}

// Runs for both buttons: code 1 (cancel) does nothing, and neither does confirming for crystals,
// type 0.
void PopupGUI::OnConfirmEnough(int32_t code, int64_t purchaseType) {
    // Crystals are bought in the shop page; coins and wings through the purchase page.
    if (code == 0 && (purchaseType == 1 || purchaseType == 2)) {
        MainMenuGUIComp::ShowPurchase(static_cast<int32_t>(purchaseType));
    }
}

void PopupGUI::ShowNetworkWaiting(bool delayed) {
    ShowNetworkLoad(StrUtils::GetLocalizetionString("TEXT_Load_Waiting"), delayed);
}

void PopupGUI::ShowNetworkLoad(const std::string& text, bool delayed) {
    if (self == nullptr) {
        return;
    }
    self->mNetworkWaiting = true;
    if (auto* page = NetworkLoadPage(true)) {
        page->Show(true);
        page->SetLabelText(text);
        page->BringToFront();
        // Hidden first, since the panel may still show its spinner from an earlier wait; the code
        // below brings it back at once or by timer.
        page->HideLoadingPanel();
    }
    if (!delayed) {
        self->DelayShowNetworkLoad(0);
        return;
    }
    if (TimerManager::self != nullptr) {
        // A repeated request drops the running timer, so the delay starts anew and only one timer
        // is pending.
        TimerManager::self->UnRegisterTimer(self->mSpinnerTimer);
        self->mSpinnerTimer = TimerManager::self->RegisterTimer(
            NPMakeSlot(self, &PopupGUI::DelayShowNetworkLoad).release(), kSpinnerDelaySeconds, false);
    }
}

// Also called directly with 0 for an overlay without delay. The count goes up even when there is
// no panel to show.
void PopupGUI::DelayShowNetworkLoad(unsigned int timerId) {
    (void)timerId;
    ++mSpinnerShows;
    if (auto* page = NetworkLoadPage(true)) {
        page->ShowLoadingPanel();
    }
}

void PopupGUI::HideNetworkLoad() {
    if (self == nullptr) {
        return;
    }
    self->mNetworkWaiting = false;
    // Without this, a delayed spinner could still appear after the answer has arrived.
    if (TimerManager::self != nullptr) {
        TimerManager::self->UnRegisterTimer(self->mSpinnerTimer);
    }
    self->mSpinnerTimer = 0;
    if (auto* page = NetworkLoadPage(false)) {
        page->Hide(true);
        page->HideLoadingPanel();
    }
}

namespace {

// Trims before appending, so the list never ends up above kShownKept: with 64 entries it erases 64
// - 64 + 1 = 1, then adds the new one.
template <class T> void KeepLatest(std::vector<T>& list, const T& item) {
    if (list.size() >= PopupGUI::kShownKept) {
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - PopupGUI::kShownKept + 1));
    }
    list.push_back(item);
}

} // namespace

bool PopupGUI::IsNetworkWaitingShown() {
    return self != nullptr && self->mNetworkWaiting;
}

void PopupGUI::ShowTipsMsg(const std::string& text, float seconds) {
    if (self == nullptr) {
        return;
    }
    r3aLog("PopupGUI: tip: %s", text.c_str());
    // Recorded even when no toast panel can be had.
    KeepLatest(self->mTips, text);
    NPGUIWindow* window =
        PanelCenter::self != nullptr ? PanelCenter::self->GetPanel(TipMsgGUIImpl::kPanelType, true) : nullptr;
    if (auto* page = NPDynamicCast<TipMsgGUIImpl>(window)) {
        page->ShowTips(text, seconds);
    }
}

void PopupGUI::EndTipsMsg() {
    NPGUIWindow* window =
        PanelCenter::self != nullptr ? PanelCenter::self->GetPanel(TipMsgGUIImpl::kPanelType, false) : nullptr;
    if (auto* page = NPDynamicCast<TipMsgGUIImpl>(window); page != nullptr && page->GetVisible()) {
        page->End();
    }
}

void PopupGUI::Enqueue(const MessageInfo& info) {
    // The log names a box by what it says: its text, else its title, else a share's content. A box
    // whose every word is its kind's own layout (the heart switch, the share offer) has nothing to
    // name, and an empty line would only say that some box showed.
    std::string said = info.GetText();
    if (said.empty()) {
        for (const MessageElement& run : info.title) {
            said += run.text;
        }
    }
    if (const auto content = info.params.find("content"); said.empty() && content != info.params.end()) {
        said = content->second;
    }
    if (!said.empty()) {
        r3aLog("PopupGUI: %s", said.c_str());
    }
    // Recorded on queueing, so the list also holds messages that still wait for their turn.
    KeepLatest(mShown, info);
    mQueue.push_back(info);
    // While a box is up the record just waits; OnConfirmClicked gets to it later.
    if (!mMessageShown) {
        ShowNextMessage();
    }
}

void PopupGUI::ShowNextMessage() {
    if (mQueue.empty()) {
        HideBox();
        // Lets the next Enqueue open its box directly.
        mMessageShown = false;
        return;
    }
    mMessageShown = true;
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    // With no desktop nothing is drawn, but the record remains the current one and PressButton can
    // still answer it.
    if (desktop == nullptr) {
        return;
    }
    if (mBox == nullptr) {
        mBox = MessageBoxGUIImpl::CreateInstance();
        if (mBox == nullptr) {
            return;
        }
    }
    EndTipsMsg();
    mBox->Show(true);
    mBox->BringToFront();
    desktop->AddModalWnd(mBox);
    mBox->ShowMessage(mQueue.front());
}

void PopupGUI::HideBox() {
    if (mBox == nullptr) {
        return;
    }
    if (NPGUIDesktop* desktop = NPGUIDesktop::sInstance) {
        desktop->DelModalWnd(mBox);
    }
    mBox->Hide(true);
}

// The answered record stays in front while its slot runs, and mMessageShown stays true, so a
// message raised by the slot only joins the end. With A and B queued and A's slot raising C, the
// queue becomes A, B, C, then B, C, and B shows next.
void PopupGUI::OnConfirmClicked(int32_t code) {
    if (mQueue.empty()) {
        return;
    }
    // A copy: the slot may queue further records, which moves the queue's storage.
    const MessageInfo answered = mQueue.front();
    if (answered.slot) {
        answered.slot(code, answered.userData);
    }
    mQueue.erase(mQueue.begin());
    ShowNextMessage();
}

void PopupGUI::OnMaskClicked() {
    if (!mQueue.empty() && mQueue.front().firstButton == kButtonNone &&
        mQueue.front().secondButton == kButtonNone) {
        OnConfirmClicked(0);
    }
}

bool PopupGUI::Dismiss() {
    if (mQueue.empty()) {
        return false;
    }
    const MessageInfo& front = mQueue.front();
    if (front.HasNoButton()) {
        OnMaskClicked();
        return true;
    }
    // A confirm and cancel box is answered with 1, a box with just a first button with 0.
    return PressButton(front.secondButton != kButtonNone ? 1 : 0);
}

bool PopupGUI::PressButton(int32_t code) {
    if (mQueue.empty() || code < 0 || code > 1) {
        return false;
    }
    const MessageInfo& front = mQueue.front();
    // Compared with kButtonNone because kButtonConfirm is 0 and would read as absent in a plain
    // truth test. With a second button both codes are accepted, otherwise only 0.
    const bool two = front.secondButton != kButtonNone;
    const bool exists = two || (code == 0 && front.firstButton != kButtonNone);
    if (!exists) {
        return false;
    }
    // This erases the front record, so the reference taken above must not be used afterwards.
    OnConfirmClicked(code);
    return true;
}

} // namespace HalvornGame
