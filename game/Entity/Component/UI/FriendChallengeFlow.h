#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

struct ChanllengeData;

// The steps of a friend challenge that the friend match, match mode and match result owners share:
// the start of a challenge on the profile's challenge record, the texts of a refused start, and
// the walk through the finished challenges whose rewards are due.
class FriendChallengeFlow {
public:
    // Server refusals of a start that have texts of their own.
    static constexpr int32_t kResultForbidden = -1006;
    static constexpr int32_t kResultExpired = -1002;
    static constexpr int32_t kResultInProgress = -1004;
    // Kinds of match of the profile and its record.
    static constexpr uint32_t kKindFriendChallenge = 1;
    static constexpr uint32_t kKindWorldMatch = 2;

    // The profile's challenge record, or null without a profile.
    static ChanllengeData* Record();
    // Empties the record for a new friend challenge: kind 1 and the profile's friend-challenge
    // reward values, everything else cleared.
    static void ResetForStart(ChanllengeData& record);
    // A start the server refused: its own text for the known refusals, else the network text.
    static void ShowStartRefusal(int32_t result);
    // The first finished challenge, converted, on the result page; false when none is due.
    static bool ShowFirstResult();
    // Asks for the reward of the first finished challenge, with the network-wait overlay; false
    // (and nothing sent) when none is due. account receives the challenge's account.
    static bool RequestFirstReward(std::string& account);
    // Challenges side B of the profile's record again in its mode, with the overlay shown at once.
    static void ChallengeRecordAgain();

    // How a reward claim ended for the owner that made it.
    enum class RewardOutcome { Refused, ChallengedAgain, Taken };
    // The reply to a reward claim: the overlay goes and a refusal shows its text; a taken reward
    // hides the result page and, when challengeAgain was set, challenges side B again.
    // challengeAgain is cleared in every case.
    static RewardOutcome FinishReward(int32_t result, bool& challengeAgain);
};

} // namespace HalvornGame
