#pragma once

#include <cstdint>
#include <string>

#include "NPObjectNEK.h"
#include "NPXmlNode.h"

class NP2DSAssetFile;
class NPStream;

/// One asset of a sprite file (an image, a frame, an animation, a scene layer). Its id is its
/// index in the owning file's asset table (NPObjectNEK::kInvalidID while unset), its name how
/// callers find it (NP2DSAssetFile::GetAssetID).
class NP2DSAsset : public NPObjectNEK {
public:
    NP_DECLARE_RTTI

    /// file: the owning file, not owned; may be null.
    NP2DSAsset(uint32_t assetID, const std::string& name, NP2DSAssetFile* file);
    explicit NP2DSAsset(NP2DSAssetFile* file);
    ~NP2DSAsset() override;

    /// Reads the asset from its element (absent items keep their values).
    virtual void LoadXml(TiXmlNode* node) = 0;
    /// Writes the asset into the element given.
    virtual void SaveXml(TiXmlNode* node) const = 0;
    /// Reads the asset's binary record; false when the stream ended inside it (the file then
    /// refuses the asset).
    virtual bool LoadBin(NPStream* stream) = 0;
    virtual bool SaveBin(NPStream* stream) const = 0;
    /// Copies the source's content into this asset (each kind says which fields).
    virtual void Clone(const NP2DSAsset* source) = 0;

    NP2DSAssetFile* GetOwner() const { return mOwner; }

protected:
    NP2DSAssetFile* mOwner; // not owned
};
