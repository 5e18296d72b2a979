#pragma once

#include <map>
#include <vector>

#include "GameGUIWinInterface.h"
#include "PopupGUI.h"

class NPGUIButton;
class NPGUIControl;
class NPGUIPictureCondition;
class NPGUIRemotePicture;
class NPGUIRichText;

namespace HalvornGame {

// The message box page: one record of the dialog service's queue at a time. It is never entered
// in the page registry, so it lives through world changes.
class MessageBoxGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayout = "Layout/PopUpBox_new_3.npLayout";
    // Loads the page and keeps it above the other pages.
    static MessageBoxGUIImpl* CreateInstance();

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    // A tap on the mask closes a box that has no button; the box makes no click sound.
    void OnEventMouseDown(NPGUIEventArgs& args) override;

    void ShowMessage(const MessageInfo& info);
    static void SetRichTextElements(NPGUIRichText* richText, const std::vector<MessageElement>& elements);

    // The index "labc_way" and "picc_way" show for a platform name.
    static uint32_t PlatformIndex(const std::map<std::string, std::string>& params);

private:
    static NPGUIWindow* Create();

    void UpdateButton(const MessageInfo& info);
    void ShowMessageType(MessageBoxType type);
    void UpdateUI(MessageInfo& info);
    void UpdateNormalUI(const MessageInfo& info);
    void UpdateShareUI(MessageInfo& info);
    void UpdateCloseHeartUI();
    void UpdateSendHeartUI(const MessageInfo& info);
    void UpdateSendPvpMsgUI(const MessageInfo& info);
    void SetOwnPicture(const char* panelName);
    void SetPlatform(const char* panelName, uint32_t index);
    void PlayShowAnim();
    void Close(int32_t code);

    NPGUIButton* mConfirm = nullptr;
    NPGUIButton* mCancel = nullptr;
    NPGUIButton* mOk = nullptr;
    NPGUIRichText* mTitle = nullptr;
    // The night band behind the title: a box without a title shows no empty band.
    NPGUIControl* mTitleBand = nullptr;
    NPGUIRichText* mMessage = nullptr;
    NPGUIPictureCondition* mConfirmPicture = nullptr;
    NPGUIPictureCondition* mCancelPicture = nullptr;
    NPGUIPictureCondition* mOkPicture = nullptr;
    NPGUIControl* mTwoRow = nullptr;
    NPGUIControl* mOneRow = nullptr;
    NPGUIControl* mBox = nullptr;
    NPGUIControl* mMask = nullptr;
    std::map<MessageBoxType, NPGUIControl*> mTypePanels;
    int32_t mPressedCode = 0;
    int32_t mHiddenCount = 0;
    bool mNoButton = false;
};

} // namespace HalvornGame
