#pragma once

#include <string>
#include <vector>

#include "Singleton.h"

namespace HalvornGame {

// The server's notices. For now only the marquee list the run's exit clears; the notices arrive
// with the game-server client.
class NoticeModel : public Zudad::Singleton<NoticeModel> {
public:
    void AddMaqueeNotice(const std::string& text) { mMaquee.push_back(text); }
    const std::vector<std::string>& GetMaqueeNotices() const { return mMaquee; }
    // Clears the marquee notices.
    void ResetMaqueeNotice() { mMaquee.clear(); }

private:
    std::vector<std::string> mMaquee;
};

} // namespace HalvornGame
