// Feeds arbitrary bytes to the readers of the sprite resource list and of the 2D node block: as an
// XML document they fill and reload a registry and a node, as a byte stream they are a node's
// binary block. Nothing may crash, read past the input or index outside a registry.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "NP2DSAssetFileMgr.h"
#include "NP2DSTransRef.h"
#include "NPBinaryStream.h"
#include "NPXmlHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.data());
    NP2DSTransRef node;
    node.LoadBin(&stream);
    node.CalFinalM(NPMatrix4x4::Identity);
    node.GetWorldBounding();

    std::unique_ptr<TiXmlDocument> doc =
        NPXmlHelper::ParseDocument(reinterpret_cast<const char*>(data), size);
    if (!doc) {
        return 0;
    }
    NP2DSAssetFileMgr registry;
    for (TiXmlElement* section = doc->FirstChildElement(); section != nullptr;
         section = section->NextSiblingElement()) {
        registry.LoadMeta(section);
        registry.ReloadMeta(section);
        node.LoadXml(section);
    }
    for (uint32_t id = 0; id <= registry.GetFileCount(); ++id) {
        const NP2DSAssetFileMgr::FileInfo* info = registry.GetFileInfo(id);
        if (info != nullptr) {
            registry.GetFileID(info->mPath, info->mFile, true);
            registry.FindGuid(info->mGuid);
        }
        registry.ResFile(id);
    }
    std::unique_ptr<TiXmlDocument> out = NPXmlHelper::NewDocument();
    registry.SaveMeta(NPXmlHelper::ExportValue(out.get(), "Sprite"));
    node.SaveXml(NPXmlHelper::ExportValue(out.get(), "Node"));
    return 0;
}
