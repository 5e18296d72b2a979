#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TextElement.h"

namespace HalvornGame {

// One line of the daily report: its kind, the server's strings and numbers, and the text runs the
// page draws.
struct ReportElement {
    uint32_t kind = 0;
    std::string strings[3];
    uint32_t numbers[3] = {};
    std::vector<TextElement> texts;
};

} // namespace HalvornGame
