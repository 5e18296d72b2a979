// Feeds arbitrary text to the entity templates reader: the first byte chooses the format (even:
// JSON, odd: XML), the rest is the templates file. One entity is then built from every template
// read, with the built-in prototypes, so that each built-in component reads its settings from the
// same input; one frame runs (spawners may spawn) and everything is destroyed again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "App.h"
#include "AppListener.h"
#include "EntityManager.h"
#include "r3aLog.h"

namespace {

void Quiet(const char*, void*) {}

Zudad::AppListener gListener;

bool Start() {
    r3a::LogSetSink(Quiet, nullptr);
    Zudad::App::Create();
    Zudad::App::self->Initialize(&gListener, true, 0.03f);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = Start();
    (void)started;
    if (size == 0) {
        return 0;
    }
    Zudad::EntityManager* em = Zudad::EntityManager::self;
    em->RemoveAllEntityTemplate();
    em->SetJsonMode((data[0] & 1) == 0);
    // An exact-size heap copy, so that a read one byte past the end is caught.
    std::vector<char> text(data + 1, data + size);
    em->ReadTemplates(text.empty() ? nullptr : text.data(), text.size(), "fuzz");

    std::vector<std::string> names;
    for (const auto& entry : em->GetEntityTemplates()) {
        names.push_back(entry.first);
    }
    for (const std::string& name : names) {
        em->CreateEntity(name, name);
    }
    Zudad::App::self->Update(0.05f);
    em->RemoveAllEntity(true);
    em->Update(0.0f);
    if (em->GetEntityCount() != 0) {
        __builtin_trap();
    }
    return 0;
}
