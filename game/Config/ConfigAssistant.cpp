#include "ConfigAssistant.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace HalvornGame {

namespace {

// Calls read(piece) with each piece of text between separators, as NPStringUtil::Split cuts them
// (a trailing separator makes no empty last piece), NUL-terminated for the C readers. A number
// fits the stack buffer; only a longer piece costs a string.
template <class Read> void ForEachConfigPiece(const std::string& text, char separator, Read read) {
    char buffer[64];
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        const bool last = end == std::string::npos;
        if (last) {
            end = text.size();
        }
        const size_t length = end - start;
        if (length < sizeof(buffer)) {
            std::memcpy(buffer, text.data() + start, length);
            buffer[length] = '\0';
            read(buffer);
        } else {
            read(text.substr(start, length).c_str());
        }
        if (last) {
            break;
        }
        start = end + 1;
    }
}

} // namespace

void ConfigAssistant::SplitStrToIntVec(const std::string& text, char separator, std::vector<int>& values) {
    values.clear();
    ForEachConfigPiece(text, separator, [&values](const char* piece) {
        // atoi's result, with numbers past the int range held at its ends rather than undefined.
        const long value = std::strtol(piece, nullptr, 10);
        values.push_back(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value));
    });
}

void ConfigAssistant::SplitStrToFloatVec(const std::string& text, char separator,
                                         std::vector<float>& values) {
    values.clear();
    ForEachConfigPiece(text, separator, [&values](const char* piece) {
        values.push_back(static_cast<float>(std::atof(piece)));
    });
}

std::vector<int> ConfigAssistant::SplitStrToIntVec(const std::string& text, char separator) {
    std::vector<int> values;
    SplitStrToIntVec(text, separator, values);
    return values;
}

std::vector<float> ConfigAssistant::SplitStrToFloatVec(const std::string& text, char separator) {
    std::vector<float> values;
    SplitStrToFloatVec(text, separator, values);
    return values;
}

} // namespace HalvornGame
