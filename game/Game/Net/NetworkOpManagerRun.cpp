/*
 * Sends a run's start, its settlement, a report of consumed props and the heartbeat, and handles
 * the answers to the first two. Run state comes from ProfileManager's GameData and is packed as
 * id/value attributes into the typed piles of one warehouse, which serves both the settlement and
 * the props report. The start and settlement are filed by request id right after sending, with a
 * retry box asked for. Their reply handlers write results back to the player, the run or the combo
 * model first, then raise a success or error event.
 */
#include <algorithm>
#include <cstdint>

#include "AlternateBGModel.h"
#include "ComboSettleModel.h"
#include "ConfigCenter.h"
#include "DailyTaskModel.h"
#include "GameData.h"
#include "LocalSaveHelper.h"
#include "NPCSSocketService.h"
#include "NPGUITouchProc.h"
#include "NPSlot.h"
#include "NetworkOpManager.h"
#include "PkgCS.h"
#include "ProfileManager.h"
#include "ShopModel.h"
#include "TimeWraper.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

constexpr uint32_t kEventStartGame = 220;
constexpr uint32_t kCmdHeartBeat = 1;
constexpr uint32_t kCmdSettle = 114;
constexpr uint32_t kCmdStartGame = 400;

// Pile types, which tell the piles of a warehouse apart. Course piles take 8 and the numbers after
// it, as many as the list needs, while a reply uses 7 for the combo reward.
constexpr uint32_t kPileResults = 1;
constexpr uint32_t kPileItems = 3;
constexpr uint32_t kPileDeaths = 5;
constexpr uint32_t kPileComboReward = 7;
constexpr uint32_t kPileFirstCourses = 8;
constexpr uint32_t kPileContext = 40;
constexpr uint32_t kAttrServerBonus = 50;
constexpr uint32_t kAttrUnsettledReport = 31;

// Both capacities come from the array sizes in the packet structs, so the bounds checks follow if
// those arrays change.
constexpr uint32_t kPileCapacity = sizeof(PkgCS::AttributePile::attributes) / sizeof(PkgCS::AttributeStruct);
constexpr uint32_t kWarehouseCapacity =
    sizeof(PkgCS::AttributeWarehouse::piles) / sizeof(PkgCS::AttributePile);

// A full pile keeps what it has: later attributes are dropped.
void AddAttribute(PkgCS::AttributePile& pile, uint32_t id, uint32_t value) {
    if (pile.count < kPileCapacity) {
        pile.attributes[pile.count].id = id;
        pile.attributes[pile.count].value = value;
        ++pile.count;
    }
}

// The next pile of the warehouse, emptied and typed; the caller checked there is room.
PkgCS::AttributePile& NewPile(PkgCS::AttributeWarehouse& warehouse, uint32_t type) {
    // The piles sit in a fixed array inside the warehouse, so a reference handed out earlier stays
    // valid when further piles are opened.
    PkgCS::AttributePile& pile = warehouse.piles[warehouse.count++];
    pile.type = type;
    pile.count = 0;
    return pile;
}

// Item ids serve as attribute ids here. Props with a count of 0 are left out and take no room in
// the pile.
void AddConsumedProps(PkgCS::AttributePile& pile, const std::map<uint32_t, uint32_t>& props) {
    for (const auto& [itemId, count] : props) {
        if (count != 0) {
            r3aLog("Game use prop: %u, num:%u", itemId, count);
            AddAttribute(pile, itemId, count);
        }
    }
}

// Reports 0 when there is no config or no daily task model, so the attribute is still sent.
uint32_t ReportTask(int32_t task) {
    const DailyTaskModel* tasks =
        ConfigCenter::self != nullptr ? ConfigCenter::self->GetDailyTaskModel() : nullptr;
    return tasks != nullptr ? tasks->GetReportTaskValue(task) : 0;
}

PlayerData* RunPlayer() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetPlayerData() : nullptr;
}

void AcceptTouches() {
    if (NPGUITouchProc::sInstance != nullptr) {
        NPGUITouchProc::sInstance->SetAcceptInput(true);
    }
}

} // namespace

// Opens four piles unconditionally (results, context, deaths, items) and then as many course piles
// as fit. NewPile does not check for room, so the warehouse must hold at least those four. The run
// is not const because its course list may be padded.
void NetworkOpManager::FillSettlement(GameData& run, PkgCS::AttributeWarehouse& warehouse) {
    warehouse.count = 0;
    PkgCS::AttributePile& results = NewPile(warehouse, kPileResults);
    AddAttribute(results, 1, run.distance);
    AddAttribute(results, 2, run.curScore);
    AddAttribute(results, 3, run.finalScore);
    AddAttribute(results, 4, run.coinBonusTotal);
    AddAttribute(results, 9, run.maxStarGroupChain);
    // The cast cuts the fraction off: a runTime of 125000 gives 12.5 and is sent as 12.
    AddAttribute(results, 5, static_cast<uint32_t>(static_cast<float>(run.runTime) * 0.0001f));
    AddAttribute(results, 29, static_cast<uint32_t>(run.runUpAccounts.size()));
    AddAttribute(results, 30,
                 LocalSaveHelper::self != nullptr
                     ? static_cast<uint32_t>(LocalSaveHelper::self->GetOLRStatistic())
                     : 0);
    AddAttribute(results, 20, run.scoreParts[SCORE_TYPE_STAR_GROUP]);
    AddAttribute(results, 21, run.scoreParts[SCORE_TYPE_MONSTER]);
    AddAttribute(results, 24, run.scoreParts[SCORE_TYPE_STAR]);
    AddAttribute(results, 25, run.scoreParts[SCORE_TYPE_FLYSTAR_COIN]);
    AddAttribute(results, 28, run.scoreParts[SCORE_TYPE_FLYSTAR_COUNT]);
    AddAttribute(results, 10, static_cast<uint32_t>(run.GetGameRoleData().type));
    // Sent in hundredths so that two decimals survive the integer: 59.5 becomes 5950.
    AddAttribute(results, 27, static_cast<uint32_t>(run.avgFrameRate * 100.0f));
    // Relay role and mount are left out when 0, unlike the scores above, which are sent even at 0.
    if (run.relayRoleType != 0) {
        AddAttribute(results, 11, static_cast<uint32_t>(run.relayRoleType));
    }
    const int32_t mount = run.GetGameMountData().type;
    if (mount != 0) {
        AddAttribute(results, 12, static_cast<uint32_t>(mount));
    }
    const int32_t luckPet = run.GetLuckPetType();
    const PlayerData* player = RunPlayer();
    // Attribute 13 is added at most once: a luck pet takes precedence, and the player's current
    // pet is used only if GetPetByID finds it.
    if (luckPet != 0) {
        AddAttribute(results, 13, static_cast<uint32_t>(luckPet));
    } else if (player != nullptr && player->GetPetByID(player->GetCurrentPetId()) != nullptr) {
        AddAttribute(results, 13, static_cast<uint32_t>(player->GetCurrentPetId()));
    }
    if (ConfigCenter::self != nullptr && ConfigCenter::self->GetAlternateBGModel() != nullptr) {
        AddAttribute(results, 53,
                     static_cast<uint32_t>(ConfigCenter::self->GetAlternateBGModel()->GetGameType()));
    }
    // Each cause gets its own attribute id, 13 plus the cause, so cause 2 goes out as 15. Adding a
    // cause to the enum can therefore run into ids used elsewhere in this pile, such as 20.
    // Looking up with find keeps missing causes from being inserted into the run's map.
    for (int32_t cause = DEAD_MONSTER; cause <= DEAD_ICEAWL; ++cause) {
        const auto it = run.deathsByCause.find(cause);
        if (it != run.deathsByCause.end() && it->second != 0) {
            AddAttribute(results, 13 + static_cast<uint32_t>(cause), it->second);
        }
    }
    AddAttribute(results, 26, run.luckyPropWord);

    PkgCS::AttributePile& context = NewPile(warehouse, kPileContext);
    AddAttribute(context, 32, run.reviveCount);
    AddAttribute(context, 33, run.reviveCrystals);
    AddAttribute(context, 34, run.gameMode);
    AddAttribute(context, 35, ReportTask(1));
    AddAttribute(context, 36, ReportTask(0));
    AddAttribute(context, 52, ReportTask(2));
    // Outside a thief run both attributes are missing, which differs from a thief run that caught
    // nothing: that one sends 38 with 0.
    if (run.thiefRun) {
        AddAttribute(context, 38, run.thiefCaught ? 1 : 0);
        AddAttribute(context, 39, run.thiefCatchValue);
    }
    AddAttribute(context, 40, run.runAbandoned ? 1 : 0);
    AddAttribute(context, 41, run.match.matchKind);
    AddAttribute(context, 42, static_cast<uint32_t>(run.match.challengeId));

    PkgCS::AttributePile& deaths = NewPile(warehouse, kPileDeaths);
    for (const auto& [number, death] : run.deathRecords) {
        // Packs two numbers into one value, course in the high 16 bits and distance in the low 16.
        // Course 3 at distance 500 gives 3 * 65536 + 500 = 197108. The mask keeps a distance of
        // 65536 or more from spilling into the course bits, at the price of wrapping: 70000 is
        // sent as 4464.
        AddAttribute(deaths, number, (death.courseId << 16) | (death.distance & 0xFFFFu));
    }

    AddConsumedProps(NewPile(warehouse, kPileItems), run.consumedProps);

    // The courses go in pairs (id, value); an odd list is evened with a 0 that the run keeps.
    std::vector<uint32_t>& courses = run.courseIds;
    if (courses.size() % 2 != 0) {
        courses.push_back(0);
    }
    // Counted in course ids, not attributes, since one attribute carries two of them.
    const size_t perPile = 2 * kPileCapacity;
    const size_t room = (kWarehouseCapacity - warehouse.count) * perPile;
    if (courses.size() > room) {
        r3aLog("NetworkOpManager: the settlement holds %zu of the run's %zu course ids", room,
               courses.size());
    }
    // Both the padded list and the room are even, so i + 1 stays inside the list. Ids beyond the
    // room are cut from the end.
    const size_t sent = std::min(courses.size(), room);
    for (size_t i = 0; i < sent; i += 2) {
        // Opens a pile just when the previous one is full. If a pile held 50 attributes, perPile
        // would be 100: ids 0 to 99 go into type 8 and id 100 opens type 9. An empty list opens
        // none.
        if (i % perPile == 0) {
            NewPile(warehouse, kPileFirstCourses + static_cast<uint32_t>(i / perPile));
        }
        AddAttribute(warehouse.piles[warehouse.count - 1], courses[i], courses[i + 1]);
    }
}

// Goes out under the same command as a settlement; attribute 31 set to 1 marks it as a report. It
// takes lastConsumedProps, whereas FillSettlement takes consumedProps.
void NetworkOpManager::FillConsumedPropsReport(const GameData& run, PkgCS::AttributeWarehouse& warehouse) {
    warehouse.count = 0;
    PkgCS::AttributePile& marks = NewPile(warehouse, kPileResults);
    AddAttribute(marks, kAttrUnsettledReport, 1);
    AddAttribute(marks, 32, run.reviveCount);
    AddAttribute(marks, 33, run.reviveCrystals);
    AddAttribute(marks, 26, run.luckyPropWord);
    AddConsumedProps(NewPile(warehouse, kPileItems), run.lastConsumedProps);
}

// Asks the server for a start at the cost of one ticket, passing the match and game mode the run
// already holds, so these must be set beforehand.
void NetworkOpManager::StartNewGame() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    const GameData& run = ProfileManager::self->GetGameData();
    PkgCS::CSTicketAddReq request;
    request.construct();
    request.value = 0;
    request.ticketChange = -1;
    request.clientTime = TimeWraper::GetSecondsTime();
    request.pvpFlag.flag = static_cast<uint8_t>(run.match.matchKind);
    request.pvpFlag.value = static_cast<uint32_t>(run.match.challengeId);
    request.gameMode = run.gameMode;
    const uint32_t id = Send<kCmdStartGame>(request, &NetworkOpManager::HandleStartGameSuccess,
                                            &NetworkOpManager::HandleStartGameFailure);
    FileRequest(id, kEventStartGame).showRetryBox = true;
    // Stays false while the answer is awaited; both the success and the failure handler set it
    // back to true.
    ProfileManager::self->SetStartTicketOk(false);
}

// Called when a reply arrives, which may still be a refusal. A missing body is treated as a
// refusal with code -1.
void NetworkOpManager::HandleStartGameSuccess(unsigned char* data, unsigned int length, unsigned int id) {
    (void)length;
    (void)id;
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->SetStartTicketOk(true);
    }
    if (data == nullptr) {
        AcceptTouches();
        AbandonStart(kEventStartGame, -1);
        SendServerErrorEvent(kEventStartGame, -1, nullptr, nullptr);
        return;
    }
    const PkgCS::CSTicketAddRes& reply = *reinterpret_cast<const PkgCS::CSTicketAddRes*>(data);
    // Done before the result is looked at, so a refused start also brings the wing count up to
    // date.
    if (PlayerData* player = RunPlayer()) {
        player->UpdateSwing(reply.wings);
        RestartSwingRegeneration(reply);
    }
    if (reply.result == 0) {
        SendSuccessEvent(kEventStartGame, data, nullptr);
    } else {
        // On a refusal touches are accepted again and the start is abandoned before the error
        // event, so its listeners find the run already given up. An accepted start leaves touches
        // as they are.
        AcceptTouches();
        AbandonStart(kEventStartGame, reply.result);
        SendServerErrorEvent(kEventStartGame, reply.result, data, nullptr);
    }
}

// Does nothing for events other than the start, so a caller may pass whichever event its request
// was filed under.
void NetworkOpManager::AbandonStart(uint32_t eventId, int32_t code) {
    if (eventId != kEventStartGame) {
        return;
    }
    r3aLog("NetworkOpManager: the run's start ended without a run (%d)", static_cast<int>(code));
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->AbandonRefusedStart();
    }
}

// Nothing is restarted when the wings are at or above the maximum.
void NetworkOpManager::RestartSwingRegeneration(const PkgCS::CSTicketAddRes& reply) {
    PlayerData* player = RunPlayer();
    if (player == nullptr || reply.wings >= player->GetSwingMax()) {
        return;
    }
    // Must precede the start time below, which reads the period back. A period of 0 or less keeps
    // the present one.
    if (reply.wingPeriod > 0) {
        player->SetSwingPeriod(reply.wingPeriod);
    }
    const int64_t now = TimeWraper::GetSecondsTime();
    const int64_t diff =
        NPCSSocketService::self != nullptr ? NPCSSocketService::self->GetServerTimeDiff() : 0;
    // Works out when the current period began, from the time left in it. With a period of 600, 200
    // seconds to go, now at 10000 and no time difference, it began at 9600, so 400 seconds count
    // as passed.
    player->StartAutoUpdateSwing(now + reply.secondsToNextWing - diff - player->GetSwingPeriod());
}

// Frees the ticket flag and the touches first, then leaves the error itself to HandleNetworkError.
void NetworkOpManager::HandleStartGameFailure(int code, unsigned int id) {
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->SetStartTicketOk(true);
    }
    AcceptTouches();
    HandleNetworkError(code, id);
}

void NetworkOpManager::SettleGame() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    if (ConfigCenter::self != nullptr && ConfigCenter::self->GetComboSettleModel() != nullptr) {
        // Runs before the request is sent, and so ahead of the reward that UpdateComboReward
        // stores from the reply.
        ConfigCenter::self->GetComboSettleModel()->InitComboSettleNode();
    }
    PkgCS::AttributeWarehouse warehouse;
    warehouse.construct();
    FillSettlement(ProfileManager::self->GetGameData(), warehouse);
    const uint32_t id = Send<kCmdSettle>(warehouse, &NetworkOpManager::HandleSettleSuccess,
                                         &NetworkOpManager::HandleSettleGameError);
    FileRequest(id, kEventSettleGame).showRetryBox = true;
    mSettleFailures = 0;
}

// The server bonus and the combo reward are stored before the success event, so listeners can
// already read them.
void NetworkOpManager::HandleSettleSuccess(unsigned char* data, unsigned int length, unsigned int id) {
    (void)length;
    (void)id;
    if (data == nullptr) {
        SendServerErrorEvent(kEventSettleGame, -1, nullptr, nullptr);
        return;
    }
    const PkgCS::CSGameSettlementRes& reply = *reinterpret_cast<const PkgCS::CSGameSettlementRes*>(data);
    if (reply.result != 0) {
        SendServerErrorEvent(kEventSettleGame, reply.result, data, nullptr);
        return;
    }
    // Counts from the reply are capped at the array sizes, so a larger count cannot lead the loops
    // past the end.
    const uint32_t piles = std::min(reply.warehouse.count, kWarehouseCapacity);
    for (uint32_t p = 0; p < piles; ++p) {
        const PkgCS::AttributePile& pile = reply.warehouse.piles[p];
        if (pile.type != kPileResults) {
            continue;
        }
        const uint32_t count = std::min(pile.count, kPileCapacity);
        for (uint32_t a = 0; a < count; ++a) {
            if (pile.attributes[a].id == kAttrServerBonus) {
                if (ProfileManager::self != nullptr) {
                    ProfileManager::self->GetGameData().serverBonus = pile.attributes[a].value;
                }
                break;
            }
        }
        // Just the first results pile is searched. If it lacks the bonus attribute, the run's
        // serverBonus keeps its earlier value.
        break;
    }
    UpdateComboReward(reply.warehouse);
    SendSuccessEvent(kEventSettleGame, data, nullptr);
}

// Takes one reward: the first attribute of the first combo pile that is either gold or an item in
// the rush range. Without a match the combo model is left untouched.
void NetworkOpManager::UpdateComboReward(const PkgCS::AttributeWarehouse& warehouse) {
    ComboSettleModel* combo =
        ConfigCenter::self != nullptr ? ConfigCenter::self->GetComboSettleModel() : nullptr;
    if (combo == nullptr) {
        return;
    }
    const uint32_t first = ShopModel::GetItemIDFromSPropsType(COMBO_SETTLE_START_RUSH);
    const uint32_t last = ShopModel::GetItemIDFromSPropsType(COMBO_SETTLE_DEAD_RUSH);
    const uint32_t piles = std::min(warehouse.count, kWarehouseCapacity);
    for (uint32_t p = 0; p < piles; ++p) {
        const PkgCS::AttributePile& pile = warehouse.piles[p];
        if (pile.type != kPileComboReward) {
            continue;
        }
        const uint32_t count = std::min(pile.count, kPileCapacity);
        for (uint32_t a = 0; a < count; ++a) {
            const uint32_t itemId = pile.attributes[a].id;
            if (itemId == ComboSettleModel::kGoldItemId) {
                combo->SettleComboData(COMBO_SETTLE_GOLD, pile.attributes[a].value);
                return;
            }
            // Relies on the item ids from start rush to dead rush forming one ascending range,
            // both ends included.
            if (itemId >= first && itemId <= last) {
                combo->SettleComboData(ShopModel::GetSPropsTypeFromItemID(itemId), pile.attributes[a].value);
                return;
            }
        }
        return;
    }
}

void NetworkOpManager::HandleSettleGameError(int code, unsigned int id) {
    if (code != NPSocketService::kErrorDuplicateSequence) {
        HandleNetworkError(code, id);
        return;
    }
    // The server holds this settlement already: the run is settled.
    SendSuccessEvent(kEventSettleGame, nullptr, nullptr);
    // The request is dropped from the connection and from the own table under the same id.
    NPCSSocketService::GetInstance()->RemoveRequest(id);
    mRequests.erase(id);
}

void NetworkOpManager::ReportConsumedProps() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    PkgCS::AttributeWarehouse warehouse;
    warehouse.construct();
    FillConsumedPropsReport(ProfileManager::self->GetGameData(), warehouse);
    // Sent without handlers and without FileRequest, so no event or retry box follows from here.
    NPCSSocketService::GetInstance()->SendCrsMsg<kCmdSettle>(warehouse, nullptr, nullptr);
}

void NetworkOpManager::SendHeartBeat() {
    NPCSSocketService* connection = NPCSSocketService::GetInstance();
    // Skipped in any state but logged in; a beat missed this way is not queued.
    if (connection->GetState() != NPSocketService::kLoggedIn) {
        return;
    }
    PkgCS::CSHeartBeat beat = 0;
    connection->SendCrsMsg<kCmdHeartBeat>(beat, nullptr, nullptr);
}

} // namespace HalvornGame
