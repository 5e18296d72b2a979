/*
 * Reads background alternations from an XML file and deals them out to runs in turn, with their
 * pictures shuffled. LoadConfig comes first: it turns elements into AlternateInfo records through
 * ReadAlternation, which also builds each record's table of orderings. PollBGInfo then copies the
 * next record into mCurrent, picks a row of that table and reorders the levels of the copy by it.
 * The listed record keeps its file order and only its StartIndex moves on. Tutorial runs take a
 * separate record that is not shuffled.
 */
#include "AlternateBGModel.h"

#include <cstdlib>
#include <utility>

#include "NPXmlHelper.h"
#include "RunRandom.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// Indexed by AlternateInfo::LevelIndex, so the order must follow that enum; the spellings are the
// element names looked up in the file.
constexpr const char* kLevelNames[AlternateInfo::LevelCount] = {
    "LowLevel", "MiddleLevel", "FlashLevel", "TopLevel", "ToperLevel", "HighterLevel", "HightestLevel",
};

bool IntAttr(TiXmlElement* e, const char* name, int32_t& out) {
    return e->QueryIntAttribute(name, &out) == tinyxml2::XML_SUCCESS;
}

bool FloatAttr(TiXmlElement* e, const char* name, float& out) {
    double value = 0.0;
    if (e->QueryDoubleAttribute(name, &value) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

bool TextAttr(TiXmlElement* e, const char* name, std::string& out) {
    const char* text = e->Attribute(name);
    if (text == nullptr) {
        return false;
    }
    out = text;
    return true;
}

// One strip; false when an attribute is missing, which ends the reading of its level.
bool ReadStrip(TiXmlElement* cycle, bool extended, CycleSpriteInfo& strip) {
    // AdaptationInfo and the speed element may be absent, and the strip then keeps its defaults
    // (Speed 0, SpeedProportion 1, Loop 1). An element that is present must carry all its
    // attributes. SpriteInfo is required, though it may hold no Res.
    if (TiXmlElement* adaptation = cycle->FirstChildElement("AdaptationInfo")) {
        if (!IntAttr(adaptation, "StopActor", strip.StopActor) ||
            !IntAttr(adaptation, "Level", strip.Level) || !IntAttr(adaptation, "CanHide", strip.CanHide)) {
            return false;
        }
    }
    if (TiXmlElement* speed = cycle->FirstChildElement(extended ? "SpeedInfoEX" : "SpeedInfo")) {
        SpeedInfoEx& info = strip.SpeedInfo;
        if (!FloatAttr(speed, "Speed", info.Speed) ||
            !FloatAttr(speed, "SpeedProportion", info.SpeedProportion) ||
            !IntAttr(speed, "Loop", info.Loop)) {
            return false;
        }
        if (extended &&
            (!TextAttr(speed, "FilePath", info.FilePath) || !TextAttr(speed, "FileName", info.FileName) ||
             !IntAttr(speed, "IsSprite", info.IsSprite))) {
            return false;
        }
    }
    TiXmlElement* sprites = cycle->FirstChildElement("SpriteInfo");
    if (sprites == nullptr) {
        return false;
    }
    for (TiXmlElement* res = sprites->FirstChildElement("Res"); res != nullptr;
         res = res->NextSiblingElement("Res")) {
        SpriteInfo sprite;
        if (!TextAttr(res, "Name", sprite.Name) || !IntAttr(res, "Move", sprite.Move) ||
            !IntAttr(res, "Visible", sprite.Visible)) {
            return false;
        }
        strip.Sprites.push_back(std::move(sprite));
    }
    return true;
}

// Swaps each remaining entry into place depth, recurses for the places after it, then swaps back
// so that the next pass starts from the same list. Rows with the same first entry therefore lie
// together: three entries give 012, 021, 102, 120, 210, 201. SortAlternateInfo relies on these
// blocks.
void Permute(std::vector<uint32_t>& list, size_t depth, std::vector<std::vector<uint32_t>>& out) {
    if (depth + 1 >= list.size()) {
        out.push_back(list);
        return;
    }
    for (size_t i = depth; i < list.size(); ++i) {
        std::swap(list[depth], list[i]);
        Permute(list, depth + 1, out);
        std::swap(list[depth], list[i]);
    }
}

} // namespace

AlternateBGModel::~AlternateBGModel() {
    ClearAllAlternateInfo();
}

void AlternateBGModel::ClearAllAlternateInfo() {
    mAlternations.clear();
}

std::unique_ptr<AlternateInfo> AlternateBGModel::ReadAlternation(TiXmlElement* element,
                                                                 const std::string& file) {
    auto info = std::make_unique<AlternateInfo>();
    TiXmlElement* background = element->FirstChildElement("Background");
    if (background == nullptr || !TextAttr(background, "BGFileName", info->BGFileName) ||
        !IntAttr(background, "ChangeCount", info->ChangeCount) ||
        !IntAttr(background, "GameType", info->GameType)) {
        r3aLog("AlternateBGModel: %s: an alternation without its Background attributes is left out",
               file.c_str());
        return nullptr;
    }
    // Keeps the modulo by ChangeCount below away from zero and bounds the table of orderings,
    // which at 8 changes already holds 8! = 40320 rows.
    if (info->ChangeCount < 1 || info->ChangeCount > kMaxChangeCount) {
        r3aLog("AlternateBGModel: %s: change count %d of %s is not within 1 to %d; left out", file.c_str(),
               info->ChangeCount, info->BGFileName.c_str(), kMaxChangeCount);
        return nullptr;
    }
    for (int level = 0; level < AlternateInfo::LevelCount; ++level) {
        TiXmlElement* levelElement = element->FirstChildElement(kLevelNames[level]);
        if (levelElement == nullptr) {
            continue;
        }
        const bool extended = level == AlternateInfo::FlashLevel || level == AlternateInfo::HightestLevel;
        for (TiXmlElement* cycle = levelElement->FirstChildElement("CycleSprite"); cycle != nullptr;
             cycle = cycle->NextSiblingElement("CycleSprite")) {
            CycleSpriteInfo strip;
            if (!ReadStrip(cycle, extended, strip)) {
                // Strips read before the bad one stay in the level, and the remaining levels are
                // still read.
                break;
            }
            info->Levels[level].push_back(std::move(strip));
        }
        const std::vector<CycleSpriteInfo>& strips = info->Levels[level];
        // Only a level's first strip is drawn, picture by picture through the run.
        if (!strips.empty() && !strips[0].Sprites.empty() &&
            strips[0].Sprites.size() < static_cast<size_t>(info->ChangeCount)) {
            r3aLog("AlternateBGModel: %s: %s of %s has %zu pictures for %d changes; left out", file.c_str(),
                   kLevelNames[level], info->BGFileName.c_str(), strips[0].Sprites.size(), info->ChangeCount);
            return nullptr;
        }
    }
    ReseedRandomByTime();
    // A random first picture from 0 to ChangeCount - 1, so that a fresh load need not open with
    // the same one.
    info->StartIndex = static_cast<uint32_t>(std::rand() % info->ChangeCount);
    info->Permutations = GenerateSortList(static_cast<uint32_t>(info->ChangeCount));
    return info;
}

bool AlternateBGModel::LoadConfig(const std::string& path, const std::string& fileName) {
    const std::string file = path + fileName;
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(file, R3A_UPDATE_FOLDER);
    TiXmlElement* data = doc != nullptr ? doc->FirstChildElement("Data") : nullptr;
    if (data == nullptr) {
        r3aLog("AlternateBGModel: %s cannot be loaded", file.c_str());
        return false;
    }
    if (TiXmlElement* tutor = data->FirstChildElement("TutorAlternation")) {
        std::unique_ptr<AlternateInfo> info = ReadAlternation(tutor, file);
        // A refused tutorial leaves an empty record and does not fail the load; the result depends
        // on the Alternation elements alone.
        mTutorial = info != nullptr ? std::move(*info) : AlternateInfo();
    }
    for (TiXmlElement* e = data->FirstChildElement("Alternation"); e != nullptr;
         e = e->NextSiblingElement("Alternation")) {
        if (std::unique_ptr<AlternateInfo> info = ReadAlternation(e, file)) {
            mAlternations.push_back(std::move(info));
        }
    }
    if (mAlternations.empty()) {
        r3aLog("AlternateBGModel: %s has no usable alternation", file.c_str());
        return false;
    }
    mCurrentIndex = 0;
    // Still in file order: the shuffle happens at the first PollBGInfo, which starts with this
    // same record.
    mCurrent = *mAlternations[0];
    mHasCurrent = true;
    return true;
}

// The returned reference usually points into mCurrent, so the next poll changes the text behind
// it.
const std::string& AlternateBGModel::PollBGInfo(bool tutorialRun) {
    if (tutorialRun) {
        mCurrent = mTutorial;
        mHasCurrent = true;
        return mCurrent.BGFileName;
    }
    if (mAlternations.empty()) {
        static const std::string none;
        return mHasCurrent ? mCurrent.BGFileName : none;
    }
    // Both counters are stepped after use and wrapped only here, before the next use. Between
    // polls GetCurrentIndex can therefore equal the number of alternations.
    if (mCurrentIndex >= mAlternations.size()) {
        mCurrentIndex = 0;
    }
    AlternateInfo& listed = *mAlternations[mCurrentIndex];
    if (listed.StartIndex >= static_cast<uint32_t>(listed.ChangeCount)) {
        listed.StartIndex = 0;
    }
    mCurrent = listed;
    mHasCurrent = true;
    SortAlternateInfo(mCurrent, RandomIndex(mCurrent));
    ++listed.StartIndex;
    ++mCurrentIndex;
    return mCurrent.BGFileName;
}

// A factorial, except that 0 gives 0. That case arises for a single change, where RandomIndex and
// the block size both become 0 and row 0 is taken. Results fit 32 bits up to 12!.
uint32_t AlternateBGModel::ComputerPermuCount(uint32_t n) {
    return n <= 1 ? n : n * ComputerPermuCount(n - 1);
}

// Picks a row inside one block of orderings that share their first picture: with 4 changes a block
// has 3! = 6 rows, so the result is 0 to 5.
uint32_t AlternateBGModel::RandomIndex(const AlternateInfo& info) {
    const uint32_t count =
        info.ChangeCount < 1 ? 0 : ComputerPermuCount(static_cast<uint32_t>(info.ChangeCount - 1));
    if (count == 0) {
        return 0;
    }
    ReseedRandomByTime();
    return static_cast<uint32_t>(std::rand()) % count;
}

std::vector<std::vector<uint32_t>> AlternateBGModel::GenerateSortList(uint32_t count) {
    std::vector<std::vector<uint32_t>> table;
    if (count == 0) {
        return table;
    }
    std::vector<uint32_t> list(count);
    for (uint32_t i = 0; i < count; ++i) {
        list[i] = i;
    }
    Permute(list, 0, table);
    return table;
}

void AlternateBGModel::SortAlternateInfo(AlternateInfo& info, uint32_t r) {
    if (info.ChangeCount < 1) {
        return;
    }
    // StartIndex selects the block and r the row in it. With 3 changes, StartIndex 2 and r 1, the
    // block size is 2 and the row is 1 + 2 * 2 = 5, which is 2, 0, 1: picture 2 comes first.
    const uint64_t block = ComputerPermuCount(static_cast<uint32_t>(info.ChangeCount - 1));
    const uint64_t at = r + block * info.StartIndex;
    if (at >= info.Permutations.size()) {
        return;
    }
    const std::vector<uint32_t>& order = info.Permutations[at];
    for (std::vector<CycleSpriteInfo>& level : info.Levels) {
        SortCycleSpriteInfo(order, level);
    }
}

// The same order is applied to each level, so pictures that belong together stay at the same
// position. The result has as many pictures as the order has entries: with 3 changes, a strip of 5
// pictures keeps its first 3, reordered.
void AlternateBGModel::SortCycleSpriteInfo(const std::vector<uint32_t>& order,
                                           std::vector<CycleSpriteInfo>& level) {
    if (level.empty() || level[0].Sprites.empty()) {
        return;
    }
    const std::vector<SpriteInfo>& pictures = level[0].Sprites;
    std::vector<SpriteInfo> sorted;
    for (uint32_t index : order) {
        if (index >= pictures.size()) {
            return; // a level the load would have refused; left as it is
        }
        sorted.push_back(pictures[index]);
    }
    level[0].Sprites = std::move(sorted);
}

} // namespace HalvornGame
