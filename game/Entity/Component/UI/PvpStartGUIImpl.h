#pragma once

#include <cstdint>
#include <string>

#include "PvpPlayerSides.h"
#include "PvpStartGUIDesign.h"

class NP2DSActorRef;

namespace HalvornGame {

// The match start page between the preparation and the match run: the player's side, the world
// arena's prize and points or the friend challenge's reward, the rival once found, the versus
// animation of both sides and the ready animation, whose end starts the run.
class PvpStartGUIImpl : public ::PvpStartGUIDesign, public PvpPlayerSides {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPanelType = 46;
    // The versus animation in "Action/UI/ui_public.npAction"; its layers carry both sides'
    // figures, named as the animation file names them.
    static constexpr const char* MATCH_ANIM = "pvp_vs";
    static constexpr int32_t kSoundVersus = 442;

    ~PvpStartGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    // The player's side and the stake or reward; the owner drives the matching.
    void OnShow(NPGUIEventArgs& args) override;

    // The end of "Action_Match_Time" tells the owner the versus animation is over (and plays the
    // ready animation at once for a friend challenge); the end of "Action_Mashang" starts the run.
    void OnEventAnimStop(NPGUIEventArgs& args) override;

    // Shows both sides of the profile's challenge record with the match animation.
    virtual void UpdateMatchInfo();
    // The versus animation with the player's figures on the client layers and the rival's on the
    // rival layers.
    virtual void PlayMatchAnim();
    // The rival is ready: the ready animation, whose end starts the battle.
    virtual void PlayReadyAnim();
    // Leaves the menus for the match run.
    virtual void StartChallenge();

    // The side's role, mount and pet as animated figures; mount 0 and pet 0 hide theirs. Sides 2
    // and above are ignored.
    void RefreshCharacterInfo(uint8_t side, int32_t role);
    void RefreshMountInfo(uint8_t side, int32_t mount);
    void RefreshPetInfo(uint8_t side, uint32_t petType);

    // Every key of the named layer of anim's animation shows the role's, mount's or pet's
    // picture; a missing picture, mount 0 or pet 0 hides the layer on anim instead.
    static void ReplaceCharacterLayer(NP2DSActorRef* anim, uint32_t role, const std::string& layer);
    static void ReplaceMountInfo(NP2DSActorRef* anim, uint32_t mount, const std::string& layer);
    static void ReplacePetInfo(NP2DSActorRef* anim, uint32_t petType, const std::string& layer);

protected:
    int32_t SidesPanelType() const override { return kPanelType; }
};

} // namespace HalvornGame
