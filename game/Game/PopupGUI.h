#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "NPFontDraw.h"
#include "TracedService.h"

namespace HalvornGame {

class MessageBoxGUIImpl;

// A button of a message box: -1 leaves it out; any other value is the frame its picture shows.
using MessageButtonType = int32_t;
constexpr MessageButtonType kButtonNone = -1;
constexpr MessageButtonType kButtonConfirm = 0;
constexpr MessageButtonType kButtonRetry = 2;
constexpr MessageButtonType kButtonCancel = 3;

// The panel and filler of a box: 0 plain text, 1 share preview, 2 closed heart, 3 heart sent to a
// platform, 4 battle message sent to a platform.
enum MessageBoxType : int32_t {
    kMessageNormal = 0,
    kMessageShare = 1,
    kMessageHeart = 2,
    kMessageShareInfo = 3,
    kMessagePvpSend = 4,
};

// One run of a box's rich text.
struct MessageElement {
    MessageElement();
    explicit MessageElement(std::string runText);
    // A box's title run: white with a shadow.
    static MessageElement Title(std::string runText);

    std::string text; // UTF-8
    NPFontDraw font;
    // A run with an icon shows only the icon: the frame iconFrame of the sprite file iconPath +
    // iconFile. Empty for a text run.
    std::string iconPath;
    std::string iconFile;
    std::string iconFrame;
};

// One queued message, held by value in the queue.
struct MessageInfo {
    // Receives the code of the pressed button (0 the single or the first, 1 the second) and the
    // record's user data.
    using Slot = std::function<void(int32_t code, int64_t userData)>;

    MessageBoxType type = kMessageNormal;
    std::vector<MessageElement> message;
    std::vector<MessageElement> title;
    MessageButtonType firstButton = kButtonConfirm;
    MessageButtonType secondButton = kButtonNone;
    int64_t userData = 0;
    Slot slot;
    // "localSrc", "msgTitle", "title", "content" for a share box; "PlatType" for types 3 and 4.
    std::map<std::string, std::string> params;
    uint32_t lineHeight = 32; // design pixels

    // The message runs' texts one after another.
    std::string GetText() const;
    // Nothing but a tap on the mask closes such a box.
    bool HasNoButton() const { return firstButton == kButtonNone && secondButton == kButtonNone; }
};

// The game's message boxes, the network-wait overlay and the toast. Boxes are modal and queued:
// one is on screen at a time, the next shows when it is answered. A message raised before the
// service exists (a table rejected while the configuration comes up, which happens before the
// dialog service is created) waits and is shown when the service is created.
class PopupGUI : public Zudad::Singleton<PopupGUI>, private TracedService {
public:
    using Slot = MessageInfo::Slot;

    PopupGUI();
    ~PopupGUI() override;

    static void ShowMessage(const std::string& title, const std::string& text, MessageButtonType first,
                            MessageButtonType second, Slot slot, int64_t userData);
    // The forms below take "TEXT_Tip" as the title.
    static void ShowMessage(const std::string& text, MessageButtonType first, MessageButtonType second,
                            Slot slot, int64_t userData = 0);
    static void ShowMessage(const std::string& text, MessageButtonType first, Slot slot);
    static void ShowMessage(const std::string& text, MessageButtonType first);
    static void ShowMessage(const std::string& text, Slot slot);
    static void ShowMessage(const std::string& text);
    // Queues a copy of a record the caller built.
    static void ShowMessage(const MessageInfo& info);
    // Confirm and cancel.
    static void ShowConfirmMessage(const std::string& text, Slot slot, int64_t userData = 0);
    static void ShowLocalizedMessage(const std::string& key);
    // A one-button box with the text for a result code.
    static void ShowNetworkError(int32_t code);
    // The text shown for a network or server result code.
    static std::string GetErrorDesc(int32_t code);
    // The box telling that a currency is short (purchase type 0 crystals, 1 coins, 2 wings);
    // confirm and cancel, the purchase type as user data. Without a slot, OnConfirmEnough answers.
    static void ShowNotEnoughMsg(int32_t purchaseType, Slot slot);
    static void OnConfirmEnough(int32_t code, int64_t purchaseType);

    // Called when the box on screen has closed with the pressed button's code: the front record's
    // slot runs, then the next record shows. A record the slot queues comes after those waiting.
    void OnConfirmClicked(int32_t code);
    // A tap on the mask: closes a box that has no button (nothing else could ever close it).
    void OnMaskClicked();

    // The network-wait overlay ("TEXT_Load_Waiting"); delayed holds its spinner back for a while
    // (a quick answer then shows none). Only HideNetworkLoad takes it down.
    static void ShowNetworkWaiting(bool delayed);
    static void ShowNetworkLoad(const std::string& text, bool delayed);
    static void HideNetworkLoad();
    static bool IsNetworkWaitingShown();
    // Timer handler of a delayed overlay: shows the spinner.
    void DelayShowNetworkLoad(unsigned int timerId);
    // How often the spinner was asked for.
    uint32_t GetSpinnerShowCount() const { return mSpinnerShows; }

    // A toast that goes away by itself the given seconds after it has slid in.
    static void ShowTipsMsg(const std::string& text, float seconds);
    // The toast on screen goes at once: a box is opening, and the toast's strip would show round it.
    static void EndTipsMsg();

    // The box on screen, or null.
    const MessageInfo* GetCurrentMessage() const { return mQueue.empty() ? nullptr : &mQueue.front(); }
    // Answers the box on screen as if its button were pressed (0 the single or first, 1 the
    // second); false when none is shown or it has no such button.
    bool PressButton(int32_t code);
    // Answers the box on screen as a player backing out of it would (the Escape key): the second
    // button of two (the cancel), the only one of one, the mask of a box without buttons. False
    // when no box is shown.
    bool Dismiss();

    // How many of the latest messages and toasts are kept for GetShownMessages and GetShownTips:
    // a long session shows many, and only the latest are ever looked at.
    static constexpr size_t kShownKept = 64;
    // The latest messages shown (at most kShownKept), oldest first.
    const std::vector<MessageInfo>& GetShownMessages() const { return mShown; }
    // The latest toasts shown (at most kShownKept), oldest first.
    const std::vector<std::string>& GetShownTips() const { return mTips; }
    // Messages waiting for the service; empty once it exists.
    static size_t GetPendingCount() { return sPending.size(); }
    // How many messages were ever raised, waiting ones included. It only grows, so two readings
    // tell whether something raised a message in between, however long the session.
    static uint64_t GetRaisedCount() { return sRaised; }

private:
    void Enqueue(const MessageInfo& info);
    void ShowNextMessage();
    void HideBox();

    std::vector<MessageInfo> mQueue; // the front one is on screen
    bool mMessageShown = false;
    std::vector<MessageInfo> mShown;
    std::vector<std::string> mTips;
    unsigned int mSpinnerTimer = 0;
    uint32_t mSpinnerShows = 0;
    bool mNetworkWaiting = false;
    MessageBoxGUIImpl* mBox = nullptr; // owned by the desktop; never deleted here
    static inline std::vector<MessageInfo> sPending;
    static inline uint64_t sRaised = 0;
};

} // namespace HalvornGame
