#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LocalSaveBase.h"
#include "ServiceTrace.h"
#include "Singleton.h"

namespace HalvornGame {

/// The local options and one-time flags of this device, kept in "OptionInfo.dat" of the caches
/// folder (version 8). The game's code reads and sets the flags it knows of; the others are
/// kept as they were read, so that saving never loses them.
class LocalSaveHelper : public Zudad::Singleton<LocalSaveHelper>, public LocalSaveBase {
public:
    static constexpr const char* OPTION_INFO_FILENAME = "OptionInfo.dat";
    static constexpr uint32_t kDataVersion = 8;
    static constexpr uint32_t kBufferSize = 1024;

    /// The file's record, in file order after the version. Fields no code of the game reads yet
    /// are kept as they were read, so that saving never loses them.
    static constexpr int32_t GUIDE_FLAG_COUNT = 11;

    struct Record {
        bool tutorialDone = false;
        bool musicOn = true;
        bool soundOn = true;
        bool slideOption = false;
        bool visualEffect = true;
        bool operatingOption = true;
        bool locateHintSeen = false;
        bool hallGuidePending = true;
        uint32_t playCount = 0;
        // Heart received, mailbox guide, go-to-mail guide, give-heart guide, heart sent, invite
        // guide, upgrade bought, level-up guide, purchase guide blocked, item bought, start-flight
        // button used.
        bool guides[GUIDE_FLAG_COUNT] = {};
        uint32_t statisticCalls = 0;
        int32_t statisticHighest = -1;
        uint32_t reserved[2] = {0, 0};
        bool forceInviteToday = false;
        bool reqInviteWhenGameEnd = false;
        int32_t tipsIndex = 0;
        std::vector<uint16_t> seenActivities;
        uint8_t reservedByte = 0;
        bool pageSeen[3] = {};                // the role, mount and pet pages
        uint32_t listVersions[3] = {0, 0, 0}; // the mount, role and pet lists
        uint32_t matchPageCount = 0;
    };

    LocalSaveHelper() { ServiceTrace::Note("+LocalSaveHelper"); }
    virtual ~LocalSaveHelper() { ServiceTrace::Note("-LocalSaveHelper"); }

    /// The index GetTipsText uses next.
    int32_t GetCurTipsTextIndex() const { return m_Record.tipsIndex; }
    /// Stores i + 1 when i < n - 1, else 0.
    void SetNextTipsTextIndex(int32_t i, int32_t n);
    /// Advances index by count shown tips, stepping over hidden tips as the text model does,
    /// modulo the number of tips; stores and returns the new index. Without a text model or tips
    /// the index is stored unchanged.
    int32_t SetCurTipsTextIndex(int32_t index, int32_t count);
    /// Stores the index as it is (tests and the options loader).
    void SetTipsIndexRaw(int32_t index) { m_Record.tipsIndex = index; }

    /// The highest graphics-saving level the game configuration took over five calls: the fifth
    /// call returns it and starts over; the other calls return 0. The settlement reports it.
    int32_t GetOLRStatistic();

    /// Settled runs on this device.
    uint32_t GetPlayCount() const { return m_Record.playCount; }
    void AddPlayCount() { ++m_Record.playCount; }
    /// Whether the tutorial was started, skipped or left: a fresh player is offered it first.
    bool GetTutorialDone() const { return m_Record.tutorialDone; }
    void SetTutorialDone(bool done) { m_Record.tutorialDone = done; }
    /// The one-time flags of the record's guide block, by their place in it.
    enum GuideFlag : int32_t {
        GUIDE_HEART_RECEIVED = 0,
        GUIDE_MAILBOX_SHOWN = 1,
        GUIDE_GOTO_MAIL_SHOWN = 2,
        GUIDE_GIVE_HEART_SHOWN = 3,
        GUIDE_HEART_SENT = 4,
        GUIDE_INVITE_SHOWN = 5,
        GUIDE_UPGRADE_BOUGHT = 6,
        GUIDE_LEVEL_UP_SHOWN = 7,
        GUIDE_PURCHASE_BLOCKED = 8,
        GUIDE_ITEM_BOUGHT = 9,
        GUIDE_START_FLIGHT_USED = 10,
    };
    /// A guide flag; the caller saves when it wants the change kept.
    bool GetGuideFlag(GuideFlag flag) const {
        return flag >= 0 && flag < GUIDE_FLAG_COUNT ? m_Record.guides[flag] : false;
    }
    void SetGuideFlag(GuideFlag flag, bool on) {
        if (flag >= 0 && flag < GUIDE_FLAG_COUNT) {
            m_Record.guides[flag] = on;
        }
    }
    /// Whether the hall guide still waits for the player (the first run after the tutorial).
    bool IsHallGuidePending() const { return m_Record.hallGuidePending; }
    void SetHallGuidePending(bool pending) { m_Record.hallGuidePending = pending; }
    /// Whether the player is asked to invite friends when the run ends; saved when it changes.
    void SetReqInviteWhenGameEnd(bool ask);
    bool IsReqInviteWhenGameEnd() const { return m_Record.reqInviteWhenGameEnd; }
    /// Whether the player is pressed to invite friends today; saved when it changes.
    void SetForceInviteFriendToday(bool force);
    bool IsForceInviteFriendToday() const { return m_Record.forceInviteToday; }
    /// Empties the seen activities and returns false when one of them is not among the game
    /// configuration's local activities (the list is kept whole or not at all).
    bool CheckActAdvInfo();
    const Record& GetRecord() const { return m_Record; }
    /// The seen mark of the role (0), mount (1) or pet (2) page.
    void SetPageSeen(int32_t page, bool seen) {
        if (page >= 0 && page < 3) {
            m_Record.pageSeen[page] = seen;
        }
    }
    /// Whether the player was told why the nearby ranking needs the position.
    void SetLocateHintSeen(bool seen) { m_Record.locateHintSeen = seen; }
    /// How often the match modes were opened from the hall.
    void AddMatchPageCount() { ++m_Record.matchPageCount; }
    /// The server's mount, role and pet list versions (the file's order): each one that changed is
    /// stored and clears its page's seen mark, and the options are saved once when any changed.
    void UpdateListVersions(const uint32_t (&versions)[3]);

    /// Reads the options file; false, and nothing applied, when there is none. Otherwise the
    /// music and sound-effect switches go to the engine's audio, the slide option (jump side),
    /// the visual effects and the operating option (touch areas shown) to the game configuration
    /// (the file's values, or the defaults when the file was of another version or empty), and
    /// the seen activities are checked against the configuration's.
    bool LoadLocalInfo();
    /// Takes the current audio switches and the game configuration's three options into the
    /// record and writes the options file.
    void SaveLocalInfo();
    /// Saves made (tests).
    uint32_t GetSaveCount() const { return m_SaveCount; }

    uint32_t GetBufferSize() const override { return kBufferSize; }
    std::string GetSavedPathName() const override { return OPTION_INFO_FILENAME; }
    uint32_t GetDataVersion() const override { return kDataVersion; }
    /// The record after the version: the layout of "OptionInfo.dat", little-endian, bools one
    /// byte. A read that runs short keeps every value as it was.
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

private:
    Record m_Record;
    uint32_t m_SaveCount = 0;
};

} // namespace HalvornGame
