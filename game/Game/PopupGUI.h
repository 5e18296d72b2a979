#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ServiceStandIn.h"

class NPGUIWindow;

namespace HalvornGame {

// The game's message boxes, the network-wait overlay and the short tips. Boxes are modal and
// queued: one is on screen at a time, the next shows when it is answered. A message raised before
// the service exists (a table rejected while the configuration comes up, which happens before the
// dialog service is created) waits and is shown when the service is created.
class PopupGUI : public Zudad::Singleton<PopupGUI>, private TracedService {
public:
    // Receives the pressed button's index (0 the first or confirm button, 1 the second or cancel
    // button) and the box's user data.
    using Slot = std::function<void(int32_t button, int64_t userData)>;

    // Button types: the text key each shows.
    enum ButtonType : int32_t {
        kButtonOk = -1,
        kButtonConfirm = 0,
        kButtonCancel = 1,
        kButtonBuy = 2,
        kButtonBack = 3,
    };

    struct Message {
        std::string text;
        int32_t buttonType = kButtonOk;
        // The second button's type; kNoSecondButton for a one-button box.
        int32_t secondButtonType = kNoSecondButton;
        int64_t userData = 0;
    };
    static constexpr int32_t kNoSecondButton = -100;

    PopupGUI();
    ~PopupGUI() override;

    // One-button box; button type -1 gives the single confirming button.
    static void ShowMessage(const std::string& text, int32_t buttonType);
    static void ShowMessage(const std::string& text, int32_t buttonType, Slot slot, int64_t userData = 0);
    // Two-button box.
    static void ShowMessage(const std::string& text, int32_t firstButtonType, int32_t secondButtonType, Slot slot,
                            int64_t userData);
    // Two-button box with confirm and cancel.
    static void ShowConfirmMessage(const std::string& text, Slot slot, int64_t userData = 0);
    // The box telling that a currency is short: "TEXT_Item_Not_Enough" with the currency's name
    // (1 crystals, 2 wings); buy and cancel buttons.
    static void ShowNotEnoughMsg(int32_t currencyKind, Slot slot);
    // A box with the text for a result code.
    static void ShowNetworkError(int32_t code);
    // The text shown for a network or server result code.
    static std::string GetErrorDesc(int32_t code);

    // The network-wait overlay ("TEXT_Load_Waiting"); delayed holds its spinner back for a while
    // (a quick answer then shows none). Only HideNetworkLoad takes it down.
    static void ShowNetworkWaiting(bool delayed);
    static void HideNetworkLoad();
    static bool IsNetworkWaitingShown();

    // A toast that goes away by itself after the given seconds.
    static void ShowTipsMsg(const std::string& text, float seconds);

    // Counts the toast down; once per frame.
    void Update(float dt);

    // The box on screen, or null.
    const Message* GetCurrentMessage() const { return mQueue.empty() ? nullptr : &mQueue.front(); }
    // Answers the box on screen as if its button (0 or 1) were pressed; false when none is shown
    // or it has no such button.
    bool PressButton(int32_t button);

    // The messages shown so far, oldest first.
    const std::vector<Message>& GetShownMessages() const { return mShown; }
    // The toasts shown so far, oldest first; the one on screen, or empty.
    const std::vector<std::string>& GetShownTips() const { return mTips; }
    const std::string& GetCurrentTip() const { return mTipText; }
    // Messages waiting for the service; empty once it exists.
    static size_t GetPendingCount() { return sPending.size(); }

private:
    struct Queued : Message {
        Slot slot;
    };

    void Enqueue(Queued message);
    void ShowFront();
    void HideBox();

    std::deque<Queued> mQueue;
    std::vector<Message> mShown;
    std::vector<std::string> mTips;
    std::string mTipText;
    float mTipTimeLeft = 0.0f;
    bool mNetworkWaiting = false;
    NPGUIWindow* mBox = nullptr;     // owned by the desktop
    static inline std::vector<Queued> sPending;
};

} // namespace HalvornGame
