// Feeds arbitrary bytes to the ".particle" reader: the bytes are the file. Whatever they hold, no
// source or module may read outside its tables, divide by zero or grow its pools beyond their
// caps; an effect read from them is then copied, started, run for a few steps, finished and
// written back, as the game and the content build do. Nothing is drawn: there is no renderer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzBundle.h"
#include "NP2DSTextureCache.h"
#include "NPParticleSFX.h"
#include "NPXmlHelper.h"
#include "r3aFile.h"

namespace {

// The child effect the seeds name. It lives in a bundle of its own so that child effects load
// through the file layer as in the game, from a file no input can change.
constexpr const char* kChildName = "Particle/DemoSparkle.particle";
constexpr const char* kChildText = R"(<?xml version="1.0" encoding="UTF8"?>
<NPParticleSpriteSRC Name="Child">
    <SpawnRate>20</SpawnRate>
    <MaxAmount>4</MaxAmount>
    <MOD Type="NPParticleSeedLifetimeMOD" Hash="340216573">
        <MinBaseLifetime>0.1</MinBaseLifetime>
        <MaxBaseLifetime>0.2</MaxBaseLifetime>
    </MOD>
    <BaseTexel>Texture/Particle/Sparkle.png</BaseTexel>
</NPParticleSpriteSRC>
)";

bool Start() {
    if (r3aCreateDirectories((fuzzsupport::Bundle() + "Particle").c_str()) != 0) {
        std::abort();
    }
    fuzzsupport::WriteFile(kChildName, kChildText, std::strlen(kChildText));
    // Texture slots only: no texture factory is installed, so no image is ever read or uploaded.
    NP2DSTextureCache::Init();
    return true;
}

void Exercise(const NPParticleSFX& prototype) {
    std::unique_ptr<NPParticleSFX> effect(prototype.CreateInstance());
    if (!effect) {
        return;
    }
    effect->Prefetch();
    effect->GetWorldTransform().SetTranslation(NPVector3(100.0f, 50.0f, 0.0f));
    effect->Active();
    for (int i = 0; i < 6; ++i) {
        effect->Update(0.016f);
    }
    // A restart while running, then a long step that outlives every particle.
    effect->Active();
    effect->Update(0.016f);
    effect->Update(2.0f);
    effect->Finish(false);
    for (int i = 0; i < 3; ++i) {
        effect->Update(0.016f);
    }
    effect->Finish(true);

    std::unique_ptr<TiXmlDocument> saved = prototype.SaveIntoDocument();
    NPParticleSFX again;
    again.LoadFromDocument(*saved, "fuzz-saved.particle");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    (void)started;
    std::unique_ptr<TiXmlDocument> doc =
        NPXmlHelper::ParseDocument(reinterpret_cast<const char*>(data), size);
    if (doc) {
        NPParticleSFX prototype;
        if (prototype.LoadFromDocument(*doc, "fuzz.particle")) {
            Exercise(prototype);
        }
    }
    // Texture slots are keyed by name; start every input with an empty table.
    NP2DSTextureCache::sInstance->DelTextureAll();
    return 0;
}
