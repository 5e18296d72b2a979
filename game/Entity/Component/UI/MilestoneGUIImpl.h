#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AchievementModel.h"
#include "LBSNoteItem.h"
#include "MilestoneGUIDesign.h"

namespace HalvornGame {

struct PlayerAchievementReqData;
struct RankData;

// The player card (page type 17): one player's base info, counters, running figure, pets and
// achievements; for a friend the offer to mask them, for a nearby player short notes. Every show
// rebuilds it from the request Init copied.
class MilestoneGUIImpl : public ::MilestoneGUIDesign {
public:
    NP_DECLARE_RTTI

    // Request kinds: opened from the friend ranking or from the nearby ranking.
    static constexpr int32_t kReqFriendRank = 0;
    static constexpr int32_t kReqNearbyRank = 1;
    // Notes the player may send in a row before the other answers.
    static constexpr uint32_t kMaxUnansweredNotes = 3;
    // The mail's text field holds 256 bytes, its terminator included.
    static constexpr size_t kNoteTextBytes = 255;
    // The non-Ostrell preview is a square of this many pixels.
    static constexpr int32_t kPreviewSide = 140;
    static constexpr float kPreviewDuration = 0.2f;
    // The achievements shown as the card's counters, not in its list.
    static constexpr AchievementID kCounterAchievements[3] = {0, 1, 2};
    static constexpr AchievementID kDistanceAchievement = 4;
    static constexpr AchievementID kCoinAchievement = 5;

    enum PreviewState : int32_t {
        kPreviewIdle = 0,
        kPreviewGrowing = 1,
        kPreviewShown = 2,
        kPreviewShrinking = 3
    };
    // Which picture the preview holds.
    enum PreviewPicture : int32_t { kPictureNone = -1, kPictureHD = 0, kPictureSmall = 1 };

    struct Rect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        bool operator==(const Rect& o) const {
            return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
        }
    };

    MilestoneGUIImpl() = default;
    ~MilestoneGUIImpl() override;

    // Whose card to show; the request lives on its sender's stack, so it is copied.
    void Init(const PlayerAchievementReqData& request);
    // The pet list again, from the pets the server listed for the shown player.
    void RefreshPetInfoList();
    void HideAchieveDetailWnd();
    // The note went out: it joins the saved conversation and the input is emptied.
    void OnSendMessageSuccess(uint64_t messageId);
    // The friend is masked: told, left out of the friend rankings, and the card closes.
    void OnMaskFriendSuccess();

    void Update(float dt) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventEditBoxTextChanged(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;

    // The base info, figure, avatar and panels of the shown account.
    void UpdateMilestone();
    // The achievement list of the shown account.
    void UpdateAchievement();
    // The detail panel of one achievement of the list.
    void ShowAchievement(AchievementID id);
    // Closing the detail: the seen-by-all switch goes to the server only when it changed.
    void UpdateAchieveFlag(AchievementID id);
    // The notes panel with the conversation so far.
    void ShowMessage();
    bool CanSendMessage() const;
    void StartPreview();
    void StopPreview();
    // Small picture of the shown account arrived.
    void SetImageContent(const std::string& accountId);
    // High-definition picture arrived (flag 0) for an account.
    void OnGetPreviewPicture(const std::string& accountId, int32_t flag);

    // The card's rank entry: the nearby one for a nearby request, else the friend ranking's.
    const RankData* GetCurrentRankData() const;
    const AchievementItem* GetAchievementItem(AchievementID id) const;

    // Shape level of a role or mount level: 1 for 0 and 1-5, 2 for 6-10, and so on.
    static int32_t ShapeLevelOf(uint32_t level);
    // Where the preview grows to on a screen of width x height.
    static Rect PreviewEndRect(int32_t width, int32_t height, bool ostrellLogin);
    // True while fewer than three notes at the head of the conversation (newest first) are the
    // player's own.
    static bool CanSendNote(const std::vector<LBSNoteItem>& newestFirst, const std::string& ownAccount);
    // text cut to at most maxBytes, never inside a UTF-8 sequence.
    static std::string CutUtf8(const std::string& text, size_t maxBytes);
    // The achievements a card lists: counters out, and on another player's card locked medals out.
    static AchievementData ListedAchievements(const AchievementData& all, bool ownCard);
    static std::string GetAchievementTitle(const AchievementItem& item);

    const std::string& GetOpenId() const { return m_OpenId; }
    int32_t GetReqType() const { return m_ReqType; }
    const std::string& GetReqText() const { return m_ReqText; }
    int32_t GetReqValue() const { return m_RankType; }
    bool IsOwnCard() const { return m_OwnCard; }
    int32_t GetPreviewState() const { return m_PreviewState; }
    const Rect& GetPreviewEnd() const { return m_PreviewEnd; }
    AchievementID GetDetailId() const { return m_DetailId; }
    // The ids of the listed achievements, in list order.
    std::vector<AchievementID> GetListedIds() const;
    // The names of the listed pets (the catalogue's, else the decimal type).
    const std::vector<std::string>& GetPetLines() const { return m_PetLines; }
    uint64_t GetLastSentMessageId() const { return m_LastSentMessageId; }

private:
    void UpdateBaseInfo(const RankData& entry);
    void SetRoleAnim(int32_t role, uint16_t roleLevel, int32_t mount, uint16_t mountLevel);
    void SetPetAnim(uint32_t petType);
    void UpdatePetItemDisplay(NPGUIListBoxAdvItem* row, uint32_t petType);
    void ShowNoteRecord();
    void UpdateSendState();
    void UpdateSendButtonState();
    void SendNote();
    void UpdatePreviewScale();
    void SetPreviewPicture();
    void DownloadHdPicture();
    void CloseCard();
    std::vector<LBSNoteItem> Conversation() const;

    std::string m_OpenId;
    int32_t m_ReqType = kReqFriendRank;
    int32_t m_RankType = 0;
    std::string m_ReqText;
    bool m_SavedSeenByAll = true;
    bool m_OwnCard = false;
    AchievementID m_DetailId = -1;
    AchievementData m_Achievements;
    Rect m_PreviewStart;
    Rect m_PreviewEnd;
    int32_t m_PreviewState = kPreviewIdle;
    float m_PreviewElapsed = 0.0f;
    float m_PreviewDuration = kPreviewDuration;
    int32_t m_PreviewPicture = kPictureNone;
    bool m_HdPending = false;

    std::vector<std::string> m_PetLines;
    uint64_t m_LastSentMessageId = 0;
};

} // namespace HalvornGame
