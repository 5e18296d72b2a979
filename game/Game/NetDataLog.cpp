/*
 * Turns the mobile byte counters of the game connection and the picture downloads into a two-week
 * traffic log stored as XML. Bytes arrive by two routes: each connect moves the counters into
 * mCarriedBytes, and GetNetData takes that sum plus whatever was counted since. Both routes reset
 * a counter as they read it, so no byte is added twice. GetNetData then rebuilds the fortnight,
 * copies in the stored days, adds the total to today and rewrites the file. Init has to run first:
 * without it no connect slot is set and GetNetData returns days but neither reads nor writes a
 * log.
 */
#include "NetDataLog.h"

#include <ctime>
#include <limits>

#include "GameUtils.h"
#include "HostPaths.h"
#include "NPCSSocketService.h"
#include "NPNetWorkUtils.h"
#include "NPSlot.h"
#include "NPXmlHelper.h"
#include "ProfileManager.h"
#include "TimeWraper.h"
#include "UserImageMgr.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t WallClockSeconds() {
    return static_cast<int64_t>(TimeWraper::GetSecondsTime());
}

// localtime_r fills the caller's own struct, so BuildFortnight can hold on to today's fields while
// it converts other moments.
std::tm LocalTime(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// The local calendar date of a moment, comparable as one number.
int64_t DateKey(int64_t seconds) {
    const std::tm local = LocalTime(seconds);
    // tm_yday ends at 365, so a factor of 400 keeps years apart: 31 December 2023 gives 123 * 400
    // + 364 = 49564, 1 January 2024 gives 49600. The keys have gaps between years, so their
    // difference is not a number of days.
    return static_cast<int64_t>(local.tm_year) * 400 + local.tm_yday;
}

// Stops at the 32-bit limit rather than wrapping: 4294967290 plus 10 gives 4294967295, not 4.
uint32_t SaturatedAdd(uint32_t data, uint64_t more) {
    const uint64_t sum = static_cast<uint64_t>(data) + more;
    return sum > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                      : static_cast<uint32_t>(sum);
}

} // namespace

NetDataLog::NetDataLog() : TracedService("NetDataLog"), mSeconds(&WallClockSeconds) {}

NetDataLog::~NetDataLog() {
    // The slot holds a pointer to this object, so it must be cleared before the object goes. The
    // socket service may have been destroyed earlier, hence the null check.
    if (mInitialized && NPCSSocketService::self != nullptr) {
        NPCSSocketService::self->SetConnectCallBack(nullptr);
    }
}

bool NetDataLog::Init(const char* folderName) {
    ServiceTrace::Note(std::string("NetDataLog::Init ") + (folderName != nullptr ? folderName : ""));
    if (mInitialized || folderName == nullptr) {
        return false;
    }
    // Set before the folder is made: a folder that can't be created is only logged, the slot stays
    // in place and a second Init is still refused.
    mInitialized = true;
    NPCSSocketService::GetInstance()->SetConnectCallBack(NPMakeSlot(this, &NetDataLog::ConnectCallBack));
    mFolderName = folderName;
    GetSavePath(mSavePath);
    if (mSavePath.empty() || r3aCreateDirectories((mSavePath + mFolderName).c_str()) != 0) {
        r3aLog("NetDataLog: no folder for the traffic log");
    }
    return true;
}

void NetDataLog::ConnectCallBack(int value) {
    (void)value;
    // Added to the carried sum, not assigned, because several reconnects can happen between two
    // collections.
    mCarriedBytes += TakeConnectionBytes() + TakePictureBytes();
    mNetworkType = NPNetWorkUtils::GetCurrentNetworkType();
    // The picture downloads judge a cached picture's age on Wi-Fi, so every type is handed over.
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->SetNetWorkType(mNetworkType);
    }
}

void NetDataLog::GetSavePath(std::string& path) {
    const std::string home = r3a::GetUserDirectory();
    if (!home.empty()) {
        path = home + "/";
    }
}

std::string NetDataLog::GetLogPath(const std::string& openId) const {
    // Only the file name uses the stem; inside the log the account is stored under the unchanged
    // open id, which is what GetNetData looks up.
    return mSavePath + mFolderName + "/" + IdFileStem(openId) + ".nslog";
}

void NetDataLog::GetNetData(std::vector<NetDataInfo>& out) {
    const uint64_t total = mCarriedBytes + TakeConnectionBytes() + TakePictureBytes();
    mCarriedBytes = 0;
    const std::string openId = ProfileManager::self != nullptr ? ProfileManager::self->GetAccountId() : "";
    // Read once, so that the fortnight and today's index agree even if midnight passes during the
    // call.
    const int64_t now = mSeconds();
    std::vector<NetDataInfo> fortnight = BuildFortnight(now);
    // Without a home folder the log would land wherever the process runs.
    const bool stored = !mSavePath.empty() && !mFolderName.empty();
    const std::string path = GetLogPath(openId);
    // ReadAccounts skips names already in the map, so days left from the previous collection would
    // otherwise hide those in the file.
    mDays.clear();
    if (stored && IsFileExist(path)) {
        ReadXmlNetData(path);
        auto own = mDays.find(openId);
        if (own != mDays.end()) {
            CarryStoredData(fortnight, own->second);
        }
    }
    NetDataInfo& today = fortnight[TodayIndex(now)];
    // Must follow CarryStoredData, which overwrites a day's data and would wipe out the new bytes.
    today.data = SaturatedAdd(today.data, total);
    mDays.clear();
    // Other accounts read from the file are dropped here, so the rewritten log holds this player
    // alone.
    mDays[openId] = fortnight;
    out.insert(out.end(), fortnight.begin(), fortnight.end());
    if (stored && !WriteXmlNetData(path)) {
        r3aLog("NetDataLog: the traffic log could not be written");
    }
}

bool NetDataLog::IsFileExist(const std::string& path) {
    // Existence is tested by opening for reading, so a file that can't be opened counts as absent.
    r3aFile* file = r3aFileOpen(path.c_str(), "rb", nullptr);
    if (file == nullptr) {
        return false;
    }
    r3aFileClose(file);
    return true;
}

bool NetDataLog::ReadXmlNetData(const std::string& path) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(path, nullptr, kMaxLogBytes);
    if (!doc) {
        r3aLog("NetDataLog: the traffic log does not load; a new one replaces it");
        return false;
    }
    ReadAccounts(*doc, mDays);
    return true;
}

void NetDataLog::ReadAccounts(TiXmlDocument& doc, Days& days) {
    TiXmlElement* root = doc.RootElement();
    if (root == nullptr) {
        return;
    }
    for (TiXmlElement* account = root->FirstChildElement("Account");
         account != nullptr && days.size() < kMaxAccounts; account = account->NextSiblingElement("Account")) {
        const char* name = account->Attribute("Name");
        // The first account of a given name wins; later duplicates and accounts without a name are
        // passed over and don't use up the limit.
        if (name == nullptr || days.count(name) != 0) {
            continue;
        }
        std::vector<NetDataInfo> list;
        for (TiXmlElement* node = account->FirstChildElement(); node != nullptr && list.size() < kMaxNodes;
             node = node->NextSiblingElement()) {
            NetDataInfo info;
            NPXmlHelper::ImportAttri(node, "Time", info.time);
            NPXmlHelper::ImportAttri(node, "Day", info.day);
            NPXmlHelper::ImportAttri(node, "Data", info.data);
            list.push_back(info);
        }
        days.emplace(name, std::move(list));
    }
}

bool NetDataLog::WriteXmlNetData(const std::string& path) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    doc->InsertEndChild(doc->NewDeclaration("xml version=\"1.0\" encoding=\"utf-8\""));
    TiXmlElement* root = NPXmlHelper::ExportValue(doc.get(), "NetData");
    for (const auto& [name, list] : mDays) {
        TiXmlElement* account = NPXmlHelper::ExportValue(root, "Account");
        NPXmlHelper::ExportAttri(account, "Name", name);
        for (const NetDataInfo& info : list) {
            TiXmlElement* node = NPXmlHelper::ExportValue(account, "Node");
            NPXmlHelper::ExportAttri(node, "Time", info.time);
            NPXmlHelper::ExportAttri(node, "Day", info.day);
            NPXmlHelper::ExportAttri(node, "Data", info.data);
        }
    }
    tinyxml2::XMLPrinter printer;
    doc->Print(&printer);
    // CStrSize counts the terminating null, which must not end up in the file.
    return host::WritePrivateFile(
        path, std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1)), "nslog");
}

std::vector<NetDataInfo> NetDataLog::BuildFortnight(int64_t now) {
    const std::tm today = LocalTime(now);
    const int64_t todayIndex = static_cast<int64_t>(TodayIndex(now));
    std::vector<NetDataInfo> fortnight(kFortnightDays);
    for (size_t i = 0; i < kFortnightDays; ++i) {
        const int64_t offset = static_cast<int64_t>(i) - todayIndex;
        // The same clock time on that date: whole days away, unless a summer-time change lies
        // between, which would move a moment near midnight to the neighbouring date.
        std::tm day = today;
        // mktime normalises days outside the month. On Wednesday 3 March 2021 today's index is 9,
        // so entry 0 has offset -9 and day -6, which becomes Monday 22 February.
        day.tm_mday += static_cast<int>(offset);
        // Lets mktime work out summer time for the target date; today's flag could shift the
        // result by an hour.
        day.tm_isdst = -1;
        const std::time_t moment = mktime(&day);
        const int64_t seconds = moment == static_cast<std::time_t>(-1) ? now + offset * kSecondsPerDay
                                                                       : static_cast<int64_t>(moment);
        fortnight[i].time = static_cast<uint32_t>(seconds);
        fortnight[i].day = static_cast<uint32_t>(LocalTime(seconds).tm_mday);
    }
    return fortnight;
}

size_t NetDataLog::TodayIndex(int64_t now) {
    // tm_wday counts from Sunday; the weeks run from Monday.
    return 7 + static_cast<size_t>((LocalTime(now).tm_wday + 6) % 7);
}

void NetDataLog::CarryStoredData(std::vector<NetDataInfo>& fortnight,
                                 const std::vector<NetDataInfo>& stored) {
    // Days are matched by date because the stored moments carry the clock time of an earlier
    // collection. The keys are computed once here, not again for each fortnight day.
    std::vector<int64_t> storedDates;
    storedDates.reserve(stored.size());
    for (const NetDataInfo& old : stored) {
        storedDates.push_back(DateKey(old.time));
    }
    for (NetDataInfo& day : fortnight) {
        const int64_t date = DateKey(day.time);
        for (size_t i = 0; i < stored.size(); ++i) {
            if (storedDates[i] == date) {
                // Stored days outside the fortnight match nothing and fall away; a fortnight day
                // without a match keeps its 0.
                day.data = stored[i].data;
                break;
            }
        }
    }
}

uint64_t NetDataLog::TakeConnectionBytes() {
    NPCSSocketService* connection = NPCSSocketService::self;
    if (connection == nullptr) {
        return 0;
    }
    // Widened before adding, so the sum of the two counters is formed in 64 bits.
    const uint64_t bytes = static_cast<uint64_t>(connection->GetTraffic(NPSocketService::kSentMobile)) +
                           connection->GetTraffic(NPSocketService::kReceivedMobile);
    connection->ResetTraffic();
    return bytes;
}

uint64_t NetDataLog::TakePictureBytes() {
    UserImageMgr* pictures = UserImageMgr::self;
    if (pictures == nullptr) {
        return 0;
    }
    const uint64_t bytes = static_cast<uint64_t>(pictures->GetUpMobileSize()) + pictures->GetDownMobileSize();
    // Reset straight after reading, as with the connection's counters, so the next call starts
    // from new bytes.
    pictures->ResetNetData();
    return bytes;
}

} // namespace HalvornGame
