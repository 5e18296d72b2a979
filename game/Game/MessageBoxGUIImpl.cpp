/*
 * Shows one message record at a time in a box over a mask and reports which button ended it.
 * ShowMessage sets the button row, the panel of the record's type, the title and the panel's
 * content, then starts the show animations. A button, or a tap on the mask when the box has none,
 * leads to Close, which starts the hide animations of mask and box. Both must have finished,
 * counted in mHiddenCount by Close and OnEventAnimStop together, before PopupGUI gets the pressed
 * code. The controls are looked up in OnLoadChildren, so that has to run before a message is
 * shown.
 */
#include "MessageBoxGUIImpl.h"

#include <algorithm>
#include <memory>
#include <string>

#include "ActorAssistant.h"
#include "GameConfig.h"
#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIRichText.h"
#include "NPStringUtil.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "UserImageMgr.h"

namespace HalvornGame {

namespace {

// Indexed by the value of MessageBoxType, so the order must match the enum and a new type needs
// its panel name here.
constexpr const char* kTypePanels[] = {"panel_normal", "panel_share", "panel_heart", "panel_shareinfo",
                                       "panel_pvpsend"};

// Plays a control's show animation; false when it has none (it is then shown at once).
bool PlayShow(NPGUIControl* control) {
    if (control == nullptr) {
        return false;
    }
    control->SetShowAnimPlay();
    return control->GetAnimData(NPGUIControl::kShowAnim).HasKeys();
}

// Plays a control's hide animation; false when it has none (it is then hidden at once).
bool PlayHide(NPGUIControl* control) {
    if (control == nullptr) {
        return false;
    }
    control->SetHideAnimPlay();
    return control->GetAnimData(NPGUIControl::kHideAnim).HasKeys();
}

// Passes over a control the layout lacks, so callers need no test of their own.
void ShowOrHide(NPGUIControl* control, bool visible) {
    if (control == nullptr) {
        return;
    }
    if (visible) {
        control->Show(true);
    } else {
        control->Hide(true);
    }
}

// Does nothing when the panel is null or has no label of that name.
void SetLabel(NPGUIControl* panel, const char* name, const std::string& text) {
    if (auto* label = NPDynamicCast<NPGUILabel>(panel != nullptr ? panel->RecChildByName(name) : nullptr)) {
        label->SetTextA(text);
    }
}

} // namespace

NP_IMPLEMENT_RTTI(MessageBoxGUIImpl, GameGUIWinInterface)

NPGUIWindow* MessageBoxGUIImpl::Create() {
    return new MessageBoxGUIImpl();
}

MessageBoxGUIImpl* MessageBoxGUIImpl::CreateInstance() {
    auto* page = NPDynamicCast<MessageBoxGUIImpl>(LoadPage(kLayout, &Create, "MessageBoxGUIImpl"));
    if (page != nullptr) {
        page->SetAlwaysTop(true);
    }
    return page;
}

// A control missing from the layout leaves its pointer null, which is why the other methods test
// each one before use.
void MessageBoxGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnLoadChildren(args);
    mConfirm = NPDynamicCast<NPGUIButton>(RecChildByName("btn_confirm"));
    mCancel = NPDynamicCast<NPGUIButton>(RecChildByName("btn_cancel"));
    mOk = NPDynamicCast<NPGUIButton>(RecChildByName("btn_ok"));
    mTitle = NPDynamicCast<NPGUIRichText>(RecChildByName("richText_title"));
    mTitleBand = RecChildByName("pic_title_band");
    mMessage = NPDynamicCast<NPGUIRichText>(RecChildByName("richText_message"));
    mConfirmPicture = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("pic_confirm"));
    mCancelPicture = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("pic_cancel"));
    mOkPicture = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("pic_ok"));
    mTwoRow = RecChildByName("panel_two");
    mOneRow = RecChildByName("panel_one");
    mBox = RecChildByName("pan_MessageBox");
    mMask = RecChildByName("pic_mask");
    for (int32_t type = kMessageNormal; type <= kMessagePvpSend; ++type) {
        mTypePanels[static_cast<MessageBoxType>(type)] = RecChildByName(kTypePanels[type]);
    }
}

void MessageBoxGUIImpl::ShowMessage(const MessageInfo& info) {
    // A working copy: UpdateShareUI reads params with operator[], which inserts missing keys, and
    // the caller's record must not change.
    MessageInfo shown = info;
    // Kept for OnEventMouseDown, which lets a tap on the mask close the box only while this is
    // set.
    mNoButton = info.HasNoButton();
    UpdateButton(shown);
    ShowMessageType(shown.type);
    if (mTitle != nullptr) {
        // SetRichTextElements only appends, so the runs of the message before have to go first.
        mTitle->DelRichElemAll();
        SetRichTextElements(mTitle, shown.title);
    }
    if (mTitleBand != nullptr) {
        // A run counts when it has a text or an icon; a title made of one empty run hides the band
        // just as an empty list does.
        const bool titled = std::any_of(shown.title.begin(), shown.title.end(), [](const MessageElement& run) {
            return !run.text.empty() || !run.iconFrame.empty();
        });
        titled ? mTitleBand->Show(false) : mTitleBand->Hide(false);
    }
    UpdateUI(shown);
    PlayShowAnim();
}

// The second button picks the row. Without it the one-button row shows the first button's picture,
// or is hidden when there is no first button either; with it the two-button row is used, the first
// button on btn_ok's picture and the second on btn_cancel's. The button's enum value is the
// picture index, so the pictures in the layout must follow the enum's order.
void MessageBoxGUIImpl::UpdateButton(const MessageInfo& info) {
    if (info.secondButton == kButtonNone) {
        if (info.firstButton == kButtonNone) {
            ShowOrHide(mOneRow, false);
        } else {
            if (mConfirmPicture != nullptr) {
                mConfirmPicture->SetIndex(static_cast<uint32_t>(info.firstButton));
            }
            ShowOrHide(mOneRow, true);
        }
        ShowOrHide(mTwoRow, false);
        return;
    }
    if (mCancelPicture != nullptr) {
        mCancelPicture->SetIndex(static_cast<uint32_t>(info.secondButton));
    }
    if (mOkPicture != nullptr && info.firstButton != kButtonNone) {
        mOkPicture->SetIndex(static_cast<uint32_t>(info.firstButton));
    }
    ShowOrHide(mTwoRow, true);
    ShowOrHide(mOneRow, false);
}

void MessageBoxGUIImpl::ShowMessageType(MessageBoxType type) {
    for (const auto& [panelType, panel] : mTypePanels) {
        const bool wanted = panelType == type;
        // A panel already in the wanted state is skipped, so OnShow and OnHide run only on a real
        // change, as when two messages of different types follow each other.
        if (panel == nullptr || panel->GetVisible() == wanted) {
            continue;
        }
        panel->SetVisible(wanted);
        NPGUIEventArgs args(panel);
        if (wanted) {
            panel->OnShow(args);
        } else {
            panel->OnHide(args);
        }
    }
}

void MessageBoxGUIImpl::SetRichTextElements(NPGUIRichText* richText,
                                            const std::vector<MessageElement>& elements) {
    if (richText == nullptr) {
        return;
    }
    // Each element becomes one run, either icon or text: with an icon frame set, the element's
    // text is not used.
    for (const MessageElement& element : elements) {
        NPGUIRichText::RichElem elem;
        elem.mTextDraw = element.font;
        if (!element.iconFrame.empty()) {
            // The created frame belongs to this block; the run takes its content by assignment
            // before the frame is freed.
            const std::unique_ptr<NPGUIFrameRef> icon(
                ActorAssistant::CreateGUIFrameRef(element.iconPath, element.iconFile, element.iconFrame));
            elem.mIcon = *icon;
        } else {
            NPStringUtil::UTF8ToUnicode(element.text, elem.mText);
        }
        richText->AddRichElem(elem);
    }
    // One redraw after the last run, not one for each.
    richText->Redraw();
}

// The name must be exactly "Zimo" to give 1; another name, another case or a missing "PlatType"
// gives 0.
uint32_t MessageBoxGUIImpl::PlatformIndex(const std::map<std::string, std::string>& params) {
    const auto found = params.find("PlatType");
    return found != params.end() && found->second == "Zimo" ? 1u : 0u;
}

void MessageBoxGUIImpl::UpdateUI(MessageInfo& info) {
    switch (info.type) {
        case kMessageNormal:
            UpdateNormalUI(info);
            break;
        case kMessageShare:
            UpdateShareUI(info);
            break;
        case kMessageHeart:
            UpdateCloseHeartUI();
            break;
        case kMessageShareInfo:
            UpdateSendHeartUI(info);
            break;
        case kMessagePvpSend:
            UpdateSendPvpMsgUI(info);
            break;
    }
}

void MessageBoxGUIImpl::UpdateNormalUI(const MessageInfo& info) {
    if (mMessage == nullptr) {
        return;
    }
    mMessage->DelRichElemAll();
    const float scale = GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
    // The scaled height is cut to a whole number: 24 at scale 1.5 gives 36, and 25 gives 37, not
    // 37.5.
    const auto lineHeight = static_cast<uint32_t>(static_cast<float>(info.lineHeight) * scale);
    // The desktop height is the divisor below, so nothing is set while it is still 0. The unit
    // height is a share of the desktop: 36 on a desktop 720 high gives 0.05.
    if (lineHeight != mMessage->GetLineHeight() && NPConfig::mGUIDesktop.y > 0.0f) {
        mMessage->SetLineHeight(lineHeight);
        mMessage->SetUnitHeight(NPGUIUnit(static_cast<float>(lineHeight) / NPConfig::mGUIDesktop.y, 0.0f));
        mMessage->Redraw();
    }
    SetRichTextElements(mMessage, info.message);
}

void MessageBoxGUIImpl::UpdateShareUI(MessageInfo& info) {
    NPGUIControl* panel = mTypePanels[kMessageShare];
    if (panel == nullptr) {
        return;
    }
    if (auto* picture = NPDynamicCast<NPGUIRemotePicture>(panel->RecChildByName("pic_share_icon"))) {
        // Dropped before the new file is bound, so the picture of an earlier box cannot remain
        // when binding fails.
        picture->DeleteTexture();
        // A file that does not decode leaves the picture empty.
        picture->BindImageFile(info.params["localSrc"]);
        picture->Redraw();
    }
    // A key missing from params reads as an empty string, which also clears what an earlier
    // message left in the label.
    SetLabel(panel, "title", info.params["msgTitle"]);
    SetLabel(panel, "lab_share_title", info.params["title"]);
    SetLabel(panel, "lab_share_content", info.params["content"]);
}

// Fills the panel's avatar by the open id in the player's own rank record; without that record or
// either manager the picture stays as it is.
void MessageBoxGUIImpl::SetOwnPicture(const char* panelName) {
    NPGUIControl* panel = RecChildByName(panelName);
    auto* picture = NPDynamicCast<NPGUIRemotePicture>(
        panel != nullptr ? panel->RecChildByName("RemPic_Avatar") : nullptr);
    if (picture == nullptr || ProfileManager::self == nullptr || UserImageMgr::self == nullptr) {
        return;
    }
    if (const RankData* own = ProfileManager::self->GetPlayerRankData(0)) {
        UserImageMgr::self->SetPictureContent(picture, own->openId);
    }
}

// Label and picture get the same index, so their entries in the layout must be in the same order.
void MessageBoxGUIImpl::SetPlatform(const char* panelName, uint32_t index) {
    NPGUIControl* panel = RecChildByName(panelName);
    if (panel == nullptr) {
        return;
    }
    if (auto* label = NPDynamicCast<NPGUILabelCondition>(panel->RecChildByName("labc_way"))) {
        label->SetIndex(index);
    }
    if (auto* picture = NPDynamicCast<NPGUIPictureCondition>(panel->RecChildByName("picc_way"))) {
        picture->SetIndex(index);
    }
}

void MessageBoxGUIImpl::UpdateCloseHeartUI() {
    SetOwnPicture("panel_heart");
}

void MessageBoxGUIImpl::UpdateSendHeartUI(const MessageInfo& info) {
    SetOwnPicture("panel_shareinfo");
    SetPlatform("panel_shareinfo", PlatformIndex(info.params));
}

void MessageBoxGUIImpl::UpdateSendPvpMsgUI(const MessageInfo& info) {
    SetPlatform("panel_pvpsend", PlatformIndex(info.params));
}

void MessageBoxGUIImpl::PlayShowAnim() {
    if (mBox != nullptr) {
        mBox->Show(true);
    }
    const bool boxAnimates = PlayShow(mBox);
    // The mask's result is not needed, because only the box holds back taps.
    PlayShow(mMask);
    // Taps wait for the box to arrive; a box without a show animation has arrived.
    if (mBox != nullptr && boxAnimates) {
        // OnEventAnimStop accepts hits again when the box's animation ends.
        mBox->SetAcceptHits(false);
    }
}

void MessageBoxGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    if (args.sender == mConfirm || args.sender == mOk) {
        mPressedCode = 0;
    } else if (args.sender == mCancel) {
        mPressedCode = 1;
    }
    Close(mPressedCode);
}

void MessageBoxGUIImpl::OnEventMouseDown(NPGUIEventArgs& args) {
    if (args.sender == mMask && mMask != nullptr && mNoButton) {
        // Cleared before closing, so further taps during the hide animation do not start a second
        // close.
        mNoButton = false;
        Close(mPressedCode);
    }
}

void MessageBoxGUIImpl::Close(int32_t code) {
    mPressedCode = code;
    // Zeroed before the animations start, because each hide that ends adds to it. With an animated
    // box and a mask without one, Close counts 1 and the end of the box's animation brings it to
    // 2, which sends the result.
    mHiddenCount = 0;
    if (mBox != nullptr) {
        mBox->SetAcceptHits(false);
    }
    // A control without a hide animation raises no end of one: it counts as closed at once.
    const int32_t closedAtOnce = (PlayHide(mMask) ? 0 : 1) + (PlayHide(mBox) ? 0 : 1);
    mHiddenCount += closedAtOnce;
    if (mHiddenCount >= 2) {
        if (mBox != nullptr) {
            // No animation end will come to restore the hits Close refused, so it is done here,
            // ready for the next message.
            mBox->SetAcceptHits(true);
        }
        if (PopupGUI::self != nullptr) {
            PopupGUI::self->OnConfirmClicked(mPressedCode);
        }
    }
}

void MessageBoxGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    if (args.sender != mBox && args.sender != mMask) {
        return;
    }
    if (args.sender == mBox) {
        // Applies to both animations: after the show the buttons can be pressed, and after the
        // hide the box is ready for its next use.
        mBox->SetAcceptHits(true);
    }
    const auto* anim = dynamic_cast<const NPGUIAnimationEventArgs*>(&args);
    // The end of a show animation stops here; counting it would report the result before the box
    // has closed.
    if (anim == nullptr || anim->eventType != NPGUIEventType::Hide) {
        return;
    }
    // Tested for exactly 2, so an extra end does not report the result again.
    if (++mHiddenCount == 2 && PopupGUI::self != nullptr) {
        PopupGUI::self->OnConfirmClicked(mPressedCode);
    }
}

} // namespace HalvornGame
