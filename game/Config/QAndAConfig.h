#pragma once

#include <string>
#include <vector>

namespace HalvornGame {

/// The help page's question and answer texts, in table order; loads them when created.
class QAndAConfig {
public:
    QAndAConfig() { LoadCfg(); }

    /// Reloads the list: records whose first value is -1 or whose platform tag is "android" are
    /// skipped; a text that is a key of the GUI language table becomes that key's text. False
    /// when the table gives no record.
    bool LoadCfg();
    const std::vector<std::string>& GetQA() const { return m_Texts; }

private:
    std::vector<std::string> m_Texts;
};

} // namespace HalvornGame
