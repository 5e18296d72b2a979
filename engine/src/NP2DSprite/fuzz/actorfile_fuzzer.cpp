// Feeds arbitrary bytes to the actor file readers: the first byte chooses the XML or the binary
// form, the rest is the file. Whatever the bytes, no reader may read past the end or grow anything
// beyond what the bytes could hold; every actor read from them is then played by a player node for
// a few steps and across its end, as the game does, and written back in both forms.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NP2DSActor.h"
#include "NP2DSActorFile.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFileIO.h"
#include "NP2DSFileRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NPBinHelper.h"
#include "NPBinaryStream.h"
#include "NPXmlHelper.h"
#include "r3aAppPath.h"
#include "r3aLog.h"

namespace {

// The input of the current run; the registry loads the actor file from it.
uint8_t gSelector = 0;
std::string gBytes;
uint32_t gFileID = NP2DSAssetFile::kNone;

// Players find their actor through the registry, so the file under test is an ordinary entry
// whose loads read the fuzz input instead of the disk.
class InputActorFile : public NP2DSActorFile {
public:
    InputActorFile(uint32_t fileID, const std::string& key) : NP2DSActorFile(fileID, key) {}

    bool LoadXml(const std::string&) override { return ReadInput(); }
    bool LoadBin(const std::string&) override { return ReadInput(); }

private:
    bool ReadInput() {
        if (gSelector % 2 == 0) {
            NPBinaryStream stream(static_cast<uint32_t>(gBytes.size()),
                                  gBytes.empty() ? nullptr : &gBytes[0]);
            return ReadBin(&stream, "fuzz");
        }
        std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::ParseDocument(gBytes.data(), gBytes.size());
        return doc && ReadXml(*doc);
    }
};

bool Start() {
    r3a::LogSetSink([](const char*, void*) {}, nullptr);
    // Keys may name particle effects; with a bundle that does not exist none of them ever loads.
    r3a::SetAppPath("/nonexistent/halvorn-fuzz-bundle");
    NP2DSFrameFileMgr::Init();
    NP2DSActorFileMgr::Init();
    // Entries the references of the seeds name; their keys are empty, so nothing is ever loaded.
    NP2DSFrameFileMgr::sInstance->AddFile(2001, "", "");
    NP2DSActorFileMgr::sInstance->SetFileFactory([](uint32_t fileID, const std::string& key) {
        return std::unique_ptr<NP2DSAssetFile>(new InputActorFile(fileID, key));
    });
    gFileID = NP2DSActorFileMgr::sInstance->AddFile(3001, "", "fuzz.npAction");
    return true;
}

void Play(const NP2DSActor& actor, uint32_t actorID) {
    NP2DSActorRef player(gFileID, actorID, nullptr);
    player.mPlaying = true;
    for (int i = 0; i < 4; ++i) {
        player.Update(0.016f);
    }
    // One step past the end: a looping actor starts over from LoopStart, any other one stops.
    const uint32_t total = static_cast<uint32_t>(actor.GetTimeTotal()) + 1;
    player.Update(static_cast<float>(total * player.GetFrameDuration()) / 1000.0f);
    player.WasPlayOver();
    for (int i = 0; i < 2; ++i) {
        player.Update(0.016f);
    }
    player.CalFinalM(NPMatrix4x4::Identity);
    player.WasPointInside(16, 8);
    player.GetOrignBounding();
    player.Reset();
    player.WasPlayOver();
}

void Exercise(NP2DSActorFile& file) {
    // The binary twin as SaveBin lays it out, kept in memory.
    NP2DSFileIO::ByteSink sink;
    const std::vector<uint32_t> subfiles = file.CollectSubfile();
    NPBinHelper::ExportValue(&sink, static_cast<uint32_t>(subfiles.size()));
    for (uint32_t fileID : subfiles) {
        NPBinHelper::ExportFrame(&sink, fileID);
    }
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    TiXmlElement* list = NPXmlHelper::ExportValue(doc.get(), "ActorList");
    for (uint32_t id : file.GetIDList()) {
        const NP2DSActor* actor = file.GetActor(id);
        if (actor == nullptr) {
            continue;
        }
        Play(*actor, id);
        actor->SaveBin(&sink);
        actor->SaveXml(NPXmlHelper::ExportValue(list, "Actor"));
    }
    // One player switched from actor to actor keeps its clock and flags: the layer lists follow
    // each actor's layer count, and a hidden first layer fires nothing.
    NP2DSActorRef switched(gFileID, NP2DSAssetFile::kNone, nullptr);
    switched.mPlaying = true;
    for (uint32_t id : file.GetIDList()) {
        switched.SetActor(gFileID, id);
        if (switched.GetLayerCount() > 0) {
            switched.mLayerVisible[0] = !switched.mLayerVisible[0];
        }
        switched.Update(0.016f);
        switched.Update(0.5f);
    }
    InputActorFile copy(0, "copy");
    copy.Clone(&file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    (void)started;
    if (size == 0) {
        return 0;
    }
    gSelector = data[0];
    gBytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    NP2DSActorFileMgr* actors = NP2DSActorFileMgr::sInstance;
    NP2DSActorFile* file = actors->GetFile(gFileID);
    if (file != nullptr) {
        Exercise(*file);
    }
    actors->DelFile(gFileID);
    return 0;
}
