/*
 * Turns template settings into numbers in two stages: a lookup fetches the text from a JSON object
 * or XML element, then a parser converts it. A missing setting comes back as null, which the
 * parsers report as false, so the two calls can be chained without a check between them. Parsers
 * write to the caller's output only after everything has parsed.
 */
#include "ComponentSettings.h"

#include <json/json.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace Zudad {
namespace ComponentSettings {

namespace {

// Size of the stack buffer in ParseList; a larger count is refused, so raise this before asking
// for longer lists.
constexpr int kMaxValues = 8;

// Walks "v,v,...": each value parsed by parse(text, &end) with leading spaces allowed, values
// separated by a comma directly after the previous one; text after the last value is ignored.
template <class T, class Parse> bool ParseList(const char* text, T* out, int count, Parse parse) {
    if (text == nullptr || out == nullptr || count <= 0 || count > kMaxValues) {
        return false;
    }
    // Values collect here first, so "1,x" read as two values fails without changing out[0].
    T values[kMaxValues];
    const char* at = text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (*at != ',') {
                return false;
            }
            ++at;
        }
        char* end = nullptr;
        // An unmoved end means no number was found, as for the second value of "1,,2".
        if (!parse(at, &end, &values[i]) || end == at) {
            return false;
        }
        at = end;
    }
    for (int i = 0; i < count; ++i) {
        out[i] = values[i];
    }
    return true;
}

} // namespace

const char* JsonText(const Json::Value* description, const char* key) {
    if (description == nullptr || key == nullptr || !description->isObject()) {
        return nullptr;
    }
    const Json::Value* member = description->find(key, key + std::char_traits<char>::length(key));
    if (member == nullptr || !member->isString()) {
        return nullptr;
    }
    return member->asCString();
}

const char* XmlText(const TiXmlNode* description, const char* key) {
    if (description == nullptr || key == nullptr) {
        return nullptr;
    }
    const TiXmlElement* element = description->FirstChildElement(key);
    if (element == nullptr) {
        return nullptr;
    }
    const char* text = element->GetText();
    // The empty string keeps an element without text distinct from a missing one, which XmlHas
    // relies on.
    return text != nullptr ? text : "";
}

bool XmlHas(const TiXmlNode* description, const char* key) {
    return XmlText(description, key) != nullptr;
}

bool ParseFloats(const char* text, float* out, int count) {
    return ParseList(text, out, count, [](const char* at, char** end, float* value) {
        *value = std::strtof(at, end);
        return true;
    });
}

bool ParseInts(const char* text, int32_t* out, int count) {
    return ParseList(text, out, count, [](const char* at, char** end, int32_t* value) {
        // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
        // value.
        errno = 0;
        const long long parsed = std::strtoll(at, end, 10);
        if (errno == ERANGE || parsed < std::numeric_limits<int32_t>::min() ||
            parsed > std::numeric_limits<int32_t>::max()) {
            return false;
        }
        *value = static_cast<int32_t>(parsed);
        return true;
    });
}

bool ParseUint(const char* text, uint32_t* out) {
    if (text == nullptr || out == nullptr) {
        return false;
    }
    const char* at = text;
    while (std::isspace(static_cast<unsigned char>(*at))) {
        ++at;
    }
    // strtoull accepts a minus sign and wraps the result, so the first character after the spaces
    // must be a digit.
    if (!std::isdigit(static_cast<unsigned char>(*at))) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(at, &end, 10);
    if (errno == ERANGE || parsed > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    *out = static_cast<uint32_t>(parsed);
    return true;
}

} // namespace ComponentSettings
} // namespace Zudad
