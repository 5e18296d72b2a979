#pragma once

#include <cstdint>

#include "PvpPlayerSides.h"
#include "PvpWaitingGUIDesign.h"

namespace HalvornGame {

// The page shown in the run while a match's result is still open: a world match being settled, or
// a friend challenge the player issued that the friend has not taken up. It shows both players and
// the player's score; confirming a friend challenge first offers to tell the friend about it, then
// the run is left for the friend match page (6) or the world arena (7).
class PvpWaitingGUIImpl : public ::PvpWaitingGUIDesign, public PvpPlayerSides {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPanelType = 47;

    ~PvpWaitingGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;

    // The player's score, signed.
    void SetResult(const uint32_t* run);
    // The box that offers to send the friend a message about the challenge.
    void TrySharePvpMsg();
    // The box's answer: the confirm button (0) sends the message; the run is left either way.
    void OnComfirmSharePvpMsg(int32_t button, int64_t data);
    // Leaves the run: 10/425 with 6 after a friend challenge, else 7.
    void OnPvpResultFinished();

protected:
    int32_t SidesPanelType() const override { return kPanelType; }
};

} // namespace HalvornGame
