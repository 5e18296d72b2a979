/*
 * Keeps a layer's keys in one owning list and moves them between XML, binary streams and other
 * layers. The loaders and Clone append to that list without clearing it, so they are meant for a
 * fresh layer. Each key they create gets this layer's mOwner and then reads or copies its own
 * content.
 */
#include "NP2DSLayer.h"

#include "NP2DSAssetFile.h"
#include "NP2DSFileIO.h"
#include "NP2DSFrameRef.h"
#include "NPBinHelper.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NP2DSLayer, NP2DSAsset)

namespace {

// The smallest key record: the transform block (two angles, six vectors, two flip bytes, a
// colour, four codes and the outline), then frame reference, frame id, Gfxfile, Time, Event,
// Sound and Smooth.
constexpr uint32_t kMinKeyBytes = 2 * 5 + 6 * 15 + 2 * 2 + 20 + 4 * 5 + 24 + 5 + 5 + 4 + 3 + 4 + 4 + 2;

} // namespace

NP2DSLayer::NP2DSLayer(NP2DSAssetFile* file) : NP2DSAsset(file) {}

NP2DSLayer::~NP2DSLayer() = default;

// Matches the time exactly and does not fall back to an earlier key. With times 0, 5, 5, 9, asking
// for 5 gives the key at index 1 and asking for 7 gives null.
NP2DSFrameRef* NP2DSLayer::GetFrameRef(uint16_t time) const {
    for (const auto& key : mKeys) {
        if (key->GetTime() == time) {
            return key.get();
        }
    }
    return nullptr;
}

NP2DSFrameRef* NP2DSLayer::GetKey(uint32_t index) const {
    return index < mKeys.size() ? mKeys[index].get() : nullptr;
}

// A null key is ignored, so the list holds no null entries and the loops need no check. Nothing is
// sorted here; the caller has to add keys in time order.
void NP2DSLayer::AddKey(std::unique_ptr<NP2DSFrameRef> key) {
    if (key) {
        mKeys.push_back(std::move(key));
    }
}

void NP2DSLayer::LoadXml(TiXmlNode* node) {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ImportAttri(element, "Name", mName);
    NPXmlHelper::ImportAttri(element, "Lead", mLead);
    // Every child element becomes a key, whatever its tag name.
    for (TiXmlElement* item = element->FirstChildElement(); item != nullptr;
         item = item->NextSiblingElement()) {
        auto key = std::make_unique<NP2DSFrameRef>(mOwner);
        key->LoadXml(item);
        mKeys.push_back(std::move(key));
    }
}

void NP2DSLayer::SaveXml(TiXmlNode* node) const {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ExportAttri(element, "Name", mName);
    NPXmlHelper::ExportAttri(element, "Lead", mLead);
    for (const auto& key : mKeys) {
        key->SaveXml(NPXmlHelper::ExportValue(element, "FrameRef"));
    }
}

bool NP2DSLayer::LoadBin(NPStream* stream) {
    uint32_t keyCount = 0;
    // The count is checked before any key is created, so a damaged one cannot start a huge loop.
    // kMinKeyBytes adds up to 195, so 10 keys need at least 1950 bytes left.
    if (!NPBinHelper::ImportValue(stream, mName) || !NPBinHelper::ImportValue(stream, mLead) ||
        !NPBinHelper::ImportValue(stream, keyCount) ||
        !NP2DSFileIO::CountFits(keyCount, kMinKeyBytes, stream->Remaining())) {
        return false;
    }
    for (uint32_t i = 0; i < keyCount; ++i) {
        auto key = std::make_unique<NP2DSFrameRef>(mOwner);
        // The unfinished key is deleted on return, while those read before it stay in the list.
        if (!key->LoadBin(stream)) {
            return false;
        }
        mKeys.push_back(std::move(key));
    }
    return true;
}

bool NP2DSLayer::SaveBin(NPStream* stream) const {
    // The count is written as 32 bits because LoadBin reads a uint32_t.
    bool ok = NPBinHelper::ExportValue(stream, mName) && NPBinHelper::ExportValue(stream, mLead) &&
              NPBinHelper::ExportValue(stream, static_cast<uint32_t>(mKeys.size()));
    for (const auto& key : mKeys) {
        ok = ok && key->SaveBin(stream);
    }
    return ok;
}

void NP2DSLayer::Clone(const NP2DSAsset* source) {
    const NP2DSLayer* other = NPDynamicCast<NP2DSLayer>(source);
    // Cloning a layer onto itself would also grow the list while the loop below walks it, which
    // invalidates the iterators.
    if (other == nullptr || other == this) {
        return;
    }
    mName = other->mName;
    mLead = other->mLead;
    for (const auto& from : other->mKeys) {
        auto key = std::make_unique<NP2DSFrameRef>(mOwner);
        key->Clone(from.get());
        mKeys.push_back(std::move(key));
    }
}
