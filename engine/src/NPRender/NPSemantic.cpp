/*
 * Turns vertex attribute names into semantic ids by an exact search through a fixed table. The
 * form with an index handles the bare name TEXCOORD itself and passes other names to the plain
 * lookup.
 */
#include "NPSemantic.h"

namespace {

struct Entry {
    const char* name;
    int32_t id;
};

constexpr Entry kNames[] = {
    {"POSITION", NPSemantic::Position},
    {"NORMAL", NPSemantic::Normal},
    {"BINORMAL", NPSemantic::Binormal},
    {"TANGENT", NPSemantic::Tangent},
    {"TEXCOORD0", 4},
    {"TEXCOORD1", 5},
    {"TEXCOORD2", 6},
    {"TEXCOORD3", 7},
    {"TEXCOORD4", 8},
    {"TEXCOORD5", 9},
    {"TEXCOORD6", 10},
    {"TEXCOORD7", 11},
    {"TEXCOORD8", 12},
    {"TEXCOORD9", 13},
    {"BLENDINDICES", NPSemantic::BlendIndices},
    {"BLENDWEIGHT", NPSemantic::BlendWeight},
    {"COLOR", NPSemantic::Color},
    {"INDEX", NPSemantic::Index},
    {"BONEMATRICES", NPSemantic::BoneMatrices},
    {"BONEPALETTE", NPSemantic::BonePalette},
    {"TRANSFORMS", NPSemantic::Transforms},
    {"INSTANCETRANSFORMS", NPSemantic::InstanceTransforms},
    {"USER", NPSemantic::User},
};

constexpr uint32_t kTexCoordSets = 10;

} // namespace

int32_t NPSemantic::NameToGUID(const std::string& name) {
    for (const Entry& entry : kNames) {
        if (name == entry.name) {
            return entry.id;
        }
    }
    return Invalid;
}

int32_t NPSemantic::NameToGUID(const std::string& name, uint32_t index) {
    // TEXCOORD with index 3 gives 4 + 3 = 7. Index 10 would give 14, the id of BlendIndices, so it
    // is refused.
    if (name == "TEXCOORD") {
        // Ten coordinate sets; a higher index would alias the semantics after them.
        return index < kTexCoordSets ? TexCoord0 + static_cast<int32_t>(index) : Invalid;
    }
    const int32_t id = NameToGUID(name);
    // A name that already carries its number, such as TEXCOORD3, is refused here because the set
    // must come from the index.
    if (id >= TexCoord0 && id < TexCoord0 + static_cast<int32_t>(kTexCoordSets)) {
        return Invalid;
    }
    return id;
}
