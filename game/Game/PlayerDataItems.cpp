// The owned roles, mounts, pets, point-mall items and backgrounds of the account data, and the
// trials among them that end at a server time.

#include "PlayerData.h"

#include "MainMenuGUIComp.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "ConfigCenter.h"
#include "MountsModel.h"
#include "PetModel.h"
#include "PlayerModel.h"
#include "PopupGUI.h"
#include "RunEventPost.h"
#include "StrUtils.h"
#include "TimeWraper.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The hall's next trial check after a message about trials not in use.
constexpr int32_t kGuiNextTrialCheck = 436;
// The top bar plays the background change.
constexpr int32_t kGuiBGPChanged = 435;

// A trial (state 1 with an expiry) that ended before now.
bool TrialEnded(uint32_t state, uint32_t expiry, uint32_t now) {
    // State 1 alone is not enough: an expiry of 0 means no end time, so such an item never ends
    // here. The comparison is strict: with expiry 1000 the trial still runs at now 1000 and has
    // ended at 1001. The refresh functions then write state 0 and expiry 0, which makes this test
    // false, so a trial is reported once only.
    return state == 1 && expiry != 0 && expiry < now;
}

// Display names; the empty text when the configuration has none.
std::string RoleName(int32_t type) {
    // Each step tolerates a missing configuration, model or entry, so a caller can still build its
    // message, only with an empty name.
    const PlayerModel* roles = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPlayerModel() : nullptr;
    const PlayerDesc* desc = roles != nullptr ? roles->GetPlayerDesc(type) : nullptr;
    return desc != nullptr ? desc->name : std::string();
}

std::string MountName(int32_t type) {
    const MountsModel* mounts =
        ConfigCenter::self != nullptr ? ConfigCenter::self->GetMountsModel() : nullptr;
    const MountsDesc* desc = mounts != nullptr ? mounts->GetMountsDesc(type) : nullptr;
    return desc != nullptr ? desc->name : std::string();
}

std::string PetName(uint32_t type) {
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    const PkgCS::PetConfig* config = pets != nullptr ? pets->GetPetDataByType(type) : nullptr;
    if (config == nullptr) {
        return std::string();
    }
    // The server's text: never read past its field.
    return std::string(config->displayName, strnlen(config->displayName, sizeof(config->displayName)));
}

using TrialSlot = void (PlayerData::*)(int32_t, int64_t);

// Builds the text now but calls the slot only when the message is answered. The callback keeps the
// bare player pointer, so the PlayerData must still exist at that moment.
void ShowTrialMessage(PlayerData* player, bool inUse, const char* titleKey, const std::string& names,
                      TrialSlot slot) {
    const std::string text =
        PlayerData::TrialExpiredText(inUse, StrUtils::GetLocalizetionString(titleKey), names);
    PopupGUI::ShowMessage(text, kButtonConfirm, [player, slot](int32_t code, int64_t userData) {
        (player->*slot)(code, userData);
    });
}

// Adds an ended trial's name: the one in use first, else only the first of the others.
void AddEndedName(std::string& names, int32_t& result, const std::string& name, bool current) {
    // The result only rises from 0 to 1 or 2, and at most two names are collected. If B, not in
    // use, is met first, names is " B" and the result 1; A, in use, then gives " A  B" and 2. If A
    // comes first the result is already 2, so B is left out. The result changes even for an empty
    // name, so the message still appears.
    if (current) {
        names = " " + name + " " + names;
        result = 2;
    } else if (result == 0) {
        names = names + " " + name;
        result = 1;
    }
}

} // namespace

RoleData PlayerData::GetRoleData(int32_t type) const {
    // Gives a copy, so changing it does not touch the owned record; SetRoleDataInactive changes
    // the stored one.
    const auto it = mRoles.find(type);
    return it != mRoles.end() ? it->second : RoleData();
}

int32_t PlayerData::GetCurrentRoleType() const {
    // A role whose trial ended keeps its record and therefore still counts as owned here; only a
    // type with no record at all falls back to 1.
    return mRoles.count(mCurrentRoleType) != 0 ? mCurrentRoleType : 1;
}

void PlayerData::SetRoleDataInactive(int32_t type) {
    const auto it = mRoles.find(type);
    if (it != mRoles.end()) {
        it->second.state = 0;
        it->second.expiry = 0;
    }
}

MountsData PlayerData::GetMountsData(int32_t type) const {
    const auto it = mMounts.find(type);
    return it != mMounts.end() ? it->second : MountsData();
}

int32_t PlayerData::GetCurrentMountsType() const {
    return mMounts.count(mCurrentMountsType) != 0 ? mCurrentMountsType : 0;
}

void PlayerData::SetMountsDataInactive(int32_t type) {
    const auto it = mMounts.find(type);
    if (it != mMounts.end()) {
        it->second.state = 0;
        it->second.expiry = 0;
    }
}

// The pointer leads into mPets, so adding or removing pets can invalidate it. Use it before such a
// change and do not keep it.
PetData* PlayerData::GetPetByID(uint64_t id) {
    for (PetData& pet : mPets) {
        if (pet.petId == id) {
            return &pet;
        }
    }
    return nullptr;
}

PetData* PlayerData::GetPetByType(uint32_t type) {
    for (PetData& pet : mPets) {
        if (pet.petType == type) {
            return &pet;
        }
    }
    return nullptr;
}

// The return value 0 stands both for a removed first pet and for no match, so it cannot tell
// whether anything was removed.
size_t PlayerData::ClearPetsByType(uint32_t type) {
    for (size_t i = 0; i < mPets.size(); ++i) {
        if (mPets[i].petType == type) {
            mPets.erase(mPets.begin() + static_cast<std::ptrdiff_t>(i));
            return i;
        }
    }
    return 0;
}

bool PlayerData::ClearPetByID(uint64_t id) {
    const auto it =
        std::find_if(mPets.begin(), mPets.end(), [id](const PetData& pet) { return pet.petId == id; });
    if (it == mPets.end()) {
        return false;
    }
    mPets.erase(it);
    return true;
}

int32_t PlayerData::GetSelectedPetType() const {
    // Id 0 means no pet is selected, so it is ruled out before the search and a record with id 0
    // could not pass for the selection.
    const PetData* pet = mCurrentPetId != 0 ? GetPetByID(mCurrentPetId) : nullptr;
    return pet != nullptr ? static_cast<int32_t>(pet->petType) : 0;
}

PointItemData* PlayerData::GetPointItemByType(uint32_t type) {
    for (PointItemData& item : mPointItems) {
        if (item.kind == type) {
            return &item;
        }
    }
    return nullptr;
}

PointItemData* PlayerData::GetPointItemByID(uint32_t id) {
    for (PointItemData& item : mPointItems) {
        if (item.GetItemId() == id) {
            return &item;
        }
    }
    return nullptr;
}

BGPData* PlayerData::GetBGPByType(uint32_t type) {
    for (BGPData& bgp : mBGPs) {
        if (bgp.type == type) {
            return &bgp;
        }
    }
    return nullptr;
}

void PlayerData::UpdateBGPInfo(float dt) {
    (void)dt;
    // The iterator moves on by hand because erase already returns the next element; a step in the
    // loop header as well would skip one.
    for (auto it = mBGPs.begin(); it != mBGPs.end();) {
        if (!TimeWraper::IsTimeExpired(it->expiry)) {
            ++it;
            continue;
        }
        // The replacement is chosen before the erase, while the type can still be read. The other
        // background may have expired too without having been reached yet: with 2 current and the
        // list 2, 1 both expired, the current one becomes 1, then 2 is erased, and on the next
        // pass 1 finds no 2 and the current one becomes 0.
        if (it->type == mCurrentBGP) {
            if (mCurrentBGP == 2 && GetBGPByType(1) != nullptr) {
                mCurrentBGP = 1;
            } else if (mCurrentBGP == 1 && GetBGPByType(2) != nullptr) {
                mCurrentBGP = 2;
            } else {
                mCurrentBGP = 0;
            }
            PostToGUIManager(9, kGuiBGPChanged);
        }
        it = mBGPs.erase(it);
    }
}

std::string PlayerData::TrialExpiredText(bool inUse, const std::string& title, const std::string& names) {
    // Names come from the configuration and may be long: the room grows with them.
    const size_t room = StrUtils::kMaxFormattedBytes + title.size() + names.size();
    return TextFormat::Format(
        StrUtils::GetLocalizetionString(inUse ? "TEXT_InUse_Expired" : "TEXT_NoInUse_Expired"), room, title,
        names);
}

// Ended roles stay in the map with state 0, and the current role type is left alone, so the ended
// role remains the current one.
void PlayerData::RefreshRoleExpiredData() {
    const uint32_t now = TimeWraper::GetServerTime();
    for (auto& [type, role] : mRoles) {
        if (TrialEnded(role.state, role.expiry, now)) {
            role.state = 0;
            role.expiry = 0;
        }
    }
}

void PlayerData::RefreshMountsExpiredData() {
    const uint32_t now = TimeWraper::GetServerTime();
    for (auto& [type, mount] : mMounts) {
        if (TrialEnded(mount.state, mount.expiry, now)) {
            mount.state = 0;
            mount.expiry = 0;
        }
    }
}

int32_t PlayerData::RefreshRoleExpiredTime() {
    std::string names;
    int32_t result = 0;
    // Taken through the fallback: when the stored current role has no record, role 1 counts as the
    // one in use.
    const int32_t current = GetCurrentRoleType();
    const uint32_t now = TimeWraper::GetServerTime();
    for (auto& [type, role] : mRoles) {
        if (!TrialEnded(role.state, role.expiry, now)) {
            continue;
        }
        role.state = 0;
        role.expiry = 0;
        // The map runs in ascending type order, which decides the names. If roles 3 and 5 ended
        // and 5 is in use, both are named, 5 first; if 3 is in use, only 3 is named. Every ended
        // trial is made inactive in either case.
        AddEndedName(names, result, RoleName(type), type == current);
    }
    if (result != 0) {
        // One message covers the whole pass. With the role in use among the ended ones its button
        // leads to role selection; otherwise it only asks the hall for the next trial check.
        ShowTrialMessage(this, result == 2, "TEXT_Roles", names,
                         result == 2 ? &PlayerData::OnReqOpenRoleSelect : &PlayerData::OnReqNextTrialCheck);
    }
    return result;
}

int32_t PlayerData::RefreshMountsExpiredTime() {
    std::string names;
    int32_t result = 0;
    const uint32_t now = TimeWraper::GetServerTime();
    for (auto& [type, mount] : mMounts) {
        if (!TrialEnded(mount.state, mount.expiry, now)) {
            continue;
        }
        mount.state = 0;
        mount.expiry = 0;
        // The stored type can be compared without an ownership check, because the loop visits
        // owned mounts only and a mount without a record never matches.
        AddEndedName(names, result, MountName(type), type == mCurrentMountsType);
    }
    if (result != 0) {
        ShowTrialMessage(this, result == 2, "TEXT_Mounts", names,
                         result == 2 ? &PlayerData::OnReqOpenMountSelect : &PlayerData::OnReqNextTrialCheck);
    }
    return result;
}

int32_t PlayerData::RefreshPetExpiredTime() {
    std::string names;
    int32_t result = 0;
    // Ids are collected first and the pets removed after the loop, since erasing from mPets inside
    // it would invalidate the iteration.
    std::vector<uint64_t> ended;
    bool currentEnded = false;
    const uint32_t now = TimeWraper::GetServerTime();
    for (PetData& pet : mPets) {
        if (!TrialEnded(pet.state, pet.expireTime, now)) {
            continue;
        }
        pet.state = 0;
        pet.expireTime = 0;
        ended.push_back(pet.petId);
        const bool current = pet.petId == mCurrentPetId;
        currentEnded = currentEnded || current;
        AddEndedName(names, result, PetName(pet.petType), current);
    }
    // The selection is dropped along with the pet, so no later lookup searches for an id that is
    // about to leave the list.
    if (currentEnded) {
        mCurrentPetId = 0;
    }
    for (uint64_t id : ended) {
        ClearPetByID(id);
    }
    if (result != 0) {
        ShowTrialMessage(this, result == 2, "TEXT_Pets", names,
                         result == 2 ? &PlayerData::OnReqOpenPetSelect : &PlayerData::OnReqNextTrialCheck);
    }
    return result;
}

int32_t PlayerData::CheckUseRoleExpired() {
    const RoleData role = GetRoleData(GetCurrentRoleType());
    // Only the role in use decides whether anything happens, but once it has ended, the refresh
    // also ends all other expired role trials and reports them in the same pass.
    return TrialEnded(role.state, role.expiry, TimeWraper::GetServerTime()) ? RefreshRoleExpiredTime() : 0;
}

int32_t PlayerData::CheckUseMountExpired() {
    const MountsData mount = GetMountsData(mCurrentMountsType);
    return TrialEnded(mount.state, mount.expiry, TimeWraper::GetServerTime()) ? RefreshMountsExpiredTime()
                                                                              : 0;
}

int32_t PlayerData::CheckUsePetExpired() {
    // The pointer is used only for this test; the refresh it may trigger removes the pet it points
    // to.
    const PetData* pet = GetPetByID(mCurrentPetId);
    return pet != nullptr && TrialEnded(pet->state, pet->expireTime, TimeWraper::GetServerTime())
               ? RefreshPetExpiredTime()
               : 0;
}

// The server refused a run because the item in use ran out: the player is told even when the
// configuration has no name for it, or the refused start would look like a button that does nothing.
void PlayerData::ForceRoleExpired() {
    // Neither the expiry nor the record is looked at or changed here: the server's refusal is
    // enough to show the message.
    const std::string name = RoleName(GetCurrentRoleType());
    ShowTrialMessage(this, true, "TEXT_Roles", " " + name + " ", &PlayerData::OnReqOpenRoleSelect);
}

void PlayerData::ForceMountsExpired() {
    // Type 0 means no mount is in use, so there is nothing to tell.
    if (mCurrentMountsType == 0) {
        return;
    }
    const std::string name = MountName(mCurrentMountsType);
    ShowTrialMessage(this, true, "TEXT_Mounts", " " + name + " ", &PlayerData::OnReqOpenMountSelect);
}

void PlayerData::ForcePetsExpired() {
    PetData* pet = GetPetByID(mCurrentPetId);
    if (pet == nullptr) {
        return;
    }
    pet->state = 0;
    pet->expireTime = 0;
    // The name must be read before ClearPetByID, because the erase leaves the pet pointer
    // unusable. The current pet id is not reset here; until OnReqOpenPetSelect does so,
    // GetSelectedPetType gives 0 because the id no longer matches a pet.
    const std::string name = PetName(pet->petType);
    ClearPetByID(pet->petId);
    ShowTrialMessage(this, true, "TEXT_Pets", " " + name + " ", &PlayerData::OnReqOpenPetSelect);
}

// Opens the selection page of an ended trial. A menu without that page goes on with the next check
// at once, as after a dismissed message: the hall's check would otherwise wait for a page that
// never closes, and no run could start.
void PlayerData::OpenSelectionOrGoOn(int32_t page, void (*show)()) {
    if (MainMenuGUIComp::HasDirectPage(static_cast<MenuDirectShowState>(page))) {
        show();
    } else {
        r3aLog("PlayerData: no selection page %d; the trial check goes on", static_cast<int>(page));
        PostToGUIManager(9, kGuiNextTrialCheck);
    }
}

void PlayerData::OnReqOpenRoleSelect(int32_t code, int64_t userData) {
    (void)code;
    (void)userData;
    OpenSelectionOrGoOn(MENU_DIRECT_CHARACTER_SELECTION, &MainMenuGUIComp::ShowCharacterSelection);
}

void PlayerData::OnReqOpenMountSelect(int32_t code, int64_t userData) {
    (void)code;
    (void)userData;
    OpenSelectionOrGoOn(MENU_DIRECT_MOUNT_SELECTION, &MainMenuGUIComp::ShowMountSelection);
}

void PlayerData::OnReqOpenPetSelect(int32_t code, int64_t userData) {
    (void)code;
    (void)userData;
    // Needed after ForcePetsExpired, which removes the pet but leaves its id selected; after
    // RefreshPetExpiredTime the id is normally 0 already.
    mCurrentPetId = 0;
    OpenSelectionOrGoOn(MENU_DIRECT_PET_SELECTION, &MainMenuGUIComp::ShowPetSelection);
}

void PlayerData::OnReqNextTrialCheck(int32_t code, int64_t userData) {
    (void)code;
    (void)userData;
    // Ended trials were made inactive before the message appeared, so the check this event asks
    // for does not find them again.
    PostToGUIManager(9, kGuiNextTrialCheck);
}

} // namespace HalvornGame
