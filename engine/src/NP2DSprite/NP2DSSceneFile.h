#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NP2DSAssetFile.h"
#include "NPXmlNode.h"

class NP2DSSceneLayer;
class NPStream;

/// A scene file (".npScene", binary twin ".npScene.bin"): an ordered list of scene layers, which it
/// owns. Its asset table stays empty: layers are not assets.
class NP2DSSceneFile : public NP2DSAssetFile {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kExtension = ".npScene";
    /// Root element of the XML form.
    static constexpr const char* kRootElement = "SceneLayerList";

    NP2DSSceneFile(uint32_t fileID, const std::string& key);
    ~NP2DSSceneFile() override;

    /// False when the file cannot be opened or parsed (nothing read); true otherwise, also when
    /// the root element is missing. Layers are appended to those already held.
    bool LoadXml(const std::string& path) override;
    bool SaveXml(const std::string& path) override;
    /// False when the file cannot be read, or when its data ends early or holds a count larger
    /// than the bytes left (the layers read up to there stay).
    bool LoadBin(const std::string& path) override;
    /// False when the file cannot be written.
    bool SaveBin(const std::string& path) override;
    /// Nothing to bring back: children find their files on their own.
    void Restore() override;

    /// The parsed forms, for the content build and tests.
    bool ReadXml(TiXmlDocument& doc);
    bool ReadBin(NPStream* stream, const std::string& path);
    bool WriteBin(NPStream* stream) const;

    uint32_t GetLayerCount() const { return static_cast<uint32_t>(mLayers.size()); }
    /// Null past the list.
    NP2DSSceneLayer* GetLayer(uint32_t index) const;
    /// Appends a layer; the file owns it.
    void AddLayer(std::unique_ptr<NP2DSSceneLayer> layer);

private:
    std::vector<std::unique_ptr<NP2DSSceneLayer>> mLayers;
};
