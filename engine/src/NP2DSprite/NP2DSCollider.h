#pragma once

#include <cstdint>

#include "NP2DSAsset.h"
#include "NPRect.h"

/// A named collision rectangle of a frame, in frame space. Its type is a code for the game; the
/// engine's hit test counts only type 0.
class NP2DSCollider : public NP2DSAsset {
public:
    NP_DECLARE_RTTI

    explicit NP2DSCollider(NP2DSAssetFile* file);
    ~NP2DSCollider() override;

    /// Attributes "Name", "Type", "LT", "TP", "RT", "BM"; absent items keep their values.
    void LoadXml(TiXmlNode* node) override;
    void SaveXml(TiXmlNode* node) const override;
    /// Name, Type, left, top, right, bottom.
    bool LoadBin(NPStream* stream) override;
    bool SaveBin(NPStream* stream) const override;
    /// Type and rectangle; the name stays this collider's.
    void Clone(const NP2DSAsset* source) override;

    uint8_t GetType() const { return mType; }
    void SetType(uint8_t type) { mType = type; }
    const NPRect& GetRect() const { return mRect; }
    void SetRect(const NPRect& rect) { mRect = rect; }
    /// left <= x < right and top <= y < bottom.
    bool Contains(int32_t x, int32_t y) const;

private:
    uint8_t mType = 0;
    NPRect mRect;
};
