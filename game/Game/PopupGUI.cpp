#include "PopupGUI.h"

#include <utility>

#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUILabel.h"
#include "NPGUIWindow.h"
#include "StrUtils.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

constexpr const char* kBoxLayout = "Layout/MessageBox.npLayout";
constexpr const char* kButtonNames[2] = {"Button0", "Button1"};

// The box's window: a button's click answers the box on screen.
class MessageBoxWindow : public NPGUIWindow {
public:
    static NPGUIWindow* Create() { return new MessageBoxWindow(); }

    void OnEventButtonClick(NPGUIEventArgs& args) override {
        if (args.sender == nullptr || PopupGUI::self == nullptr) {
            return;
        }
        for (int32_t i = 0; i < 2; ++i) {
            if (args.sender->GetName() == kButtonNames[i]) {
                PopupGUI::self->PressButton(i);
                return;
            }
        }
    }
};

const char* ButtonTextKey(int32_t type) {
    switch (type) {
    case PopupGUI::kButtonCancel:
        return "TEXT_Cancel";
    case PopupGUI::kButtonBuy:
        return "TEXT_Buy";
    case PopupGUI::kButtonBack:
        return "TEXT_Back";
    default:
        return "TEXT_OK";
    }
}

void SetLabel(NPGUIWindow* window, const char* name, const std::string& text) {
    if (auto* label = NPDynamicCast<NPGUILabel>(window->RecChildByName(name))) {
        label->SetTextA(text);
    }
}

std::string TextOr(const char* key, const char* fallback) {
    const std::string text = StrUtils::GetLocalizetionString(key);
    return text.empty() ? fallback : text;
}

} // namespace

PopupGUI::PopupGUI() : TracedService("PopupGUI") {
    std::vector<Queued> pending;
    pending.swap(sPending);
    for (Queued& message : pending) {
        Enqueue(std::move(message));
    }
}

PopupGUI::~PopupGUI() {
    HideBox();
}

void PopupGUI::ShowMessage(const std::string& text, int32_t buttonType) {
    ShowMessage(text, buttonType, Slot(), 0);
}

void PopupGUI::ShowMessage(const std::string& text, int32_t buttonType, Slot slot, int64_t userData) {
    ShowMessage(text, buttonType, kNoSecondButton, std::move(slot), userData);
}

void PopupGUI::ShowMessage(const std::string& text, int32_t firstButtonType, int32_t secondButtonType, Slot slot,
                           int64_t userData) {
    Queued message;
    message.text = text;
    message.buttonType = firstButtonType;
    message.secondButtonType = secondButtonType;
    message.userData = userData;
    message.slot = std::move(slot);
    if (self == nullptr) {
        sPending.push_back(std::move(message));
        return;
    }
    self->Enqueue(std::move(message));
}

void PopupGUI::ShowConfirmMessage(const std::string& text, Slot slot, int64_t userData) {
    ShowMessage(text, kButtonConfirm, kButtonCancel, std::move(slot), userData);
}

void PopupGUI::ShowNotEnoughMsg(int32_t currencyKind, Slot slot) {
    const std::string currency = StrUtils::GetLocalizetionString(currencyKind == 2 ? "TEXT_Wing" : "TEXT_Crystal");
    ShowMessage(StrUtils::GetLocalizetionStringWithArgs("TEXT_Item_Not_Enough", currency), kButtonBuy, kButtonCancel,
                std::move(slot), 0);
}

std::string PopupGUI::GetErrorDesc(int32_t code) {
    return StrUtils::GetLocalizetionStringWithArgs("TEXT_Network_Error", code);
}

void PopupGUI::ShowNetworkError(int32_t code) {
    ShowMessage(GetErrorDesc(code), kButtonOk);
}

void PopupGUI::ShowNetworkWaiting(bool delayed) {
    if (self == nullptr) {
        return;
    }
    // TODO(PopupGUI): an overlay page whose spinner waits a while when delayed.
    (void)delayed;
    self->mNetworkWaiting = true;
    r3aLog("PopupGUI: %s", TextOr("TEXT_Load_Waiting", "...").c_str());
}

void PopupGUI::HideNetworkLoad() {
    if (self != nullptr) {
        self->mNetworkWaiting = false;
    }
}

bool PopupGUI::IsNetworkWaitingShown() {
    return self != nullptr && self->mNetworkWaiting;
}

void PopupGUI::ShowTipsMsg(const std::string& text, float seconds) {
    if (self == nullptr) {
        return;
    }
    r3aLog("PopupGUI: tip: %s", text.c_str());
    self->mTips.push_back(text);
    self->mTipText = text;
    self->mTipTimeLeft = seconds;
}

void PopupGUI::Update(float dt) {
    if (mTipTimeLeft > 0.0f) {
        mTipTimeLeft -= dt;
        if (mTipTimeLeft <= 0.0f) {
            mTipTimeLeft = 0.0f;
            mTipText.clear();
        }
    }
}

void PopupGUI::Enqueue(Queued message) {
    r3aLog("PopupGUI: %s", message.text.c_str());
    mShown.push_back(message);
    mQueue.push_back(std::move(message));
    if (mQueue.size() == 1) {
        ShowFront();
    }
}

void PopupGUI::ShowFront() {
    if (mQueue.empty()) {
        HideBox();
        return;
    }
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (desktop == nullptr) {
        return;
    }
    if (mBox == nullptr) {
        mBox = desktop->AddWindowFromFile(kBoxLayout, &MessageBoxWindow::Create);
        if (mBox == nullptr) {
            r3aLog("PopupGUI: %s could not be loaded; the box is answered by its first button", kBoxLayout);
            return;
        }
    }
    const Queued& message = mQueue.front();
    SetLabel(mBox, "Title", TextOr("TEXT_Tip", "Notice"));
    SetLabel(mBox, "Text", message.text);
    SetLabel(mBox, kButtonNames[0], TextOr(ButtonTextKey(message.buttonType), "OK"));
    if (NPGUIControl* second = mBox->RecChildByName(kButtonNames[1])) {
        const bool two = message.secondButtonType != kNoSecondButton;
        second->SetVisible(two);
        if (two) {
            SetLabel(mBox, kButtonNames[1], TextOr(ButtonTextKey(message.secondButtonType), "Cancel"));
        }
    }
    if (!mBox->GetVisible()) {
        mBox->Show(false);
    }
    desktop->AddModalWnd(mBox);
}

void PopupGUI::HideBox() {
    if (mBox == nullptr) {
        return;
    }
    if (NPGUIDesktop* desktop = NPGUIDesktop::sInstance) {
        desktop->DelModalWnd(mBox);
        if (mBox->GetVisible()) {
            mBox->Hide(false);
        }
    }
}

bool PopupGUI::PressButton(int32_t button) {
    if (mQueue.empty() || button < 0 || button > 1 ||
        (button == 1 && mQueue.front().secondButtonType == kNoSecondButton)) {
        return false;
    }
    Queued answered = std::move(mQueue.front());
    mQueue.pop_front();
    if (mQueue.empty()) {
        HideBox();
    } else {
        ShowFront();
    }
    // The slot runs last: it may raise the next box itself.
    if (answered.slot) {
        answered.slot(button, answered.userData);
    }
    return true;
}

} // namespace HalvornGame
