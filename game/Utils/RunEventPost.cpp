/*
 * Hands an event to one of four manager singletons. Each function reads its receiver's self
 * pointer at the moment of the call, and the shared template checks it and runs OnEvent before
 * returning.
 */
#include "RunEventPost.h"

#include "AIManager.h"
#include "AudioManager.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"

namespace HalvornGame {

namespace {

template <class Receiver> void Deliver(Receiver* receiver, int32_t category, int32_t id, void* payload) {
    if (receiver != nullptr) {
        // The event lives on this stack frame, so the pointer is dead once OnEvent has returned.
        Zudad::Event event(category, id, payload);
        receiver->OnEvent(&event);
    }
}

} // namespace

void PostToAIManager(int32_t category, int32_t id, void* payload) {
    Deliver(Zudad::AIManager::self, category, id, payload);
}

void PostToGUIManager(int32_t category, int32_t id, void* payload) {
    Deliver(Zudad::GUIManager::self, category, id, payload);
}

void PostToEntityManager(int32_t category, int32_t id, void* payload) {
    Deliver(Zudad::EntityManager::self, category, id, payload);
}

void PostToAudioManager(int32_t category, int32_t id, void* payload) {
    Deliver(AudioManager::self, category, id, payload);
}

} // namespace HalvornGame
