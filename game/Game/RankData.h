#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HalvornGame {

// The friend rank lists: 0 and 1 the two game modes (the run data's game mode picks one), 2 the
// friend match list.
enum RankType : int32_t {
    RANK_TYPE_CLASSIC = 0,
    RANK_TYPE_ADVANCE = 1,
    RANK_TYPE_MATCH = 2,
    RANK_TYPE_COUNT = 3,
};

// One ranked player, as the server's player records fill it.
struct RankData {
    // Position on the current page: page x 30 + offset on the page; -1 until paged.
    int32_t rank = -1;
    std::string openId;
    std::string nickname;
    // The score of the rank type the entry was converted for.
    uint32_t curScore = 0;
    // Best distance per rank type, metres (the match list has none).
    uint32_t distance[RANK_TYPE_COUNT] = {};
    // The picture's address without its size suffix.
    std::string logoUrl;
    // The entry is the player.
    bool isMe = false;
    // The friend's ticket state, as the answer to the last ticket sent to the friend gave it.
    uint64_t ticketState = 0;
    // The mount the player chose, kept with the player's own entries.
    int32_t mountType = 0;
    // Messages exchanged with the player, as the server counted them at the last message sent.
    uint64_t messageCount = 0;
    // Set when the server's matching disable value is 0; the first is the receive-wings switch.
    bool statusFlags[3] = {true, true, true};
    // Per rank type: best score (the sort key), last score (the weekly key) and a third value.
    uint32_t score[RANK_TYPE_COUNT] = {};
    uint32_t lastScore[RANK_TYPE_COUNT] = {};
    uint64_t scoreValue[RANK_TYPE_COUNT] = {};
    // Further values of the player record.
    uint64_t value1 = 0;
    uint64_t value2 = 0;
    // The first attribute list by id 1 to 8 (slot 0 is not used): 1 role type, 2 role level (at
    // least 1), 8 the best-score record of the classic list.
    uint32_t attributes[9] = {};
    // The best-score records of the advanced and match lists (the classic one is attribute 8, so
    // the first word is not used).
    uint32_t maxScoreRecord[RANK_TYPE_COUNT] = {};
    // The second distance record per rank type; the classic and advanced ones come with the
    // second attribute list.
    uint32_t distance2[RANK_TYPE_COUNT] = {};
    // Attribute 0 of the second list (its attributes 1 and 2 are the two distances).
    uint32_t secondListValue = 0;
    // The player's details: gender, then the two values and the position mark of the nearby data.
    uint32_t gender = 0;
    uint32_t detail3a = 0;
    uint32_t detail3b = 0;
    bool detail3Flag = false;

    // The two system accounts that rank lists show apart from players.
    static bool IsSpecialAccount(const std::string& account) { return account == "10" || account == "11"; }
    // System entries have short account ids.
    static bool IsNpc(const std::string& account) { return account.size() < 4; }
    // The first entry of the list with the account, or null.
    static RankData* GetRankData(std::vector<RankData>& list, const std::string& account);
    // The display order of rank lists: the higher current score first.
    static bool ScoreBefore(const RankData& a, const RankData& b) { return a.curScore > b.curScore; }
    // The order of a rank list of the type: the higher best score first; between two entries
    // without one, the one with a last score; then the player, then the smaller account.
    static void SortRankData(std::vector<RankData>& list, int32_t type);
    // The weekly order: the higher last score first, then the player, then the smaller account.
    static void SortRankDataByLastScore(std::vector<RankData>& list, int32_t type);

    // The best distance of a rank type; 0 for a type outside the lists.
    uint32_t GetDistance(int32_t type) const {
        return type >= 0 && type < RANK_TYPE_COUNT ? distance[type] : 0;
    }
    static constexpr size_t kAttrRoleType = 1;
    static constexpr size_t kAttrRoleLevel = 2;
    static constexpr size_t kAttrMaxScoreRecord = 8;
    void SetRole(int32_t role, uint32_t level) {
        attributes[kAttrRoleType] = static_cast<uint32_t>(role);
        attributes[kAttrRoleLevel] = level;
    }
    // The best-score record of a rank type; 0 for a type outside the lists, where a write is
    // dropped.
    uint32_t GetMaxScoreRecord(int32_t type) const {
        if (type == RANK_TYPE_CLASSIC) {
            return attributes[kAttrMaxScoreRecord];
        }
        return type > RANK_TYPE_CLASSIC && type < RANK_TYPE_COUNT ? maxScoreRecord[type] : 0;
    }
    void SetMaxScoreRecord(int32_t type, uint32_t value) {
        if (type == RANK_TYPE_CLASSIC) {
            attributes[kAttrMaxScoreRecord] = value;
        } else if (type > RANK_TYPE_CLASSIC && type < RANK_TYPE_COUNT) {
            maxScoreRecord[type] = value;
        }
    }
    // The picture's address with the size suffix of the login platform: large gives the HD size,
    // otherwise the larger size on Wi-Fi and the small one on any other network. A system
    // entry's address is used as it stands.
    std::string GetLogoUrl(bool large) const { return GetLogoUrl(logoUrl, openId, large); }
    static std::string GetLogoUrl(const std::string& url, const std::string& account, bool large);
    // The picture address of an account from its bare address, never in the HD size.
    static std::string sGetLogoUrl(const std::string& url, const std::string& account) {
        return GetLogoUrl(url, account, false);
    }
};

} // namespace HalvornGame
