/*
 * Loads the text tables into maps and lists, then answers lookups by key, number or position,
 * preferring the language table's text. Keyed texts, messages and loading tips are looked up there
 * on every call through Localized, so they follow a language switch. Match, result and talk tips
 * are instead overwritten in place at their first read, guarded by two flags that Init and
 * InitTalkTips clear. Loading tips are keyed by position, which the saved tip index and the step
 * counting rely on. Formatted texts go through TextFormat, which checks the table's format against
 * the arguments.
 */
#include "TextModel.h"

#include "ConfigCenter.h"
#include "ConfigTable.h"
#include "LocalSaveHelper.h"
#include "MountsModel.h"
#include "PetModel.h"
#include "PlayerModel.h"
#include "ShopModel.h"
#include "StrUtils.h"
#include "TextFormat.h"

#include <cstring>

namespace HalvornGame {

const char* const TextModel::BINFILENAME_TEXTINFO = "TextInfo.bin";
const char* const TextModel::BINFILENAME_MESSAGEINFO = "MessageInfo.bin";
const char* const TextModel::BINFILENAME_TIPSTEXT = "TipsText.bin";
const char* const TextModel::BINFILENAME_TALKTIPS = "TalkTips.bin";
const char* const TextModel::BINFILENAME_PVPTIPSTEXT = "PvpTipsText.bin";
const char* const TextModel::BINFILENAME_PVPRESULTTIPS = "PvpResultText.bin";
const std::string TextModel::EMPTY;

namespace {

// A message record holds its id, then its text.
constexpr size_t kMessageTextAt = 4;

// A record is 208 bytes: the id at 0, 200 bytes of text from 4 to 203, and the kind at 204.
TipsText ReadTip(const uint8_t* record) {
    TipsText tip;
    tip.id = ConfigTable::I32(record, 0);
    tip.text = ConfigTable::Text(record, 4, TextModel::kMaxTipBytes);
    tip.kind = ConfigTable::U32(record, 204);
    return tip;
}

// A match or talk tip that names a key of the language table is kept in the player's language:
// the pages read these records as they stand. They are put in it at the first read of them, so that
// the start does not wait for the language table while it loads the tables.
void ShowTips(std::vector<TipsText>& tips) {
    // The key is overwritten by its text, so a second pass would look up the translated text as if
    // it were a key. The callers' flag prevents that.
    for (TipsText& tip : tips) {
        tip.text = StrUtils::TableText(tip.text);
    }
}

} // namespace

TextModel::TextModel() {
    Init();
}

TextModel::~TextModel() {
    Finalize();
}

void TextModel::Init() {
    // A record is 640 bytes, 128 of key and 512 of text. When a key occurs twice the later record
    // wins.
    ConfigTable::ForEachRecord(BINFILENAME_TEXTINFO, kTextInfoSize, [this](const uint8_t* r) {
        m_Texts[ConfigTable::Text(r, 0, kTextKeyBytes)] =
            ConfigTable::Text(r, kTextKeyBytes, kTextInfoSize - kTextKeyBytes);
    });
    ConfigTable::ForEachRecord(BINFILENAME_MESSAGEINFO, kMessageInfoSize, [this](const uint8_t* r) {
        m_Messages[ConfigTable::U32(r, 0)] =
            ConfigTable::Text(r, kMessageTextAt, kMessageInfoSize - kMessageTextAt);
    });
    // Keyed by position and not by the record's own id, because GetTipsText and
    // GetRealPlayedTipsCount step through 0 to n - 1 without gaps.
    ConfigTable::ForEachRecord(BINFILENAME_TIPSTEXT, kTipsTextSize, [this](const uint8_t* r) {
        const uint32_t index = static_cast<uint32_t>(m_Tips.size());
        m_Tips[index] = ReadTip(r);
    });
    ConfigTable::ForEachRecord(BINFILENAME_PVPTIPSTEXT, kTipsTextSize,
                               [this](const uint8_t* r) { m_MatchTips.push_back(ReadTip(r)); });
    // Kinds 1 and 0 have their own lists and other kinds share the third; GetMatchResultTips must
    // choose by the same split.
    ConfigTable::ForEachRecord(BINFILENAME_PVPRESULTTIPS, kTipsTextSize, [this](const uint8_t* r) {
        TipsText tip = ReadTip(r);
        std::vector<TipsText>& list = tip.kind == 1   ? m_ResultTipsKind1
                                      : tip.kind == 0 ? m_ResultTipsKind0
                                                      : m_ResultTipsOther;
        list.push_back(std::move(tip));
    });
    // Cleared only after the lists are filled, so the next read translates the freshly loaded
    // keys.
    m_MatchTipsShown = false;
    InitTalkTips();
}

void TextModel::InitTalkTips() {
    ConfigTable::ForEachRecord(BINFILENAME_TALKTIPS, kTalkTipsSize, [this](const uint8_t* r) {
        auto tips = std::make_unique<TalkTips>();
        // The text field fills bytes 4 to 131. Asking for 127 of its 128 bytes leaves the last
        // byte of the zeroed array as the terminator.
        tips->id = ConfigTable::I32(r, 0);
        // As the table holds it; ShowTalkTipsFirst puts it in the player's language.
        const std::string text = ConfigTable::Text(r, 4, sizeof(tips->text) - 1);
        std::memcpy(tips->text, text.data(), text.size());
        tips->value1 = ConfigTable::I32(r, 132);
        tips->value2 = ConfigTable::I32(r, 136);
        m_TalkTips.push_back(std::move(tips));
    });
    m_TalkTipsShown = false;
}

// Runs the translation once per load. The lists then keep the language of that first read, unlike
// texts that go through Localized.
void TextModel::ShowMatchTipsFirst() const {
    if (m_MatchTipsShown) {
        return;
    }
    m_MatchTipsShown = true;
    ShowTips(m_MatchTips);
    ShowTips(m_ResultTipsKind1);
    ShowTips(m_ResultTipsKind0);
    ShowTips(m_ResultTipsOther);
}

void TextModel::ShowTalkTipsFirst() const {
    if (m_TalkTipsShown) {
        return;
    }
    m_TalkTipsShown = true;
    for (const std::unique_ptr<TalkTips>& tips : m_TalkTips) {
        // The language table's text can be longer than the key it replaces, so it is cut to 127
        // bytes without splitting a character.
        const std::string text = TextFormat::Cut(StrUtils::TableText(tips->text), sizeof(tips->text) - 1);
        // Clears the whole field first: a text shorter than the key would otherwise be followed by
        // the key's tail.
        std::memset(tips->text, 0, sizeof(tips->text));
        std::memcpy(tips->text, text.data(), text.size());
    }
}

void TextModel::Finalize() {
    m_Texts.clear();
    m_Localized.clear();
    m_Messages.clear();
    m_Tips.clear();
    FinalizeTalkTips();
}

// Frees the records, so pointers obtained from GetTalkTips must not be used after this.
void TextModel::FinalizeTalkTips() {
    m_TalkTips.clear();
}

const std::string& TextModel::GetTextContent(const std::string& key) const {
    if (const std::string* localized = Localized(key)) {
        return *localized;
    }
    auto found = m_Texts.find(key);
    return found != m_Texts.end() ? found->second : EMPTY;
}

// The stored message doubles as the language key. If that table has no text for it, the message
// itself is shown.
const std::string& TextModel::GetMessageContent(uint32_t id) const {
    auto found = m_Messages.find(id);
    if (found == m_Messages.end()) {
        return EMPTY;
    }
    const std::string* localized = Localized(found->second);
    return localized != nullptr ? *localized : found->second;
}

const std::vector<TipsText>& TextModel::GetMatchTips() const {
    ShowMatchTipsFirst();
    return m_MatchTips;
}

const std::vector<TipsText>& TextModel::GetMatchResultTips(uint32_t kind) const {
    ShowMatchTipsFirst();
    return kind == 1 ? m_ResultTipsKind1 : kind == 0 ? m_ResultTipsKind0 : m_ResultTipsOther;
}

// The index is a position in the table, not the record's id.
const TalkTips* TextModel::GetTalkTips(uint16_t index) const {
    ShowTalkTipsFirst();
    return index < m_TalkTips.size() ? m_TalkTips[index].get() : nullptr;
}

void TextModel::SetTips(const std::vector<TipsText>& tips) {
    m_Tips.clear();
    for (const TipsText& tip : tips) {
        const uint32_t index = static_cast<uint32_t>(m_Tips.size());
        m_Tips[index] = tip;
    }
}

// A missing index counts as hidden, so a caller that gets false knows the entry exists.
bool TextModel::IsHidden(uint32_t index) const {
    auto found = m_Tips.find(index);
    return found == m_Tips.end() || found->second.kind == kKindHidden;
}

// Without a LocalSaveHelper the search starts at 0 on each call and gives the same tip again. With
// four tips, a saved index of 3 and tip 3 hidden, it wraps and shows tip 0.
std::string TextModel::GetTipsText() {
    const int32_t n = static_cast<int32_t>(m_Tips.size());
    if (n == 0) {
        return std::string();
    }
    LocalSaveHelper* options = LocalSaveHelper::self;
    int32_t i = options != nullptr ? options->GetCurTipsTextIndex() : 0;
    // A negative index (a damaged options record) starts over like one past the end.
    if (i > n - 1 || i < 0) {
        i = 0;
    }
    int32_t passed = 0;
    while (IsHidden(static_cast<uint32_t>(i))) {
        // After n hidden tips the search has gone all the way round, so it gives up before
        // anything is saved.
        if (++passed >= n) {
            return std::string();
        }
        i = i < n - 1 ? i + 1 : 0;
    }
    if (options != nullptr) {
        options->SetNextTipsTextIndex(i, n);
    }
    // IsHidden was false for i, so this lookup finds an entry and does not insert an empty one,
    // which would change the tip count.
    const std::string& tip = m_Tips[static_cast<uint32_t>(i)].text;
    const std::string* localized = Localized(tip);
    return localized != nullptr ? *localized : tip;
}

// An empty language text counts as a missing key. Map entries do not move when others are added,
// so the returned pointer survives lookups of other keys; a later lookup of the same key replaces
// the text it points to.
const std::string* TextModel::Localized(const std::string& key) const {
    std::string text = StrUtils::LanguageText(key);
    if (text.empty()) {
        return nullptr;
    }
    // Looked up every time, so a language switched or a table reloaded shows at once; the slot
    // only keeps the returned text alive.
    std::string& slot = m_Localized[key];
    slot = std::move(text);
    return &slot;
}

// With five tips, tip 2 hidden, start 1 and count 6, four tips are visible: one whole round gives
// 5 steps and leaves 2 tips to show. The walk passes 2, shows 3 and 4, and the result is 8.
int32_t TextModel::GetRealPlayedTipsCount(int32_t start, int32_t count) const {
    const int32_t n = static_cast<int32_t>(m_Tips.size());
    if (n == 0 || count <= 0) {
        return count;
    }
    int32_t visible = 0;
    for (const auto& entry : m_Tips) {
        if (entry.second.kind != kKindHidden) {
            ++visible;
        }
    }
    // Guards the division by visible below and a walk that would never end.
    if (visible == 0) {
        return count;
    }
    // The remainder keeps the sign of start, so -1 with five tips gives -1 and is moved up to 4.
    int32_t pos = start % n;
    if (pos < 0) {
        pos += n;
    }
    // Every whole round from any tip passes all n tips and shows each visible one once, so only
    // the last partial round needs walking (a long showing may count many rounds).
    const int64_t rounds = (static_cast<int64_t>(count) - 1) / visible;
    // Taking count - 1 above keeps rest between 1 and visible, so the walk ends on a shown tip. In
    // the same example, start 2 and count 4 give 4 steps, where a whole round would give 5 by
    // counting the hidden tip at its end.
    int32_t rest = static_cast<int32_t>(count - rounds * visible);
    int64_t steps = rounds * n;
    while (rest > 0) {
        pos = pos < n - 1 ? pos + 1 : 0;
        ++steps;
        if (!IsHidden(static_cast<uint32_t>(pos))) {
            --rest;
        }
    }
    // Callers use the steps modulo n; keep that when the count does not fit.
    while (steps > INT32_MAX) {
        // Removes enough whole rounds in one go to fit, and the result stays at or above INT32_MAX
        // - n.
        steps -= static_cast<int64_t>(n) * ((steps - INT32_MAX) / n + 1);
    }
    return static_cast<int32_t>(steps);
}

std::string TextModel::GetStartRushStr(int32_t n) const {
    return TextFormat::Format(GetTextContent("TEXT_Holy_StartRush"), kMaxFormattedBytes, n);
}

// Code 0x000A01C2 splits into kind 10 and parameter 450. Where a name or number is filled in, the
// argument order here must match the conversions in the table's text, or TextFormat returns that
// text unformatted.
std::string TextModel::GetLuckyCharmString(uint32_t code) const {
    const uint32_t kind = code >> 16;
    const int32_t param = static_cast<int32_t>(code & 0xFFFFu);
    const ConfigCenter* config = ConfigCenter::self;
    switch (kind) {
        case 3:
            // The parameter is an item id here, and the shop's type for it picks the text.
            switch (ShopModel::GetSPropsTypeFromItemID(static_cast<uint32_t>(param))) {
                case 1:
                    return GetTextContent("TEXT_Holy_Shell");
                case 2:
                    return GetTextContent("TEXT_Holy_Relay");
                case 3:
                    return GetTextContent("TEXT_Holy_DeadRush");
                default:
                    return EMPTY;
            }
        case 4: {
            // The role in the parameter's high byte, its level in the low one.
            const PlayerModel* roles = config != nullptr ? config->GetPlayerModel() : nullptr;
            const PlayerDesc* role = roles != nullptr ? roles->GetPlayerDesc(param >> 8) : nullptr;
            // Level first, then name: parameter 0x0203 is role 2 at level 3. An unknown role still
            // gives the text, with an empty name.
            return TextFormat::Format(GetTextContent("TEXT_Holy_Role"), kMaxFormattedBytes, param & 0xFF,
                                      role != nullptr ? role->name : EMPTY);
        }
        case 5: {
            // The mount in the parameter's high byte, its level in the low one.
            const MountsModel* mounts = config != nullptr ? config->GetMountsModel() : nullptr;
            const MountsDesc* mount = mounts != nullptr ? mounts->GetMountsDesc(param >> 8) : nullptr;
            return TextFormat::Format(GetTextContent("TEXT_Holy_Mount"), kMaxFormattedBytes, param & 0xFF,
                                      mount != nullptr ? mount->name : EMPTY);
        }
        case 6: {
            const PetModel* pets = config != nullptr ? config->GetPetModel() : nullptr;
            const PkgCS::PetConfig* pet =
                pets != nullptr ? pets->GetPetDataByType(static_cast<uint32_t>(param)) : nullptr;
            // The server's field: never read past it.
            const std::string name =
                pet != nullptr
                    ? std::string(pet->displayName, strnlen(pet->displayName, sizeof(pet->displayName)))
                    : EMPTY;
            return TextFormat::Format(GetTextContent("TEXT_Holy_Pet"), kMaxFormattedBytes, name);
        }
        case 10:
            // Rounds down to whole hundreds by integer division, so 450 is shown as 400.
            return GetStartRushStr(param / 100 * 100);
        case 11:
            return GetTextContent("TEXT_Holy_DoubleGold");
        case 12:
            return GetTextContent("TEXT_Holy_AllProps");
        case 13:
            return GetTextContent("TEXT_Holy_MoreStar");
        case 14:
            return TextFormat::Format(GetTextContent("TEXT_Holy_MonsterScoreTime"), kMaxFormattedBytes,
                                      param);
        case 15:
            return GetTextContent("TEXT_Holy_ChangeToGold");
        case 16:
            return TextFormat::Format(GetTextContent("TEXT_Holy_ScoreAddition"), kMaxFormattedBytes, param);
        default:
            // 7 to 9 and unknown kinds have no text.
            return EMPTY;
    }
}

} // namespace HalvornGame
