#pragma once

#include <string>

#include "TextFormat.h"

namespace HalvornGame {

/// Texts by key for the rest of the game, through the configuration center's text model.
class StrUtils {
public:
    /// Formatted texts are cut to this many bytes.
    static constexpr size_t kMaxFormattedBytes = 511;

    /// The text of key in the game's language (TextModel::GetTextContent), or the empty text
    /// when there is no text model or no such key.
    static std::string GetLocalizetionString(const std::string& key);
    /// The GUI language table's text of key in the player's language, in UTF-8; empty when the
    /// table is not loaded or lacks the key.
    static std::string LanguageText(const std::string& key);
    /// The text of key used as a printf format with args, once its conversions are checked
    /// against them (a text that does not fit is shown unformatted).
    template <typename... Args>
    static std::string GetLocalizetionStringWithArgs(const std::string& key, const Args&... args) {
        return TextFormat::Format(GetLocalizetionString(key), kMaxFormattedBytes, args...);
    }
};

} // namespace HalvornGame
