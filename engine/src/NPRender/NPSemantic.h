#pragma once

#include <cstdint>
#include <string>

/// Semantic ids of vertex attributes: shader attributes named after a semantic are bound to the
/// vertex element of that semantic. Names are compared exactly (case matters).
class NPSemantic {
public:
    enum ID : int32_t {
        Invalid = -1,
        Position = 0,
        Normal = 1,
        Binormal = 2,
        Tangent = 3,
        TexCoord0 = 4, // TEXCOORD0 .. TEXCOORD9 are 4 .. 13
        BlendIndices = 14,
        BlendWeight = 15,
        Color = 16,
        Index = 17,
        BoneMatrices = 18,
        BonePalette = 19,
        Transforms = 20,
        InstanceTransforms = 21,
        User = 22,
        Count = 23,
    };

    /// "POSITION" 0, ..., "TEXCOORD0".."TEXCOORD9" 4..13, ..., "USER" 22; any other name -1.
    static int32_t NameToGUID(const std::string& name);
    /// "TEXCOORD" with an index gives index + 4 (-1 above 9); the other semantic names give their
    /// id whatever the index; "TEXCOORD0".."TEXCOORD9" and unknown names give -1.
    static int32_t NameToGUID(const std::string& name, uint32_t index);
};
