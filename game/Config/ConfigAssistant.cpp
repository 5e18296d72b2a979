#include "ConfigAssistant.h"

#include "NPStringUtil.h"

#include <climits>
#include <cstdlib>

namespace HalvornGame {

std::vector<int> ConfigAssistant::SplitStrToIntVec(const std::string& text, char separator) {
    std::vector<int> values;
    for (const std::string& piece : NPStringUtil::Split(text, separator)) {
        // atoi's result, with numbers past the int range held at its ends rather than undefined.
        const long value = std::strtol(piece.c_str(), nullptr, 10);
        values.push_back(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value));
    }
    return values;
}

std::vector<float> ConfigAssistant::SplitStrToFloatVec(const std::string& text, char separator) {
    std::vector<float> values;
    for (const std::string& piece : NPStringUtil::Split(text, separator)) {
        values.push_back(static_cast<float>(std::atof(piece.c_str())));
    }
    return values;
}

} // namespace HalvornGame
