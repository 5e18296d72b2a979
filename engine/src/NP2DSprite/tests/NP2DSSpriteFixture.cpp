#include "NP2DSSpriteFixture.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace spritetest {

// Rows come from GL bottom first; the 2D projection puts y = 0 at the top row.
std::vector<uint8_t> SpriteDrawing::ReadTarget(int x, int y, int w, int h) {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, static_cast<int>(kSize) - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int r = 0; r < h; ++r) {
        std::copy(bottomUp.begin() + static_cast<long>(r * stride),
                  bottomUp.begin() + static_cast<long>((r + 1) * stride),
                  rows.begin() + static_cast<long>((h - 1 - r) * stride));
    }
    return rows;
}

} // namespace spritetest
