#pragma once

#include <cstdint>
#include <string>
#include <vector>

class NPGUIControl;
class NPGUILabel;

namespace PkgCS {
struct PetConfig;
}

namespace HalvornGame {

class PetModel;
struct PetData;

/// The arithmetic the role, mount and pet pages share: list shapes, level bars, time-left texts,
/// trial ends, harvest cycles, the hand book's bases and the pet bonus lines. Kept apart from the
/// pages so that each rule is checked against its table without a desktop.
namespace CollectionRules {

/// How many entries a selection list holds for inOrder shop items shown at most cap at a time (one
/// more announces further items), and whether it scrolls softly.
struct ListShape {
    uint32_t entries = 1;
    bool softScroll = false;
};
ListShape SelectionListShape(uint32_t inOrder, uint32_t cap);

/// The level bar's fill: it moves in fifths of the way to the maximum level. A maximum below 5
/// has no whole fifth, so the bar then shows level / maximum instead of dividing by zero.
float LevelBarFill(uint32_t level, uint32_t maxLevel);

/// Which time-left text s seconds take and the numbers it shows: days and hours from a day on,
/// hours, minutes and seconds from an hour on, else minutes and seconds.
struct TimeLeft {
    const char* key = nullptr;
    int32_t numbers[3] = {0, 0, 0};
    int count = 0;
};
TimeLeft TimeLeftOf(uint32_t seconds);
/// The time-left text of TimeLeftOf in the player's language, after the title.
std::string TimeLeftText(const std::string& title, uint32_t seconds);

/// Seconds a trial still runs at the local second now, given its server-time expiry and the
/// connection's local-minus-server difference; 0 when it has run out.
uint32_t TrialSecondsLeft(uint32_t expiry, int64_t localMinusServer, int64_t now);
/// An entry's trial as its rows show it now: the time left in time and the trial mark, both hidden
/// for an item owned for good (expiry 0) and for a trial that has run out. Returns the seconds left.
uint32_t ShowTrialLeft(NPGUILabel* time, NPGUIControl* mark, uint32_t expiry);

/// Whole growth periods since a harvest started (local seconds). A period of 0 is ripe at once.
uint32_t HarvestCycles(int64_t now, int64_t start, uint32_t periodSeconds);

/// The hand book entry's base picture for a quality index: 0/1 -> 0, 2 -> 1, 3/4 -> 2, 5 -> 3;
/// any other quality keeps the current base.
int32_t HandBookBaseIndex(uint32_t quality, int32_t current);

/// Sorts the player's pets highest rarity first, keeping the order of pets of equal rarity.
void SortPetsByRarity(std::vector<PetData>& pets);

/// A bonus number as the pet pages print it: at most six significant digits, no trailing zeros.
std::string BonusNumber(double value);

/// The bonus texts a pet entry shows: the first three non-empty descriptions of bonus kinds 0 to 10.
std::vector<std::string> PetBonusTexts(const PetModel& pets, uint32_t petType);

/// The pet information page's bonus lines in their fixed order, at most three.
std::vector<std::string> PetInfoBonusLines(const PkgCS::PetConfig& config);

} // namespace CollectionRules

} // namespace HalvornGame
