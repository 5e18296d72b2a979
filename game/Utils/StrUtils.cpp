#include "StrUtils.h"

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

} // namespace HalvornGame
