#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace HalvornGame {

/// One tip of the loading, match and match-result tables. Kind 3 marks a loading tip that is
/// never shown; in the match result table the kind selects the list.
struct TipsText {
    int32_t id = 0;
    std::string text;
    uint32_t kind = 0;
};

/// One talk bubble text of the hall; the two values are the bubble's own.
struct TalkTips {
    int32_t id = 0;
    char text[128] = {};
    int32_t value1 = 0;
    int32_t value2 = 0;
};

/// Every text the game shows, by key, by number, and the tip lists, read from the text tables. A
/// missing entry gives the empty text, never an error.
class TextModel {
public:
    static const char* const BINFILENAME_TEXTINFO;
    static const char* const BINFILENAME_MESSAGEINFO;
    static const char* const BINFILENAME_TIPSTEXT;
    static const char* const BINFILENAME_TALKTIPS;
    static const char* const BINFILENAME_PVPTIPSTEXT;
    static const char* const BINFILENAME_PVPRESULTTIPS;
    static const std::string EMPTY;

    static constexpr uint32_t kKindHidden = 3;
    /// Record sizes of the tip tables and widths of their text fields.
    static constexpr size_t kTipsTextSize = 208;
    static constexpr size_t kMaxTipBytes = 200;
    static constexpr size_t kTalkTipsSize = 140;
    static constexpr size_t kTextKeyBytes = 128;
    /// Text records: the key, then the text field; message records: the id, then the text field.
    static constexpr size_t kTextInfoSize = kTextKeyBytes + 512;
    static constexpr size_t kMessageInfoSize = 4 + 512;
    /// Formatted texts are cut to this many bytes.
    static constexpr size_t kMaxFormattedBytes = 255;

    TextModel();
    virtual ~TextModel();

    /// Loads every text table; a table that does not load leaves its collection empty.
    void Init();
    void InitTalkTips();
    void Finalize();
    void FinalizeTalkTips();

    /// The text of key in the player's language: the GUI language table's when it has the key
    /// (the text table holds the texts of one language, for keys the language table lacks), else
    /// the text table's; EMPTY when neither has it. The reference stays valid until Finalize.
    /// Messages, and the tips of every list, that name a key of the language table show that
    /// key's text.
    const std::string& GetTextContent(const std::string& key) const;
    const std::string& GetMessageContent(uint32_t id) const;
    uint32_t GetMessageCount() const { return static_cast<uint32_t>(m_Messages.size()); }

    /// Replaces the loading tips with these, in order (index = position): for tests that drive
    /// the loading cover without table files.
    void SetTips(const std::vector<TipsText>& tips);
    uint32_t GetTipsCount() const { return static_cast<uint32_t>(m_Tips.size()); }
    /// The tip at the saved tip index (0 when past the end), stepping over hidden tips and
    /// wrapping; the index after it is saved, so successive calls give successive tips. A tip that
    /// is a key of the GUI language table shows that key's text. Empty when
    /// there is no shown tip (nothing saved then): the search ends instead of going round forever.
    std::string GetTipsText();
    /// Index steps needed to show count tips after start (exclusive, wrapping): count plus the
    /// hidden tips passed over. count itself when no tip can be shown.
    int32_t GetRealPlayedTipsCount(int32_t start, int32_t count) const;

    const std::vector<TipsText>& GetMatchTips() const;
    /// The match result tips of kind 1, of kind 0 and of every other kind.
    const std::vector<TipsText>& GetMatchResultTips(uint32_t kind) const;
    /// The talk tips record at index, or null past the end.
    const TalkTips* GetTalkTips(uint16_t index) const;
    size_t GetTalkTipsCount() const { return m_TalkTips.size(); }

    /// "TEXT_Holy_StartRush" formatted with n.
    std::string GetStartRushStr(int32_t n) const;
    /// The description of a lucky charm: kind in the high 16 bits, its parameter in the low 16.
    std::string GetLuckyCharmString(uint32_t code) const;

private:
    bool IsHidden(uint32_t index) const;
    /// The match, result and talk tips that name a key of the language table take its text at
    /// their first read (the start loads that table once its frame clocks are set).
    void ShowMatchTipsFirst() const;
    void ShowTalkTipsFirst() const;
    /// The language table's text of key, or null when the table is absent or lacks the key.
    const std::string* Localized(const std::string& key) const;

    std::map<std::string, std::string> m_Texts;
    // The language table's texts handed out, in UTF-8, by key.
    mutable std::map<std::string, std::string> m_Localized;
    std::map<uint32_t, std::string> m_Messages;
    std::map<uint32_t, TipsText> m_Tips;
    mutable std::vector<TipsText> m_MatchTips;
    std::vector<std::unique_ptr<TalkTips>> m_TalkTips;
    mutable std::vector<TipsText> m_ResultTipsKind1;
    mutable std::vector<TipsText> m_ResultTipsKind0;
    mutable std::vector<TipsText> m_ResultTipsOther;
    mutable bool m_MatchTipsShown = true;
    mutable bool m_TalkTipsShown = true;
};

} // namespace HalvornGame
