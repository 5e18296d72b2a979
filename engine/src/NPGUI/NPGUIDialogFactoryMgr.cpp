/*
 * Creates the one dialog factory registry and tears it down; shutdown clears the shared pointer
 * before DeleteThis, and the destructor deletes the factories still held, not their windows.
 */
#include "NPGUIDialogFactoryMgr.h"

NPGUIDialogFactoryMgr* NPGUIDialogFactoryMgr::sInstance = nullptr;

void NPGUIDialogFactoryMgr::Init() {
    if (sInstance == nullptr) {
        sInstance = new NPGUIDialogFactoryMgr();
    }
}

int NPGUIDialogFactoryMgr::ShutDown() {
    if (sInstance != nullptr) {
        NPGUIDialogFactoryMgr* registry = sInstance;
        sInstance = nullptr;
        registry->DeleteThis();
    }
    return 0;
}

NPGUIDialogFactoryMgr::~NPGUIDialogFactoryMgr() {
    for (auto& entry : mFactories) {
        delete entry.second;
    }
    mFactories.clear();
}
