#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NP2DSAsset.h"

class NP2DSFrameRef;

/// One layer of an actor: a named, ordered list of keys (frame nodes), which it owns. Keys are
/// kept in file order, which writers keep ascending by Time. A lead layer drives the transform and
/// colour of the player that shows it.
class NP2DSLayer : public NP2DSAsset {
public:
    NP_DECLARE_RTTI

    /// file: the actor file the layer belongs to (passed on to its keys); not owned, may be null.
    explicit NP2DSLayer(NP2DSAssetFile* file);
    /// Deletes the keys.
    ~NP2DSLayer() override;

    /// Attributes "Name" and "Lead", then one key per child element (appended).
    void LoadXml(TiXmlNode* node) override;
    /// "Name", "Lead" and one "FrameRef" child per key.
    void SaveXml(TiXmlNode* node) const override;
    /// Name, Lead, key count, keys. False when the stream ended inside the record or the key
    /// count is larger than the bytes left could hold.
    bool LoadBin(NPStream* stream) override;
    bool SaveBin(NPStream* stream) const override;
    /// Name and Lead, then a copy of each source key appended (copies carry no Gfxfile or spark).
    void Clone(const NP2DSAsset* source) override;

    bool GetLead() const { return mLead; }
    void SetLead(bool lead) { mLead = lead; }

    /// The first key whose Time equals time, or null.
    NP2DSFrameRef* GetFrameRef(uint16_t time) const;
    uint32_t GetKeyCount() const { return static_cast<uint32_t>(mKeys.size()); }
    /// The key at index in file order; null past the list.
    NP2DSFrameRef* GetKey(uint32_t index) const;
    /// Takes ownership of key and appends it.
    void AddKey(std::unique_ptr<NP2DSFrameRef> key);

private:
    bool mLead = false;
    std::vector<std::unique_ptr<NP2DSFrameRef>> mKeys;
};
