#include "ResourceUpdateServiceCTS.h"

namespace HalvornGame {

const char* ResourceUpdateServiceCTS::GetCurrentVersion() {
    return HALVORN_VERSION;
}

} // namespace HalvornGame
