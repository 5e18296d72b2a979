#pragma once

#include <cstdint>

#include "NP2DSTransRef.h"
#include "NPColor.h"

class NP2DSSceneLayer;

/// Marks one grid cell of a scene layer with a logic kind, a number the game interprets. It shows
/// no sprite: its shape is the diamond inscribed in the parent layer's cell, which it hit-tests
/// against and, when drawn, fills with a translucent colour chosen by the kind. Outside a scene
/// layer it has no shape.
class NP2DSLogicRef : public NP2DSTransRef {
public:
    NP_DECLARE_RTTI

    /// file: the scene file the node belongs to; not owned.
    explicit NP2DSLogicRef(NP2DSAssetFile* file = nullptr);
    ~NP2DSLogicRef() override;

    /// The transform node's copy and the logic kind.
    void Clone(const NPObjectRef* source) override;
    /// (0, 0, CellW, CellH) of the parent scene layer; empty without one.
    NPRect GetOrignBounding() override;
    /// Whether the screen point lies in the diamond placed by the last final matrix (boundary
    /// included, mirrored placements too). False without a parent scene layer.
    bool WasPointInside(int32_t x, int32_t y) override;
    /// Computes the final matrix and fills the diamond in the kind's colour, its alpha scaled by
    /// the incoming colour's alpha. Draws nothing without a parent scene layer.
    void SubRender(const NPMatrix4x4& matrix, const RParam& param) override;

    uint32_t GetLogic() const { return mLogic; }
    void SetLogic(uint32_t logic) { mLogic = logic; }

    /// The fill colour of a logic kind: a translucent colour for kinds 0 to 9, opaque black above.
    static NPColor KindColor(uint32_t logic);

private:
    /// The parent when it is a scene layer, else null.
    const NP2DSSceneLayer* GetLayer() const;

    uint32_t mLogic = 0;
};
