#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "TextFormat.h"

namespace HalvornGame {

/// Texts by key for the rest of the game, through the configuration center's text model.
class StrUtils {
public:
    /// Formatted texts are cut to this many bytes.
    static constexpr size_t kMaxFormattedBytes = 511;

    /// The text of key in the game's language (TextModel::GetTextContent); the GUI language
    /// table's while there is no text model; the empty text when neither has the key.
    static std::string GetLocalizetionString(const std::string& key);
    /// The GUI language table's text of key in the player's language, in UTF-8; empty when the
    /// table is not loaded or lacks the key.
    static std::string LanguageText(const std::string& key);
    /// A text read from a table: the GUI language table's text when the text is one of its keys
    /// (the tables name their texts by key so that they show in the player's language), else the
    /// text as it stands.
    static std::string TableText(const std::string& text);
    /// TableText of written into a fixed field of size bytes, NUL-terminated; a text too long for
    /// the field is cut between characters.
    static void PutTableText(char* field, size_t size, const std::string& written);
    /// A field of a record (the server's or a table's) that names a key takes the key's text in
    /// place as PutTableText puts it; any other text is left as it is. The field is never read
    /// past size.
    static void LocalizeField(char* field, size_t size);
    /// The text of key used as a printf format with args, once its conversions are checked
    /// against them (a text that does not fit is shown unformatted).
    template <typename... Args>
    static std::string GetLocalizetionStringWithArgs(const std::string& key, const Args&... args) {
        return TextFormat::Format(GetLocalizetionString(key), kMaxFormattedBytes, args...);
    }
};

/// The texts of records shown in the player's language, as they came before that: a record read
/// back from its cache after the language changed must find its keys again, not the words of
/// the language it was stored under.
class SentTexts {
public:
    /// Keeps field's text as it came under (id, slot), then localizes the field in place
    /// (StrUtils::LocalizeField).
    void Localize(uint64_t id, int slot, char* field, size_t size);
    /// Puts the kept text of (id, slot) back into field, cut as PutTableText cuts; a field
    /// without a kept text stays as it is.
    void Restore(uint64_t id, int slot, char* field, size_t size) const;
    void Clear() { mSent.clear(); }

private:
    std::map<std::pair<uint64_t, int>, std::string> mSent;
};

} // namespace HalvornGame
