// Feeds arbitrary bytes to the binary value readers. The first bytes choose which reader runs
// next, the rest is the stream they read, so every reader meets every kind of truncated,
// out-of-step and forged-count input. Whatever they read, nothing may be read past the end and
// no string or list may hold more than the bytes that were there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "NPBinHelper.h"
#include "NPBinaryStream.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

// One reader, chosen by selector; bytes is the stream's size, the bound on anything it grows.
void ReadOne(NPStream* s, uint8_t selector, size_t bytes) {
    switch (selector % 20) {
        case 0: {
            bool v = false;
            NPBinHelper::ImportValue(s, v);
            break;
        }
        case 1: {
            uint8_t v = 0;
            NPBinHelper::ImportValue(s, v);
            break;
        }
        case 2: {
            uint16_t v = 0;
            NPBinHelper::ImportValue(s, v);
            break;
        }
        case 3: {
            int16_t v = 0;
            NPBinHelper::ImportValue(s, v);
            break;
        }
        case 4: {
            uint32_t v = 0;
            NPBinHelper::ImportValue(s, v);
            break;
        }
        case 5: {
            int32_t v = 0;
            NPBinHelper::ImportValue(s, v);
            break;
        }
        case 6: {
            float v = 0.0f;
            NPBinHelper::ImportValue(s, v);
            break;
        }
        case 7: {
            std::string v;
            NPBinHelper::ImportValue(s, v);
            Check(v.size() <= bytes);
            break;
        }
        case 8: {
            std::wstring v;
            NPBinHelper::ImportValue(s, v);
            Check(v.size() <= bytes);
            break;
        }
        case 9: {
            NPRect v;
            NPBinHelper::ImportValue(s, v);
            break;
        }
        case 10: {
            NPColor v;
            NPBinHelper::ImportValue(s, v);
            break;
        }
        case 11: {
            NPVector3 v;
            NPBinHelper::ImportValue(s, v);
            break;
        }
        case 12: {
            NPFontDrawFields v;
            NPBinHelper::ImportValue(s, v);
            break;
        }
        case 13: {
            NP2DSOLInfoFields v;
            NPBinHelper::ImportValue(s, v);
            break;
        }
        case 14: {
            NPGUIActorKeyDataFields v;
            NPBinHelper::ImportValue(s, v);
            Check(v.frame.size() + v.trans.size() + v.color.size() + v.scale.size() + v.alpha.size() +
                      v.angle.size() <=
                  bytes);
            break;
        }
        case 15: {
            std::vector<uint32_t> v;
            NPBinHelper::ImportArray(s, v);
            Check(v.size() <= bytes);
            break;
        }
        case 16: {
            std::vector<float> v;
            NPBinHelper::ImportArray(s, v);
            Check(v.size() <= bytes);
            break;
        }
        case 17: {
            std::vector<NPColor> v{NPColor()};
            NPBinHelper::ImportArray(s, v);
            Check(v.size() <= bytes + 1);
            break;
        }
        case 18: {
            std::vector<NPVector2> v;
            NPBinHelper::ImportArray(s, v);
            Check(v.size() <= bytes);
            break;
        }
        default: {
            std::vector<NPGUIUnitVec2Fields> v;
            NPBinHelper::ImportArray(s, v);
            Check(v.size() <= bytes);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Up to eight selectors, then the stream. The stream gets its own exact-size heap copy so
    // that a read one byte past its end is caught.
    const size_t selectors = size < 8 ? size : 8;
    const size_t streamSize = size - selectors;
    std::vector<uint8_t> bytes(data + selectors, data + size);
    NPBinaryStream stream(static_cast<uint32_t>(streamSize), bytes.empty() ? nullptr : bytes.data());
    for (size_t round = 0; round < 4; ++round) {
        for (size_t i = 0; i < selectors; ++i) {
            ReadOne(&stream, data[i], streamSize);
            Check(stream.GetPosition() <= streamSize);
        }
    }
    return 0;
}
