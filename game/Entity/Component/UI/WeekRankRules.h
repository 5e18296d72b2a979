#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

struct WeekRankData;

// The decisions of the weekly ranking page that depend on data alone, kept apart from the controls
// so that the page draws what these say: which medal is announced first, what the medal panel
// offers, and which weekly reward the treasure box shows next.
namespace WeekRankRules {

constexpr int32_t kClassic = 0;
constexpr int32_t kAdvance = 1;
constexpr int32_t kNone = -1;

// Medal values: 0 none, 1 gold, 2 silver, 3 bronze.
constexpr uint32_t kMedalNone = 0;
constexpr uint32_t kMedalGold = 1;

// What one rank type of the week has waiting for the player.
struct WeekDue {
    bool medalDue = false;
    uint32_t medal = kMedalNone;
    bool rewardDue = false;
};

// The medal announced now (medal 0 hides the medal panel) and the rank type of the one that
// follows on "receive", kNone when none waits.
struct MedalPlan {
    uint32_t medal = kMedalNone;
    int32_t rankType = kClassic;
    int32_t secondRankType = kNone;
};

// The better medal (the lower value) comes first; equal medals show the classic one first.
MedalPlan PlanMedals(const WeekDue& classic, const WeekDue& advance);

// The medal panel's buttons and pictures for one announced medal.
struct MedalLook {
    // Only a gold medal is shared; the others get the lone receive button.
    bool shareOffered = false;
    // The share button's picture: 1 for a login through the messaging app, else 0.
    int32_t sharePicture = 0;
    // The medal picture's index, kNone when the medal has none.
    int32_t medalPicture = kNone;
    // The artwork of the rank type and medal, kNone when the medal has none.
    int32_t championPicture = kNone;
    // The text key of the medal; empty for a value no text belongs to.
    const char* textKey = "";
};

MedalLook LookOfMedal(uint32_t medal, int32_t rankType, int32_t loginPlatform);

// The rank type whose reward the treasure box shows when the page closes: classic first.
int32_t RewardOnClose(const WeekDue& classic, const WeekDue& advance);

// The treasure box closed while `pending` was the reward it showed: the reward to show next
// (kNone for none) and what is pending afterwards. The classic reward is followed by the advance
// one, once; after the advance one nothing follows.
struct RewardStep {
    int32_t show = kNone;
    int32_t pending = kNone;
};

RewardStep RewardAfterBox(int32_t pending, const WeekDue& advance);

// One weekly list as the page finds it.
struct ListState {
    // The server's list has arrived.
    bool loaded = false;
    // The player's place in it, negative when the player is not ranked.
    int32_t place = -1;
    // Nothing of this week waits for the player.
    bool received = true;
};

// The index of the text shown instead of a list: kNone when the list itself is shown, 0 when the
// player has no place, 1 when the list has not arrived.
int32_t EmptyTextIndex(const ListState& list);

// The advance tab opens first when the player is ranked there and the classic list has nothing
// to show, or the advance week still waits while the classic one does not.
bool AdvanceTabFirst(const ListState& classic, const ListState& advance);

// The rank picture of a row: the first three places have one, kNone for the others.
int32_t RankPictureIndex(int32_t place);

// The portrait of a row from the entry's role type (1 to 9); values outside fall to the ends.
int32_t CharacterPictureIndex(int32_t roleType);

// The week of one rank type as the weekly-rank notification left it: the notification marks the
// record written, its flag stays set once the player has had the week, its first word is the
// medal and its count the reward's amount. The player's place is the row of accountId.
WeekDue DueOf(const WeekRankData& week);
ListState ListOf(const WeekRankData& week, const std::string& accountId);

} // namespace WeekRankRules

} // namespace HalvornGame
