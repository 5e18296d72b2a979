#pragma once

#include <cstdint>

#include "NP2DSTransRef.h"

/// One layer of a scene file: a 2D node describing a grid (rows, columns, cell size) that owns a
/// flat list of placed children of three kinds: frame nodes, actor players and logic nodes. The
/// grid is descriptive: children are placed by their own transforms relative to the layer, the
/// cell size gives logic nodes their shape, and row and column are kept for the game.
class NP2DSSceneLayer : public NP2DSTransRef {
public:
    NP_DECLARE_RTTI

    /// Class names of the child kinds as the scene formats spell them.
    static constexpr const char* kFrameClass = "NP2DSFrameRef";
    static constexpr const char* kActorClass = "NP2DSActorRef";
    static constexpr const char* kLogicClass = "NP2DSLogicRef";

    /// file: the owning scene file (children are created with it); not owned.
    NP2DSSceneLayer(uint8_t type, uint16_t cellR, uint16_t cellC, uint16_t cellW, uint16_t cellH,
                    NP2DSAssetFile* file);
    ~NP2DSSceneLayer() override;

    /// The transform node's copy, the type and cell values, then a copy of every child of the
    /// source whose exact class is one of the three kinds (derived classes are left out).
    void Clone(const NPObjectRef* source) override;

    /// From the layer's "X"/"Y" attributes on: the layer's translation and its children, appended
    /// in element order. Child elements of another class are skipped.
    void LoadXml(TiXmlNode* node) override;
    /// The layer's "X"/"Y" attributes and one element per child, named by its class.
    void SaveXml(TiXmlNode* node) const override;
    /// From the layer's translation vector on (the file writes name, type and cells before).
    bool SaveBin(NPStream* stream) const override;
    /// As SaveBin. A child of an unknown class has only its header read. False when the stream
    /// ends early or a count cannot fit the bytes left; the children read so far stay.
    bool LoadBin(NPStream* stream) override;

    /// Only computes the final matrix: the layer draws nothing itself.
    void SubRender(const NPMatrix4x4& matrix, const RParam& param) override;

    uint8_t GetType() const { return mType; }
    uint16_t GetCellR() const { return mCellR; }
    uint16_t GetCellC() const { return mCellC; }
    uint16_t GetCellW() const { return mCellW; }
    uint16_t GetCellH() const { return mCellH; }
    void SetCells(uint16_t cellR, uint16_t cellC, uint16_t cellW, uint16_t cellH) {
        mCellR = cellR;
        mCellC = cellC;
        mCellW = cellW;
        mCellH = cellH;
    }
    void SetType(uint8_t type) { mType = type; }

    /// Attaches child (parent link) and appends it: the layer owns it from now on.
    void AddSceneChild(NP2DSTransRef* child);

private:
    uint8_t mType;
    uint16_t mCellR;
    uint16_t mCellC;
    uint16_t mCellW;
    uint16_t mCellH;
};
