#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "NPXmlNode.h"
#include "TracedService.h"

namespace HalvornGame {

// One day of the traffic log.
struct NetDataInfo {
    uint32_t time = 0; // a moment of that day, seconds since 1970
    uint32_t day = 0;  // that moment's day of the month, local time
    uint32_t data = 0; // mobile bytes counted for that day
};

// Counts the bytes the game moves over the mobile network, per account and day, in an XML log
// under the home folder ("HalvornGame/" + open id + ".nslog"), and hands the previous and the
// current week (Monday to Sunday) to the statistics page. Counting runs from the game server's
// connect to the next collection (GetNetData); bytes counted before a reconnect are carried to
// the next collection rather than dropped.
class NetDataLog : public Zudad::Singleton<NetDataLog>, private TracedService {
public:
    using Days = std::map<std::string, std::vector<NetDataInfo>>;

    static constexpr size_t kFortnightDays = 14;
    // The log holds one account of 14 days, about a kilobyte: anything far larger is not ours and
    // is replaced, unread.
    static constexpr size_t kMaxLogBytes = 65536;
    // A log read keeps at most this many accounts and days of each.
    static constexpr size_t kMaxAccounts = 16;
    static constexpr size_t kMaxNodes = 64;

    NetDataLog();
    ~NetDataLog() override;

    // Once (false afterwards): becomes the game server's connect slot and makes the folder
    // home + "/" + folderName.
    bool Init(const char* folderName);
    // Every connect of the game server: the bytes counted so far are kept for the next collection
    // and counting starts again.
    void ConnectCallBack(int value);
    // The home folder followed by "/"; path is left as it was when there is none.
    static void GetSavePath(std::string& path);
    // Adds the bytes counted since the last collection to today in the player's log, keeps only the
    // player's account and this fortnight, writes the log, appends the fortnight to out and starts
    // counting again.
    void GetNetData(std::vector<NetDataInfo>& out);
    static bool IsFileExist(const std::string& path);
    // Reads the log into the accounts' days; false when it does not load.
    bool ReadXmlNetData(const std::string& path);
    bool WriteXmlNetData(const std::string& path);
    // The accounts of a parsed log, added to days unless the name is there already; bounded by
    // kMaxAccounts and kMaxNodes.
    static void ReadAccounts(TiXmlDocument& doc, Days& days);
    // The previous and the current week around now (local time), data 0.
    static std::vector<NetDataInfo> BuildFortnight(int64_t now);
    // Where the fortnight list holds the day of now.
    static size_t TodayIndex(int64_t now);
    // Gives each fortnight day the data of the first stored day of the same calendar date.
    static void CarryStoredData(std::vector<NetDataInfo>& fortnight, const std::vector<NetDataInfo>& stored);

    // The log of the player with openId.
    std::string GetLogPath(const std::string& openId) const;
    const Days& GetDays() const { return mDays; }
    int32_t GetNetworkType() const { return mNetworkType; }
    // The local clock in seconds (tests replace it).
    void SetClock(int64_t (*seconds)()) { mSeconds = seconds; }

private:
    // The bytes the connection counted on the mobile network; its counters start again at 0.
    static uint64_t TakeConnectionBytes();
    // The same for the picture downloads.
    static uint64_t TakePictureBytes();

    std::string mFolderName;
    std::string mSavePath;
    int32_t mNetworkType = -1;
    Days mDays;
    bool mInitialized = false;
    uint64_t mCarriedBytes = 0; // counted before a reconnect, not yet collected
    int64_t (*mSeconds)();
};

} // namespace HalvornGame
