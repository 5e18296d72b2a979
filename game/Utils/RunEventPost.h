#pragma once

#include <cstdint>

namespace HalvornGame {

// One synchronous delivery to each of the game's event receivers; a receiver that does not exist
// (a test without it, a world switch under way) drops the event. The payload stays the sender's.
void PostToAIManager(int32_t category, int32_t id, void* payload = nullptr);
void PostToGUIManager(int32_t category, int32_t id, void* payload = nullptr);
void PostToEntityManager(int32_t category, int32_t id, void* payload = nullptr);
void PostToAudioManager(int32_t category, int32_t id, void* payload = nullptr);

} // namespace HalvornGame
