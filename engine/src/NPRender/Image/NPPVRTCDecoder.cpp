#include "NPPVRTCDecoder.h"

#include <algorithm>
#include <vector>

#include "NPImageBytes.h"

// The data is a grid of 64-bit little-endian words in reflected Morton order. Each word holds
// two colours, A and B, that are samples of two low-resolution images centred on the word's
// block, a modulation flag and 32 bits of modulation data for the word's block. Both images are
// upscaled bilinearly (wrapping at the edges) and every pixel blends its A and B by an eighths
// weight taken from the modulation data.

namespace {

// Red, green and blue in 5 bits and alpha in 4, of colour A (0 to 3) then colour B (4 to 7).
struct Word {
    int32_t colour[8];
    uint32_t modulation;
    bool modeFlag;
};

bool IsPowerOfTwoSide(uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

// Word index of block (x, y): bits of x and y interleaved, y in the lower bit of each pair, for
// as many bits as the smaller side needs; the larger side's remaining bits go on top.
uint32_t MortonOffset(uint32_t x, uint32_t y, uint32_t wordsX, uint32_t wordsY) {
    const uint32_t minSide = std::min(wordsX, wordsY);
    uint32_t offset = 0;
    uint32_t shift = 0;
    for (uint32_t mask = 1; mask < minSide; mask <<= 1) {
        offset |= ((y & mask) | ((x & mask) << 1)) << shift;
        ++shift;
    }
    offset |= ((x | y) >> shift) << (shift * 2);
    return offset;
}

// Four-bit channels widen by repeating their top bit, three-bit ones their top two bits; a
// three-bit alpha gains a zero bit, an opaque colour gets alpha 15.
int32_t Widen4(uint32_t v) {
    return static_cast<int32_t>((v << 1) | (v >> 3));
}

int32_t Widen3(uint32_t v) {
    return static_cast<int32_t>((v << 2) | (v >> 1));
}

void UnpackA(uint32_t bits, int32_t* out) {
    if (bits & 0x8000) {
        out[0] = static_cast<int32_t>((bits >> 10) & 0x1F);
        out[1] = static_cast<int32_t>((bits >> 5) & 0x1F);
        out[2] = Widen4((bits >> 1) & 0xF);
        out[3] = 15;
    } else {
        out[0] = Widen4((bits >> 8) & 0xF);
        out[1] = Widen4((bits >> 4) & 0xF);
        out[2] = Widen3((bits >> 1) & 0x7);
        out[3] = static_cast<int32_t>(((bits >> 12) & 0x7) << 1);
    }
}

void UnpackB(uint32_t bits, int32_t* out) {
    if (bits & 0x80000000u) {
        out[0] = static_cast<int32_t>((bits >> 26) & 0x1F);
        out[1] = static_cast<int32_t>((bits >> 21) & 0x1F);
        out[2] = static_cast<int32_t>((bits >> 16) & 0x1F);
        out[3] = 15;
    } else {
        out[0] = Widen4((bits >> 24) & 0xF);
        out[1] = Widen4((bits >> 20) & 0xF);
        out[2] = Widen4((bits >> 16) & 0xF);
        out[3] = static_cast<int32_t>(((bits >> 28) & 0x7) << 1);
    }
}

// Eighths of colour B for the stored two-bit values; in punch-through mode value 2 also clears
// the alpha.
constexpr int8_t kWeightsStandard[4] = {0, 3, 5, 8};
constexpr int8_t kWeightsPunch[4] = {0, 4, 4, 8};
constexpr int8_t kPending = -1;

// The weight (eighths of B) of every pixel of a 2-bit-per-pixel grid of fullW x fullH, and
// whether its alpha is cleared.
void TwoBitWeights(const std::vector<Word>& words, uint32_t wordsX, uint32_t fullW, uint32_t fullH,
                   std::vector<int8_t>& weights, std::vector<uint8_t>& punch) {
    weights.assign(static_cast<size_t>(fullW) * fullH, 0);
    punch.assign(weights.size(), 0);
    // Pass 1: every pixel whose modulation is stored.
    for (uint32_t y = 0; y < fullH; ++y) {
        for (uint32_t x = 0; x < fullW; ++x) {
            const Word& word = words[static_cast<size_t>(y >> 2) * wordsX + (x >> 3)];
            const uint32_t ox = x & 7;
            const uint32_t oy = y & 3;
            const size_t at = static_cast<size_t>(y) * fullW + x;
            const uint32_t m = word.modulation;
            if (!word.modeFlag) {
                // One bit a pixel: all A or all B.
                weights[at] = ((m >> (oy * 8 + ox)) & 1) ? 8 : 0;
            } else if (((ox + oy) & 1) != 0) {
                weights[at] = kPending;
            } else {
                // Two-bit samples on a chequerboard, four a row. The samples at (0, 0) and, with
                // bit 0 set, (4, 2) keep one bit, standing for 00 or 11; bit 0 and bit 20 are flags.
                uint32_t value = (m >> (2 * (oy * 4 + ox / 2))) & 3;
                if ((ox == 0 && oy == 0) || ((m & 1) != 0 && ox == 4 && oy == 2)) {
                    value = (value & 2) ? 3 : 0;
                }
                weights[at] = kWeightsPunch[value];
                punch[at] = value == 2;
            }
        }
    }
    // Pass 2: the other chequerboard squares average their stored neighbours, across word edges
    // and around the image. Every neighbour of such a square is a stored one.
    // The grid sides are powers of two.
    auto at = [&](uint32_t x, uint32_t y) {
        return static_cast<int32_t>(
            weights[static_cast<size_t>(y & (fullH - 1)) * fullW + (x & (fullW - 1))]);
    };
    for (uint32_t y = 0; y < fullH; ++y) {
        for (uint32_t x = 0; x < fullW; ++x) {
            const size_t index = static_cast<size_t>(y) * fullW + x;
            if (weights[index] != kPending) {
                continue;
            }
            const uint32_t m = words[static_cast<size_t>(y >> 2) * wordsX + (x >> 3)].modulation;
            const int32_t left = at(x + fullW - 1, y);
            const int32_t right = at(x + 1, y);
            const int32_t up = at(x, y + fullH - 1);
            const int32_t down = at(x, y + 1);
            int32_t w;
            if ((m & 1) == 0) {
                w = (left + right + up + down + 2) / 4;
            } else if ((m >> 20) & 1) {
                w = (up + down + 1) / 2;
            } else {
                w = (left + right + 1) / 2;
            }
            weights[index] = static_cast<int8_t>(w);
        }
    }
}

} // namespace

uint64_t NPPVRTCDecoder::LevelBytes(uint32_t width, uint32_t height, bool twoBit) {
    if (!IsPowerOfTwoSide(width) || !IsPowerOfTwoSide(height)) {
        return 0;
    }
    const uint64_t wordsX = std::max<uint32_t>(width / (twoBit ? 8 : 4), 2);
    const uint64_t wordsY = std::max<uint32_t>(height / 4, 2);
    return wordsX * wordsY * 8;
}

bool NPPVRTCDecoder::DecodeLevel(const uint8_t* data, uint32_t width, uint32_t height, bool twoBit,
                                 bool opaque, uint8_t* rgba) {
    if (LevelBytes(width, height, twoBit) == 0) {
        return false;
    }
    const uint32_t blockW = twoBit ? 8 : 4;
    const uint32_t blockH = 4;
    const uint32_t wordsX = std::max<uint32_t>(width / blockW, 2);
    const uint32_t wordsY = std::max<uint32_t>(height / blockH, 2);
    // Levels smaller than the word grid are decoded whole and their top-left corner kept.
    const uint32_t fullW = wordsX * blockW;
    const uint32_t fullH = wordsY * blockH;

    std::vector<Word> words(static_cast<size_t>(wordsX) * wordsY);
    for (uint32_t y = 0; y < wordsY; ++y) {
        for (uint32_t x = 0; x < wordsX; ++x) {
            const uint8_t* p = data + static_cast<size_t>(MortonOffset(x, y, wordsX, wordsY)) * 8;
            const uint32_t colours = npimage::Le32(p + 4);
            Word& word = words[static_cast<size_t>(y) * wordsX + x];
            word.modulation = npimage::Le32(p);
            word.modeFlag = (colours & 1) != 0;
            UnpackA(colours & 0xFFFF, word.colour);
            UnpackB(colours, word.colour + 4);
        }
    }

    // 2 bits per pixel: the weight (eighths of B) of every pixel of the grid, in two passes.
    // 4 bits per pixel needs no table: each pixel's weight is in its own word.
    std::vector<int8_t> weights;
    std::vector<uint8_t> punch;
    if (twoBit) {
        TwoBitWeights(words, wordsX, fullW, fullH, weights, punch);
    }

    // Upscale A and B around the four nearest word centres and blend. The bilinear filter is
    // separable: each row first blends the two word rows around it, then each pixel the two
    // word columns. Block and grid sizes are powers of two, so positions wrap with masks.
    const uint32_t shiftW = twoBit ? 3 : 2;
    const uint32_t shiftH = 2;
    // The sums are fixed point with 4 (4 bits per pixel) or 5 fractional bits; widening to 8
    // bits repeats the top bits.
    const int32_t colourShift = twoBit ? 2 : 1;
    const int32_t alphaShift = twoBit ? 1 : 0;
    std::vector<uint32_t> columnWord(static_cast<size_t>(width) * 2);
    std::vector<int32_t> columnFraction(width);
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t sx = x + fullW - blockW / 2;
        columnWord[2 * x] = (sx >> shiftW) & (wordsX - 1);
        columnWord[2 * x + 1] = ((sx >> shiftW) + 1) & (wordsX - 1);
        columnFraction[x] = static_cast<int32_t>(sx & (blockW - 1));
    }
    std::vector<int32_t> vertical(static_cast<size_t>(wordsX) * 8);
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t sy = y + fullH - blockH / 2;
        const Word* row0 = &words[static_cast<size_t>((sy >> shiftH) & (wordsY - 1)) * wordsX];
        const Word* row1 = &words[static_cast<size_t>(((sy >> shiftH) + 1) & (wordsY - 1)) * wordsX];
        const int32_t fy = static_cast<int32_t>(sy & (blockH - 1));
        for (uint32_t x = 0; x < wordsX; ++x) {
            for (int c = 0; c < 8; ++c) {
                vertical[x * 8 + c] = row0[x].colour[c] * (int32_t(blockH) - fy) + row1[x].colour[c] * fy;
            }
        }
        const Word* own = &words[static_cast<size_t>(y >> shiftH) * wordsX];
        const uint32_t modulationShift = 2 * ((y & 3) * 4);
        uint8_t* out = rgba + static_cast<size_t>(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, out += 4) {
            const int32_t* left = &vertical[columnWord[2 * x] * 8];
            const int32_t* right = &vertical[columnWord[2 * x + 1] * 8];
            const int32_t fx = columnFraction[x];
            const int32_t kl = int32_t(blockW) - fx;
            int32_t w;
            bool cleared;
            if (twoBit) {
                const size_t at = static_cast<size_t>(y) * fullW + x;
                w = weights[at];
                cleared = punch[at] != 0;
            } else {
                const Word& word = own[x >> 2];
                const uint32_t value = (word.modulation >> (modulationShift + 2 * (x & 3))) & 3;
                w = word.modeFlag ? kWeightsPunch[value] : kWeightsStandard[value];
                cleared = word.modeFlag && value == 2;
            }
            for (int c = 0; c < 4; ++c) {
                const int32_t sumA = left[c] * kl + right[c] * fx;
                const int32_t sumB = left[c + 4] * kl + right[c + 4] * fx;
                const int32_t shift = c < 3 ? colourShift : alphaShift;
                const int32_t spread = c < 3 ? 5 : 4;
                const int32_t a = (sumA >> shift) + (sumA >> (shift + spread));
                const int32_t b = (sumB >> shift) + (sumB >> (shift + spread));
                out[c] = static_cast<uint8_t>((a * (8 - w) + b * w) >> 3);
            }
            if (cleared) {
                out[3] = 0;
            }
            if (opaque) {
                out[3] = 255;
            }
        }
    }
    return true;
}
