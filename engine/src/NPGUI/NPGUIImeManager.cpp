#include "NPGUIImeManager.h"

#include "NPGUIImeManagerLinux.h"

NP_IMPLEMENT_RTTI(NPGUIImeManager, NPObjectRef)

NPGUIImeManager* NPGUIImeManager::sInstance = nullptr;

void NPGUIImeManager::Init() {
    if (sInstance == nullptr) {
        sInstance = new NPGUIImeManagerLinux();
    }
}

void NPGUIImeManager::ShutDown() {
    if (sInstance == nullptr) {
        return;
    }
    // The keyboard may still send its final text while the input ends, so the manager stays
    // reachable until then.
    sInstance->DetachWithIME(nullptr);
    delete sInstance;
    sInstance = nullptr;
}
