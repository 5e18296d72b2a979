#pragma once

#include <cstdint>
#include <string>

#include "FuncDebugGUIDesign.h"

namespace HalvornGame {

// The debug start page, the whole main menu of the debug login: the developer picks a role and its
// level, a mount and its level, the props to start with, and in the debug panel invincibility, a
// start level and stage and the screen adaptation mode, then starts an offline run. The choices
// reach the profile only when the run starts.
class FuncDebugGUIImpl : public ::FuncDebugGUIDesign {
public:
    NP_DECLARE_RTTI

    // The role of a run when no role box is pushed.
    static constexpr int32_t kDefaultRole = 3;

    ~FuncDebugGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventToggleClick(NPGUIEventArgs& args) override;

    // The first pushed role box's type, kDefaultRole when none is pushed.
    int32_t GetChosenRole() const;
    // The first pushed mount box's type while the mount box is checked; 0 (no mount) otherwise.
    int32_t GetChosenMount() const;
    uint8_t GetRoleLevel() const { return mRoleLevel; }
    uint8_t GetMountLevel() const { return mMountLevel; }

    // The role level and its upgrade values in the labels.
    void RefreshPlayerInfo();
    void RefreshMountsInfo();
    // Hands the page's choices to the profile: the props, the role, the mount, then the debug
    // switches and start values.
    void SetStartData();
    // The start button: the choices, then the run.
    void PressStartGame();

    // One level up or down within 1..highest, wrapping at both ends. A role or mount the tables
    // do not describe has no highest level: its level stays 1.
    static uint8_t StepLevel(uint8_t level, uint32_t highest, bool up);
    // The decimal number a text starts with, after blanks; 0 when it starts with no digit. A
    // number above max gives max.
    static uint32_t ParseDecimal(const std::string& text, uint32_t max);
    // The role whose box the page pushes when it loads (the command line's role); 0: none.
    static void SetLaunchRole(int32_t role);

private:
    void StepRoleLevel(bool up);
    void StepMountLevel(bool up);

    uint8_t mRoleLevel = 1;
    uint8_t mMountLevel = 1;
};

} // namespace HalvornGame
