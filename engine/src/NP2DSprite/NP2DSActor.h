#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NP2DSAsset.h"

class NP2DSLayer;

/// A named key-frame animation of sprite frames: an ordered list of layers (drawn in that order,
/// later ones on top), each an ordered list of keys. Shared, read-only data of every player that
/// shows it; key times and LoopStart are counted in animation frames.
class NP2DSActor : public NP2DSAsset {
public:
    NP_DECLARE_RTTI

    NP2DSActor(uint32_t actorID, const std::string& name, NP2DSAssetFile* file);
    explicit NP2DSActor(NP2DSAssetFile* file);
    /// Deletes the layers (and through them their keys).
    ~NP2DSActor() override;

    /// Attributes "ID" and "Name", child values "Loop" and "LoopStart", then one layer per child
    /// of "LayerList" (appended).
    void LoadXml(TiXmlNode* node) override;
    void SaveXml(TiXmlNode* node) const override;
    /// Id, name, Loop, LoopStart, layer count, layers. False when the stream ended inside the
    /// record or a count is larger than the bytes left could hold.
    bool LoadBin(NPStream* stream) override;
    bool SaveBin(NPStream* stream) const override;
    /// Name, Loop and LoopStart; the actor's own layers are replaced by copies of the source's.
    void Clone(const NP2DSAsset* source) override;

    bool GetLoop() const { return mLoop; }
    void SetLoop(bool loop) { mLoop = loop; }
    uint16_t GetLoopStart() const { return mLoopStart; }
    void SetLoopStart(uint16_t frame) { mLoopStart = frame; }

    /// The first layer named name, or null.
    NP2DSLayer* GetLayer(const std::string& name) const;
    uint32_t GetLayerCount() const { return static_cast<uint32_t>(mLayers.size()); }
    /// The layer at index in file order; null past the list.
    NP2DSLayer* GetLayerAt(uint32_t index) const;
    /// Takes ownership of layer and appends it.
    void AddLayer(std::unique_ptr<NP2DSLayer> layer);

    /// The actor's length in animation frames: the largest Time among the last stored keys of the
    /// layers that have keys; 0 without keys.
    uint16_t GetTimeTotal() const;

private:
    bool mLoop = false;
    uint16_t mLoopStart = 0;
    std::vector<std::unique_ptr<NP2DSLayer>> mLayers;
};
