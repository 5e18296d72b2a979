/*
 * Computes where two rectangles overlap from the larger left and top and the smaller right and
 * bottom.
 */
#include "NPRect.h"

#include <algorithm>

NPRect NPRect::GetIntersection(const NPRect& other) const {
    if (right < other.left || other.right < left || bottom < other.top || other.bottom < top) {
        return Empty;
    }
    return NPRect(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                  std::min(bottom, other.bottom));
}
