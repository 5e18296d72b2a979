/*
 * Works out the numbers and texts that the collection pages display. Most functions are plain
 * arithmetic on their arguments; ShowTrialLeft is the one that reads the clock and changes
 * controls, combining TrialSecondsLeft, TimeLeftOf and TimeLeftText. Limits are applied before
 * values are narrowed or divided, so zero periods, zero maximums and past expiries have defined
 * results.
 */
#include "CollectionRules.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "GUIUtils.h"
#include "NPGUILabel.h"
#include "PetData.h"
#include "PetModel.h"
#include "PkgCS.h"
#include "StrUtils.h"
#include "TimeWraper.h"

namespace HalvornGame {

namespace CollectionRules {

ListShape SelectionListShape(uint32_t inOrder, uint32_t cap) {
    const uint32_t shown = std::min(inOrder, cap);
    // With 6 items and a cap of 8 the list has 7 entries and scrolls softly; with 3 items it has 4
    // and does not. The extra entry does not count towards the scrolling limit.
    return ListShape{shown + 1, shown > 4};
}

float LevelBarFill(uint32_t level, uint32_t maxLevel) {
    if (maxLevel == 0) {
        return 0.0f;
    }
    // The fraction is cut off, so a maximum of 12 gives steps of 2 levels and a maximum of 4 gives
    // 0, handled next.
    const auto step = static_cast<uint32_t>(static_cast<float>(maxLevel) * 0.2f);
    if (step == 0) {
        return std::min(1.0f, static_cast<float>(level) / static_cast<float>(maxLevel));
    }
    // Whole steps only: at maximum 30 the step is 6, so level 13 gives 13 / 6 = 2 steps and a fill
    // of 0.4. The limit is needed for maximums that are no multiple of 5: level 12 of 12 makes 6
    // steps, which would be 1.2.
    return std::min(1.0f, static_cast<float>(level / step) * 0.2f);
}

TimeLeft TimeLeftOf(uint32_t seconds) {
    const uint32_t s = seconds;
    TimeLeft left;
    if (s >= 86400u) {
        left.key = "TEXT_Remaining_Days";
        left.numbers[0] = static_cast<int32_t>(s / 86400u);
        // Hours left over after whole days: 90000 seconds are 25 hours, shown as 1 day and 1 hour.
        left.numbers[1] = static_cast<int32_t>((s / 3600u) % 24u);
        left.count = 2;
    } else if (s >= 3600u) {
        left.key = "TEXT_Remaining_Hours";
        left.numbers[0] = static_cast<int32_t>(s / 3600u);
        // 3725 seconds give 1 hour, 2 minutes and 5 seconds.
        left.numbers[1] = static_cast<int32_t>((s % 3600u) / 60u);
        left.numbers[2] = static_cast<int32_t>(s % 60u);
        left.count = 3;
    } else {
        left.key = "TEXT_Remaining_Minutes";
        left.numbers[0] = static_cast<int32_t>(s / 60u);
        left.numbers[1] = static_cast<int32_t>(s % 60u);
        left.count = 2;
    }
    return left;
}

std::string TimeLeftText(const std::string& title, uint32_t seconds) {
    const TimeLeft left = TimeLeftOf(seconds);
    const char* t = title.c_str();
    const int32_t* n = left.numbers;
    // The number of arguments is fixed in each call, so the count picks the call that matches the
    // text's placeholders.
    if (left.count == 3) {
        return StrUtils::GetLocalizetionStringWithArgs(left.key, t, n[0], n[1], n[2]);
    }
    return StrUtils::GetLocalizetionStringWithArgs(left.key, t, n[0], n[1]);
}

uint32_t TrialSecondsLeft(uint32_t expiry, int64_t localMinusServer, int64_t now) {
    if (expiry == 0) {
        return 0;
    }
    // Moves the expiry onto the local clock: expiry 1000 with a difference of 50 ends at local
    // second 1050, so at 1000 there are 50 seconds left. The sum is made in 64 bits, so it cannot
    // wrap, and a negative end becomes 0.
    const int64_t end = std::max<int64_t>(0, static_cast<int64_t>(expiry) + localMinusServer);
    if (now >= end) {
        return 0;
    }
    return static_cast<uint32_t>(std::min<int64_t>(end - now, UINT32_MAX));
}

uint32_t ShowTrialLeft(NPGUILabel* time, NPGUIControl* mark, uint32_t expiry) {
    // Both are hidden first, so a row that showed a running trial before does not keep its old
    // text once the time is up.
    GUIUtils::SetVisible(time, false);
    GUIUtils::SetVisible(mark, false);
    const uint32_t left =
        TrialSecondsLeft(expiry, TimeWraper::GetLocalServerDiff(), TimeWraper::GetSecondsTime());
    if (left > 0) {
        GUIUtils::SetLabelText(time,
                               TimeLeftText(StrUtils::GetLocalizetionString("TEXT_Remaining_Title"), left));
        GUIUtils::SetVisible(time, true);
        GUIUtils::SetVisible(mark, true);
    }
    return left;
}

uint32_t HarvestCycles(int64_t now, int64_t start, uint32_t periodSeconds) {
    if (periodSeconds == 0) {
        // One finished cycle stands for ripe at once, and the division below never sees a zero.
        return 1;
    }
    if (now <= start) {
        return 0;
    }
    // Part periods are dropped: 250 seconds at a period of 100 are 2 cycles.
    return static_cast<uint32_t>(std::min<int64_t>((now - start) / periodSeconds, UINT32_MAX));
}

int32_t HandBookBaseIndex(uint32_t quality, int32_t current) {
    switch (quality) {
        case 0:
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
        case 4:
            return 2;
        case 5:
            return 3;
        default:
            return current;
    }
}

void SortPetsByRarity(std::vector<PetData>& pets) {
    std::stable_sort(pets.begin(), pets.end(),
                     [](const PetData& a, const PetData& b) { return a.rarity > b.rarity; });
}

std::string BonusNumber(double value) {
    char text[64];
    // 12.50 prints as "12.5". From a million on, %g changes to exponent form.
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

std::vector<std::string> PetBonusTexts(const PetModel& pets, uint32_t petType) {
    std::vector<std::string> texts;
    // The kinds are tried in numeric order, so with more than three descriptions the lowest kinds
    // win.
    for (uint32_t kind = 0; kind <= 10 && texts.size() < 3; ++kind) {
        std::string text = pets.GetAttributeDesc(petType, static_cast<PetAttributeType>(kind));
        if (!text.empty()) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

std::vector<std::string> PetInfoBonusLines(const PkgCS::PetConfig& config) {
    std::vector<std::string> lines;
    // The captions follow the player's language; the page's own texts stand in without a table.
    const auto add = [&lines](bool present, const char* key, const char* caption, const std::string& value) {
        // The limit is checked for every line, so the order of the calls below is also their
        // priority: with coin, score, sprint and magnet bonuses all present, the magnet line is
        // left out.
        if (!present || lines.size() >= 3) {
            return;
        }
        const std::string text = StrUtils::LanguageText(key);
        lines.push_back((text.empty() ? std::string(caption) : text) + value);
    };
    add(config.coinAddition > 0, "Pet_Bonus_Coin",
        "金币加成: ", BonusNumber(config.coinAddition * 100.0) + "%");
    // Coin and score bonuses are stored as fractions: 0.15 prints as "15%".
    add(config.scoreAddition > 0, "Pet_Bonus_Score",
        "分数加成: ", BonusNumber(config.scoreAddition * 100.0) + "%");
    add(config.sprintAddition > 0, "Pet_Bonus_Sprint",
        "冲刺时间加成: ", BonusNumber(config.sprintAddition) + "s");
    add(config.invincibleAddition > 0, "Pet_Bonus_Invincible",
        "无敌时间加成: ", BonusNumber(config.invincibleAddition) + "s");
    add(config.magnetAddition > 0, "Pet_Bonus_Magnet",
        "磁铁时间加成: ", BonusNumber(config.magnetAddition) + "s");
    // Unlike the others, this bonus needs to exceed 1 to get a line; 2 prints as "200%".
    add(config.flyStarBonus > 1, "Pet_Bonus_FlyStar",
        "飞星得分加成: ", std::to_string(config.flyStarBonus * 100u) + "%");
    add(config.ladderAddition > 0, "Pet_Bonus_Ladder",
        "云梯时间加成: ", BonusNumber(config.ladderAddition) + "s");
    return lines;
}

} // namespace CollectionRules

} // namespace HalvornGame
