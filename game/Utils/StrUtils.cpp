#include "StrUtils.h"

#include "ConfigCenter.h"
#include "NPGUILanguage.h"
#include "NPStringUtil.h"
#include "TextModel.h"

namespace HalvornGame {

std::string StrUtils::GetLocalizetionString(const std::string& key) {
    const ConfigCenter* config = ConfigCenter::self;
    const TextModel* texts = config != nullptr ? config->GetTextModel() : nullptr;
    return texts != nullptr ? texts->GetTextContent(key) : TextModel::EMPTY;
}

std::string StrUtils::LanguageText(const std::string& key) {
    const NPGUILanguage* language = NPGUILanguage::sInstance;
    if (language == nullptr || key.empty()) {
        return std::string();
    }
    return NPStringUtil::UnicodeToUTF8(language->GetText(key));
}

} // namespace HalvornGame
