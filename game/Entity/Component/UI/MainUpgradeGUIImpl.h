#pragma once

#include <cstdint>
#include <string>

#include "MainUpgradeGUIDesign.h"

namespace HalvornGame {

// The level-up dialog of one role or mount: its picture, name and level, the five run parameters
// with bars against the maximum level, the score and coin bonuses, a role's ability, and below
// the maximum level the next level's price and improvements with the button that buys it.
class MainUpgradeGUIImpl : public ::MainUpgradeGUIDesign {
public:
    NP_DECLARE_RTTI

    // A cool-down read as 0 would divide by zero: this is the smallest one the ability shows.
    static constexpr float kMinCoolDown = 0.001f;
    // The role whose cool-down is shown as the share of time saved, and the one counted in uses.
    static constexpr uint16_t kRoleRateCoolDown = 9;
    static constexpr uint16_t kRoleTimesCoolDown = 7;
    static constexpr uint32_t kMountItemOffset = 400;

    MainUpgradeGUIImpl() = default;
    ~MainUpgradeGUIImpl() override;

    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // The role or mount whose next level the page offers; fills the page.
    virtual void InitInfo(uint8_t type, bool mount);
    // Every figure from the player's current record of the subject.
    virtual void RefreshCurInfo();
    // The level-up effect's show animations.
    virtual void PlayUpgradeEffect();
    // Buys the subject's next level with coins.
    void ReqPurchaseUpgrade();

    // The subject's type; it is what the level-up event tells the collection pages.
    const uint16_t* GetCurType() const { return &mCurType; }
    bool IsMount() const { return mMount; }

    // The ability's cool-down text: role 9 the share of time saved ("25%" for 0.8), role 7 the
    // value in uses, other roles the value in seconds.
    static std::string CoolDownText(uint16_t roleType, float coolDown);

protected:
    uint16_t mCurType = 0;
    bool mMount = false;

private:
    uint32_t SubjectLevel() const;
    void FillAbility(uint32_t level);
    void FillNextLevel(const UpgradeFigures& cur);
};

} // namespace HalvornGame
