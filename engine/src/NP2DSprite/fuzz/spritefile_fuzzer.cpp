// Feeds arbitrary bytes to the sprite file readers: the first byte chooses the image or the frame
// file and the XML or the binary form, the rest is the file. Whatever the bytes, no reader may read
// past the end, index outside a table or grow anything beyond what the bytes could hold; a frame
// read from them is then measured and written back, as the content build does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "NP2DSFileIO.h"
#include "NP2DSFrame.h"
#include "NP2DSFrameFile.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFile.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSTextureCache.h"
#include "NPBinaryStream.h"
#include "NPXmlHelper.h"
#include "r3aLog.h"

namespace {

bool Start() {
    r3a::LogSetSink([](const char*, void*) {}, nullptr);
    NP2DSTextureCache::Init();
    NP2DSImageFileMgr::Init();
    NP2DSFrameFileMgr::Init();
    // Entries the references of the seeds name; their keys are empty, so nothing is ever loaded.
    for (uint32_t guid : {1u, 7u, 1001u, 1002u, 1003u}) {
        NP2DSImageFileMgr::sInstance->AddFile(guid, "", "");
        NP2DSFrameFileMgr::sInstance->AddFile(guid, "", "");
    }
    return true;
}

void Exercise(NP2DSFrameFile& file) {
    NP2DSFileIO::ByteSink sink;
    for (uint32_t id : file.GetIDList()) {
        NP2DSFrame* frame = file.GetFrame(id);
        frame->CalBounding();
        frame->SaveBin(&sink);
    }
    file.CollectSubfile();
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
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : &bytes[0]);
    switch (selector % 4) {
        case 0: {
            NP2DSImageFile file(0, "fuzz");
            file.ReadBin(&stream, "fuzz");
            break;
        }
        case 1: {
            NP2DSFrameFile file(0, "fuzz");
            if (file.ReadBin(&stream, "fuzz")) {
                Exercise(file);
            }
            break;
        }
        case 2: {
            std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::ParseDocument(bytes.data(), bytes.size());
            if (doc) {
                NP2DSImageFile file(0, "fuzz");
                file.ReadXml(*doc);
            }
            break;
        }
        default: {
            std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::ParseDocument(bytes.data(), bytes.size());
            if (doc) {
                NP2DSFrameFile file(0, "fuzz");
                file.ReadXml(*doc);
                Exercise(file);
            }
            break;
        }
    }
    // Texture slots are keyed by name; start every input with an empty table.
    NP2DSTextureCache::sInstance->DelTextureAll();
    return 0;
}
