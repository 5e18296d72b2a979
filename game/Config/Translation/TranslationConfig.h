#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace HalvornGame {

/// Numbered titles read from the translation list.
class TranslationConfig {
public:
    /// Reads Data/TranslationList/Translation elements (ID, Title); elements without an ID are
    /// skipped. False when the file cannot be loaded.
    bool LoadCfg(const std::string& path);
    /// Keeps the first title of an id; false for a later one.
    bool AddTranslation(int32_t id, const std::string& title);
    /// The title of id, or the empty text.
    const std::string& GetTitle(int32_t id) const;
    size_t GetCount() const { return m_Titles.size(); }

private:
    std::map<int32_t, std::string> m_Titles;
};

} // namespace HalvornGame
