#include "StrUtils.h"

#include <algorithm>
#include <cstring>

#include "ConfigCenter.h"
#include "NPGUILanguage.h"
#include "NPStringUtil.h"
#include "TextModel.h"

namespace HalvornGame {

std::string StrUtils::GetLocalizetionString(const std::string& key) {
    const ConfigCenter* config = ConfigCenter::self;
    const TextModel* texts = config != nullptr ? config->GetTextModel() : nullptr;
    // Texts asked for before the configuration is built (or in a tool without one) still speak
    // the player's language.
    return texts != nullptr ? texts->GetTextContent(key) : LanguageText(key);
}

std::string StrUtils::LanguageText(const std::string& key) {
    const NPGUILanguage* language = NPGUILanguage::sInstance;
    if (language == nullptr || key.empty()) {
        return std::string();
    }
    return NPStringUtil::UnicodeToUTF8(language->GetText(key));
}

std::string StrUtils::TableText(const std::string& text) {
    std::string localized = LanguageText(text);
    return localized.empty() ? text : localized;
}

namespace {

// text into a fixed field, NUL-terminated, never ending inside a UTF-8 sequence.
void PutCutText(char* field, size_t size, const std::string& text) {
    size_t n = std::min(text.size(), size - 1);
    // Never end inside a UTF-8 sequence: back up to the start of the cut character.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        --n;
    }
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

} // namespace

void StrUtils::PutTableText(char* field, size_t size, const std::string& written) {
    if (field == nullptr || size == 0) {
        return;
    }
    PutCutText(field, size, TableText(written));
}

void StrUtils::LocalizeField(char* field, size_t size) {
    if (field == nullptr || size == 0) {
        return;
    }
    const std::string written(field, strnlen(field, size));
    // A text that names no key stays byte for byte as it came, filling its field or not.
    if (!LanguageText(written).empty()) {
        PutTableText(field, size, written);
    }
}

void SentTexts::Localize(uint64_t id, int slot, char* field, size_t size) {
    if (field == nullptr || size == 0) {
        return;
    }
    mSent[{id, slot}].assign(field, strnlen(field, size));
    StrUtils::LocalizeField(field, size);
}

void SentTexts::Restore(uint64_t id, int slot, char* field, size_t size) const {
    auto it = mSent.find({id, slot});
    if (field != nullptr && size != 0 && it != mSent.end()) {
        PutCutText(field, size, it->second);
    }
}

} // namespace HalvornGame
