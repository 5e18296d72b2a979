#pragma once

#include <cstdint>
#include <string>

#include "RankChangeGUIDesign.h"
#include "ShareUtils.h"

namespace HalvornGame {

struct RankData;

// The rank change page: after a run that overtook friends it shows each of them in turn right
// below the player, with names, new ranks, scores and pictures, and offers to share the news.
// The friend index only grows: each showing fills the page from where the last one stopped.
class RankChangeGUIImpl : public ::RankChangeGUIDesign, public ::ShareCallBack {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPanelType = 14;
    // Seconds between two stars lighting up.
    static constexpr float kStarInterval = 0.23f;

    RankChangeGUIImpl();
    ~RankChangeGUIImpl() override;

    // Fills the page for the overtaken friend at the current index; without the player's own
    // entry or a friend left, the boxes keep what they showed.
    void UpdateUI();
    // Asks the share panel to share the current overtaking (10/428).
    void Share();
    // A downloaded picture reaches the box that waits for that user.
    void SetImageContent(const std::string& userId);

    void Update(float seconds) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;

    void OnShareDone() override;
    void OnShowSharePanel() override;

    int32_t GetFriendIndex() const { return mFriendIndex; }
    // The stars lit so far.
    int32_t GetShownStars() const;

private:
    // The run's rank list: its game mode.
    static int32_t RunRankType();
    // The overtaken friend at the index, or null.
    static const RankData* ExceededFriend(int32_t index);
    static int32_t ExceededCount();
    void RequestPicture(NPGUIRemotePicture* picture, const RankData& entry);

    int32_t mFriendIndex = 0;
    float mStarClock = 0.0f;
    // What the share request carries; kept so that the request outlives the click.
    StartShareData mShareData;
};

} // namespace HalvornGame
