/*
 * Holds an animation's layers and carries them between memory, XML and a binary record. The actor
 * owns the layers in mLayers, and those it builds while loading or cloning are given its own
 * mOwner. Both loaders append to the list without clearing it, so a second load adds to what is
 * there, while Clone empties it first. LoadBin and SaveBin must keep the same field order, since
 * the record is read back purely by position.
 */
#include "NP2DSActor.h"

#include "NP2DSAssetFile.h"
#include "NP2DSFileIO.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLayer.h"
#include "NPBinHelper.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NP2DSActor, NP2DSAsset)

namespace {

// The smallest layer record: a name length, the tagged Lead flag and the tagged key count.
constexpr uint32_t kMinLayerBytes = 4 + 2 + 5;

} // namespace

NP2DSActor::NP2DSActor(uint32_t actorID, const std::string& name, NP2DSAssetFile* file)
    : NP2DSAsset(actorID, name, file) {}

NP2DSActor::NP2DSActor(NP2DSAssetFile* file) : NP2DSAsset(file) {}

// Defined here, where NP2DSLayer is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete a layer.
NP2DSActor::~NP2DSActor() = default;

NP2DSLayer* NP2DSActor::GetLayer(const std::string& name) const {
    for (const auto& layer : mLayers) {
        if (layer->GetName() == name) {
            return layer.get();
        }
    }
    return nullptr;
}

NP2DSLayer* NP2DSActor::GetLayerAt(uint32_t index) const {
    return index < mLayers.size() ? mLayers[index].get() : nullptr;
}

void NP2DSActor::AddLayer(std::unique_ptr<NP2DSLayer> layer) {
    // A null is dropped, so the loops over mLayers can use each entry without a test.
    if (layer) {
        mLayers.push_back(std::move(layer));
    }
}

uint16_t NP2DSActor::GetTimeTotal() const {
    uint16_t total = 0;
    for (const auto& layer : mLayers) {
        // The last stored key, not the latest one: keys are expected in ascending time.
        const uint32_t count = layer->GetKeyCount();
        // The count is unsigned, so without this test count - 1 would wrap round for an empty
        // layer.
        if (count > 0) {
            const uint16_t last = layer->GetKey(count - 1)->GetTime();
            // Last keys at 12 and 30 give 30; a layer stored as 0, 30, 12 counts as 12.
            if (last > total) {
                total = last;
            }
        }
    }
    return total;
}

void NP2DSActor::LoadXml(TiXmlNode* node) {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ImportAttri(element, "ID", mID);
    NPXmlHelper::ImportAttri(element, "Name", mName);
    NPXmlHelper::ImportValue(element, "Loop", mLoop);
    NPXmlHelper::ImportValue(element, "LoopStart", mLoopStart);
    if (TiXmlElement* list = element->FirstChildElement("LayerList")) {
        // Each child element becomes a layer, whatever its tag.
        for (TiXmlElement* item = list->FirstChildElement(); item != nullptr;
             item = item->NextSiblingElement()) {
            auto layer = std::make_unique<NP2DSLayer>(mOwner);
            layer->LoadXml(item);
            mLayers.push_back(std::move(layer));
        }
    }
}

void NP2DSActor::SaveXml(TiXmlNode* node) const {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ExportAttri(element, "ID", mID);
    NPXmlHelper::ExportAttri(element, "Name", mName);
    NPXmlHelper::ExportValue(element, "Loop", mLoop);
    NPXmlHelper::ExportValue(element, "LoopStart", mLoopStart);
    TiXmlElement* list = NPXmlHelper::ExportValue(element, "LayerList");
    for (const auto& layer : mLayers) {
        layer->SaveXml(NPXmlHelper::ExportValue(list, "Layer"));
    }
}

bool NP2DSActor::LoadBin(NPStream* stream) {
    uint32_t layerCount = 0;
    // The order matters: the count is compared with the bytes left only once it has been read
    // itself. At 11 bytes or more per layer, 100 bytes can hold no more than 9.
    if (!NPBinHelper::ImportValue(stream, mID) || !NPBinHelper::ImportValue(stream, mName) ||
        !NPBinHelper::ImportValue(stream, mLoop) || !NPBinHelper::ImportValue(stream, mLoopStart) ||
        !NPBinHelper::ImportValue(stream, layerCount) ||
        !NP2DSFileIO::CountFits(layerCount, kMinLayerBytes, stream->Remaining())) {
        return false;
    }
    for (uint32_t i = 0; i < layerCount; ++i) {
        auto layer = std::make_unique<NP2DSLayer>(mOwner);
        if (!layer->LoadBin(stream)) {
            // Layers read so far stay in the list, so after a failure the actor is only partly
            // filled.
            return false;
        }
        mLayers.push_back(std::move(layer));
    }
    return true;
}

bool NP2DSActor::SaveBin(NPStream* stream) const {
    bool ok = NPBinHelper::ExportValue(stream, mID) && NPBinHelper::ExportValue(stream, mName) &&
              NPBinHelper::ExportValue(stream, mLoop) && NPBinHelper::ExportValue(stream, mLoopStart) &&
              NPBinHelper::ExportValue(stream, static_cast<uint32_t>(mLayers.size()));
    for (const auto& layer : mLayers) {
        // Once one write has failed, the later layers are no longer attempted.
        ok = ok && layer->SaveBin(stream);
    }
    return ok;
}

void NP2DSActor::Clone(const NP2DSAsset* source) {
    const NP2DSActor* other = NPDynamicCast<NP2DSActor>(source);
    // Cloning onto itself must stop here, as the clear below would destroy the layers about to be
    // copied.
    if (other == nullptr || other == this) {
        return;
    }
    // The id is left out: the copy keeps the one it was constructed with.
    mName = other->mName;
    mLoop = other->mLoop;
    mLoopStart = other->mLoopStart;
    mLayers.clear();
    for (const auto& from : other->mLayers) {
        auto layer = std::make_unique<NP2DSLayer>(mOwner);
        layer->Clone(from.get());
        mLayers.push_back(std::move(layer));
    }
}
