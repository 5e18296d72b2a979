#pragma once

#include <string>
#include <vector>

namespace HalvornGame {

// Start-up and shut-down steps of the game's services, for checks of their order. Nothing is kept
// unless a check installs a list.
class ServiceTrace {
public:
    static void Note(const std::string& step) {
        if (sSteps != nullptr) {
            sSteps->push_back(step);
        }
    }
    // The list that receives the steps; null stops recording. Not owned.
    static void Install(std::vector<std::string>* steps) { sSteps = steps; }

private:
    static inline std::vector<std::string>* sSteps = nullptr;
};

} // namespace HalvornGame
