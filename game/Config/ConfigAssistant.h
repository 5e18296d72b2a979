#pragma once

#include <string>
#include <vector>

namespace HalvornGame {

/// Number lists written as text in configuration files.
class ConfigAssistant {
public:
    /// The pieces of text between separators, each read as an integer (0 where it is none).
    static std::vector<int> SplitStrToIntVec(const std::string& text, char separator);
    /// The same, each read as a float.
    static std::vector<float> SplitStrToFloatVec(const std::string& text, char separator);
    /// The same into values, which keep their room: a caller that reads lists again and again
    /// touches the heap only when a list is longer than any before.
    static void SplitStrToIntVec(const std::string& text, char separator, std::vector<int>& values);
    static void SplitStrToFloatVec(const std::string& text, char separator, std::vector<float>& values);
};

} // namespace HalvornGame
