/*
 * Makes weighted random choices by walking a running sum of the weights until it exceeds a random
 * number.
 */
#include "WeightedDraw.h"

#include <cstdlib>

#include "ConfigAssistant.h"
#include "NPStringUtil.h"

namespace HalvornGame {

double WeightedDraw::NextRandom() {
    // Dividing by 2^31 keeps r below 1 even for a rand() of 2147483647.
    return static_cast<double>(std::rand()) / 2147483648.0;
}

int WeightedDraw::Pick(const std::vector<float>& weights, double r) {
    double sum = 0.0;
    for (size_t i = 0; i < weights.size(); ++i) {
        sum += static_cast<double>(weights[i]);
        // The strict comparison means a zero weight is never picked, not even when r is 0.
        if (sum > r) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int WeightedDraw::DrawIndex(const std::vector<float>& weights, size_t count, double r) {
    if (count == 0) {
        return -1;
    }
    const int picked = Pick(weights, r);
    // Covers both weights that fall short of r and more weights than names.
    if (picked < 0 || static_cast<size_t>(picked) >= count) {
        return static_cast<int>(count - 1);
    }
    return picked;
}

std::string WeightedDraw::DrawName(const std::string& names, const std::string& weights) {
    const std::vector<std::string> list = NPStringUtil::Split(names, ';');
    const int index = DrawIndex(ConfigAssistant::SplitStrToFloatVec(weights, ';'), list.size(), NextRandom());
    return index < 0 ? std::string() : list[static_cast<size_t>(index)];
}

} // namespace HalvornGame
