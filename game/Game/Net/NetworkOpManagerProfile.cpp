// The player's account data after login and the choices taken into runs: profile, bag, roles,
// mounts, pets and backgrounds, purchases with game currency, small rewards and the status marks.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "NPCSSocketService.h"
#include "NetworkOpManager.h"
#include "NetworkOpUtils.h"
#include "PkgCS.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "ShopModel.h"
#include "r3aLog.h"

namespace HalvornGame {

using namespace netops;

namespace {

// Fetches the player's account data and sends the choices, purchases and small requests that
// change it. Requests go out through SendFiled, which files a record under the request id; the
// handler of the reply checks the result, stores what is new in the local player data and sends
// the event the pages wait for. What a handler must know about its request, such as the chosen
// role or the bought item, is kept in that record and read back with FindRequest. Pets come in
// pages, one reply asking for the next. Local data waits for the server's answer, except that
// UpdatePetList empties the pets before it asks.
constexpr uint32_t kCmdGetAttribute = 110;
constexpr uint32_t kCmdSetAttribute = 112;
constexpr uint32_t kCmdGetBag = 116;
constexpr uint32_t kCmdPurchase = 118;
constexpr uint32_t kCmdGetRoles = 120;
constexpr uint32_t kCmdGetPets = 124;
constexpr uint32_t kCmdStatusMark = 130;
constexpr uint32_t kCmdGetMounts = 138;
constexpr uint32_t kCmdDoSomething = 140;
constexpr uint32_t kCmdTaskReward = 142;
constexpr uint32_t kCmdPlayerInfo = 145;
constexpr uint32_t kCmdGetBGPs = 147;

// Category-10 events of this group.
constexpr uint32_t kEventRoleList = 216;
constexpr uint32_t kEventBGPList = 217;
constexpr uint32_t kEventProfile = 218;
constexpr uint32_t kEventPurchase = 221;
constexpr uint32_t kEventProps = 231;
constexpr uint32_t kEventSelectRole = 237;
constexpr uint32_t kEventSelectMount = 238;
constexpr uint32_t kEventSelectBGP = 239;
constexpr uint32_t kEventPetList = 243;
constexpr uint32_t kEventSelectPet = 252;
constexpr uint32_t kEventPetReward = 253;
constexpr uint32_t kEventActiveReward = 259;
constexpr uint32_t kEventChallengeMark = 262;
constexpr uint32_t kEventSwingMark = 263;
constexpr uint32_t kEventOptionSwingMark = 264;
constexpr uint32_t kEventMountList = 267;
constexpr uint32_t kEventPVPDraw = 293;
constexpr uint32_t kEventPetsInfo = 307;
constexpr uint32_t kEventTaskReward = 311;
constexpr uint32_t kEventCoin = 313;
constexpr uint32_t kEventCrystal = 314;
// Goes out after each page of pets and again when awaited pets join, while kEventPetList goes out
// once, at the end of the whole fetch.
constexpr uint32_t kEventPetPage = 317;

// Page events (category 9) of the selections.
constexpr int32_t kGuiRole = 315;
constexpr int32_t kGuiMount = 316;
constexpr int32_t kGuiPet = 317;
constexpr int32_t kGuiBGP = 318;

// The basic-profile attributes the profile request asks for, in the server's expected order.
constexpr uint32_t kProfileAttributes[] = {31, 32, 33, 36, 3,  2,  0,  7,  27, 26, 4,  6,
                                           20, 16, 17, 39, 37, 44, 45, 46, 47, 54, 56, 65};
// Basic-profile attribute ids the selections set.
constexpr uint32_t kAttrRole = 7;
constexpr uint32_t kAttrPet = 26;
constexpr uint32_t kAttrMount = 27;
constexpr uint32_t kAttrBGP = 65;

constexpr uint32_t kPileBasic = 0;
constexpr uint32_t kPileProps = 22;

// The number of pets one request asks for. The next start is taken from the number received and
// not from this size, so a short page leaves no gap.
constexpr uint32_t kPetPageSize = 20;
constexpr uint32_t kPetEggPropType = 4;

// Generic actions.
constexpr uint32_t kActionActiveReward = 0;
constexpr uint32_t kActionPVPDraw = 3;
constexpr uint32_t kActionPetReward = 4;

// Status-mark kinds.
constexpr uint32_t kMarkReceiveSwing = 0;
constexpr uint32_t kMarkAcceptChallenge = 1;

constexpr uint32_t kPlayerInfoPets = 1;

// Replies that are a bare number carry the result in it.
struct BareResult {
    // Read straight from the start of the reply bytes, so the result has to stay the first field.
    int32_t result;
};

// A reply that may be handled: its record, or null after the server-error event of eventId (with
// errorData) went out. A missing reply counts as code -1.
template <class Reply>
const Reply* Accepted(const unsigned char* data, uint32_t eventId, void* errorData = nullptr) {
    const auto* reply = reinterpret_cast<const Reply*>(data);
    const int32_t result = reply != nullptr ? reply->result : -1;
    if (result != 0) {
        NetworkOpManager::SendServerErrorEvent(eventId, result, errorData);
        return nullptr;
    }
    return reply;
}

// Sends body as command Cmd and files the request with the event that reports its outcome.
template <uint32_t Cmd>
NetworkOpManager::RequestData&
SendFiled(NetworkOpManager& ops, typename PkgCS::Command<Cmd>::Body& body,
          NetworkOpManager::SuccessHandler success, uint32_t eventId,
          NetworkOpManager::ErrorHandler error = &NetworkOpManager::HandleNetworkError) {
    // The request is sent first because sending yields the id the record is filed under. The
    // returned reference lets the caller add the values its handler will need, which it should do
    // at once, before other requests are filed.
    return ops.FileRequest(ops.Send<Cmd>(body, success, error), eventId);
}

// Null exactly when there is no profile, so a non-null player also proves that Profile() may be
// used.
PlayerData* Player() {
    return Profile() != nullptr ? &Profile()->GetPlayerData() : nullptr;
}

} // namespace

void NetworkOpManager::UpdateProfile() {
    PkgCS::CSAccountGetAttributeReq request;
    request.construct();
    // The count comes from the table, now 24 entries, so an attribute added there is asked for
    // without a change here. The copy below takes the whole table, so request.types must have room
    // for it.
    request.count = static_cast<uint32_t>(sizeof(kProfileAttributes) / sizeof(kProfileAttributes[0]));
    std::memcpy(request.types, kProfileAttributes, sizeof(kProfileAttributes));
    SendFiled<kCmdGetAttribute>(*this, request, &NetworkOpManager::HandleUpdateProfileSuccess, kEventProfile);
}

void NetworkOpManager::UpdateProps() {
    PkgCS::CSGetUserBagReq request = 0;
    SendFiled<kCmdGetBag>(*this, request, &NetworkOpManager::HandleUpdatePropsSuccess, kEventProps);
}

void NetworkOpManager::UpdateCharacterList() {
    PkgCS::CSGetRoleListReq request = 0;
    SendFiled<kCmdGetRoles>(*this, request, &NetworkOpManager::HandleUpdateRoleListSuccess, kEventRoleList);
}

void NetworkOpManager::RequestMountsList() {
    PkgCS::CSGetHorseListReq request = 0;
    SendFiled<kCmdGetMounts>(*this, request, &NetworkOpManager::HandleUpdateMountsListSuccess,
                             kEventMountList);
}

void NetworkOpManager::UpdateBGPList() {
    PkgCS::CSGetBGPListReq request = 0;
    SendFiled<kCmdGetBGPs>(*this, request, &NetworkOpManager::HandleUpdateBGPListSuccess, kEventBGPList);
}

// Starts the paged fetch afresh. The held pets, the pets waiting for the catalogue and the running
// count are all reset together: a count left at 20 would no longer match the emptied list, and
// pets left waiting could join the new one later.
void NetworkOpManager::UpdatePetList() {
    if (Player() != nullptr) {
        Player()->GetPets().clear();
    }
    mPetsAwaitingCatalogue.clear();
    mPetListCount = 0;
    RequestPetList(0);
}

void NetworkOpManager::RequestPetList(uint32_t start) {
    PkgCS::CSGetPetListReq request;
    request.construct();
    // The start is the number of pets already received: 0 for the first page, 20 after one full
    // page.
    request.startIndex = start;
    request.pageSize = kPetPageSize;
    SendFiled<kCmdGetPets>(*this, request, &NetworkOpManager::HandleUpdatePetListSuccess, kEventPetList);
}

void NetworkOpManager::HandleUpdateProfileSuccess(unsigned char* data, unsigned int length,
                                                  unsigned int requestId) {
    (void)length;
    (void)requestId;
    if (const auto* reply = Accepted<PkgCS::CSAccountGetAttributeRes>(data, kEventProfile)) {
        // The table of requested attributes includes the role, pet, mount and background ids, so
        // this also brings the player's current choices up to date.
        UpdateLocalBasicProfile(reply->pile, false);
        SendSuccessEvent(kEventProfile);
    }
}

void NetworkOpManager::HandleUpdatePropsSuccess(unsigned char* data, unsigned int length,
                                                unsigned int requestId) {
    (void)length;
    (void)requestId;
    if (const auto* reply = Accepted<PkgCS::CSGetUserBagRes>(data, kEventProps)) {
        // The bag reply holds piles of several types and the props are looked up by type, not by
        // position. Without such a pile the local props stay as they were, and the fetch still
        // counts as a success.
        if (const PkgCS::AttributePile* pile = FindPile(reply->warehouse, kPileProps)) {
            UpdateProps(*pile);
        }
        SendSuccessEvent(kEventProps);
    }
}

void NetworkOpManager::HandleUpdateRoleListSuccess(unsigned char* data, unsigned int length,
                                                   unsigned int requestId) {
    (void)length;
    (void)requestId;
    const auto* reply = Accepted<PkgCS::CSGetRoleListRes>(data, kEventRoleList);
    if (reply == nullptr) {
        return;
    }
    // The roles are rebuilt before the score parameters are refreshed from the same reply, and
    // both are in place when the event tells the pages to read them.
    UpdateCharacterListInfo(reply->roles);
    if (Profile() != nullptr) {
        Profile()->RefreshStatisticScoreParam(reply->config);
    }
    SendSuccessEvent(kEventRoleList);
}

void NetworkOpManager::HandleUpdateMountsListSuccess(unsigned char* data, unsigned int length,
                                                     unsigned int requestId) {
    (void)length;
    (void)requestId;
    if (const auto* reply = Accepted<PkgCS::CSGetHorseListRes>(data, kEventMountList)) {
        UpdateMountListInfo(reply->warehouse);
        SendSuccessEvent(kEventMountList);
    }
}

void NetworkOpManager::HandleUpdateBGPListSuccess(unsigned char* data, unsigned int length,
                                                  unsigned int requestId) {
    (void)length;
    (void)requestId;
    if (const auto* reply = Accepted<PkgCS::CSGetBGPListRes>(data, kEventBGPList)) {
        // The count comes from the server, so Bounded limits it to the size of the array before
        // the loop uses it as an index. Unlike roles and mounts, the backgrounds are not cleared
        // here first; each pile updates its own.
        const size_t n = Bounded(reply->warehouse.count, reply->warehouse.piles);
        for (size_t i = 0; i < n; ++i) {
            UpdateBGPInfo(reply->warehouse.piles[i]);
        }
        SendSuccessEvent(kEventBGPList);
    }
}

// Handles one page and decides whether to ask for another. For example, replies of 20, 20 and 5
// pets lead to starts of 0, 20 and 40, and the third reply ends the fetch by its value of 1.
void NetworkOpManager::HandleUpdatePetListSuccess(unsigned char* data, unsigned int length,
                                                  unsigned int requestId) {
    (void)length;
    const RequestData* record = FindRequest(requestId);
    if (data == nullptr || record == nullptr) {
        return;
    }
    const auto* reply = Accepted<PkgCS::CSGetPetListRes>(data, record->eventId);
    if (reply == nullptr) {
        return;
    }
    // Copied out of the record because the work below sends events and may file the next request,
    // and the final event should not depend on the record after that.
    const uint32_t eventId = record->eventId;
    const size_t piles = Bounded(reply->warehouse.count, reply->warehouse.piles);
    // Every pile received counts, even one whose pet cannot be shown yet, because the server's
    // start index counts them all.
    mPetListCount += static_cast<uint32_t>(piles);
    UpdatePetListInfo(reply->warehouse);
    // A page without pets ends the fetch too: asking again from the same start would get the same
    // empty page, for ever.
    if (reply->value == 1 || piles == 0) {
        SendSuccessEvent(eventId);
    } else {
        RequestPetList(mPetListCount);
    }
}

void NetworkOpManager::UpdateCharacterListInfo(const PkgCS::AttributeWarehouse& warehouse) {
    if (Player() == nullptr) {
        return;
    }
    // The list is rebuilt from nothing, so a role the server no longer names disappears. The
    // player check has to come first, since without a profile there is no list to clear.
    Player()->GetRoles().clear();
    const size_t n = Bounded(warehouse.count, warehouse.piles);
    for (size_t i = 0; i < n; ++i) {
        UpdateCharacterInfo(warehouse.piles[i]);
    }
}

void NetworkOpManager::UpdateMountListInfo(const PkgCS::AttributeWarehouse& warehouse) {
    if (Player() == nullptr) {
        return;
    }
    // Emptied for the same reason as the roles: updating entries alone would keep mounts that the
    // reply leaves out.
    Player()->GetMounts().clear();
    const size_t n = Bounded(warehouse.count, warehouse.piles);
    for (size_t i = 0; i < n; ++i) {
        UpdateMountInfo(warehouse.piles[i]);
    }
}

// Takes up the pets that arrived before the catalogue could describe them. The due mark is dropped
// first, and a pet that still cannot be added is logged and not put back.
void NetworkOpManager::AddAwaitedPets() {
    mPetCatalogueDue = false;
    std::vector<PetData> awaited;
    // Swapping empties the waiting list before the loop, so the loop runs over a list of its own
    // and a pet set aside meanwhile is neither lost nor visited here.
    awaited.swap(mPetsAwaitingCatalogue);
    size_t added = 0;
    for (const PetData& pet : awaited) {
        // The id is looked up first, so a pet that has arrived by another way in the meantime is
        // not listed twice.
        if (Player() != nullptr && Player()->GetPetByID(pet.petId) == nullptr && AddOwnedPet(pet)) {
            ++added;
        } else {
            r3aLog("NetworkOpManager: pet %llu of type %u is not in the catalogue; it is left out",
                   static_cast<unsigned long long>(pet.petId), pet.petType);
        }
    }
    // One event covers the whole batch, and none goes out when nothing was added, so the page is
    // not redrawn for no change.
    if (added > 0) {
        SendSuccessEvent(kEventPetPage);
    }
}

void NetworkOpManager::UpdatePetListInfo(const PkgCS::AttributeWarehouse& warehouse) {
    const size_t n = Bounded(warehouse.count, warehouse.piles);
    for (size_t i = 0; i < n; ++i) {
        UpdatePetInfo(warehouse.piles[i]);
    }
    // Sent even for an empty page, so the page hears of progress before the fetch goes on or ends.
    SendSuccessEvent(kEventPetPage);
}

// Sends one attribute as a basic pile of count 1. The selections share it and differ in the
// attribute id, the handler and the event. The caller adds the chosen value to the returned
// record, because the selection handlers read only a result code from the reply.
NetworkOpManager::RequestData& NetworkOpManager::SetBasicAttribute(uint32_t attribute, uint32_t value,
                                                                   SuccessHandler success, uint32_t eventId) {
    PkgCS::AttributePile pile;
    pile.construct();
    pile.type = kPileBasic;
    pile.count = 1;
    pile.attributes[0].id = attribute;
    pile.attributes[0].value = value;
    return SendFiled<kCmdSetAttribute>(*this, pile, success, eventId);
}

void NetworkOpManager::SelectPlayPet(uint64_t petId) {
    // The attribute holds 32 bits: a larger id would name another pet, so it is refused unsent and
    // the page hears a refusal instead of waiting for an answer that never comes.
    if (petId > UINT32_MAX) {
        r3aLog("NetworkOpManager: pet %llu does not fit the selection request; it is not sent",
               static_cast<unsigned long long>(petId));
        SendServerErrorEvent(kEventSelectPet, -1);
        return;
    }
    // The handler keeps the whole id.
    SetBasicAttribute(kAttrPet, static_cast<uint32_t>(petId), &NetworkOpManager::HandleSelectPetSuccess,
                      kEventSelectPet)
        .param64 = petId;
}

void NetworkOpManager::SelectRoleType(int32_t role) {
    // A role of 3 goes out as attribute 7 with value 3, and the 3 is also kept in the record so
    // that the handler can apply it once the server agrees.
    SetBasicAttribute(kAttrRole, static_cast<uint32_t>(role), &NetworkOpManager::HandleSelectRoleSuccess,
                      kEventSelectRole)
        .param = static_cast<uint32_t>(role);
}

void NetworkOpManager::SelectMountType(int32_t mount) {
    SetBasicAttribute(kAttrMount, static_cast<uint32_t>(mount), &NetworkOpManager::HandleSelectMountsSuccess,
                      kEventSelectMount)
        .param = static_cast<uint32_t>(mount);
}

void NetworkOpManager::SelectBGPType(uint32_t type) {
    SetBasicAttribute(kAttrBGP, type, &NetworkOpManager::HandleSelectBGPTypeSuccess, kEventSelectBGP).param =
        type;
}

// The common gate of the selection handlers. The record is looked up first because it names the
// event an error goes to; an unknown request therefore ends without an event. A non-null result
// also promises that Player() and Profile() exist, and the handlers use both unchecked.
const NetworkOpManager::RequestData* NetworkOpManager::AcceptedSelection(const unsigned char* data,
                                                                         unsigned int requestId) {
    const RequestData* record = FindRequest(requestId);
    if (record == nullptr || Accepted<BareResult>(data, record->eventId) == nullptr || Player() == nullptr) {
        return nullptr;
    }
    return record;
}

void NetworkOpManager::HandleSelectPetSuccess(unsigned char* data, unsigned int length,
                                              unsigned int requestId) {
    (void)length;
    const RequestData* record = AcceptedSelection(data, requestId);
    if (record == nullptr) {
        return;
    }
    uint64_t petId = record->param64;
    // Only now does the choice become current, so a refused one leaves the former pet in place.
    // The page event and the success event follow the change, so their listeners read the new pet.
    Player()->SetCurrentPetId(petId);
    PostToGUIManager(9, kGuiPet, &petId);
    SendSuccessEvent(record->eventId);
}

void NetworkOpManager::HandleSelectRoleSuccess(unsigned char* data, unsigned int length,
                                               unsigned int requestId) {
    (void)length;
    const RequestData* record = AcceptedSelection(data, requestId);
    if (record == nullptr) {
        return;
    }
    int32_t role = static_cast<int32_t>(record->param);
    PlayerData& player = *Player();
    player.SetCurrentRoleType(role);
    ProfileManager& profile = *Profile();
    // The player has an entry in the nearby ranking only if that list includes him, so a missing
    // one is passed over. The level has to be that of the new role, since the entry shows both
    // together.
    if (RankData* nearby = profile.GetLBSModel().GetLBSRankInfoData(profile.GetAccountId())) {
        nearby->SetRole(role, player.GetRoleLevel(role));
    }
    profile.UpdateLocalRoleType(role);
    PostToGUIManager(9, kGuiRole, &role);
    SendSuccessEvent(record->eventId);
}

void NetworkOpManager::HandleSelectMountsSuccess(unsigned char* data, unsigned int length,
                                                 unsigned int requestId) {
    (void)length;
    const RequestData* record = AcceptedSelection(data, requestId);
    if (record == nullptr) {
        return;
    }
    int32_t mount = static_cast<int32_t>(record->param);
    PlayerData& player = *Player();
    player.SetCurrentMountsType(mount);
    // The player can have an entry in each of the two rankings, and both carry the mount. One that
    // is not loaded gives null and is skipped.
    for (int32_t type : {RANK_TYPE_CLASSIC, RANK_TYPE_ADVANCE}) {
        if (RankData* own = Profile()->GetPlayerRankData(type)) {
            own->mountType = mount;
        }
    }
    PostToGUIManager(9, kGuiMount, &mount);
    SendSuccessEvent(record->eventId);
}

void NetworkOpManager::HandleSelectBGPTypeSuccess(unsigned char* data, unsigned int length,
                                                  unsigned int requestId) {
    (void)length;
    const RequestData* record = AcceptedSelection(data, requestId);
    if (record == nullptr) {
        return;
    }
    // The background itself arrives as a basic-profile attribute.
    PostToGUIManager(9, kGuiBGP);
    SendSuccessEvent(record->eventId);
}

// Asks the server to sell count pieces of the item. The item id stays in the record because the
// success and the error events alike tell the page which item they concern.
void NetworkOpManager::PurchaseProps(uint32_t itemId, int32_t count, uint32_t value, uint64_t value64) {
    PkgCS::CSItemPurchaseReq request;
    request.construct();
    request.id1 = itemId;
    request.value1 = static_cast<uint32_t>(count);
    request.value2 = value;
    request.id2 = value64;
    RequestData& record =
        SendFiled<kCmdPurchase>(*this, request, &NetworkOpManager::HandlePurchasePropsSuccess, kEventPurchase,
                                &NetworkOpManager::HandlePurchaseNetworkError);
    record.param = itemId;
    // Widened through a signed type, so the sign survives: a count of -1 is kept as all ones in 64
    // bits and still reads as -1.
    record.param64 = static_cast<uint64_t>(static_cast<int64_t>(count));
}

void NetworkOpManager::HandlePurchasePropsSuccess(unsigned char* data, unsigned int length,
                                                  unsigned int requestId) {
    (void)length;
    const RequestData* record = FindRequest(requestId);
    if (record == nullptr) {
        return;
    }
    uint32_t itemId = record->param;
    // The item id goes along with a refusal too, so that the page can tell which purchase failed.
    const auto* reply = Accepted<PkgCS::CSItemPurchaseRes>(data, kEventPurchase, &itemId);
    if (reply == nullptr) {
        return;
    }
    const PkgCS::AttributeWarehouse& warehouse = reply->warehouse;
    uint64_t newPetId = 0;
    const size_t piles = Bounded(warehouse.count, warehouse.piles);
    // For the pet egg, the last pile describes the new pet, provided there is more than one pile.
    // With three piles, the pet is at index 2; with a single pile no pet is taken and newPetId
    // stays 0.
    if (itemId == ShopModel::GetItemIDFromSPropsType(kPetEggPropType) && piles > 1) {
        const PkgCS::AttributePile& pet = warehouse.piles[piles - 1];
        UpdatePetInfo(pet);
        newPetId = AttributeOr(pet, 0, 0);
    }
    // The coin and crystal events go out whatever was bought, and before the purchase event, so
    // the balances are announced by the time the page reacts to the purchase.
    SendSuccessEvent(kEventCoin);
    SendSuccessEvent(kEventCrystal);
    SendSuccessEvent(kEventPurchase, &itemId, &newPetId);
}

// Stands in for the common error handler because the purchase error has to name the item. It must
// therefore clear the request itself, from the socket service and from mRequests.
void NetworkOpManager::HandlePurchaseNetworkError(int code, unsigned int requestId) {
    NPCSSocketService* service = NPCSSocketService::self;
    if (service != nullptr) {
        service->RemoveRequest(requestId);
    }
    const RequestData* record = FindRequest(requestId);
    if (record == nullptr) {
        return;
    }
    // Copied before the erase below, which ends the record; the event is then given the address of
    // this copy.
    uint32_t itemId = record->param;
    mRequests.erase(requestId);
    SendNetWorkErrorEvent(kEventPurchase, code, &itemId);
}

// One command carries several small actions, told apart by the action number. Those that concern
// no particular thing pass a value of 0, and the pet reward passes the pet's id.
void NetworkOpManager::DoSomething(uint32_t action, uint64_t value, SuccessHandler success,
                                   uint32_t eventId) {
    PkgCS::CSDoSomeThingReq request;
    request.construct();
    request.action = action;
    request.id = value;
    SendFiled<kCmdDoSomething>(*this, request, success, eventId);
}

void NetworkOpManager::RequestActiveReward() {
    DoSomething(kActionActiveReward, 0, &NetworkOpManager::HandleActiveRewardSuccess, kEventActiveReward);
}

void NetworkOpManager::RequestPVPDraw() {
    DoSomething(kActionPVPDraw, 0, &NetworkOpManager::HandleCommonSuccess<PkgCS::CSDoSomeThingRes>,
                kEventPVPDraw);
}

void NetworkOpManager::RequestPetReward(uint64_t petId) {
    DoSomething(kActionPetReward, petId, &NetworkOpManager::HandleGetPetRewardSuccess, kEventPetReward);
}

void NetworkOpManager::HandleActiveRewardSuccess(unsigned char* data, unsigned int length,
                                                 unsigned int requestId) {
    (void)length;
    (void)requestId;
    if (const auto* reply = Accepted<PkgCS::CSDoSomeThingRes>(data, kEventActiveReward)) {
        // The reward packs its kind in the high half and its amount in the low half.
        uint32_t reward[4] = {0, reply->value >> 16, reply->value & 0xFFFFu, 0};
        SendSuccessEvent(kEventActiveReward, reward);
    }
}

void NetworkOpManager::HandleGetPetRewardSuccess(unsigned char* data, unsigned int length,
                                                 unsigned int requestId) {
    (void)length;
    (void)requestId;
    if (const auto* reply = Accepted<PkgCS::CSDoSomeThingRes>(data, kEventPetReward)) {
        // The cast only fits the event's non-const pointer. The listener gets the reply itself and
        // should read it without changing it.
        SendSuccessEvent(kEventPetReward, const_cast<PkgCS::CSDoSomeThingRes*>(reply));
    }
}

void NetworkOpManager::RequestTaskReward(uint32_t taskId) {
    PkgCS::CSGetDailyTaskRewardReq request = taskId;
    SendFiled<kCmdTaskReward>(*this, request, &NetworkOpManager::HandleCommonSuccess<BareResult>,
                              kEventTaskReward);
}

void NetworkOpManager::GetPlayerPetsInfo(const std::string& openId) {
    PkgCS::CSGetPlayerInfoReq request;
    request.construct();
    request.infoType = kPlayerInfoPets;
    SetText(request.playerId, openId);
    // The open id is kept in the record, since the handler uses it as the key under which the pets
    // are stored.
    SendFiled<kCmdPlayerInfo>(*this, request, &NetworkOpManager::HandleGetPetsInfoSuccess, kEventPetsInfo)
        .text = openId;
}

void NetworkOpManager::HandleGetPetsInfoSuccess(unsigned char* data, unsigned int length,
                                                unsigned int requestId) {
    (void)length;
    const RequestData* record = FindRequest(requestId);
    if (record == nullptr) {
        return;
    }
    const auto* reply = Accepted<PkgCS::CSGetPlayerInfoRes>(data, kEventPetsInfo);
    if (reply == nullptr || Profile() == nullptr) {
        return;
    }
    // The new pets replace the former ones of that player, so an empty book leaves an empty list.
    // The end of the range is limited to the array, whatever count the server sent.
    const PkgCS::CSPlayerPetHandBook& book = reply->handBook;
    Profile()->GetAchievementModel().GetPlayerPetVec(record->text).assign(
        book.pets, book.pets + Bounded(book.count, book.pets));
    SendSuccessEvent(kEventPetsInfo);
}

// Sets one mark and reports under the caller's event. Turning the swing switch on sends 0, which
// matches how RankData entries are filled: Convert reads a mark of 0 back as true.
void NetworkOpManager::SwitchStatusMark(uint32_t kind, bool flag, uint32_t eventId) {
    PkgCS::CSAccountUpdStatusMarkReq request;
    request.construct();
    request.count = 1;
    request.marks[0].kind = kind;
    // The server keeps the refusal: a switch turned on clears the mark.
    request.marks[0].value = flag ? 0 : 1;
    SendFiled<kCmdStatusMark>(*this, request, &NetworkOpManager::HandleCommonSuccess<BareResult>, eventId);
}

void NetworkOpManager::SwitchChallengeStatus(bool flag) {
    SwitchStatusMark(kMarkAcceptChallenge, flag, kEventChallengeMark);
}

void NetworkOpManager::SwitchRecvSwingStatus(bool flag) {
    SwitchStatusMark(kMarkReceiveSwing, flag, kEventSwingMark);
}

// Sets the same mark as SwitchRecvSwingStatus but under its own event, so each of the two places
// that offer the switch hears only its own outcome.
void NetworkOpManager::OptionSwitchRecvSwingStatus(bool flag) {
    SwitchStatusMark(kMarkReceiveSwing, flag, kEventOptionSwingMark);
}

} // namespace HalvornGame
