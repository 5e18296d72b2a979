#pragma once

#include "PvpPlayerSides.h"
#include "PvpStartGUIDesign.h"

namespace HalvornGame {

// The match start page between the preparation and the match run: the player's side, the world
// arena's prize and points or the friend challenge's reward, the rival once found, and the start of
// the run. The versus and ready animations end at once until their actor content exists.
class PvpStartGUIImpl : public ::PvpStartGUIDesign, public PvpPlayerSides {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPanelType = 46;

    ~PvpStartGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    // The player's side and the stake or reward; the owner drives the matching.
    void OnShow(NPGUIEventArgs& args) override;

    // Shows both sides of the profile's challenge record with the match animation.
    virtual void UpdateMatchInfo();
    // The rival is ready: the ready animation, whose end starts the battle.
    virtual void PlayReadyAnim();
    // Leaves the menus for the match run.
    virtual void StartChallenge();

protected:
    int32_t SidesPanelType() const override { return kPanelType; }
};

} // namespace HalvornGame
