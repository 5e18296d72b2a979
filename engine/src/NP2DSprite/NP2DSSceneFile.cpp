/*
 * Reads and writes an ordered list of scene layers in two forms, XML and binary. The path-based
 * methods handle disk access and hand the parsed document or stream to ReadXml and ReadBin, or
 * collect the bytes of WriteBin, so the formats can be used without a file. Both readers append to
 * mLayers, which owns the layers, and loading twice therefore accumulates. Each layer's header
 * fields are handled here, and the rest of its record by the layer itself.
 */
#include "NP2DSSceneFile.h"

#include "NP2DSFileIO.h"
#include "NP2DSSceneLayer.h"
#include "NPBinHelper.h"
#include "NPBinaryStream.h"
#include "NPXmlHelper.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NP2DSSceneFile, NP2DSAssetFile)

namespace {

// The smallest layer record: name length, tagged type, four tagged cells, the translation vector
// and the tagged child count.
constexpr uint32_t kMinSceneLayerBytes = 4 + 2 + 4 * 3 + 3 * 5 + 5;

} // namespace

NP2DSSceneFile::NP2DSSceneFile(uint32_t fileID, const std::string& key) : NP2DSAssetFile(fileID, key) {}

NP2DSSceneFile::~NP2DSSceneFile() = default;

// The returned pointer is borrowed: it stays valid while this file holds the layer, even if later
// additions make the vector reallocate.
NP2DSSceneLayer* NP2DSSceneFile::GetLayer(uint32_t index) const {
    return index < mLayers.size() ? mLayers[index].get() : nullptr;
}

// A null layer is dropped here, which lets the save loops dereference every entry unchecked.
void NP2DSSceneFile::AddLayer(std::unique_ptr<NP2DSSceneLayer> layer) {
    if (layer) {
        mLayers.push_back(std::move(layer));
    }
}

void NP2DSSceneFile::Restore() {}

bool NP2DSSceneFile::LoadXml(const std::string& path) {
    std::unique_ptr<TiXmlDocument> doc = NP2DSFileIO::LoadDocument(path);
    return doc && ReadXml(*doc);
}

// Every child element of the root becomes a layer, whatever its tag name, in document order. The
// locals start at zero anew for each item, so no value carries over from the previous layer.
bool NP2DSSceneFile::ReadXml(TiXmlDocument& doc) {
    TiXmlElement* root = doc.FirstChildElement(kRootElement);
    if (root == nullptr) {
        return true;
    }
    for (TiXmlElement* item = root->FirstChildElement(); item != nullptr; item = item->NextSiblingElement()) {
        std::string name;
        uint8_t type = 0;
        uint16_t cellR = 0;
        uint16_t cellC = 0;
        uint16_t cellW = 0;
        uint16_t cellH = 0;
        NPXmlHelper::ImportAttri(item, "Name", name);
        NPXmlHelper::ImportAttri(item, "Type", type);
        NPXmlHelper::ImportAttri(item, "CellR", cellR);
        NPXmlHelper::ImportAttri(item, "CellC", cellC);
        NPXmlHelper::ImportAttri(item, "CellW", cellW);
        NPXmlHelper::ImportAttri(item, "CellH", cellH);
        auto layer = std::make_unique<NP2DSSceneLayer>(type, cellR, cellC, cellW, cellH, this);
        layer->SetName(name);
        // The result is not examined, so a layer is kept whatever its own load reports, unlike in
        // ReadBin.
        layer->LoadXml(item);
        mLayers.push_back(std::move(layer));
    }
    return true;
}

bool NP2DSSceneFile::SaveXml(const std::string& path) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    NP2DSFileIO::AddDeclaration(doc.get());
    TiXmlElement* root = NPXmlHelper::ExportValue(doc.get(), kRootElement);
    for (const std::unique_ptr<NP2DSSceneLayer>& layer : mLayers) {
        TiXmlElement* item = NPXmlHelper::ExportValue(root, "SceneLayer");
        NPXmlHelper::ExportAttri(item, "Name", layer->GetName());
        NPXmlHelper::ExportAttri(item, "Type", layer->GetType());
        NPXmlHelper::ExportAttri(item, "CellR", layer->GetCellR());
        NPXmlHelper::ExportAttri(item, "CellC", layer->GetCellC());
        NPXmlHelper::ExportAttri(item, "CellW", layer->GetCellW());
        NPXmlHelper::ExportAttri(item, "CellH", layer->GetCellH());
        layer->SaveXml(item);
    }
    return NP2DSFileIO::SaveDocument(*doc, path);
}

bool NP2DSSceneFile::LoadBin(const std::string& path) {
    std::string bytes;
    if (!NP2DSFileIO::ReadFile(path, bytes)) {
        return false;
    }
    // An empty file is passed as a null buffer of size 0, leaving ReadBin to reject it when it
    // asks for the count.
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : &bytes[0]);
    return ReadBin(&stream, path);
}

bool NP2DSSceneFile::ReadBin(NPStream* stream, const std::string& path) {
    uint32_t count = 0;
    // The count is checked before the loop so that a corrupt value cannot drive a huge number of
    // reads. With the 38-byte minimum, three layers need at least 114 bytes, so a count of 3 with
    // 100 bytes remaining is refused.
    if (!NPBinHelper::ImportValue(stream, count) ||
        !NP2DSFileIO::CountFits(count, kMinSceneLayerBytes, stream->Remaining())) {
        r3aLog("NP2DSSceneFile: %s: bad layer count", path.c_str());
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        uint8_t type = 0;
        uint16_t cellR = 0;
        uint16_t cellC = 0;
        uint16_t cellW = 0;
        uint16_t cellH = 0;
        // The read order is the format and must match WriteBin: name, type, row, column, width,
        // height. The && chain stops at the first failed read, and no layer is created from a
        // partial header.
        const bool headOk =
            NPBinHelper::ImportValue(stream, name) && NPBinHelper::ImportValue(stream, type) &&
            NPBinHelper::ImportValue(stream, cellR) && NPBinHelper::ImportValue(stream, cellC) &&
            NPBinHelper::ImportValue(stream, cellW) && NPBinHelper::ImportValue(stream, cellH);
        if (!headOk) {
            r3aLog("NP2DSSceneFile: %s: layer %u is cut short", path.c_str(), i);
            return false;
        }
        auto layer = std::make_unique<NP2DSSceneLayer>(type, cellR, cellC, cellW, cellH, this);
        layer->SetName(name);
        const bool ok = layer->LoadBin(stream);
        // What a cut-short layer read stays, as the children of a good one do.
        mLayers.push_back(std::move(layer));
        if (!ok) {
            r3aLog("NP2DSSceneFile: %s: layer %u is cut short or malformed", path.c_str(), i);
            return false;
        }
    }
    return true;
}

// Each export stands to the left of "&& ok", so it runs even after an earlier failure, while one
// failure keeps the result false. Swapping the operands would skip the remaining writes.
bool NP2DSSceneFile::WriteBin(NPStream* stream) const {
    bool ok = NPBinHelper::ExportValue(stream, static_cast<uint32_t>(mLayers.size()));
    for (const std::unique_ptr<NP2DSSceneLayer>& layer : mLayers) {
        ok = NPBinHelper::ExportValue(stream, layer->GetName()) && ok;
        ok = NPBinHelper::ExportValue(stream, layer->GetType()) && ok;
        ok = NPBinHelper::ExportValue(stream, layer->GetCellR()) && ok;
        ok = NPBinHelper::ExportValue(stream, layer->GetCellC()) && ok;
        ok = NPBinHelper::ExportValue(stream, layer->GetCellW()) && ok;
        ok = NPBinHelper::ExportValue(stream, layer->GetCellH()) && ok;
        ok = layer->SaveBin(stream) && ok;
    }
    return ok;
}

// The whole file is built in memory first, so a failed WriteBin returns before anything on disk is
// touched.
bool NP2DSSceneFile::SaveBin(const std::string& path) {
    NP2DSFileIO::ByteSink sink;
    const bool ok = WriteBin(&sink);
    return ok && NP2DSFileIO::WriteFile(path, sink.Bytes());
}
