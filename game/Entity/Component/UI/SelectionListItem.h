#pragma once

#include <cstdint>

#include "NPGUIListBoxAdvItem.h"
#include "SelectionKind.h"

class NPGUILabel;
class NPGUILabelCondition;
class NPGUIPictureCondition;
class NPGUIProgressBar;

namespace HalvornGame {

class SelectionListPage;

// One entry of the role or mount selection list. The entry keeps the type it shows in its user
// text (empty on the trailing entry), shows its sale, trial or owned state, runs its trial's
// countdown and answers its own buttons; the page keeps the checked entry and the purchase
// question. The two row classes differ only in the kind they serve.
class SelectionListItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI

    // Binds the entry's controls by the names of its kind.
    void OnLoadChildren(NPGUIEventArgs& args) override;
    // The buy or level-up arrow, the skill button and the points-only mark's button.
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // Fills the entry for the type, or makes it the trailing entry.
    void UpdateDisplay(uint8_t type);
    void SetSelected(bool selected);
    // The trial's time left, or the end of the trial once it has run out.
    void UpdateCountDown(uint8_t type);
    // The buy panel for an item not owned for good, the level panel for one that is.
    void SetPurchasePanel(bool owned);
    // The entry shows the top level's caption in place of its level.
    void ResetToMaxLv(uint8_t type);
    // The type in the user text; 0 on the trailing entry.
    uint32_t GetType() const;

    virtual const SelectionKind& Kind() const = 0;

private:
    // The page of the entry's kind, when it exists.
    SelectionListPage* Page() const;

    NPGUIControl* mBuyInfo = nullptr;
    NPGUIControl* mUpInfo = nullptr;
    NPGUIControl* mDiamonds = nullptr;
    NPGUIControl* mSelected = nullptr;
    NPGUILabel* mCost = nullptr;
    NPGUILabel* mName = nullptr;
    NPGUILabel* mWaitingNext = nullptr;
    NPGUILabelCondition* mDesc = nullptr;
    NPGUILabel* mLevel = nullptr;
    NPGUIControl* mNew = nullptr;
    NPGUIPictureCondition* mPortrait = nullptr;
    NPGUIPictureCondition* mCostIcon = nullptr;
    NPGUIPictureCondition* mBackground = nullptr;
    NPGUIControl* mPurchase = nullptr;
    NPGUIControl* mLvMax = nullptr;
    NPGUIProgressBar* mLevelBar = nullptr;
    NPGUIControl* mLevelPanel = nullptr;
    NPGUIControl* mLvMaxMark = nullptr;
    NPGUILabel* mMaxLevel = nullptr;
    NPGUIControl* mSkill = nullptr;
    NPGUIControl* mSkillPicture = nullptr;
    NPGUIControl* mNewEffect = nullptr;
    NPGUIControl* mPointsOnly = nullptr;
    NPGUILabel* mPointsText = nullptr;
    NPGUIControl* mPoints = nullptr;
    NPGUILabel* mTime = nullptr;
    NPGUIControl* mTrialMark = nullptr;
};

// An entry of the role selection list.
class CharacterListItem : public SelectionListItem {
public:
    NP_DECLARE_RTTI
    static NPGUIListBoxAdvItem* Create();
    // The role list's names, records and rules.
    static const SelectionKind& RoleKind();
    const SelectionKind& Kind() const override { return RoleKind(); }
};

// An entry of the mount selection list.
class MountListItem : public SelectionListItem {
public:
    NP_DECLARE_RTTI
    static NPGUIListBoxAdvItem* Create();
    // The mount list's names, records and rules.
    static const SelectionKind& MountKind();
    const SelectionKind& Kind() const override { return MountKind(); }
};

} // namespace HalvornGame
