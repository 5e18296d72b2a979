#include "StrUtils.h"

#include "ConfigCenter.h"
#include "TextModel.h"

namespace HalvornGame {

std::string StrUtils::GetLocalizetionString(const std::string& key) {
    const ConfigCenter* config = ConfigCenter::self;
    const TextModel* texts = config != nullptr ? config->GetTextModel() : nullptr;
    return texts != nullptr ? texts->GetLocalizedText(key) : TextModel::EMPTY;
}

} // namespace HalvornGame
