#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ChanllengeData.h"
#include "LocalSaveBase.h"
#include "PVPItemData.h"
#include "PkgCS.h"
#include "PvpTimeInfo.h"
#include "WorldPVPItem.h"

namespace HalvornGame {

// The reward kind of a world arena: 1 and below pay coins (reward A), above 1 crystals (reward B).
enum WorldPVPReward : uint32_t {
    WORLD_PVP_REWARD_COIN = 1,
    WORLD_PVP_REWARD_CRYSTAL = 2,
};

// What the game knows of matches between players: friend challenges, world matches, the world
// reward table and the arena's opening hours, and the received challenges the player has seen
// (saved per account in "PvpModel_<account>.dat").
//
// A world reward record (PkgCS::PvpMatchRewardData) is eleven u32: value1 record id, value2
// reward A, value3 reward B, value4 deduction A, value5 deduction B, value6 and value7 the
// winner's and the loser's points, value8 reward kind (WorldPVPReward), value9 arena type (the
// arena's game mode), value10 and value11 further values.
class PVPModel : public LocalSaveBase {
public:
    static constexpr const char* SAVE_NAME_FORMAT = "PvpModel_%s.dat";
    static constexpr uint32_t SAVE_DATA_VERSION = 1;
    static constexpr uint32_t SAVE_BUFFER_SIZE = 32768;
    // Record sizes of the two tables.
    static constexpr size_t REWARD_RECORD_SIZE = 44;
    static constexpr size_t TIME_RECORD_SIZE = 48;
    // The shown player counts are the base count plus up to this much less one.
    static constexpr uint32_t SHOWN_COUNT_SPREAD = 1500;
    // Half-hour slots of a day.
    static constexpr uint32_t SLOT_COUNT = 48;
    // The opening-hours text is cut to this many bytes.
    static constexpr size_t WAITING_TEXT_LIMIT = 31;

    // Loads both tables.
    PVPModel();
    ~PVPModel() override;

    // Loads the reward table of that name and the opening hours; a table that fails to load
    // leaves its map empty.
    void InitWorldReward(const std::string& rewardTableName);

    // Challenges the player issued that are still open.
    std::vector<PVPItemData>& GetSentChallenges() { return mSentChallenges; }
    // Challenges the player issued that are finished; their rewards are still due, first shown first.
    std::vector<PVPItemData>& GetChallengeResults() { return mChallengeResults; }
    // Challenges friends issued to the player.
    std::vector<PVPItemData>& GetReceivedChallenges() { return mReceivedChallenges; }
    // World matches whose reward has been taken, and those whose reward is still due.
    std::vector<WorldPVPItem>& GetWorldHistory() { return mWorldHistory; }
    std::vector<WorldPVPItem>& GetWorldResults() { return mWorldResults; }
    // The world-match reward records by record id.
    std::map<uint32_t, PkgCS::PvpMatchRewardData>& GetRewardTable() { return mRewardTable; }
    // The arena's opening hours by slot.
    std::map<uint32_t, PvpTimeInfo>& GetTimeTable() { return mTimeTable; }
    // Account ids of the received challenges last shown to the player.
    const std::vector<std::string>& GetLastSeenAcceptVec() const { return mLastSeenAccept; }
    // The match level the player chose for the next world match.
    uint32_t GetMatchLevel() const { return mMatchLevel; }
    void SetMatchLevel(uint32_t level) { mMatchLevel = level; }

    // The id of the first reward record (ascending id) of that arena type and kind; 1 when none.
    uint32_t GetWorldArenaIDByType(int32_t arenaType, WorldPVPReward kind) const;
    // False while a challenge to that account is open or its result is due.
    bool CanChallengeTo(const std::string& account) const;
    // The reward record of that id; for an unknown id the one with the smallest id, and a zeroed
    // record while the table is empty.
    PkgCS::PvpMatchRewardData GetMatchRewardData(uint32_t id) const;

    // Removes every received challenge of that account: it has been answered.
    void SetPvpCompleted(const std::string& account);
    // Marks every open issued challenge to that friend as reminded.
    void SetPvpPoked(const std::string& account);
    // Removes the first finished challenge of that account: its reward has been taken.
    void SetGetReward(const std::string& account);

    // "TEXT_World_PVP_Open_Time" with the start of the first opening after the first closed slot
    // and the end of the slot before that closed one; empty unless the table has both.
    std::string GetWaitingTimeStr() const;
    // Whether the arena is open in the current slot (a slot without a record is open).
    bool WasEraneOpen() const;
    // The record of the current slot, else that of slot 0 (an empty one when absent; it is not
    // added, so asking never closes slot 0).
    PvpTimeInfo GetCurTimeInfo() const;
    // The half-hour slot of the server clock, broken down in local time.
    static uint32_t GetCurrentSlot();

    // A finished friend challenge as the match record (side B the friend).
    void ConvertToChanllengeData(const PVPItemData& item, ChanllengeData& out) const;
    // A world result as the match record (side A the player, side B the rival), reward included.
    void ConvertToChanllengeData(const WorldPVPItem& item, ChanllengeData& out) const;
    // The five reward values of data from the reward record and data's result; the amount never
    // goes below 0.
    static void FillingChanllengeDataReward(const PkgCS::PvpMatchRewardData& reward, ChanllengeData& data);
    // Writes the player's own side from the player's entry in the friend match rank list.
    void UpdatePlayerChallengeData(ChanllengeData* data) const;

    // The seen list := the accounts of the received challenges, in order; then saved.
    void SaveLastSeenAcceptVec();
    // Whether a received challenge's account is missing from the seen list.
    bool HasUnSeenAcceptPvp() const;
    // Replaces the seen list by the saved one of the logged-in account (empty without one).
    void LoadLastSeenAcceptVec();

    // LocalSaveBase: "PvpModel_" + the player's account id + ".dat" when the id is 1 to 64 bytes of
    // [A-Za-z0-9_-], else the stem of its digest; none without an account. Version 1, 32768
    // bytes, the seen list.
    std::string GetSavedPathName() const override;
    uint32_t GetDataVersion() const override { return SAVE_DATA_VERSION; }
    uint32_t GetBufferSize() const override { return SAVE_BUFFER_SIZE; }
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

private:
    void LoadRewardTable(const std::string& name);
    void LoadTimeTable();

    std::vector<PVPItemData> mChallengeResults;
    std::vector<PVPItemData> mSentChallenges;
    std::vector<PVPItemData> mReceivedChallenges;
    std::vector<WorldPVPItem> mWorldHistory;
    std::vector<WorldPVPItem> mWorldResults;
    std::map<uint32_t, PkgCS::PvpMatchRewardData> mRewardTable;
    std::map<uint32_t, PvpTimeInfo> mTimeTable;
    std::vector<std::string> mLastSeenAccept;
    uint32_t mMatchLevel = 0;
};

} // namespace HalvornGame
