#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NPIDAllocator.h"
#include "NPObjectRef.h"
#include "NPTexture.h"

/// The engine-wide texture table: a fixed number of slots, each id standing for one texture
/// (usually a file) for the whole run, while the texture object behind it may be deleted and
/// made again. Keys are path + file name. Main thread only.
class NPTexturePalette : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    /// "No texture".
    static constexpr uint32_t kInvalidID = 0xFFFFFFFFu;

    struct TextureWrap {
        /// 1 when the slot is backed by a file, 0 for a shared common texture. Not read here.
        uint8_t managed = 1;
        /// The slot's texture loads in the background.
        uint8_t async = 0;
        std::unique_ptr<NPTexture> texture;
        /// Reset to 0 when the texture is handed out or created; counted by no one here.
        uint32_t idleCount = 0;
        uint8_t glChanged = 0;
    };

    /// Makes the texture of a file-backed slot: (path + file name, async flag) -> new texture or
    /// null when the file cannot be turned into one. The file-backed texture class installs it.
    using TextureFactory = NPTexture* (*)(const std::string& fullPath, bool async);
    static void SetTextureFactory(TextureFactory factory);
    static TextureFactory GetTextureFactory();

    explicit NPTexturePalette(uint32_t slotCount);
    /// DelTextureAll.
    ~NPTexturePalette() override;
    NPTexturePalette(const NPTexturePalette&) = delete;
    NPTexturePalette& operator=(const NPTexturePalette&) = delete;

    /// The id of path + fileName, reserving the lowest free slot for a new key (kInvalidID when
    /// the table is full). The async flag is stored, also for a known key. With create set, the
    /// texture is made now when the slot has none; otherwise on the first GetTexture.
    uint32_t GetTextureID(const std::string& path, const std::string& fileName, bool create, bool async);
    /// A new texture for the slot's file, through the factory; the slot is not touched.
    NPTexture* CreateTexture(uint32_t id);
    /// The slot's texture, made from its file first when there is none and a file is recorded.
    NPTexture* ResTexture(uint32_t id);
    /// The slot's texture (its idle count reset), made again from its file when it was deleted;
    /// null for kInvalidID or an id outside the table.
    NPTexture* GetTexture(uint32_t id);
    /// Deletes the slot's texture; the id, its key and flags stay reserved.
    void DelTexture(uint32_t id);
    /// Frees every id, deletes every texture and forgets every key.
    void DelTextureAll();

    bool GetGLChanged(uint32_t id) const;
    void ResumeGLChanged(uint32_t id);
    /// Marks the slot's GL texture as made again, as after a lost context: owners of textures
    /// they filled by hand then restore the pixels. This platform never loses its context, so
    /// only tests and debugging hooks call it.
    void SetGLChanged(uint32_t id);

    uint32_t GetSlotCount() const { return static_cast<uint32_t>(mSlots.size()); }
    /// The slot record; null outside the table.
    TextureWrap* GetTextureWrap(uint32_t id);
    const std::string& GetPath(uint32_t id) const;
    const std::string& GetFileName(uint32_t id) const;
    /// Key (path + file name) -> id, for code that walks the table.
    const std::map<std::string, uint32_t>& GetNameMap() const { return mNameMap; }
    bool IsIDInUse(uint32_t id) const;

protected:
    bool IsValidID(uint32_t id) const { return id < mSlots.size(); }
    /// Stores a texture made for the slot: the slot id becomes its id, the idle count 0.
    void StoreTexture(uint32_t id, NPTexture* texture);

    std::unique_ptr<NPIDAllocator> mAllocator;
    std::map<std::string, uint32_t> mNameMap;
    std::vector<std::string> mPaths;
    std::vector<std::string> mFileNames;
    std::vector<TextureWrap> mSlots;
};
