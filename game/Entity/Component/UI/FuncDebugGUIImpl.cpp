/*
 * Runs the debug start page and turns its controls into the profile's settings for a run. The two
 * level buttons step mRoleLevel and mMountLevel, which live in the page, while the boxes and edit
 * fields keep their own state and are read when needed. Button, mouse and toggle events arrive in
 * separate handlers that compare the sender with the design's pointers. Pressing start, by click
 * or from the page's owner, first writes all choices to the profile and then asks for the run.
 */
#include "FuncDebugGUIImpl.h"

#include <algorithm>
#include <sstream>

#include "ConfigCenter.h"
#include "FuncDebugGUIComp.h"
#include "GameConfig.h"
#include "MountsData.h"
#include "MountsModel.h"
#include "NPGUIButton.h"
#include "NPGUICheckBox.h"
#include "NPGUIEditBox.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIRadioBox.h"
#include "NPGUIToggle.h"
#include "PlayerData.h"
#include "PlayerModel.h"
#include "ProfileManager.h"
#include "RoleData.h"

namespace HalvornGame {

namespace {

// Held outside the page object, so it can be set with no page open. It is read when a page loads
// its children; a later change does not alter an open page, and a value outside 1 to 9 checks no
// box.
int32_t sFuncDebugLaunchRole = 0;

// The special props the prop boxes stand for.
constexpr int32_t kFuncDebugPropStartRush = 0;
constexpr int32_t kFuncDebugPropShell = 1;
constexpr int32_t kFuncDebugPropFormation = 2;
constexpr int32_t kFuncDebugPropDeathRush = 3;

// Gives the type, which is the slot plus one, or 0 when no box is checked. Should several be
// checked, the lowest type wins.
template <size_t N> int32_t FuncDebugFirstChecked(NPGUIRadioBox* const (&boxes)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (boxes[i] != nullptr && boxes[i]->GetChecked()) {
            return static_cast<int32_t>(i + 1);
        }
    }
    return 0;
}

bool FuncDebugChecked(const NPGUICheckBox* box) {
    return box != nullptr && box->GetChecked();
}

// Stream output drops trailing zeros, so 2.5 reads "2.5", where std::to_string would give
// "2.500000".
std::string FuncDebugNumber(float value, const char* suffix = "") {
    std::ostringstream out;
    out << value << suffix;
    return out.str();
}

void FuncDebugSetText(NPGUILabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetTextA(text);
    }
}

std::string FuncDebugEditText(const NPGUIEditBox* box) {
    return box != nullptr ? box->GetTextA() : std::string();
}

} // namespace

NP_IMPLEMENT_RTTI(FuncDebugGUIImpl, ::FuncDebugGUIDesign)

FuncDebugGUIImpl::~FuncDebugGUIImpl() {
    ClearOwner();
}

void FuncDebugGUIImpl::SetLaunchRole(int32_t role) {
    sFuncDebugLaunchRole = role;
}

void FuncDebugGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    FuncDebugGUIDesign::OnLoadChildren(args);
    const int32_t mode = GameConfig::self != nullptr ? GameConfig::self->GetAdaptationMode() : -1;
    // Without a GameConfig the mode is -1, which fails the range check and leaves the toggles as
    // the layout has them.
    if (mode >= 0 && mode < kScaleCount && mScales[mode] != nullptr) {
        mScales[mode]->SetPushed(true, false);
    }
    if (sFuncDebugLaunchRole >= 1 && sFuncDebugLaunchRole <= kRoleCount &&
        mCharacters[sFuncDebugLaunchRole - 1] != nullptr) {
        mCharacters[sFuncDebugLaunchRole - 1]->SetChecked(true, false);
    }
    RefreshPlayerInfo();
    RefreshMountsInfo();
}

int32_t FuncDebugGUIImpl::GetChosenRole() const {
    const int32_t role = FuncDebugFirstChecked(mCharacters);
    return role != 0 ? role : kDefaultRole;
}

int32_t FuncDebugGUIImpl::GetChosenMount() const {
    // Type 0 stands for no mount: it results when the use-mount box is off and also when it is on
    // but no mount is checked.
    return FuncDebugChecked(mUseMount) ? FuncDebugFirstChecked(mMounts) : 0;
}

// Steps wrap around: with 20 as the highest level, up from 20 gives 1 and down from 1 gives 20.
// The top is held to 1 to 255 so that it fits the byte and a highest of 0, as when no model is
// there, still counts as one level. The sum is done in unsigned int, so 255 plus 1 is compared as
// 256 and does not wrap to 0.
uint8_t FuncDebugGUIImpl::StepLevel(uint8_t level, uint32_t highest, bool up) {
    const uint32_t top = std::clamp<uint32_t>(highest, 1, 255);
    if (up) {
        return static_cast<uint8_t>(level + 1u > top ? 1u : level + 1u);
    }
    return static_cast<uint8_t>(level <= 1 ? top : level - 1u);
}

// Reads the leading digits after blanks and stops at the first other character: "12a" gives 12,
// while an empty text or "-5" gives 0. Results are capped at max, and since the check runs after
// each digit, the 64-bit value cannot overflow however long the text is.
uint32_t FuncDebugGUIImpl::ParseDecimal(const std::string& text, uint32_t max) {
    size_t at = text.find_first_not_of(" \t");
    uint64_t value = 0;
    for (; at != std::string::npos && at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + static_cast<uint64_t>(text[at] - '0');
        if (value >= max) {
            return max;
        }
    }
    return static_cast<uint32_t>(value);
}

void FuncDebugGUIImpl::StepRoleLevel(bool up) {
    const PlayerModel* model = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPlayerModel() : nullptr;
    // The highest level depends on the role checked at this moment, so the same button may wrap at
    // another level once a different role is chosen.
    mRoleLevel = StepLevel(mRoleLevel, model != nullptr ? model->MaxLevel(GetChosenRole()) : 0, up);
    RefreshPlayerInfo();
}

void FuncDebugGUIImpl::StepMountLevel(bool up) {
    const MountsModel* model = ConfigCenter::self != nullptr ? ConfigCenter::self->GetMountsModel() : nullptr;
    mMountLevel = StepLevel(mMountLevel, model != nullptr ? model->MaxLevel(GetChosenMount()) : 0, up);
    RefreshMountsInfo();
}

void FuncDebugGUIImpl::RefreshPlayerInfo() {
    const PlayerModel* model = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPlayerModel() : nullptr;
    const PlayerUpgradeInfo* info = model != nullptr ? model->GetPlayerUpgradeInfo(mRoleLevel) : nullptr;
    // A level without values shows none rather than another level's.
    std::string texts[kUpgradeLabelCount];
    // The order follows kUpgradeLabelNames. Fractions are shown as percentages, so a gold addition
    // of 0.25 reads "25%". Without info the texts stay empty and still overwrite the labels,
    // clearing the old values.
    if (info != nullptr) {
        texts[0] = FuncDebugNumber(info->magnetTime);
        texts[1] = FuncDebugNumber(info->invincibleTime);
        texts[2] = FuncDebugNumber(info->thirdValue * 100.0f);
        texts[3] = FuncDebugNumber(info->flyTime);
        texts[4] = FuncDebugNumber(info->cloudLadderTime);
        texts[5] = FuncDebugNumber(info->goldAddition * 100.0f, "%");
        texts[6] = FuncDebugNumber(info->scoreAddition * 100.0f, "%");
    }
    for (int32_t i = 0; i < kUpgradeLabelCount; ++i) {
        FuncDebugSetText(mUpgradeLabels[i], texts[i]);
    }
    FuncDebugSetText(mPlayerLv, std::to_string(mRoleLevel));
}

void FuncDebugGUIImpl::RefreshMountsInfo() {
    FuncDebugSetText(mMountLv, std::to_string(mMountLevel));
}

void FuncDebugGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    FuncDebugGUIDesign::OnEventButtonClick(args);
    NPGUIControl* sender = args.sender;
    // A control missing from the layout is a null pointer, so a null sender would match it in the
    // comparisons below and set off its action.
    if (sender == nullptr) {
        return;
    }
    if (sender == mPlayerLvRise || sender == mPlayerLvDecline) {
        StepRoleLevel(sender == mPlayerLvRise);
    } else if (sender == mMountLvRise || sender == mMountLvDecline) {
        StepMountLevel(sender == mMountLvRise);
    } else if (sender == mBtnDebugTest) {
        SetVisibleNow(mDebugPanel, true);
    } else if (sender == mBtnStartGame) {
        PressStartGame();
    }
}

void FuncDebugGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    FuncDebugGUIDesign::OnEventMouseClick(args);
    if (args.sender != nullptr && args.sender == mBtnConfirm) {
        SetVisibleNow(mDebugPanel, false);
    }
}

void FuncDebugGUIImpl::OnEventToggleClick(NPGUIEventArgs& args) {
    FuncDebugGUIDesign::OnEventToggleClick(args);
    if (args.sender == nullptr || GameConfig::self == nullptr) {
        return;
    }
    for (int32_t mode = 0; mode < kScaleCount; ++mode) {
        if (args.sender == mScales[mode]) {
            // The mode is stored before InitAdaptation, which is not given the mode and so has to
            // run after the change.
            GameConfig::self->SetAdaptationMode(mode);
            GameConfig::self->InitAdaptation();
            return;
        }
    }
}

void FuncDebugGUIImpl::SetStartData() {
    ProfileManager* profile = ProfileManager::self;
    if (profile == nullptr) {
        return;
    }
    const struct {
        const NPGUICheckBox* box;
        int32_t prop;
    } props[] = {
        {mShellItem, kFuncDebugPropShell},
        {mFormationItem, kFuncDebugPropFormation},
        {mStartRushItem, kFuncDebugPropStartRush},
        {mDeathRushItem, kFuncDebugPropDeathRush},
    };
    // A checked box enables its prop, but an unchecked one changes nothing: props already enabled
    // in the profile stay so.
    for (const auto& prop : props) {
        if (FuncDebugChecked(prop.box)) {
            profile->EnableProps(prop.prop);
        }
    }
    RoleData role;
    role.type = GetChosenRole();
    role.state = 1;
    role.reserved0 = 0;
    role.level = mRoleLevel;
    role.reserved1 = 0;
    // The previous level is one below the chosen one but never under 1: level 5 gives 4, and level
    // 1 gives 1.
    role.previousLevel = mRoleLevel > 1 ? mRoleLevel - 1u : 1u;
    role.expiry = 0;
    PlayerData& player = profile->GetPlayerData();
    player.SelectRole(role);
    // This call is made even with no mount chosen; it then passes type 0 together with the current
    // mount level.
    player.SelectMounts(MountsData(GetChosenMount(), 1, mMountLevel));
    profile->SetInvincible(FuncDebugChecked(mDebugMode));
    // The cap at UINT16_MAX keeps the cast from losing bits: a typed 70000 becomes 65535, where a
    // plain cast would give 4464.
    profile->SetDebugStartLevel(
        static_cast<uint16_t>(ParseDecimal(FuncDebugEditText(mModelNum), UINT16_MAX)));
    profile->SetDebugStartStage(ParseDecimal(FuncDebugEditText(mSpeedSet), UINT32_MAX));
}

void FuncDebugGUIImpl::PressStartGame() {
    // The profile must be filled before the run is asked for, since the run may start loading as
    // soon as the request goes out.
    SetStartData();
    FuncDebugGUIComp::StartGame();
}

} // namespace HalvornGame

// Defined here because the design's constructor is protected and its own file does not know the
// behaviour class. The caller receives a newly allocated page.
NPGUIWindow* FuncDebugGUIDesign::Create() {
    return new HalvornGame::FuncDebugGUIImpl();
}
