/*
 * Bytes moved over the cellular network are collected into a per-account table of fourteen days,
 * kept as XML in the home folder. The tests push frames through a fake connection, stop the clock
 * at a chosen moment and call Collect, which adds the bytes counted so far to today's node,
 * rewrites the file and returns the days. Home folder, time zone, clock and service pointers are
 * process-wide, so the fixture sets them before each test. A log prepared with WriteLog must be in
 * place before Collect, which merges what it accepts from it into the new table.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../../Network/tests/FakeCSConnection.h"
#include "HostNetwork.h"
#include "HostPaths.h"
#include "NPCSSocketService.h"
#include "NPXmlHelper.h"
#include "NetDataLog.h"
#include "ProfileManager.h"
#include "TestSupport.h"

namespace NetDataLogTestCases {

namespace {

using HalvornGame::NetDataInfo;
using HalvornGame::NetDataLog;
using HalvornGame::NPCSSocketService;
using HalvornGame::NPSocketService;
using HalvornGame::ProfileManager;
using servicedoubles::FakeCSConnection;
using servicedoubles::ServerFrame;
using servicedoubles::SocketLog;

// Wednesday 9 December 2026, 12:00 UTC: the fortnight runs from Monday 30 November to Sunday
// 13 December, and today is its tenth day.
constexpr int64_t kWednesday = 1796817600;
// Adding whole days this way is right only because the fixture runs in UTC; a zone with summer
// time has days of 23 and 25 hours.
constexpr int64_t kDay = 86400;
// Today is node 9 counted from 0, so node 0 lies nine days back: 1796817600 - 777600 = 1796040000,
// also at noon.
constexpr int64_t kMonday30Nov = kWednesday - 9 * kDay;

int64_t gNow = kWednesday;
// Reads gNow at each call, so a test can move the time after the clock has been handed to the log.
int64_t FakeNow() {
    return gNow;
}

// One "Node" line as the log is printed.
std::string NodeLine(int64_t time, uint32_t day, uint64_t data) {
    // Indent, attribute order and line end must match the writer exactly, as a whole file is
    // compared with this text. The same lines also serve as input.
    return "        <Node Time=\"" + std::to_string(time) + "\" Day=\"" + std::to_string(day) + "\" Data=\"" +
           std::to_string(data) + "\"/>\n";
}

std::string Log(const std::string& accounts) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NetData>\n" + accounts + "</NetData>\n";
}

std::string Account(const std::string& name, const std::string& nodes) {
    return "    <Account Name=\"" + name + "\">\n" + nodes + "    </Account>\n";
}

// Every file below dir, as paths relative to it.
void ListFiles(const std::string& dir, const std::string& prefix, std::vector<std::string>& out) {
    // A folder that cannot be opened adds nothing to the list.
    DIR* folder = opendir(dir.c_str());
    if (folder == nullptr) {
        return;
    }
    while (dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        // Following these two entries would recurse without end.
        if (name == "." || name == "..") {
            continue;
        }
        if (entry->d_type == DT_DIR) {
            ListFiles(dir + "/" + name, prefix + name + "/", out);
        } else {
            out.push_back(prefix + name);
        }
    }
    closedir(folder);
}

// The log of a logged-in player on a fake game-server connection, with the clock at gNow in UTC.
class NetDataLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // The value is copied because a later setenv may invalidate the pointer. Whether TZ was
        // set is kept apart, since an empty TZ and an unset one can mean different zones.
        mOldTz = tz != nullptr ? tz : "";
        mHadTz = tz != nullptr;
        SetZone("UTC0");
        gNow = kWednesday;
        // Done before the log is made, so its files land in the temporary folder and not in the
        // real home.
        host::SetHomeOverride(mHome.Path());
        connection = std::make_unique<FakeCSConnection>(socketLog);
        // The service pointer is plain and owns nothing; the fixture keeps the connection alive
        // and clears the pointer in TearDown.
        NPCSSocketService::self = connection.get();
        connection->SetHostInfoVec({servicedoubles::Host("127.0.0.1", 4000)});
        Zudad::Singleton<ProfileManager>::Create();
        ProfileManager::self->SetAccountId("player");
        log = std::make_unique<NetDataLog>();
        ASSERT_TRUE(log->Init("HalvornGame"));
        // A log takes one Init; a second is refused.
        EXPECT_FALSE(log->Init("HalvornGame"));
        log->SetClock(&FakeNow);
    }
    void TearDown() override {
        // Released in the reverse order of SetUp, so the log never outlives the profile and the
        // connection it draws on.
        log.reset();
        Zudad::Singleton<ProfileManager>::DestroyInstance();
        connection.reset();
        NPCSSocketService::self = nullptr;
        host::SetHomeOverride("");
        if (mHadTz) {
            SetZone(mOldTz.c_str());
        } else {
            unsetenv("TZ");
            tzset();
        }
    }
    static void SetZone(const char* zone) {
        // The C library need not look at TZ again by itself; tzset makes the change take effect at
        // once.
        setenv("TZ", zone, 1);
        tzset();
    }

    // Connects on the cellular network and receives one frame: mobile bytes both ways.
    uint64_t ConnectOnCellular() {
        // Chosen before the login so that the whole connection runs as cellular.
        host::SetNetworkStatus(host::kNetworkStatusCellular);
        connection->StartLogin("player");
        connection->Socket()->Receive(ServerFrame(4000, 0, {1, 2, 3}));
        return Counted();
    }
    // Mobile bytes of the current connection that no collection has taken yet. Read it before
    // Collect, which sets it back to 0.
    uint64_t Counted() const {
        return static_cast<uint64_t>(connection->GetTraffic(NPSocketService::kSentMobile)) +
               connection->GetTraffic(NPSocketService::kReceivedMobile);
    }
    std::string LogPath(const std::string& file = "player.nslog") const {
        return mHome.Path() + "/HalvornGame/" + file;
    }
    void WriteLog(const std::string& text) const { mHome.Write("HalvornGame/player.nslog", text); }
    std::string ReadLog() const { return mHome.Read("HalvornGame/player.nslog"); }
    // Not a plain read: each call moves the counted bytes into today's node and writes the file.
    std::vector<NetDataInfo> Collect() {
        std::vector<NetDataInfo> out;
        log->GetNetData(out);
        return out;
    }
    // Fourteen days from first, data base + i on day i.
    static std::string Nodes(int64_t first, uint32_t base) {
        std::string nodes;
        // Day is written as 0 on purpose: the log has to place a node by its Time, not by this
        // attribute.
        for (int64_t i = 0; i < 14; ++i) {
            nodes += NodeLine(first + i * kDay, 0, base + static_cast<uint32_t>(i));
        }
        return nodes;
    }

    servicedoubles::ServiceEnvironment environment;
    testsupport::TempDir mHome;
    // Handed to the fake connection, so it is declared ahead of it and destroyed after it.
    SocketLog socketLog;
    std::unique_ptr<FakeCSConnection> connection;
    std::unique_ptr<NetDataLog> log;
    std::string mOldTz;
    bool mHadTz = false;
};

TEST_F(NetDataLogTest, AFirstCallWritesOneAccountOfFourteenDaysWithOnlyTodayCounted) {
    const uint64_t bytes = ConnectOnCellular();
    ASSERT_GT(bytes, 0u);
    const std::vector<NetDataInfo> out = Collect();
    // Each node carries today's time of day on its own date, 86400 apart, and Day is the day of
    // the month: 30, then 1 to 13.
    const std::string expected = Log(
        Account("player",
                NodeLine(1796040000, 30, 0) + NodeLine(1796126400, 1, 0) + NodeLine(1796212800, 2, 0) +
                    NodeLine(1796299200, 3, 0) + NodeLine(1796385600, 4, 0) + NodeLine(1796472000, 5, 0) +
                    NodeLine(1796558400, 6, 0) + NodeLine(1796644800, 7, 0) + NodeLine(1796731200, 8, 0) +
                    NodeLine(1796817600, 9, bytes) + NodeLine(1796904000, 10, 0) +
                    NodeLine(1796990400, 11, 0) + NodeLine(1797076800, 12, 0) + NodeLine(1797163200, 13, 0)));
    EXPECT_EQ(ReadLog(), expected);
    ASSERT_EQ(out.size(), 14u);
    EXPECT_EQ(out[9].time, static_cast<uint32_t>(kWednesday));
    EXPECT_EQ(out[9].data, bytes);
    EXPECT_EQ(out[0].day, 30u);
    // Counting starts again.
    EXPECT_EQ(Counted(), 0u);
    EXPECT_EQ(log->GetNetworkType(), 1);
}

TEST_F(NetDataLogTest, TwoCallsOnOneDayAddUpAndWiFiBytesAreNotCounted) {
    const uint64_t first = ConnectOnCellular();
    Collect();
    connection->Socket()->Receive(ServerFrame(4000, 0, {4, 5, 6, 7}));
    const uint64_t second = Counted();
    ASSERT_GT(second, 0u);
    // 13:00 on the same date, so the bytes go to the same node.
    gNow += 3600;
    EXPECT_EQ(Collect()[9].data, first + second);
    // Another connect on Wi-Fi: its bytes are no mobile traffic.
    connection->Close(true);
    host::SetNetworkStatus(host::kNetworkStatusWiFi);
    connection->StartLogin("player");
    connection->Socket()->Receive(ServerFrame(4000, 0, {1}));
    // Unchanged although a frame came in, since it came over Wi-Fi.
    EXPECT_EQ(Collect()[9].data, first + second);
    EXPECT_EQ(log->GetNetworkType(), 0);
}

TEST_F(NetDataLogTest, BytesCountedBeforeAReconnectReachTheNextCollection) {
    const uint64_t before = ConnectOnCellular();
    connection->Close(true);
    // Counts the new connection alone; the sum expected below shows that the bytes of the closed
    // one were carried over.
    const uint64_t after = ConnectOnCellular();
    ASSERT_GT(after, 0u);
    EXPECT_EQ(Collect()[9].data, before + after);
    // Carried once only.
    EXPECT_EQ(Collect()[9].data, before + after);
}

TEST_F(NetDataLogTest, ANewWeekKeepsThePreviousWeekAndDropsOlderOnes) {
    // Written in the previous week: 23 November to 6 December, data 100 to 113.
    WriteLog(Log(Account("player", Nodes(kMonday30Nov - 7 * kDay, 100))));
    const uint64_t bytes = ConnectOnCellular();
    const std::vector<NetDataInfo> out = Collect();
    ASSERT_EQ(out.size(), 14u);
    for (size_t i = 0; i < 14; ++i) {
        // The old log's node 7 is Monday 30 November with 107, so its second week, 107 to 113,
        // becomes the new first week. The second week starts at 0 but for today, node 9.
        const uint64_t expected = i < 7 ? 107 + i : i == 9 ? bytes : 0;
        EXPECT_EQ(out[i].data, expected) << i;
    }
    // What was written is what came back.
    NetDataLog reader;
    ASSERT_TRUE(reader.ReadXmlNetData(LogPath()));
    ASSERT_EQ(reader.GetDays().count("player"), 1u);
    EXPECT_EQ(reader.GetDays().at("player")[0].data, 107u);
    // The old log had 0 here; the date is worked out anew from the time.
    EXPECT_EQ(reader.GetDays().at("player")[0].day, 30u);
}

TEST_F(NetDataLogTest, OnlyThePlayersAccountIsKept) {
    // Another account, one without a name and a second "player" come before and after the first.
    WriteLog(Log(Account("other", NodeLine(kWednesday, 9, 7000)) + "    <Account>\n" +
                 NodeLine(kWednesday, 9, 8000) + "    </Account>\n" +
                 Account("player", NodeLine(kWednesday - 3600, 9, 40)) +
                 Account("player", NodeLine(kWednesday, 9, 9000))));
    // Neither 9000 nor 9040: the first "player" wins and the second is not added to it. Its node
    // is an hour older than now but on the same date, and no traffic was made.
    EXPECT_EQ(Collect()[9].data, 40u);
    NetDataLog reader;
    ASSERT_TRUE(reader.ReadXmlNetData(LogPath()));
    ASSERT_EQ(reader.GetDays().size(), 1u);
    EXPECT_EQ(reader.GetDays().begin()->first, "player");
}

// The week runs from Monday to Sunday, so a Sunday closes the fortnight and does not open a new
// one.
TEST_F(NetDataLogTest, OnASundayTodayIsTheLastNode) {
    gNow = kWednesday + 4 * kDay + 8 * 3600; // Sunday 13 December, 20:00
    const uint64_t bytes = ConnectOnCellular();
    const std::vector<NetDataInfo> out = Collect();
    ASSERT_EQ(out.size(), 14u);
    EXPECT_EQ(out[13].time, static_cast<uint32_t>(gNow));
    EXPECT_EQ(out[13].day, 13u);
    EXPECT_EQ(out[13].data, bytes);
    EXPECT_EQ(out[0].day, 30u);
    EXPECT_EQ(out[0].time, static_cast<uint32_t>(kMonday30Nov + 8 * 3600));
}

TEST_F(NetDataLogTest, DaysMatchByCalendarDateSoAYearOldLogIsNotCreditedAgain) {
    // 9 December 2025: the same day of the year as today, a year before.
    WriteLog(Log(Account("player", NodeLine(1765281600, 9, 5000) + NodeLine(kWednesday - kDay, 8, 60))));
    const uint64_t bytes = ConnectOnCellular();
    const std::vector<NetDataInfo> out = Collect();
    EXPECT_EQ(out[9].data, bytes);
    EXPECT_EQ(out[8].data, 60u);
}

TEST_F(NetDataLogTest, ASummerTimeChangeKeepsEveryDateOfTheFortnight) {
    // Monday 1 April 2024, 00:30 in central Europe, the night after the clocks went forward.
    SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 22:30 UTC on 31 March. That Sunday had 23 hours, so going back 86400 seconds from here gives
    // 23:30 on 30 March and skips the 31st; the days have to be stepped by calendar date.
    gNow = 1711924200;
    WriteLog(Log(Account("player", NodeLine(gNow - 12 * 3600, 31, 77))));
    const std::vector<NetDataInfo> out = Collect();
    // 1 April opens the second week, so the fortnight starts on Monday 25 March.
    const uint32_t days[14] = {25, 26, 27, 28, 29, 30, 31, 1, 2, 3, 4, 5, 6, 7};
    ASSERT_EQ(out.size(), 14u);
    for (size_t i = 0; i < 14; ++i) {
        EXPECT_EQ(out[i].day, days[i]) << i;
    }
    // Twelve hours earlier is 12:30 on 31 March, node 6; the day before must stay empty.
    EXPECT_EQ(out[6].data, 77u);
    EXPECT_EQ(out[5].data, 0u);
}

// An account id goes into the file name. One of plain characters is used as it is; others give "~"
// and 32 characters, so no slash or dot of the id reaches the path. A case with no file name is
// checked by that shape only.
TEST_F(NetDataLogTest, AHostileOpenIdStaysInsideTheFolder) {
    const struct {
        std::string openId;
        std::string file;
    } cases[] = {
        {"../x", "~c5af1e9093f9db20e7e0470c14295da4.nslog"},
        {"/etc/x", ""},
        {"a/b", ""},
        {std::string(200, 'a'), ""},
        {"", ""},
        {"Ab_9-z", "Ab_9-z.nslog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.openId);
        // A fresh home for each case, so the one file found is this case's.
        testsupport::TempDir home;
        host::SetHomeOverride(home.Path());
        ProfileManager::self->SetAccountId(c.openId);
        NetDataLog hostile;
        ASSERT_TRUE(hostile.Init("HalvornGame"));
        std::vector<NetDataInfo> out;
        hostile.GetNetData(out);
        std::vector<std::string> files;
        ListFiles(home.Path(), "", files);
        // A file written outside the home would leave this list empty.
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].rfind("HalvornGame/", 0), 0u) << files[0];
        // 12 is the length of "HalvornGame/".
        const std::string name = files[0].substr(12);
        if (!c.file.empty()) {
            EXPECT_EQ(name, c.file);
        } else {
            // The "~", 32 characters and the 6 of ".nslog".
            EXPECT_EQ(name.size(), 1u + 32u + 6u) << name;
            EXPECT_EQ(name[0], '~');
        }
    }
}

TEST_F(NetDataLogTest, TheLogIsReplacedWholeNotRewrittenInPlace) {
    // A second name of the old file keeps the old bytes: the new log went to a file of its own and
    // was renamed over the old one, so a write cut short leaves the old log as it was.
    const std::string old = Log(Account("player", NodeLine(kWednesday, 9, 3)));
    WriteLog(old);
    const std::string second = mHome.Path() + "/old.nslog";
    // Both names now point to the same file, so a rewrite in place would show under the second
    // name too, while a rename changes only what the first one points to.
    ASSERT_EQ(link(LogPath().c_str(), second.c_str()), 0);
    ConnectOnCellular();
    Collect();
    EXPECT_EQ(mHome.Read("old.nslog"), old);
    EXPECT_NE(ReadLog(), old);
    std::vector<std::string> files;
    ListFiles(mHome.Path() + "/HalvornGame", "", files);
    // The file written before the rename must not be left behind.
    EXPECT_EQ(files, std::vector<std::string>{"player.nslog"});
}

TEST_F(NetDataLogTest, TheReaderIsBounded) {
    // A log padded past the bound is not read and is replaced.
    WriteLog(Log("<!--" + std::string(NetDataLog::kMaxLogBytes, 'x') + "-->" +
                 Account("player", NodeLine(kWednesday, 9, 500))));
    // 500 would show here had the log been read; there was no traffic, so today is 0.
    EXPECT_EQ(Collect()[9].data, 0u);
    EXPECT_LT(ReadLog().size(), 2000u);
    // Accounts and days beyond the bounds are left unread.
    std::string accounts;
    // 40 accounts of 100 nodes have to exceed both bounds; if kMaxAccounts or kMaxNodes is raised
    // past them, these loops must grow too. The names differ because the days are kept by account
    // name.
    for (int a = 0; a < 40; ++a) {
        std::string nodes;
        for (int n = 0; n < 100; ++n) {
            nodes += NodeLine(n, 1, 1);
        }
        accounts += Account("a" + std::to_string(a), nodes);
    }
    const std::string text = Log(accounts);
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::ParseDocument(text.data(), text.size());
    ASSERT_TRUE(doc);
    NetDataLog::Days days;
    // Works on the parsed document directly, so the byte bound of the file plays no part here.
    NetDataLog::ReadAccounts(*doc, days);
    EXPECT_EQ(days.size(), NetDataLog::kMaxAccounts);
    for (const auto& account : days) {
        EXPECT_EQ(account.second.size(), NetDataLog::kMaxNodes);
    }
}

} // namespace

} // namespace NetDataLogTestCases
