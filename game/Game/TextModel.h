#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace HalvornGame {

/// One loading tip: its text and kind. Kind 3 marks a tip that is never shown.
struct TipsText {
    int32_t id = 0;
    std::string text;
    uint32_t kind = 0;
};

/// The player-visible texts. For now only the loading tips, read from a small text list until the
/// binary text tables arrive.
class TextModel {
public:
    /// The tips list the loading cover rotates through, under the bundle.
    static const char* const TIPS_LIST_PATH;
    /// At most this many tips are kept; the rest of a longer list is ignored.
    static constexpr uint32_t kMaxTips = 1024;
    /// Longest tip text kept, in bytes (a longer one is cut at a character boundary).
    static constexpr size_t kMaxTipBytes = 200;
    static constexpr uint32_t kKindHidden = 3;

    TextModel();
    virtual ~TextModel();

    /// Loads the tips list; a missing list leaves no tips.
    void Init();
    void Finalize();

    /// Reads the tips from lines "kind,text" ('#' lines and empty lines skipped). Replaces the
    /// current tips; a line with a bad kind is skipped and logged. Returns the number kept.
    uint32_t LoadTipsList(const std::string& bytes);
    /// Replaces the tips with the given records, in order (index = position).
    void SetTips(const std::map<uint32_t, TipsText>& tips) { m_Tips = tips; }

    uint32_t GetTipsCount() const { return static_cast<uint32_t>(m_Tips.size()); }
    /// The tip at the saved tip index (0 when past the end), stepping over hidden tips and
    /// wrapping; the index after it is saved, so successive calls give successive tips. Empty when
    /// there is no shown tip (nothing saved then).
    std::string GetTipsText();
    /// Index steps needed to show count tips after start (exclusive, wrapping): count plus the
    /// hidden tips passed over. count itself when no tip can be shown.
    int32_t GetRealPlayedTipsCount(int32_t start, int32_t count) const;

private:
    bool IsHidden(uint32_t index) const;

    std::map<uint32_t, TipsText> m_Tips;
};

} // namespace HalvornGame
