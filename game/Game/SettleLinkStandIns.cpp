// Temporary: lets the settlement page link before the share and photo services land.
#include "PhotoCreator.h"
#include "ShareUtils.h"

namespace HalvornGame {
PhotoCreator* PhotoCreator::self = nullptr;
void PhotoCreator::Begin() {}
void PhotoCreator::End(const NPRect&) {}
void ShareUtils::ShareToFriends(int32_t, const DataContainer&, int32_t, int32_t, const std::string&) {}
void ShareUtils::ShareToZone(int32_t, const DataContainer&) {}
void ShareUtils::ShareToServer(int32_t, int32_t, int32_t, const std::string&, const std::string&) {}
} // namespace HalvornGame
