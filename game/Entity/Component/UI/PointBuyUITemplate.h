#pragma once

#include <cstdint>
#include <string>
#include <vector>

class NPGUIButton;
class NPGUIControl;
class NPGUILabel;
class NPGUIPanel;
class NPGUIEventArgs;

namespace PkgCS {
struct ItemInfo;
}

namespace HalvornGame {

// The point-pack panel of the point mall and of the preparation page: both packs with their
// price, validity and points beside the player's role, mount and pet, the choice of which owned
// background to use, and the purchase of a pack. The hosting page forwards its button clicks.
class PointBuyUITemplate {
public:
    // The two packs on offer and the backgrounds they grant.
    enum PointGet : int32_t { kPointGetSmall = 1, kPointGetLarge = 2 };
    static constexpr const char* kTemplateName = "Pan_JifenBuy";
    static constexpr uint32_t kPackItemBase = 5300;
    static constexpr int32_t kSecondsPerDay = 86400;

    // useControl: control is the panel; otherwise a panel is made from the "Pan_JifenBuy" template
    // and added under control (no panel when the content lacks the template).
    PointBuyUITemplate(NPGUIControl* control, bool useControl);

    // Shows the panel and fills both options.
    void Init();
    // Shows or hides the panel, through its show or hide handling, only when that changes it.
    void SetVisible(bool visible);
    bool IsVisible() const;
    void RefreshSelect();
    void SetSelected(NPGUIPanel* option, bool selected);
    // The option's validity in whole days and its points; an option whose pack is unknown, or
    // whose name does not hold its three numbers, is hidden.
    void SetPointBuyUI(NPGUIPanel* option, const PkgCS::ItemInfo* item);
    void SetPlayerInfo(NPGUIPanel* option);
    // True when the click was one of the panel's.
    bool OnEventButtonClick(NPGUIEventArgs& args);
    // Asks the player to confirm the pack's purchase.
    void ReadyToPurchase(PointGet option);
    // The confirmation's answer: button 0 buys one of the item.
    static void OnConfirmPurchase(int32_t button, uint32_t itemId);

    // The ';'-separated whole numbers of a pack's name; parsing stops at the first field that is
    // not one.
    static std::vector<int64_t> ParsePackNumbers(const std::string& name);

    NPGUIControl* GetPanel() const { return mPanel; }
    int32_t GetChosenType() const { return mChosenType; }

private:
    void InitWidgets();

    uint32_t mReserved = 0;
    NPGUIControl* mPanel = nullptr;
    NPGUIButton* mBtnHide = nullptr;
    NPGUIPanel* mOptions[2] = {};
    NPGUIButton* mBtnBuy[2] = {};
    NPGUIButton* mBtnSelect[2] = {};
    NPGUILabel* mLabPrice[2] = {};
    int32_t mChosenType = 0;
};

} // namespace HalvornGame
