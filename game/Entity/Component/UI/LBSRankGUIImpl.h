#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LBSRankGUIDesign.h"
#include "NoteListItem.h"

namespace HalvornGame {

struct MailHeaderInfo;

// The nearby ranking (page type 30): the players near the player by best score in a classic and an
// advanced tab, filtered by gender, with each row's distance; an option panel; and the notes panel
// with one row per sender of notes.
class LBSRankGUIImpl : public ::LBSRankGUIDesign {
public:
    NP_DECLARE_RTTI

    enum LBS_UI_State : int32_t { kStateRanking = 0, kStateNotes = 1 };
    // The server takes at most this many ids in one delete request.
    static constexpr size_t kDeleteBatch = 100;
    // Fewer ranked players than this show the hint.
    static constexpr uint32_t kLittlePlayers = 5;

    LBSRankGUIImpl() = default;
    ~LBSRankGUIImpl() override;

    // The nearby ranking changed in the model.
    virtual void UpdateLbsList();
    // The notes of nearby players changed.
    virtual void RefreshNearMessage();
    // The badge of unread notes.
    virtual void RefreshNewMailCount();
    // The rows of both rank lists, from the model's count for the gender filter.
    virtual void RefreshListCount();
    // A stranger's record arrived (result 0) or failed.
    virtual void OnGetStangerInfo(int32_t result);
    // Leaves the nearby page for the hall.
    virtual void ReqPanelQuit();
    // A delete request answered: true when it was the last one (the owner then hides the wait
    // overlay), false while further ids went out in the next request.
    virtual bool OnDeleteMailsAnswered(int32_t result);

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventShow(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventToggleClick(NPGUIEventArgs& args) override;
    void OnEventListBoxSelection(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;

    void SwitchState(int32_t state);
    void SetShowOptionPanel(bool show, bool immediately);
    void DeleteAllMessage();
    // Opens the card of a nearby player with the notes offer.
    static void ShowAchievementInfo(const std::string& accountId, const std::string& text, int32_t rankType);

    // Picture arrivals: rank rows (0) or note rows (1).
    static void UserImage_CallBack(const std::string& id, int32_t result);
    static void UserImage_CallBack_Msg(const std::string& id, int32_t result);
    void SetRemotePicContent(const std::string& id, int32_t res);

    // The note mails grouped by sender in mail order; each row shows its sender's newest note.
    static std::vector<LbsMessageData> GroupNotes(const std::vector<std::unique_ptr<MailHeaderInfo>>& mails);
    // ids in requests of at most kDeleteBatch.
    static std::vector<std::vector<uint64_t>> DeleteBatches(const std::vector<uint64_t>& ids);

    int32_t GetState() const { return m_State; }
    int32_t GetRankType() const { return m_RankType; }
    const std::vector<LbsMessageData>& GetNoteRows() const { return m_NoteRows; }
    size_t PendingDeleteRequests() const { return m_DeleteBatches.size(); }

protected:
    // Sends one delete request, and asks for the nearby ranks of a gender (tests hear them instead).
    virtual void SendDeleteMails(const std::vector<uint64_t>& ids);
    virtual void SendRankRequest(uint32_t gender);

private:
    void InitGenderSelection();
    uint32_t GenderFilter() const;
    bool GetPlayerInfo(const std::string& accountId) const;
    void ShowLockedAdvanceMode();

    int32_t m_State = kStateRanking;
    std::string m_SelectedAccount;
    std::string m_SelectedText;
    std::vector<LbsMessageData> m_NoteRows;
    int32_t m_RankType = 0;
    // Delete requests still to send after the one answered next.
    std::vector<std::vector<uint64_t>> m_DeleteBatches;
};

} // namespace HalvornGame
