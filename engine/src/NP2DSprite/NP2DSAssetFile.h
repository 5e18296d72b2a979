#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "NP2DSAsset.h"
#include "NPIDAllocator.h"
#include "NPNeedSave.h"
#include "NPObjectNEK.h"
#include "NPXmlNode.h"

/// A sprite file: a table of up to 1,024 assets indexed by asset id, which it owns. Its id is its
/// file id (position in its kind's registry), its name the registry key (path and file name).
///
/// Each kind (image, frame, animation, scene file) derives from it, with a constructor
/// (file id, registry key) that its registry's NewFile calls, and defines the four load/save
/// operations. File loaders add every asset through RegisterAsset.
class NP2DSAssetFile : public NPObjectNEK, public NPNeedSave {
public:
    NP_DECLARE_RTTI

    static constexpr uint32_t kMaxAssets = 1024;
    /// The asset id / file id meaning none.
    static constexpr uint32_t kNone = NPObjectNEK::kInvalidID;

    NP2DSAssetFile(uint32_t fileID, const std::string& key);
    /// Deletes every asset of the table.
    ~NP2DSAssetFile() override;
    NP2DSAssetFile(const NP2DSAssetFile&) = delete;
    NP2DSAssetFile& operator=(const NP2DSAssetFile&) = delete;

    /// Load / save the whole file at path (the registry passes the key, or the key followed by
    /// ".bin" for the binary twin). False when the file cannot be read or written.
    virtual bool LoadXml(const std::string& path) = 0;
    virtual bool SaveXml(const std::string& path) = 0;
    virtual bool LoadBin(const std::string& path) = 0;
    virtual bool SaveBin(const std::string& path) = 0;
    /// Brings back what the assets depend on (textures, referenced files) after a release.
    virtual void Restore();
    /// Copies the source file's content into this one; the base copies nothing.
    virtual void Clone(const NP2DSAssetFile* source);

    /// Takes ownership of asset and files it under its id: appended to the id list, stored in the
    /// table, its id marked taken. Refused (the asset deleted, false returned, a log line written)
    /// when the id lies outside 0..1023 or is taken already: ids read from a file never index
    /// outside the table, and a repeated id never leaves an asset unowned.
    bool RegisterAsset(std::unique_ptr<NP2DSAsset> asset);
    /// The asset at id; null for an empty entry or an id outside the table.
    NP2DSAsset* GetAsset(uint32_t assetID) const;
    /// The id of the first non-null table entry named name (lowest id first), else kNone.
    uint32_t GetAssetID(const std::string& name) const;

    /// Why this file, read from the update folder, cannot stand in for the shipped one: a top-level
    /// element its kind does not have, or no asset at all (a page drawing from it would be black).
    /// Empty when it may serve; kinds that may be empty judge nothing.
    virtual std::string Unusable() const { return std::string(); }

    /// Asset ids in the order they were registered (the order files are saved in).
    const std::vector<uint32_t>& GetIDList() const { return mIDList; }
    const NPIDAllocator& GetIDAllocator() const { return *mIDAllocator; }

protected:
    /// For a kind's XML reader: notes the first top-level element of doc that is none of sections.
    void NoteForeignRoot(TiXmlDocument& doc, std::initializer_list<const char*> sections);
    /// Unusable() of a kind whose assets are called noun in the log.
    std::string UnusableAs(const char* noun) const;

    std::unique_ptr<NPIDAllocator> mIDAllocator;
    std::string mForeignRoot; // the first top-level element of another kind read; empty for none
    std::vector<uint32_t> mIDList;
    std::vector<std::unique_ptr<NP2DSAsset>> mAssets; // kMaxAssets entries, indexed by asset id
};
