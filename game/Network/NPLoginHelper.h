#pragma once

namespace HalvornGame {

// The saved automatic login. The game keeps none: the platform login record stands in for it.
class NPLoginHelper {
public:
    static void ClearAutoLogin() {}
};

} // namespace HalvornGame
