#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace HalvornGame {

/// The run's weighted random choices (courses, power-up items, fly stars): r = rand() x 2^-31 and
/// the first index whose running sum of weights, in double precision, exceeds r.
class WeightedDraw {
public:
    /// The next r in [0, 1) from the C generator.
    static double NextRandom();
    /// The first index whose running sum exceeds r; -1 when the weights never reach it.
    static int Pick(const std::vector<float>& weights, double r);
    /// An index below count drawn by the weights: when the weights fall short of r, or choose an
    /// entry beyond count, the last entry stands in, so a caller never indexes outside its list.
    /// -1 only when count is 0.
    static int DrawIndex(const std::vector<float>& weights, size_t count, double r);
    /// A name drawn from ';'-separated names and weights (an empty piece between separators is a
    /// name, an empty last piece is not); empty when there are no names.
    static std::string DrawName(const std::string& names, const std::string& weights);
};

} // namespace HalvornGame
