/*
 * Fills a map of titles by number from an XML list and looks them up. Titles are translated while
 * loading, so they keep the language of that moment, and loading again does not replace a title
 * already held.
 */
#include "TranslationConfig.h"

#include "NPXmlHelper.h"
#include "StrUtils.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

bool TranslationConfig::LoadCfg(const std::string& path) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(path, R3A_UPDATE_FOLDER);
    if (doc == nullptr) {
        r3aLog("TranslationConfig: %s cannot be loaded", path.c_str());
        return false;
    }
    TiXmlElement* data = doc->FirstChildElement("Data");
    TiXmlElement* list = data != nullptr ? data->FirstChildElement("TranslationList") : nullptr;
    // A document without the list is accepted and adds nothing; only a failed load returns false.
    if (list == nullptr) {
        return true;
    }
    for (TiXmlElement* e = list->FirstChildElement("Translation"); e != nullptr;
         e = e->NextSiblingElement("Translation")) {
        // The default -1 marks a missing ID, so an element that really says -1 is skipped too.
        const int32_t id = e->IntAttribute("ID", -1);
        if (id == -1) {
            continue;
        }
        const char* title = e->Attribute("Title");
        // A title may name a key of the language table, so that it shows in the player's language.
        AddTranslation(id, StrUtils::TableText(title != nullptr ? title : ""));
    }
    return true;
}

// emplace leaves an existing entry untouched, which makes the first title win.
bool TranslationConfig::AddTranslation(int32_t id, const std::string& title) {
    return m_Titles.emplace(id, title).second;
}

const std::string& TranslationConfig::GetTitle(int32_t id) const {
    // Static, so the reference returned for an unknown id stays valid after the call.
    static const std::string empty;
    auto found = m_Titles.find(id);
    return found != m_Titles.end() ? found->second : empty;
}

} // namespace HalvornGame
