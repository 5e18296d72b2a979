// Feeds arbitrary bytes to the scene file readers: the first byte chooses the XML or the binary
// form, the rest is the file. Whatever the bytes, no reader may read past the end or grow anything
// beyond what the bytes could hold; a scene read from them is then written back in both forms and
// its logic cells hit-tested, as the game does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "NP2DSActorFileMgr.h"
#include "NP2DSFileIO.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSSceneFile.h"
#include "NP2DSSceneLayer.h"
#include "NPBinaryStream.h"
#include "NPXmlHelper.h"
#include "r3aLog.h"

namespace {

bool Start() {
    r3a::LogSetSink([](const char*, void*) {}, nullptr);
    NP2DSFrameFileMgr::Init();
    NP2DSActorFileMgr::Init();
    // Entries the references of the seeds name; their keys are empty, so nothing is ever loaded.
    NP2DSFrameFileMgr::sInstance->AddFile(2001, "", "");
    NP2DSActorFileMgr::sInstance->AddFile(3001, "", "");
    return true;
}

void Exercise(NP2DSSceneFile& file) {
    NP2DSFileIO::ByteSink sink;
    file.WriteBin(&sink);
    for (uint32_t i = 0; i < file.GetLayerCount(); ++i) {
        NP2DSSceneLayer* layer = file.GetLayer(i);
        layer->CalFinalM(NPMatrix4x4::Identity);
        std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
        layer->SaveXml(NPXmlHelper::ExportValue(doc.get(), "SceneLayer"));
        for (uint32_t k = 0; k < layer->GetChildCount(); ++k) {
            auto* child = static_cast<NP2DSTransRef*>(layer->GetChild(k));
            child->CalFinalM(NPMatrix4x4::Identity);
            child->WasPointInside(16, 8);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    (void)started;
    if (size == 0) {
        return 0;
    }
    const uint8_t selector = data[0];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    NP2DSSceneFile file(0, "fuzz");
    if (selector % 2 == 0) {
        NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : &bytes[0]);
        file.ReadBin(&stream, "fuzz");
    } else {
        std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::ParseDocument(bytes.data(), bytes.size());
        if (!doc) {
            return 0;
        }
        file.ReadXml(*doc);
    }
    Exercise(file);
    return 0;
}
