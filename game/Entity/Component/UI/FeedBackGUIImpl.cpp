/*
 * Runs the feedback page: it counts the characters left while the player types, then sends the
 * text with the account, platform and device facts. Loading adapts the contact labels and font,
 * and each show starts with an empty box. Sending puts up a waiting display that the result
 * handler takes down again. Success leads to a box whose callback closes the page, while a failure
 * shows a message and leaves the page and its text in place.
 */
#include "FeedBackGUIImpl.h"

#include <cstring>

#include "EntityEvent.h"
#include "GameConfig.h"
#include "MainMenuGUIComp.h"
#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIMultiEditBox.h"
#include "NPStringUtil.h"
#include "r3aLog.h"
#include "NPSystemInfo.h"
#include "NuboPlatformDef.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "StrUtils.h"
#include "TPlatformUtil.h"
#include "WebPageButtons.h"

NPGUIWindow* FeedBackGUIDesign::Create() {
    return new HalvornGame::FeedBackGUIImpl();
}

namespace HalvornGame {

namespace {

// The success box's slot target.
const _Functor sFunctor;

// The network result code whose text tells that a message did not go out.
constexpr int32_t kNetworkErrorCode = 10002;

// Asks the GUI manager to pop the page instead of destroying it here; the close button and the
// success box both end up here.
void ClosePage() {
    MenuDirectShowData data{MENU_DIRECT_FEEDBACK, nullptr};
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_POP_PAGE, &data);
}

// The buffer starts zeroed, so a reader that writes nothing yields an empty string.
std::string DeviceFact(void (*read)(char*, int32_t)) {
    char buffer[FeedBackGUIImpl::kDeviceFactBytes] = {};
    read(buffer, sizeof(buffer));
    // A fact that fills the buffer comes unterminated.
    return std::string(buffer, strnlen(buffer, sizeof(buffer)));
}

} // namespace

// Both arguments are ignored, so whatever code the success box reports, the page closes.
void _Functor::invoke(int32_t code, void* userData) const {
    (void)code;
    (void)userData;
    ClosePage();
}

NP_IMPLEMENT_RTTI(FeedBackGUIImpl, ::FeedBackGUIDesign)

FeedBackGUIImpl::FeedBackGUIImpl() = default;

FeedBackGUIImpl::~FeedBackGUIImpl() {
    ClearOwner();
}

// The base call binds the controls, so it must come before the two steps that use them.
void FeedBackGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    FeedBackGUIDesign::OnLoadChildren(args);
    ShowPlatformContact();
    ScaleBoxText();
}

// Shows one of the two contact labels; any platform other than Zimo counts as Ostrell. Visibility
// is set only where it differs: on Zimo, a visible Ostrell label equals the flag and is hidden.
void FeedBackGUIImpl::ShowPlatformContact() {
    const bool zimo = TPlatformUtil::GetIns()->GetLoginPlatform() == TPlatformUtil::kPlatformZimo;
    if (mLabOstrellService != nullptr && mLabOstrellService->GetVisible() == zimo) {
        SetVisibleNow(mLabOstrellService, !zimo);
    }
    if (mLabZimoService != nullptr && mLabZimoService->GetVisible() != zimo) {
        SetVisibleNow(mLabZimoService, zimo);
    }
}

void FeedBackGUIImpl::ScaleBoxText() {
    if (mMebBox == nullptr || GameConfig::self == nullptr) {
        return;
    }
    NPFontInfo font = mMebBox->GetTextFontInfo();
    const int32_t size = static_cast<int32_t>(static_cast<float>(font.mSize) * GameConfig::self->GetVisualScale());
    if (size == font.mSize || size <= 0) {
        return;
    }
    font.mSize = size;
    mMebBox->SetTextFontInfo(font);
    // The original desktop stands in while the current one has no height. The unit is the font
    // size as a share of that height: 30 on 600 gives 0.05.
    const float desktop = NPConfig::mGUIDesktop.y > 0.0f ? NPConfig::mGUIDesktop.y : NPConfig::mOriDesktop.y;
    if (desktop > 0.0f) {
        mMebBox->SetTextFontUnit(NPGUIUnit(static_cast<float>(size) / desktop, 0.0f));
    }
    mMebBox->Redraw();
}

void FeedBackGUIImpl::OnShow(NPGUIEventArgs& args) {
    FeedBackGUIDesign::OnShow(args);
    if (mMebBox != nullptr) {
        mMebBox->SetTextA("");
    }
    // Refreshed directly, so the counter is right without relying on a change event from the
    // clearing above.
    UpdateRemain();
    WebPageButtons::Setup(mBtnOfficialSite, URLTypeOfficialSite);
    WebPageButtons::Setup(mBtnBbsSite, URLTypeForum);
}

// Drops just one closing line feed, the box's own: "abc" followed by two line feeds keeps the
// first of them.
std::string FeedBackGUIImpl::TypedText() const {
    if (mMebBox == nullptr) {
        return std::string();
    }
    std::wstring text = mMebBox->GetText();
    if (!text.empty() && text.back() == L'\n') {
        text.pop_back();
    }
    return NPStringUtil::UnicodeToUTF8(text);
}

// With a maximum of 100, the text "ab" plus the closing line feed leaves 98.
int64_t FeedBackGUIImpl::RemainingLength() const {
    if (mMebBox == nullptr) {
        return 0;
    }
    const std::wstring& text = mMebBox->GetText();
    int64_t used = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i + 1 == text.size() && text[i] == L'\n') {
            break; // the box's own closing line feed
        }
        // The maximum counts UTF-16 units: a character beyond the basic plane takes two.
        used += static_cast<uint32_t>(text[i]) > 0xFFFFu ? 2 : 1;
    }
    // The maximum is made signed before subtracting, so a text over the limit gives a negative
    // number instead of wrapping round.
    return static_cast<int64_t>(mMebBox->GetMaxLength()) - used;
}

void FeedBackGUIImpl::UpdateRemain() {
    if (mRemainLab != nullptr) {
        mRemainLab->SetTextA(std::to_string(RemainingLength()));
    }
}

void FeedBackGUIImpl::OnEventEditBoxTextChanged(NPGUIEventArgs& args) {
    FeedBackGUIDesign::OnEventEditBoxTextChanged(args);
    if (args.sender != nullptr && args.sender == mMebBox) {
        UpdateRemain();
    }
}

void FeedBackGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    FeedBackGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    // Without this, a null sender would match a button the layout lacks.
    if (sender == nullptr) {
        return;
    }
    if (sender == mBtnClose) {
        ClosePage();
    } else if (sender == mBtnSend) {
        SendFeedBack();
    } else if (sender == mBtnOfficialSite || sender == mBtnBbsSite) {
        WebPageButtons::Open(sender);
    }
}

// As with the contact labels, every platform but Zimo is written as Ostrell.
std::string FeedBackGUIImpl::BuildMessage(const std::string& account, int32_t platform, const std::string& softVer,
                                          const std::string& hardVer, const std::string& text) {
    return "FeedBack:" + account +
           (platform == TPlatformUtil::kPlatformZimo ? " platform: Zimo" : " platform: Ostrell") +
           " device: iOS, software " + softVer + " hardware " + hardVer + text;
}

void FeedBackGUIImpl::SendFeedBack() {
    const std::string text = TypedText();
    // This minimum counts UTF-8 bytes, unlike the counter: a Chinese character is usually three
    // bytes here but one unit there. A text that is too short stays in the box.
    if (text.size() < kMinTextBytes) {
        PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Enter_FeedBack_Text"), kButtonConfirm);
        return;
    }
    // Without a profile manager the message still goes out, with an empty account.
    const std::string account =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerData().GetAccountId() : std::string();
    const std::string message =
        BuildMessage(account, TPlatformUtil::GetIns()->GetLoginPlatform(), DeviceFact(&NPSystemInfo::GetTermSoftVer),
                     DeviceFact(&NPSystemInfo::GetTermHardVer), text);
    // Put up before the send, so that even a result delivered within the call finds it there to
    // hide.
    PopupGUI::ShowNetworkWaiting(true);
    TPlatformUtil::GetIns()->SendFeedback(kProductName, message, &FeedBackGUIImpl::OnFeedbackResult);
}

// Uses no member of the page, so it does not depend on the page still being open when the result
// comes.
void FeedBackGUIImpl::OnFeedbackResult(const NuboFeedbackResult& result) {
    PopupGUI::HideNetworkLoad();
    const bool sent =
        result.kind == NuboFeedbackResult::kAnswered && result.status == 200;
    if (!sent) {
        // Say what happened: only a form that went out and got no good answer is a network error.
        switch (result.kind) {
            case NuboFeedbackResult::kNoRecord:
                r3aLog("FeedBack: not sent, there is no messaging-app login");
                PopupGUI::ShowLocalizedMessage("TEXT_FeedBack_NoLogin");
                return;
            case NuboFeedbackResult::kNoEndpoint:
                r3aLog("FeedBack: not sent, the bundle names no feedback address");
                PopupGUI::ShowLocalizedMessage("TEXT_FeedBack_NoAddress");
                return;
            case NuboFeedbackResult::kRefused:
                r3aLog("FeedBack: not sent, the form is too large");
                PopupGUI::ShowLocalizedMessage("TEXT_FeedBack_TooLong");
                return;
            // An answer gets here only with a status other than 200, such as 500, and is reported
            // like a failed send.
            case NuboFeedbackResult::kAnswered:
            case NuboFeedbackResult::kFailed:
                break;
        }
        PopupGUI::ShowNetworkError(kNetworkErrorCode);
        return;
    }
    // The page closes only when the box runs this callback, which captures nothing and goes
    // through a file-wide object.
    PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Send_FeedBack_Success"), kButtonConfirm,
                          [](int32_t code, int64_t) { sFunctor.invoke(code, nullptr); });
}

} // namespace HalvornGame
