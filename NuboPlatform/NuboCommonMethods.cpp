/*
 * Cuts a URL's query into a key-to-value map in one pass from left to right, for the adapters to
 * look up the parts of an answer.
 */
#include "NuboCommonMethods.h"

std::optional<std::map<std::string, std::string>>
NuboCommonMethods::getKeyValueDictinonaryFromUrlString(const std::string& url) {
    if (url.empty()) {
        return std::nullopt;
    }
    std::map<std::string, std::string> pairs;
    const size_t question = url.find('?');
    if (question == std::string::npos || question == 0) {
        return pairs;
    }
    size_t start = question + 1;
    while (start <= url.size()) {
        size_t end = url.find('&', start);
        if (end == std::string::npos) {
            end = url.size();
        }
        const size_t equals = url.find('=', start);
        // The search for '=' runs past this pair, so a hit beyond end belongs to a later one: in
        // "?a&b=1" the "a" is skipped and only b is stored.
        if (equals != std::string::npos && equals < end) {
            std::string key = url.substr(start, equals - start);
            std::string value = url.substr(equals + 1, end - equals - 1);
            if (!key.empty() && !value.empty()) {
                pairs[std::move(key)] = std::move(value);
            }
        }
        start = end + 1;
    }
    return pairs;
}
