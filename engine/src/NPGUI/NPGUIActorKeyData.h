#pragma once

#include <cstdint>
#include <vector>

#include "NPColor.h"
#include "NPGUIUnit.h"
#include "NPValueFields.h"
#include "NPVector2.h"
#include "NPVector3.h"

/// Key-frame data of one GUI animation: key frame numbers (in 33 ms steps) and, per animated
/// property, one value per key. An empty value list leaves that property alone. Both engine
/// encodings spell it through ToFields/FromFields (NPXmlHelper::ImportValue(node, key, data) and
/// NPBinHelper::ImportValue(stream, data) and their exports), which keeps the file forms in the
/// value layer; the XML form is written only when there are key frames.
class NPGUIActorKeyData {
public:
    /// Both flags false, every list empty.
    static const NPGUIActorKeyData Zero;

    /// Ease-out sine instead of straight-line interpolation.
    bool mSoft = false;
    /// Start over at frame 0 after the last key instead of stopping.
    bool mLoop = false;
    /// Key frame numbers, ascending.
    std::vector<uint32_t> mFrames;
    /// RenderPT per key.
    std::vector<NPGUIUnitVec2> mTrans;
    std::vector<NPVector2> mScale;
    std::vector<float> mAlpha;
    std::vector<NPColor> mColor;
    std::vector<NPVector3> mAngle;

    bool HasKeys() const { return !mFrames.empty(); }

    NPGUIActorKeyDataFields ToFields() const;
    void FromFields(const NPGUIActorKeyDataFields& fields);

    bool operator==(const NPGUIActorKeyData& o) const;
    bool operator!=(const NPGUIActorKeyData& o) const { return !(*this == o); }
};
