// The server's pushed notifications and the attribute piles they and several replies carry.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "ConfigCenter.h"
#include "DailyTaskModel.h"
#include "EntityEvent.h"
#include "LocalSaveHelper.h"
#include "MountsModel.h"
#include "NPCSSocketService.h"
#include "NetworkOpManager.h"
#include "NetworkOpUtils.h"
#include "PetModel.h"
#include "PkgCS.h"
#include "PlayerModel.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "r3aLog.h"

namespace HalvornGame {

using namespace netops;

namespace {

// Pile types of an attribute warehouse.
constexpr uint32_t kPileBasic = 20;
constexpr uint32_t kPilePet = 21;
constexpr uint32_t kPileProps = 22;
constexpr uint32_t kPileCharacter = 23;
constexpr uint32_t kPileMount = 24;
// Daily tasks take one pile each, from 51 to 60, so one warehouse carries at most ten of them;
// their rewards travel apart, in pile 61.
constexpr uint32_t kPileTaskFirst = 51;
constexpr uint32_t kPileTaskLast = 60;
constexpr uint32_t kPileTaskRewards = 61;
constexpr uint32_t kPileThief = 70;
constexpr uint32_t kPileBlackHole = 71;
constexpr uint32_t kPilePointDraw = 80;
// Each point item has a pile of its own, so the whole range 90 to 149 leads to the same handler.
constexpr uint32_t kPilePointItemFirst = 90;
constexpr uint32_t kPilePointItemLast = 149;
constexpr uint32_t kPileBGP = 220;
constexpr uint32_t kPileDistancePara = 230;

// Basic-profile attribute ids.
enum BasicAttribute : uint32_t {
    kAttrCoin = 0,
    kAttrCrystal = 1,
    kAttrSwing = 2,
    kAttrValue4 = 4,
    kAttrValue6 = 6,
    kAttrRole = 7,
    kAttrLoginDays = 12,
    kAttrActivityPoints = 16,
    kAttrValue17 = 17,
    kAttrLuckyCharm = 20,
    kAttrPet = 26,
    kAttrMount = 27,
    kAttrBestScore = 31,
    kAttrValue32 = 32,
    kAttrPlayTime = 33,
    kAttrValue36 = 36,
    kAttrPlatformValue = 37,
    kAttrFlag39 = 39,
    kAttrUnlockFlag = 44,
    kAttrFlag45 = 45,
    kAttrFlag46 = 46,
    kAttrUnlockFlag2 = 47,
    kAttrValue54 = 54,
    kAttrMatchPoints = 56,
    kAttrValue58 = 58,
    kAttrValue59 = 59,
    kAttrBGP = 65,
    kAttrLoginRewardValue = 2000,
};

// Category-10 events of this group.
constexpr uint32_t kEventCoin = 313;
constexpr uint32_t kEventCrystal = 314;
constexpr uint32_t kEventDailyTask = 312;
constexpr uint32_t kEventNewPet = 411;
constexpr uint32_t kEventNewBGP = 398;
constexpr uint32_t kEventPointDraw = 424;
constexpr uint32_t kEventRankPage = 223;
constexpr uint32_t kEventWeekRank = 225;
constexpr uint32_t kEventNearbyRank = 226;
constexpr uint32_t kEventWorldMatch = 295;
constexpr uint32_t kEventWorldMatchError = 302;

// The server's state of a challenge list entry once the challenge is finished.
constexpr uint32_t kChallengeFinished = 2;

// Page events (category 9) of this group.
constexpr int32_t kGuiLoginReward = 310;
constexpr int32_t kGuiUnlockFlags = 390;
constexpr int32_t kGuiMatchPoints = 423;
constexpr int32_t kGuiBGP = 435;

// A formatted part of a daily-report line holds at most this many characters.
constexpr size_t kReportPartMax = 255;

// At most kReportPartMax characters of text.
std::string Capped(std::string text) {
    // The limit is inclusive: a text of 255 stays as it is, one of 300 keeps its first 255.
    if (text.size() > kReportPartMax) {
        text.resize(kReportPartMax);
    }
    return text;
}

} // namespace

// The connection hands every notification's body on unpacked as the command's record.
template <uint32_t Cmd, void (NetworkOpManager::*Handler)(const typename PkgCS::Command<Cmd>::Body&)>
void NetworkOpManager::OnNotify(unsigned int cmdId, unsigned char* body, unsigned int length) {
    (void)cmdId;
    (void)length;
    // A notification without a body, or one that comes while there is no profile, is dropped here.
    // The typed handlers rely on it: many of them use Profile() without a check of their own. The
    // cast trusts Cmd alone, so in kNotifyTable the command id of a row and both ids in its
    // template must agree. Command 2 is registered directly and does not pass through this check.
    if (body != nullptr && Profile() != nullptr) {
        (this->*Handler)(*reinterpret_cast<const typename PkgCS::Command<Cmd>::Body*>(body));
    }
}

// The connection's error slot (HandleAuthFailedError) belongs after command 2; it is a list of its
// own at the connection, registered with the login-failure handling.
const NetworkOpManager::NotifyEntry NetworkOpManager::kNotifyTable[17] = {
    {318, &NetworkOpManager::OnNotify<318, &NetworkOpManager::HandleExceedFriendNotify>},
    {319, &NetworkOpManager::OnNotify<319, &NetworkOpManager::HandleCanExceedFriendsNotify>},
    {303, &NetworkOpManager::OnNotify<303, &NetworkOpManager::HandleWeekRankNotify>},
    {4, &NetworkOpManager::OnNotify<4, &NetworkOpManager::HandleCommonNotify>},
    {2, &NetworkOpManager::HandleKickOff},
    {312, &NetworkOpManager::OnNotify<312, &NetworkOpManager::HandleRefreshRankPageNotify>},
    {313, &NetworkOpManager::OnNotify<313, &NetworkOpManager::HandleLBSRankResNotify>},
    {315, &NetworkOpManager::OnNotify<315, &NetworkOpManager::HandleLBSRankDeleteNotify>},
    {317, &NetworkOpManager::OnNotify<317, &NetworkOpManager::HandleLBSRankReloadNotify>},
    {700, &NetworkOpManager::OnNotify<700, &NetworkOpManager::HandleAchievementNotify>},
    {679, &NetworkOpManager::OnNotify<679, &NetworkOpManager::HandleVistraShareCountNotify>},
    {730, &NetworkOpManager::OnNotify<730, &NetworkOpManager::HandleActivityNotify>},
    {711, &NetworkOpManager::OnNotify<711, &NetworkOpManager::HandlerDailyReportNotify>},
    {578, &NetworkOpManager::OnNotify<578, &NetworkOpManager::HandleGetOriginPvpListNotify>},
    {579, &NetworkOpManager::OnNotify<579, &NetworkOpManager::HandleGetAcceptPvpListNotify>},
    {536, &NetworkOpManager::OnNotify<536, &NetworkOpManager::HandleWorldMatchNotify>},
    {543, &NetworkOpManager::OnNotify<543, &NetworkOpManager::HandleWorldMatchConfigModifyNotify>},
};

// Each row is bound to this object and added in table order. A new notification needs a row in
// kNotifyTable and the matching array size, nothing here.
void NetworkOpManager::RegisterNotifications() {
    NPCSSocketService* connection = NPCSSocketService::GetInstance();
    for (const NotifyEntry& entry : kNotifyTable) {
        connection->AddNotification(entry.cmdId, NPMakeSlot(this, entry.handler));
    }
}

// Reads the same table as RegisterNotifications, so the ids come out in exactly the order in which
// they were registered.
std::vector<uint32_t> NetworkOpManager::NotificationOrder() {
    std::vector<uint32_t> order;
    for (const NotifyEntry& entry : kNotifyTable) {
        order.push_back(entry.cmdId);
    }
    return order;
}

// Spreads one warehouse over the update methods. The basic, props and black-hole piles are looked
// up once each by type; pets, characters, mounts, point items and backgrounds of type kPileBGP can
// come as several piles of one type, so those are found by walking the array. Types that no branch
// names are passed over.
void NetworkOpManager::HandleCommonNotify(const PkgCS::AttributeWarehouse& warehouse) {
    if (const PkgCS::AttributePile* basic = FindPile(warehouse, kPileBasic)) {
        UpdateLocalBasicProfile(*basic, true);
    }
    if (const PkgCS::AttributePile* props = FindPile(warehouse, kPileProps)) {
        UpdateProps(*props);
    }
    if (const PkgCS::AttributePile* holes = FindPile(warehouse, kPileBlackHole)) {
        UpdateBlackHoleInfo(*holes);
    }
    // The loop runs to the result of Bounded, not to the count the server sent, because the count
    // and the array's size are separate things.
    const size_t n = Bounded(warehouse.count, warehouse.piles);
    for (size_t i = 0; i < n; ++i) {
        const PkgCS::AttributePile& pile = warehouse.piles[i];
        if (pile.type == kPilePet) {
            UpdatePetInfo(pile);
        } else if (pile.type == kPileCharacter) {
            UpdateCharacterInfo(pile);
        } else if (pile.type == kPileMount) {
            UpdateMountInfo(pile);
        } else if (pile.type == kPilePointDraw) {
            UpdatePointMallDraw(pile);
        } else if (pile.type >= kPilePointItemFirst && pile.type <= kPilePointItemLast) {
            UpdatePointMallInfo(pile);
        } else if (pile.type == kPileBGP) {
            UpdateBGPInfo(pile);
        } else if (pile.type == kPileDistancePara) {
            UpdateDistancePara(pile);
        }
    }
    // Tasks and the thief get the whole warehouse instead of one pile: a task's reward lies in
    // another pile than the task, and both methods look up their piles themselves.
    UpdateDailyTask(warehouse);
    UpdateThiefInfo(warehouse);
}

// Applies a partial update: an attribute the pile leaves out keeps its stored value, with the
// swing count treated apart. The flag fromNotification tells the pushed command 4 from other
// callers and matters only for that count.
void NetworkOpManager::UpdateLocalBasicProfile(const PkgCS::AttributePile& pile, bool fromNotification) {
    if (Profile() == nullptr) {
        return;
    }
    ProfileManager& profile = *Profile();
    PlayerData& player = profile.GetPlayerData();
    // The lookup yields a pointer so that an attribute sent as 0 differs from one that was not
    // sent: 0 coins must be stored, missing coins must not.
    auto value = [&pile](uint32_t id) { return FindAttribute(pile, id); };
    auto apply = [&](uint32_t id, void (PlayerData::*set)(uint32_t)) {
        if (const uint32_t* v = value(id)) {
            (player.*set)(*v);
        }
    };
    auto applyFlag = [&](uint32_t id, void (PlayerData::*set)(bool)) {
        if (const uint32_t* v = value(id)) {
            (player.*set)(*v != 0);
        }
    };

    apply(kAttrBestScore, &PlayerData::SetBestScore);
    apply(kAttrValue32, &PlayerData::SetAttr32);
    apply(kAttrValue36, &PlayerData::SetAttr36);
    if (const uint32_t* v = value(kAttrCoin)) {
        // The value is stored before the event goes out, so a listener that reads the player data
        // on the event finds the new amount. Crystals follow the same order.
        player.SetCoin(*v);
        SendSuccessEvent(kEventCoin);
    }
    if (const uint32_t* v = value(kAttrCrystal)) {
        player.SetCrystal(*v);
        SendSuccessEvent(kEventCrystal);
    }
    applyFlag(kAttrFlag39, &PlayerData::SetAttr39);
    apply(kAttrPlayTime, &PlayerData::SetTotalPlaySeconds);
    apply(kAttrLuckyCharm, &PlayerData::SetLuckyCharm);
    apply(kAttrActivityPoints, &PlayerData::SetActivePoints);
    apply(kAttrValue17, &PlayerData::SetActiveRewardState);
    // The platform bridge has no slot for it yet; it is kept with the account values.
    apply(kAttrPlatformValue, &PlayerData::SetPlatformAttribute);
    if (const uint32_t* v = value(kAttrRole)) {
        // Role 0 is stored as 1, so the current role type never becomes 0 through this method.
        player.SetCurrentRoleType(*v == 0 ? 1 : static_cast<int32_t>(*v));
    }
    if (const uint32_t* v = value(kAttrMount)) {
        player.SetCurrentMountsType(static_cast<int32_t>(*v));
    }
    apply(kAttrValue4, &PlayerData::SetAttr4);
    apply(kAttrValue6, &PlayerData::SetAttr6);
    if (const uint32_t* v = value(kAttrPet)) {
        player.SetCurrentPetId(*v);
    }
    // Wings count only from the notification; there, even without the attribute, the pages hear the
    // current count again.
    if (fromNotification) {
        const uint32_t* v = value(kAttrSwing);
        player.UpdateSwing(v != nullptr ? *v : player.GetSwing());
    }
    if (const uint32_t* v = value(kAttrLoginDays)) {
        // This branch runs whenever the attribute is present, even with an unchanged number of
        // days: the invite flag is reset and the login-reward page is told again.
        player.SetLoginDays(*v);
        if (LocalSaveHelper::self != nullptr) {
            LocalSaveHelper::self->SetForceInviteFriendToday(false);
        }
        PostToGUIManager(9, kGuiLoginReward);
    }
    if (const uint32_t* v = value(kAttrUnlockFlag)) {
        // Marks the mode as newly unlocked only on a change from locked to unlocked that happens
        // after an earlier basic pile was applied. The first pile merely reports the existing
        // state, so a player who unlocked the mode long ago is not told again. The test must stay
        // ahead of SetAdvanceModeUnlocked, which overwrites the old state it compares with.
        if (mProfileFlagsSeen && !player.IsAdvanceModeUnlocked() && *v != 0) {
            player.SetUnlockFlagNew(true);
        }
        player.SetAdvanceModeUnlocked(*v != 0);
    }
    applyFlag(kAttrUnlockFlag2, &PlayerData::SetAdvanceModeSeen);
    applyFlag(kAttrFlag45, &PlayerData::SetAttr45);
    applyFlag(kAttrFlag46, &PlayerData::SetAttr46);
    apply(kAttrValue54, &PlayerData::SetAdvanceModeProgress);
    if (const uint32_t* v = value(kAttrValue58)) {
        // Attributes 58 and 59 are the same kind of setting for two slots, 0 and 1; each can
        // arrive without the other.
        player.SetStartRushDistance(0, *v);
    }
    if (const uint32_t* v = value(kAttrValue59)) {
        player.SetStartRushDistance(1, *v);
    }
    if (const uint32_t* v = value(kAttrMatchPoints)) {
        player.SetPvpPoints(*v);
        PostToGUIManager(9, kGuiMatchPoints);
    }
    if (const uint32_t* v = value(kAttrBGP)) {
        player.SetCurrentBGP(*v);
        PostToGUIManager(9, kGuiBGP);
    }
    if (const uint32_t* v = value(kAttrLoginRewardValue)) {
        player.SetLoginRewardValue(*v);
    }
    // One event covers both unlock flags, and it is posted only after both are stored, so a pile
    // with the two of them does not make the pages refresh twice.
    if (value(kAttrUnlockFlag) != nullptr || value(kAttrUnlockFlag2) != nullptr) {
        PostToGUIManager(9, kGuiUnlockFlags);
    }
    // Set by every basic pile, even one without attribute 44, from then on a change of the unlock
    // flag counts as new.
    mProfileFlagsSeen = true;
}

// The values are totals, not amounts to add: with 3 pieces of item 7 in the bag and a value of 5
// the bag then holds 5, and the log line reads "7: 3 to 5". Items the pile does not name stay as
// they are.
void NetworkOpManager::UpdateProps(const PkgCS::AttributePile& pile) {
    if (Profile() == nullptr) {
        return;
    }
    PlayerData& player = Profile()->GetPlayerData();
    std::string changes;
    const size_t n = Bounded(pile.count, pile.attributes);
    for (size_t i = 0; i < n; ++i) {
        const PkgCS::AttributeStruct& attribute = pile.attributes[i];
        const uint32_t before = player.GetItemCount(attribute.id);
        player.SetItemCount(attribute.id, attribute.value);
        // The second number is read back from the player data, so the log shows what is really
        // held after the update rather than what was sent.
        changes += (changes.empty() ? "" : ", ") + std::to_string(attribute.id) + ": " + std::to_string(before) +
                   " to " + std::to_string(player.GetItemCount(attribute.id));
    }
    if (!changes.empty()) {
        r3aLog("Props in the bag: %s", changes.c_str());
    }
}

// Attribute 0 is the pet's id, without which the pile is ignored. A known pet only has attributes
// 3 and 4 refreshed; its type and state are taken from the pile just once, when the pet is new.
void NetworkOpManager::UpdatePetInfo(const PkgCS::AttributePile& pile) {
    const uint32_t* id = FindAttribute(pile, 0);
    if (Profile() == nullptr || id == nullptr) {
        return;
    }
    PetData* owned = Profile()->GetPlayerData().GetPetByID(*id);
    if (owned == nullptr) {
        // Pets that wait for the catalogue are searched too. Otherwise a second pile for such a
        // pet would put it on the waiting list twice.
        auto awaited = std::find_if(mPetsAwaitingCatalogue.begin(), mPetsAwaitingCatalogue.end(),
                                    [&](const PetData& pet) { return pet.petId == *id; });
        owned = awaited != mPetsAwaitingCatalogue.end() ? &*awaited : nullptr;
    }
    if (owned != nullptr) {
        // The current value serves as the fallback, so a pile with only one of the two attributes
        // does not wipe the other.
        owned->expireTime = AttributeOr(pile, 3, owned->expireTime);
        owned->extraAttribute = AttributeOr(pile, 4, owned->extraAttribute);
        return;
    }
    PetData pet;
    pet.petId = *id;
    pet.petType = AttributeOr(pile, 2, 0);
    pet.state = AttributeOr(pile, 1, 0);
    pet.expireTime = AttributeOr(pile, 3, 0);
    pet.extraAttribute = AttributeOr(pile, 4, 0);
    // AddOwnedPet refuses a pet whose type it cannot look up. While the catalogue is still due,
    // the refusal may be temporary, so the pet is parked in mPetsAwaitingCatalogue.
    if (!AddOwnedPet(pet) && mPetCatalogueDue) {
        mPetsAwaitingCatalogue.push_back(pet);
    }
    // The event carries the address of this local copy, so it is valid only until the method
    // returns; a listener that needs the id later has to copy it.
    uint64_t petId = pet.petId;
    SendSuccessEvent(kEventNewPet, &petId);
}

// Stores the pet with the rarity from its catalogue entry and returns true; on false nothing has
// changed. The pet comes in by value, so the rarity is set on the stored copy and not on the
// caller's. No duplicate check is made: callers must look for the id first, as UpdatePetInfo does.
bool NetworkOpManager::AddOwnedPet(PetData pet) {
    // A pet of a type the catalogue lacks could be neither shown nor taken into a run.
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    const PkgCS::PetConfig* config = pets != nullptr ? pets->GetPetDataByType(pet.petType) : nullptr;
    if (config == nullptr || Profile() == nullptr) {
        return false;
    }
    pet.rarity = config->rarity;
    Profile()->GetPlayerData().GetPets().push_back(pet);
    return true;
}

// Attribute 1 names the role and is required. The others are optional and laid over the stored
// role: 2 is the level, 0 the state, 4 the expiry.
void NetworkOpManager::UpdateCharacterInfo(const PkgCS::AttributePile& pile) {
    const uint32_t* type = FindAttribute(pile, 1);
    if (Profile() == nullptr || type == nullptr) {
        return;
    }
    PlayerData& player = Profile()->GetPlayerData();
    const int32_t roleType = static_cast<int32_t>(*type);
    RoleData& role = player.GetRoles()[roleType];
    role.type = roleType;
    if (const uint32_t* level = FindAttribute(pile, 2)) {
        role.level = *level;
        // A role the table does not know keeps the server's level rather than dropping to 0.
        const PlayerModel* table =
            ConfigCenter::self != nullptr ? ConfigCenter::self->GetPlayerModel() : nullptr;
        // A maximum of 0 stands for "no limit known", which is also the result when the
        // configuration is not there. With a maximum of 10 a sent level of 12 is stored as 10;
        // with 0 it stays 12.
        const uint32_t max = table != nullptr ? table->MaxLevel(roleType) : 0;
        if (max != 0) {
            role.level = std::min(role.level, max);
        }
    }
    role.state = AttributeOr(pile, 0, role.state);
    role.expiry = AttributeOr(pile, 4, role.expiry);
}

// Attribute 0 names the mount and is required, 1 is the level and 2 the expiry. Both optional ones
// keep the stored value when they are missing.
void NetworkOpManager::UpdateMountInfo(const PkgCS::AttributePile& pile) {
    const uint32_t* type = FindAttribute(pile, 0);
    if (Profile() == nullptr || type == nullptr) {
        return;
    }
    const int32_t mountType = static_cast<int32_t>(*type);
    std::map<int32_t, MountsData>& mounts = Profile()->GetPlayerData().GetMounts();
    auto it = mounts.find(mountType);
    if (it == mounts.end()) {
        // A mount not yet in the map is created first, so new and known mounts run through the
        // same update below.
        it = mounts.emplace(mountType, MountsData(mountType, 1, 1)).first;
    }
    MountsData& mount = it->second;
    // The state is not read from the pile: a mount that the server reports at all gets state 1.
    mount.state = 1;
    if (const uint32_t* level = FindAttribute(pile, 1)) {
        mount.level = *level;
        // As for roles: a mount the table does not know keeps the server's level.
        const MountsModel* table =
            ConfigCenter::self != nullptr ? ConfigCenter::self->GetMountsModel() : nullptr;
        const uint32_t max = table != nullptr ? table->MaxLevel(mountType) : 0;
        if (max != 0) {
            mount.level = std::min(mount.level, max);
        }
    }
    mount.expiry = AttributeOr(pile, 2, mount.expiry);
}

// Attribute 0 is the item's kind and attributes 1 to 5 fill values[0] to values[4]. One that is
// missing keeps the default of a fresh PointItemData.
void NetworkOpManager::UpdatePointMallInfo(const PkgCS::AttributePile& pile) {
    if (Profile() == nullptr) {
        return;
    }
    PointItemData item;
    item.kind = AttributeOr(pile, 0, item.kind);
    for (uint32_t i = 0; i < 5; ++i) {
        item.values[i] = AttributeOr(pile, i + 1, item.values[i]);
    }
    Profile()->GetPlayerData().GetPointItems().push_back(item);
}

// Turns the result of a draw into an event and stores nothing in the profile. The record lives on
// the stack, so listeners must take what they need while the event is being handled.
void NetworkOpManager::UpdatePointMallDraw(const PkgCS::AttributePile& pile) {
    PointItemData draw;
    draw.kind = AttributeOr(pile, 0, 0);
    // Where the first four values lie depends on the kind: for kind 3 they are attributes 3001 to
    // 3004, for the other kinds 1 to 4.
    const uint32_t first = draw.kind == 3 ? 3001 : 1;
    for (uint32_t i = 0; i < 4; ++i) {
        draw.values[i] = AttributeOr(pile, first + i, 0);
    }
    // The fifth value is attribute 5 for each kind; it does not move to 3005 with the others.
    draw.values[4] = AttributeOr(pile, 5, 0);
    SendSuccessEvent(kEventPointDraw, &draw);
}

// Attribute 0 is the type and is required. An owned entry only gets its expiry refreshed,
// silently; an unknown type is added and announced with kEventNewBGP.
void NetworkOpManager::UpdateBGPInfo(const PkgCS::AttributePile& pile) {
    const uint32_t* type = FindAttribute(pile, 0);
    if (Profile() == nullptr || type == nullptr) {
        return;
    }
    PlayerData& player = Profile()->GetPlayerData();
    if (BGPData* owned = player.GetBGPByType(*type)) {
        // Without attribute 1 the expiry already stored is kept, whereas a new entry below starts
        // with 0.
        owned->expiry = AttributeOr(pile, 1, owned->expiry);
        return;
    }
    BGPData bgp;
    bgp.type = *type;
    bgp.expiry = AttributeOr(pile, 1, 0);
    player.GetBGPs().push_back(bgp);
    uint32_t bgpType = bgp.type;
    SendSuccessEvent(kEventNewBGP, &bgpType);
}

// Merges into the run's parameters: the attribute id is the index and the value replaces the entry
// there. Indices that the pile does not mention keep what they had.
void NetworkOpManager::UpdateDistancePara(const PkgCS::AttributePile& pile) {
    if (Profile() == nullptr) {
        return;
    }
    GameData& run = Profile()->GetGameData();
    const size_t n = Bounded(pile.count, pile.attributes);
    for (size_t i = 0; i < n; ++i) {
        run.distanceScoreParams[pile.attributes[i].id] = pile.attributes[i].value;
    }
}

// Replaces the whole list, so a pile without distances leaves no black holes.
void NetworkOpManager::UpdateBlackHoleInfo(const PkgCS::AttributePile& pile) {
    if (Profile() == nullptr) {
        return;
    }
    std::vector<BlackHoleData>& holes = Profile()->GetGameData().blackHoles;
    holes.clear();
    // Distances and bonuses come in pairs: attribute 0 goes with 1, and 2 with 3. A distance of 0
    // or a missing one means that there is no such hole. A pile with 0 = 500, 1 = 20 and 2 = 0
    // gives one hole, at 500 with bonus 20.
    for (uint32_t distanceId : {0u, 2u}) {
        const uint32_t distance = AttributeOr(pile, distanceId, 0);
        if (distance >= 1) {
            BlackHoleData hole;
            hole.distance = static_cast<int32_t>(distance);
            hole.bonus = static_cast<int32_t>(AttributeOr(pile, distanceId + 1, 0));
            holes.push_back(hole);
        }
    }
}

// A warehouse without a thief pile leaves the current thief untouched. With one, the catch results
// of the earlier thief are reset before the new settings are read.
void NetworkOpManager::UpdateThiefInfo(const PkgCS::AttributeWarehouse& warehouse) {
    const PkgCS::AttributePile* pile = FindPile(warehouse, kPileThief);
    if (Profile() == nullptr || pile == nullptr) {
        return;
    }
    GameData& run = Profile()->GetGameData();
    run.thiefRun = false;
    run.thiefCaught = false;
    run.thiefCatchValue = 0;
    // Every setting comes from this pile: one it leaves out is 0, not a value of an earlier thief.
    for (uint32_t i = 1; i <= 7; ++i) {
        // The parameters sit one place higher than the attributes: attribute 0 goes to
        // thiefParams[1] and attribute 6 to thiefParams[7]. Attribute 7 then fills the free place
        // 0.
        run.thiefParams[i] = AttributeOr(*pile, i - 1, 0);
    }
    run.thiefParams[0] = AttributeOr(*pile, 7, 0);
    run.thiefRun = true;
}

// Runs in three steps whose order matters: drop the old list if a clear is due, read the rewards,
// then add or update the tasks. The clear has to come first, since both the known-or-new decision
// and the choice of a reward depend on what the list holds.
void NetworkOpManager::UpdateDailyTask(const PkgCS::AttributeWarehouse& warehouse) {
    DailyTaskModel* model = ConfigCenter::self != nullptr ? ConfigCenter::self->GetDailyTaskModel() : nullptr;
    if (model == nullptr) {
        return;
    }
    std::map<uint32_t, DailyTaskItem>& tasks = model->GetTodayTasks();
    // After a new login the server sends the whole list again: tasks it leaves out are gone.
    if (model->GetClearFlag()) {
        // The flag is taken back at once, so later warehouses are merged into the new list and do
        // not empty it again.
        tasks.clear();
        model->SetClearFlag(false);
    }
    // The reward of the n-th new task is the value of attribute n + 1 of the reward pile.
    std::vector<uint32_t> rewards;
    if (const PkgCS::AttributePile* list = FindPile(warehouse, kPileTaskRewards)) {
        const size_t n = Bounded(list->count, list->attributes);
        for (size_t i = 0; i < n; ++i) {
            // The attribute is looked up by id, not by position, so the order inside the pile does
            // not matter. With three attributes, rewards[0] to rewards[2] hold the values of ids 1
            // to 3, and an id that is missing gives 0.
            rewards.push_back(AttributeOr(*list, static_cast<uint32_t>(i + 1), 0));
        }
    }
    for (uint32_t type = kPileTaskFirst; type <= kPileTaskLast; ++type) {
        const PkgCS::AttributePile* pile = FindPile(warehouse, type);
        // A missing pile and a task id of 0 both mean an empty slot. The loop goes on, as later
        // slots may still be filled.
        const uint32_t taskId = pile != nullptr ? AttributeOr(*pile, 0, 0) : 0;
        if (taskId == 0) {
            continue;
        }
        auto it = tasks.find(taskId);
        if (it == tasks.end()) {
            DailyTaskItem task;
            task.taskId = taskId;
            // Without a reward list a new task's reward is 0.
            if (!rewards.empty()) {
                // The list's size before the insertion is the new task's index: the first task
                // takes rewards[0], the second rewards[1]. When there are more tasks than rewards,
                // the last reward is used; with three rewards a sixth task gets rewards[2].
                task.reward = rewards[std::min(tasks.size(), rewards.size() - 1)];
            }
            task.progress = AttributeOr(*pile, 3, 0);
            task.status = AttributeOr(*pile, 1, 0);
            tasks[taskId] = task;
        } else {
            // A known task keeps its progress unless the server sends a new one.
            it->second.progress = AttributeOr(*pile, 3, it->second.progress);
            // Unlike the progress, a status that was not sent counts as 0 and overwrites the old
            // one.
            it->second.status = AttributeOr(*pile, 1, 0);
            // Only updates of known tasks raise the event, once for each such task; newly added
            // tasks do not.
            SendSuccessEvent(kEventDailyTask);
        }
    }
}

// Folds the server's kind, item and count into one code and a count. Kinds 0 and 1 have fixed
// codes and ignore the item. Kinds 3 and 4 ignore the count and always give one piece. An unknown
// kind gives 0 for both, so the outputs are set in every case.
void NetworkOpManager::GetRewardByKind(uint32_t kind, uint32_t item, uint32_t count, uint32_t& code,
                                       uint32_t& outCount) {
    switch (kind) {
        case 0:
            code = 10000;
            outCount = count;
            break;
        case 1:
            code = 9999;
            outCount = count;
            break;
        case 2:
            code = item;
            outCount = count;
            break;
        case 3:
            code = item;
            outCount = 1;
            break;
        case 4:
            // The codes of this kind start right after the fixed code 10000: item 0 becomes 10001
            // and item 5 becomes 10006.
            code = item + 10001;
            outCount = 1;
            break;
        default:
            code = 0;
            outCount = 0;
            break;
    }
}

// Fills the week's record for one rank type. The data is stored whether or not the result is to be
// announced; only the announcement sets the show flag and sends the event.
void NetworkOpManager::HandleWeekRankNotify(const PkgCS::CSRankRewardNotify& notify) {
    const int32_t rankType = Clamp(notify.rankType, 1);
    WeekRankData& week = Profile()->GetPlayerData().GetWeekRank(rankType);
    UpdateRankData(notify.page, week.list, rankType);
    // Sorting has to follow UpdateRankData, which changes the entries of this same list.
    RankData::SortRankDataByLastScore(week.list, rankType);
    // The state is the zero-based place plus one for the first three: place 0 gives 1 and place 2
    // gives 3. Place 3, or no place at all, gives 0.
    week.state = notify.hasPlace >= 1 && notify.place <= 2 ? notify.place + 1 : 0;
    week.value = notify.rankValue;
    week.kind = 2;
    // The reward's code and count are written straight into week.rank and week.count.
    GetRewardByKind(notify.rewardKind, notify.rewardItem, notify.rewardCount, week.rank, week.count);
    week.rankType = static_cast<uint32_t>(rankType);
    week.flag = notify.flag != 0;
    week.received = true;
    if (notify.announce != 0) {
        // Set before the event, so a listener that asks the profile already finds the flag.
        Profile()->SetShowWeekRank(true);
        SendSuccessEvent(kEventWeekRank);
    }
}

// A negative status leaves the stored page untouched and sends nothing. Any other status is kept
// as the list's page. The entries are merged and sorted before the event, so listeners see the
// finished list; the event passes the address of the local rank type, valid only during the call.
void NetworkOpManager::HandleRefreshRankPageNotify(const PkgCS::CSRankGetNtf& notify) {
    if (notify.status < 0) {
        return;
    }
    int32_t rankType = Clamp(notify.rankType, 2);
    PageRank& list = Profile()->GetRankModel().GetPageRank(rankType);
    UpdateRankData(notify.page, list.entries, rankType);
    list.focusAccount = Text(notify.first.openId);
    list.page = notify.status;
    Profile()->SortRankList(rankType);
    SendSuccessEvent(kEventRankPage, &rankType);
}

// Takes the page into the unfiltered nearby list. The gender view is refreshed from it before the
// event, so that pages do not draw the old view.
void NetworkOpManager::HandleLBSRankResNotify(const PkgCS::CSLBSRankGetNtf& notify) {
    UpdateRankData(notify.page, Profile()->GetLBSModel().GetLBSRankInfo(false), 0);
    RefreshNearbyView();
    SendSuccessEvent(kEventNearbyRank);
}

// The counterpart of HandleLBSRankResNotify: entries are removed from the same list, and the view
// is refreshed before the pages hear of it.
void NetworkOpManager::HandleLBSRankDeleteNotify(const PkgCS::CSFriendDeleteNtf& notify) {
    RemoveRankData(notify, Profile()->GetLBSModel().GetLBSRankInfo(false));
    RefreshNearbyView();
    SendSuccessEvent(kEventNearbyRank);
}

void NetworkOpManager::HandleLBSRankReloadNotify(const PkgCS::CSReloadNtf&) {
    Profile()->GetLBSModel().ClearLBSRankInfo();
    SendSuccessEvent(kEventNearbyRank);
}

// Filter 0 means that no gender is chosen, so there is no separate view to refresh. Any handler
// that changes the nearby list should call this before it sends kEventNearbyRank.
void NetworkOpManager::RefreshNearbyView() {
    const uint32_t genderFilter = NearbyGenderFilter();
    if (genderFilter != 0) {
        Profile()->GetLBSModel().RefreshGenderRank(genderFilter);
    }
}

// Replaces the run's list of exceeded friends. An empty notification therefore also turns
// friendsExceeded off.
void NetworkOpManager::HandleExceedFriendNotify(const PkgCS::CSRankExceededNtf& notify) {
    const int32_t rankType = Clamp(notify.rankType, 1);
    GameData& run = Profile()->GetGameData();
    run.exceededFriends.clear();
    const size_t n = Bounded(notify.count, notify.players);
    for (size_t i = 0; i < n; ++i) {
        // The entry is created in the list first and then filled in place, which saves a copy of
        // the rank data.
        run.exceededFriends.emplace_back();
        Convert(notify.players[i], run.exceededFriends.back(), rankType);
    }
    run.exceededFriends.sort(RankData::ScoreBefore);
    run.friendsExceeded = !run.exceededFriends.empty();
}

// Both arrays of the notification end up in one list. It is cleared just once, before the first
// loop; clearing it between the loops would lose the first array's players.
void NetworkOpManager::HandleCanExceedFriendsNotify(const PkgCS::CSRankExceedingNtf& notify) {
    const int32_t rankType = Clamp(notify.rankType, 1);
    Profile()->GetRankModel().GetCanExceedList(rankType).clear();
    const size_t n = Bounded(notify.count, notify.players);
    for (size_t i = 0; i < n; ++i) {
        AddCanExceedPlayer(notify.players[i], rankType);
    }
    const size_t n2 = Bounded(notify.count2, notify.players2);
    for (size_t i = 0; i < n2; ++i) {
        AddCanExceedPlayer(notify.players2[i], rankType);
    }
}

// A result other than 0 only reports the error: the match id and the rival of an earlier match
// stay as they were.
void NetworkOpManager::HandleWorldMatchNotify(const PkgCS::CSPvpMatchApplyNtf& notify) {
    if (notify.result != 0) {
        SendServerErrorEvent(kEventWorldMatchError, notify.result);
        return;
    }
    Profile()->GetGameData().match.challengeId = notify.matchId;
    WorldMatchRival& rival = Profile()->GetPlayerData().GetWorldMatchRival();
    // The id must be stored before the logo address is built, because sGetLogoUrl is given
    // rival.openId.
    rival.openId = Text(notify.rival.text1);
    rival.value = notify.rival.value;
    // The notification carries the bare address; the size suffix is the player's network's.
    rival.logoUrl = RankData::sGetLogoUrl(Text(notify.rival.text3), rival.openId);
    rival.nickname = Text(notify.rival.text2);
    SendSuccessEvent(kEventWorldMatch);
}

// The notification is only a signal and its body is not read; both configurations are requested
// anew.
void NetworkOpManager::HandleWorldMatchConfigModifyNotify(const PkgCS::CSPvpMatchConfigGetNtf&) {
    r3aLog("NetworkOpManager: the world-match configurations changed");
    RequestWorldPVPTimeConfig();
    RequestWorldPVPRewardConfig();
}

// Sorts the sent challenges into finished and open ones. The entries are appended, so a list that
// comes in several notifications adds up.
void NetworkOpManager::HandleGetOriginPvpListNotify(const PkgCS::CSPvpChallengeSendGetNtf& notify) {
    // Both arrays share the count: entry i of one belongs to entry i of the other.
    const size_t n = Bounded(notify.count, notify.challenges);
    for (size_t i = 0; i < n; ++i) {
        PVPItemData item;
        Convert(notify.challenges[i], notify.details[i], item);
        (item.listState == kChallengeFinished ? mSentFinished : mSentOpen).push_back(item);
    }
}

// Pairs challenges and details by index like the list of sent ones, but keeps only the open
// entries.
void NetworkOpManager::HandleGetAcceptPvpListNotify(const PkgCS::CSPvpChallengeRecvGetNtf& notify) {
    const size_t n = Bounded(notify.count, notify.challenges);
    for (size_t i = 0; i < n; ++i) {
        PVPItemData item;
        Convert(notify.challenges[i], notify.details[i], item);
        // A finished challenge is no longer the player's to answer.
        if (item.listState != kChallengeFinished) {
            mRecvOpen.push_back(item);
        }
    }
}

void NetworkOpManager::HandleVistraShareCountNotify(const PkgCS::CSShareRecordNtf& notify) {
    const PkgCS::ShareRecord& record = notify.record;
    Profile()->GetPlayerData().SetShareCounters(record.value1, record.value2);
}

// Merges the notified achievements into the player's own. An id that was not there is added
// without being announced; only a rise of a known achievement can be news.
void NetworkOpManager::HandleAchievementNotify(const PkgCS::Achievement& notify) {
    AchievementModel& model = Profile()->GetAchievementModel();
    // Only the own achievements that already arrived are kept up to date here.
    AchievementData* own = model.GetAchievementData(Profile()->GetAccountId());
    if (own == nullptr) {
        return;
    }
    const size_t n = Bounded(notify.count, notify.items);
    for (size_t i = 0; i < n; ++i) {
        const AchievementItem item = ToAchievementItem(notify.items[i]);
        auto it = own->find(item.id);
        if (it == own->end()) {
            own->emplace(item.id, item);
            continue;
        }
        // Must be worked out before the assignment below, which overwrites the old level. Going
        // from level 2 to 3 counts as a rise, the same level sent again does not, and the stored
        // kind decides whether a rise is announced.
        const bool risen = it->second.level < item.level && it->second.kind == AchievementModel::kKindAnnounced;
        it->second = item;
        if (risen) {
            model.GetNewAchieveVec().push_back(item);
        }
    }
}

// Puts second in place of the first %d, and third, as hundredths, in place of the first %b after
// it. "Score %d beats %b" with 1200 and 1234 becomes "Score 1200 beats 12.34". Further markers
// stay in the text. Each of the two parts is capped on its own, so a formatted line has at most
// 510 characters.
std::string NetworkOpManager::FormatDailyReportText(const std::string& text, uint32_t second,
                                                    uint32_t third) {
    // The template is the server's text: it is searched, never handed to a printf-style formatter.
    static const std::string kNumber = "%d";
    static const std::string kPercent = "%b";
    const size_t number = text.find(kNumber);
    // Without a %d the template is returned whole and uncapped, and a %b in it stays unreplaced.
    if (number == std::string::npos) {
        return text;
    }
    const size_t head = number + kNumber.size();
    // The cast prints the number as signed, as %d would: 4294967295 appears as -1.
    std::string first = Capped(text.substr(0, number) + std::to_string(static_cast<int32_t>(second)));
    // The search for %b starts behind the %d, so a %b that stands before the number is not
    // replaced.
    std::string rest = text.substr(head);
    const size_t percent = rest.find(kPercent);
    if (percent != std::string::npos) {
        char value[64];
        // The largest 32-bit value gives about 42949673 with two decimals, so the buffer of 64 is
        // ample.
        std::snprintf(value, sizeof(value), "%.2f", static_cast<double>(static_cast<float>(third) * 0.01f));
        // The cap comes after the insertion, so it counts the number's digits and not the marker's
        // length.
        rest = Capped(rest.substr(0, percent) + value + rest.substr(percent + kPercent.size()));
    } else {
        rest = Capped(rest);
    }
    return first + rest;
}

// Rebuilds the report from scratch; elements of an earlier report are not kept.
void NetworkOpManager::HandlerDailyReportNotify(const PkgCS::CSDailyAchievementNtf& notify) {
    PlayerData& player = Profile()->GetPlayerData();
    ReportInfo& report = player.GetReportInfo();
    report.elements.clear();
    const size_t n = Bounded(notify.count, notify.infos);
    for (size_t i = 0; i < n; ++i) {
        const PkgCS::CSDailyAchieveInfo& entry = notify.infos[i];
        ReportElement element;
        element.kind = entry.value1;
        element.strings[0] = Text(entry.detail.nickName);
        element.strings[1] = Text(entry.detail.headUrl);
        element.strings[2] = Text(entry.openId);
        element.numbers[0] = entry.elem.value1;
        element.numbers[1] = entry.elem.value2;
        element.numbers[2] = entry.elem.value3;
        // Only kind 1 shows the nickname, as a piece of its own in its own font. It is pushed
        // first, so it stands ahead of the report text in the list.
        if (element.kind == 1) {
            element.texts.push_back({element.strings[0], TextElement::NICK_NAME_FONT_DRAW});
        }
        // The text uses the second and third number of the entry; numbers[0] is stored but does
        // not go into the line.
        element.texts.push_back(
            {FormatDailyReportText(Text(entry.text), element.numbers[1], element.numbers[2]),
             TextElement::CONTEXT_FONT_DRAW});
        report.elements.push_back(element);
    }
    // Even an empty report is news: the hall then has nothing to show.
    report.shown = false;
}

void NetworkOpManager::HandleActivityNotify(const PkgCS::CSActivityNtf& notify) {
    // Each notification is the whole set: the last one replaces every earlier activity.
    if (ShopModel* shop = ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr) {
        shop->ClearActivityDataVec();
        // With a count of 0 the shop is left with no activities, which is how the server ends them
        // all.
        if (notify.count >= 1) {
            shop->CreateActivity(&notify);
        }
    }
    // Posted for an empty set too, so the menu also hears when activities have gone.
    PostToGUIManager(EVENT_CATEGORY_MENU, EVENT_MENU_SHOP_ACTIVITY);
}

} // namespace HalvornGame
