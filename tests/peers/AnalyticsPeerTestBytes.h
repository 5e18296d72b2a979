#pragma once

#include <string>

namespace testpeers {

/// Bytes written out as hex pairs, spaces between them allowed: the vectors of the tests that
/// talk to the peer.
inline std::string AnalyticsPeerTestBytes(const std::string& hex) {
    std::string out;
    std::string digits;
    for (char c : hex) {
        if (c != ' ') {
            digits += c;
        }
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

} // namespace testpeers
