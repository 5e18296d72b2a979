#pragma once

#include <map>
#include <optional>
#include <string>

// Helpers both adapters use on the URLs the apps open the game with.
class NuboCommonMethods {
public:
    // The query pairs of a URL text: split at '&' after the first '?', key before the first '=',
    // both non-empty, later pairs replacing earlier ones; nothing is percent-decoded. nullopt for
    // an empty text; an empty map without a '?' or with '?' first.
    static std::optional<std::map<std::string, std::string>> getKeyValueDictinonaryFromUrlString(
        const std::string& url);
};
