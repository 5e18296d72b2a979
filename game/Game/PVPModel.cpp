/*
 * Holds the match lists and the arena's reward and time tables, and turns match entries into the
 * challenge record used elsewhere. The constructor loads both tables, and the lookups fall back to
 * defaults when a record is missing. Friend challenges are found by account id, which the setters
 * use to drop or mark entries. The accounts whose received challenges were already seen are saved
 * in a file named after the player's own account, so loading and saving that list need the profile
 * to know the account.
 */
#include "PVPModel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "GameStrDef.h"
#include "GameUtils.h"
#include "NPBinaryStream.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "SormBinLoader.h"
#include "SormTableFormat.h"
#include "StrUtils.h"
#include "TextFormat.h"
#include "TimeWraper.h"

namespace HalvornGame {

namespace {

constexpr size_t kTimeTextBytes = sizeof(PvpTimeInfo::startText);

uint32_t U32At(const uint8_t* bytes) {
    return static_cast<uint32_t>(SormTable::GetLE32(bytes));
}

void CopyRun(uint32_t (&to)[4], const uint32_t (&from)[4]) {
    std::copy(std::begin(from), std::end(from), to);
}

// Null while there is no profile manager; the two helpers below turn that into a missing rank
// entry or an empty account id.
ProfileManager* PvpProfile() {
    return ProfileManager::self;
}

// The player's own entry of a rank list, or null.
const RankData* OwnRankData(int32_t type) {
    return PvpProfile() != nullptr ? PvpProfile()->GetPlayerRankData(type) : nullptr;
}

std::string OwnAccount() {
    return PvpProfile() != nullptr ? PvpProfile()->GetAccountId() : std::string();
}

} // namespace

PVPModel::PVPModel() {
    InitWorldReward(GameStrDef::WORLD_REWARD_INFO);
}

PVPModel::~PVPModel() = default;

void PVPModel::InitWorldReward(const std::string& rewardTableName) {
    LoadRewardTable(rewardTableName);
    LoadTimeTable();
}

void PVPModel::LoadRewardTable(const std::string& name) {
    SormBinLoader* loader = SormBinLoader::GetInstance();
    if (loader == nullptr) {
        return;
    }
    const int32_t count = loader->LoadFile(name, true, REWARD_RECORD_SIZE);
    // A count of zero or less skips the loop and leaves the table as it was.
    for (int32_t i = 0; i < count; ++i) {
        const auto* bytes = static_cast<const uint8_t*>(loader->GetUnitByIndex(i));
        PkgCS::PvpMatchRewardData record{};
        // The order of this array is the record's layout: word w lies at offset 4 * w, so value9,
        // at index 8, is read from offset 32. Reordering the entries would change the meaning of
        // the table.
        uint32_t* words[] = {&record.value1, &record.value2,  &record.value3, &record.value4,
                             &record.value5, &record.value6,  &record.value7, &record.value8,
                             &record.value9, &record.value10, &record.value11};
        static_assert(sizeof(words) / sizeof(words[0]) * 4 == REWARD_RECORD_SIZE, "eleven words a record");
        for (size_t w = 0; w < sizeof(words) / sizeof(words[0]); ++w) {
            *words[w] = U32At(bytes + 4 * w);
        }
        // A later record with the same id replaces the earlier one.
        mRewardTable[record.value1] = record;
    }
}

void PVPModel::LoadTimeTable() {
    SormBinLoader* loader = SormBinLoader::GetInstance();
    if (loader == nullptr) {
        return;
    }
    const int32_t count = loader->LoadFile(GameStrDef::WORLD_TIME_DATA_INFO, true, TIME_RECORD_SIZE);
    for (int32_t i = 0; i < count; ++i) {
        const auto* bytes = static_cast<const uint8_t*>(loader->GetUnitByIndex(i));
        PvpTimeInfo info;
        // The record holds the slot at offset 0, the open flag at 4, the start text at 8, the end
        // text at 24 and the base count at 40.
        info.slot = U32At(bytes);
        info.openFlag = U32At(bytes + 4);
        // The texts need not be terminated in the table; the record's copies always are.
        const std::string start =
            SormBinLoader::FieldText(reinterpret_cast<const char*>(bytes + 8), kTimeTextBytes);
        const std::string end =
            SormBinLoader::FieldText(reinterpret_cast<const char*>(bytes + 24), kTimeTextBytes);
        // std::string::copy writes no terminator, so one character less than the field holds is
        // copied and its last byte stays untouched.
        start.copy(info.startText, kTimeTextBytes - 1);
        end.copy(info.endText, kTimeTextBytes - 1);
        // Both shown counts lie between the base and the base plus SHOWN_COUNT_SPREAD - 1. They
        // are drawn once per load, so repeated queries show the same figures.
        info.baseCount = U32At(bytes + 40);
        // Two draws, in this order.
        info.shownCount1 = info.baseCount + static_cast<uint32_t>(std::rand()) % SHOWN_COUNT_SPREAD;
        info.shownCount2 = info.baseCount + static_cast<uint32_t>(std::rand()) % SHOWN_COUNT_SPREAD;
        mTimeTable[info.slot] = info;
    }
}

// The first record that matches both value9 and value8 gives the id. Without a match the answer is
// 1, whether or not the table holds that id.
uint32_t PVPModel::GetWorldArenaIDByType(int32_t arenaType, WorldPVPReward kind) const {
    for (const auto& [id, record] : mRewardTable) {
        if (record.value9 == static_cast<uint32_t>(arenaType) &&
            record.value8 == static_cast<uint32_t>(kind)) {
            return id;
        }
    }
    return 1;
}

// An account is blocked while a challenge to it is still listed as sent or its result is still
// waiting to be taken by SetGetReward. Challenges received from it do not block.
bool PVPModel::CanChallengeTo(const std::string& account) const {
    auto named = [&account](const PVPItemData& item) { return item.key == account; };
    return std::none_of(mSentChallenges.begin(), mSentChallenges.end(), named) &&
           std::none_of(mChallengeResults.begin(), mChallengeResults.end(), named);
}

PkgCS::PvpMatchRewardData PVPModel::GetMatchRewardData(uint32_t id) const {
    if (mRewardTable.empty()) {
        PkgCS::PvpMatchRewardData none{};
        return none;
    }
    const auto it = mRewardTable.find(id);
    // An unknown id gets the table's first record, so zeros are returned only for an empty table.
    return it != mRewardTable.end() ? it->second : mRewardTable.begin()->second;
}

// Drops every received challenge of the account, unlike SetGetReward, which takes one result at a
// time.
void PVPModel::SetPvpCompleted(const std::string& account) {
    mReceivedChallenges.erase(
        std::remove_if(mReceivedChallenges.begin(), mReceivedChallenges.end(),
                       [&account](const PVPItemData& item) { return item.key == account; }),
        mReceivedChallenges.end());
}

void PVPModel::SetPvpPoked(const std::string& account) {
    for (PVPItemData& item : mSentChallenges) {
        if (item.key == account) {
            item.state = 3;
        }
    }
}

void PVPModel::SetGetReward(const std::string& account) {
    const auto it = std::find_if(mChallengeResults.begin(), mChallengeResults.end(),
                                 [&account](const PVPItemData& item) { return item.key == account; });
    if (it != mChallengeResults.end()) {
        // Only the first matching result goes; a second one of the same account stays for the next
        // call.
        mChallengeResults.erase(it);
    }
}

// Builds the text from the table alone, without looking at the clock. With slots 0 to 15 open, 16
// to 19 closed and 20 open, it joins the start of slot 20 and the end of slot 15. A table with no
// closed slot, or with no open one after it, gives an empty text.
std::string PVPModel::GetWaitingTimeStr() const {
    const auto closed = std::find_if(mTimeTable.begin(), mTimeTable.end(),
                                     [](const auto& slot) { return slot.second.openFlag == 0; });
    if (closed == mTimeTable.end()) {
        return std::string();
    }
    const auto opening = std::find_if(std::next(closed), mTimeTable.end(),
                                      [](const auto& slot) { return slot.second.openFlag == 1; });
    if (opening == mTimeTable.end()) {
        return std::string();
    }
    // Slot 0 has no predecessor and the unsigned subtraction would wrap, so it stands for itself.
    const uint32_t lastOpen = closed->first == 0 ? 0 : closed->first - 1;
    const auto before = mTimeTable.find(lastOpen);
    const std::string endText = before != mTimeTable.end()
                                    ? SormBinLoader::FieldText(before->second.endText, kTimeTextBytes)
                                    : std::string();
    const std::string startText = SormBinLoader::FieldText(opening->second.startText, kTimeTextBytes);
    // The opening time goes in first and the end of the last open slot second; the localized text
    // has to expect them in that order.
    return TextFormat::Format(StrUtils::GetLocalizetionString("TEXT_World_PVP_Open_Time"), WAITING_TEXT_LIMIT,
                              startText, endText);
}

uint32_t PVPModel::GetCurrentSlot() {
    const std::time_t now = static_cast<std::time_t>(TimeWraper::GetServerTime());
    std::tm local{};
    // A time that cannot be converted counts as slot 0.
    if (localtime_r(&now, &local) == nullptr) {
        return 0;
    }
    // Half hours since local midnight, 0 to 47: 14:45 gives 14 * 2 + 45 / 30 = 29.
    return static_cast<uint32_t>(local.tm_hour * 2 + local.tm_min / 30);
}

bool PVPModel::WasEraneOpen() const {
    const auto it = mTimeTable.find(GetCurrentSlot());
    // A slot the table does not list counts as open, so an empty table never closes the arena.
    return it == mTimeTable.end() || it->second.openFlag != 0;
}

PvpTimeInfo PVPModel::GetCurTimeInfo() const {
    auto it = mTimeTable.find(GetCurrentSlot());
    if (it == mTimeTable.end()) {
        // Slot 0 stands in for an unlisted slot; if that is missing too, the caller gets a default
        // record.
        it = mTimeTable.find(0);
    }
    return it != mTimeTable.end() ? it->second : PvpTimeInfo();
}

void PVPModel::ConvertToChanllengeData(const PVPItemData& item, ChanllengeData& out) const {
    out.originator = true;
    out.sideA.accountId = OwnAccount();
    if (const RankData* own = OwnRankData(RANK_TYPE_CLASSIC)) {
        out.sideA.score = own->curScore;
        out.sideA.logoUrl = own->GetLogoUrl(false);
        out.sideA.name = own->nickname;
    }
    out.sideB.accountId = item.key;
    out.sideB.name = item.nickname;
    out.sideB.logoUrl = item.logoUrl;
    out.sideB.score = item.score;
    CopyRun(out.firstRun, item.firstRun);
    CopyRun(out.secondRun, item.secondRun);
    out.resultText = item.text;
    out.matchKind = 1;
    const PlayerData* player = PvpProfile() != nullptr ? &PvpProfile()->GetPlayerData() : nullptr;
    // A field's position here is the index passed to GetPvpConfig, so currency is 0 and the
    // loser's points are 4. Without a profile all five become 0.
    uint32_t* rewards[] = {&out.rewardCurrency, &out.rewardAmount, &out.loserReward, &out.winnerPoints,
                           &out.loserPoints};
    for (size_t i = 0; i < sizeof(rewards) / sizeof(rewards[0]); ++i) {
        *rewards[i] = player != nullptr ? player->GetPvpConfig(static_cast<int32_t>(i)) : 0;
    }
}

void PVPModel::ConvertToChanllengeData(const WorldPVPItem& item, ChanllengeData& out) const {
    out.originator = false;
    out.challengeId = 0;
    out.rewardId = 0;
    out.mode = 0;
    // Both sides are reset before they are filled, because the own name, picture and score are
    // written only when a rank entry exists.
    out.sideA.Reset();
    out.sideB.Reset();
    out.rewardCurrency = out.rewardAmount = out.loserReward = out.winnerPoints = out.loserPoints = 0;

    out.sideA.accountId = OwnAccount();
    if (const RankData* own = OwnRankData(RANK_TYPE_CLASSIC)) {
        out.sideA.name = own->nickname;
        out.sideA.logoUrl = own->GetLogoUrl(false);
        out.sideA.score = own->curScore;
    }
    out.sideB.accountId = item.rival.accountId;
    out.sideB.name = item.rival.name;
    out.sideB.logoUrl = item.rival.logoUrl;
    out.sideB.score = item.rival.score;

    CopyRun(out.firstRun, item.firstRun);
    CopyRun(out.secondRun, item.secondRun);
    out.challengeId = static_cast<uint32_t>(item.matchId);
    out.rewardId = item.rewardId;
    // The result decides the amount, so it is set before the reward is filled.
    out.result = item.result;
    const PkgCS::PvpMatchRewardData reward = GetMatchRewardData(item.rewardId);
    FillingChanllengeDataReward(reward, out);
    // value9 is also the field GetWorldArenaIDByType compares with the arena type.
    out.mode = reward.value9;
    out.matchKind = 2;
    // Results 1 and 3 name the player's own account and 0 names the rival's; for another value the
    // text stays as the caller passed it.
    if (item.result == 1 || item.result == 3) {
        out.resultText = out.sideA.accountId;
    } else if (item.result == 0) {
        out.resultText = out.sideB.accountId;
    }
}

void PVPModel::FillingChanllengeDataReward(const PkgCS::PvpMatchRewardData& reward, ChanllengeData& data) {
    // value8 chooses the column pair: above 1 the amount and deduction come from value3 and
    // value5, otherwise from value2 and value4.
    const bool crystals = reward.value8 > 1;
    data.rewardCurrency = crystals ? 1 : 0;
    const uint32_t amount = crystals ? reward.value3 : reward.value2;
    const uint32_t deduction = crystals ? reward.value5 : reward.value4;
    // With an amount of 100 and a deduction of 20, result 3 gives 100 and the other results give
    // 180. An amount of 10 with a deduction of 30 gives 0.
    if (data.result == 3) {
        data.rewardAmount = amount;
    } else {
        // Twice the stake less the deduction, never below nothing (nor wrapped past 32 bits).
        const uint64_t twice = static_cast<uint64_t>(amount) * 2;
        const uint64_t left = twice > deduction ? twice - deduction : 0;
        data.rewardAmount = static_cast<uint32_t>(std::min<uint64_t>(left, UINT32_MAX));
    }
    data.loserReward = 0;
    data.winnerPoints = reward.value6;
    data.loserPoints = reward.value7;
}

void PVPModel::UpdatePlayerChallengeData(ChanllengeData* data) const {
    // This reads the match rank list, while the two conversions take their figures from the
    // classic one. Without an own entry the data stays unchanged.
    const RankData* own = OwnRankData(RANK_TYPE_MATCH);
    if (data == nullptr || own == nullptr) {
        return;
    }
    PlayerDetailData& side = data->originator ? data->sideA : data->sideB;
    side.score = own->curScore;
    side.logoUrl = own->GetLogoUrl(false);
    side.name = own->nickname;
    side.role = own->attributes[RankData::kAttrRoleType];
    side.mount = static_cast<uint32_t>(own->mountType);
}

void PVPModel::SaveLastSeenAcceptVec() {
    // The list is replaced, not extended, so accounts whose challenges are gone drop out and the
    // file does not keep growing.
    mLastSeenAccept.clear();
    for (const PVPItemData& item : mReceivedChallenges) {
        mLastSeenAccept.push_back(item.key);
    }
    Save();
}

// Only account ids are compared, so another challenge from an account already in the seen list
// does not count as new.
bool PVPModel::HasUnSeenAcceptPvp() const {
    return std::any_of(mReceivedChallenges.begin(), mReceivedChallenges.end(),
                       [this](const PVPItemData& item) {
                           return std::find(mLastSeenAccept.begin(), mLastSeenAccept.end(), item.key) ==
                                  mLastSeenAccept.end();
                       });
}

void PVPModel::LoadLastSeenAcceptVec() {
    // Cleared first, so that when nothing can be loaded the received challenges count as unseen
    // and no other account's list lingers.
    mLastSeenAccept.clear();
    Load();
}

std::string PVPModel::GetSavedPathName() const {
    // The account id comes from the server and must never shape a path: only a plain id of 1 to
    // 64 file-name characters is used as it stands, any other gets the stem of its digest. Without
    // an account there is nothing to keep.
    const std::string account = OwnAccount();
    if (account.empty()) {
        return std::string();
    }
    constexpr size_t kMaxPlainAccount = 64;
    const bool plain =
        account.size() <= kMaxPlainAccount && std::all_of(account.begin(), account.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-';
        });
    // The account "ab_12" gives "PvpModel_ab_12.dat", while "a/b" goes through the digest because
    // of the slash.
    return "PvpModel_" + (plain ? account : IdDigestStem(account)) + ".dat";
}

bool PVPModel::DoSerialization(NPBinaryStream* stream, bool read) {
    if (!read) {
        const uint32_t count = static_cast<uint32_t>(mLastSeenAccept.size());
        bool ok = stream->Write(&count, 4) == 4;
        for (const std::string& account : mLastSeenAccept) {
            // After the first failed write the remaining entries are not attempted.
            ok = ok && stream->Write(account);
        }
        return ok;
    }
    uint32_t count = 0;
    // Every entry takes at least its 4-byte length: a count the bytes left cannot hold is refused
    // before anything is reserved for it.
    if (stream->Read(&count, 4) != 4 || count > stream->Remaining() / 4) {
        return false;
    }
    // Read into a local list and moved over only at the end, so a read that breaks off halfway
    // leaves mLastSeenAccept untouched.
    std::vector<std::string> seen(count);
    for (std::string& account : seen) {
        // A length past the bytes left fails the read.
        if (!stream->Read(account)) {
            return false;
        }
        // Cuts the id at its first zero byte; without one, find returns npos and the full size is
        // kept.
        account.resize(std::min(account.size(), account.find('\0')));
    }
    mLastSeenAccept = std::move(seen);
    return true;
}

} // namespace HalvornGame
