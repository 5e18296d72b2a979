// The Zimo app's side of an app-switch login: the archive it writes, read back by its own reader,
// and its answers by knob.

#include "MessagingAppPeerZimo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace MessagingAppPeerZimoTestCases {

using testpeers::zimopeer::ArchivedDictionary;
using testpeers::zimopeer::ArchiveDictionary;
using testpeers::zimopeer::LoginAnswer;
using testpeers::zimopeer::ZimoLoginAnswer;

// A private folder removed with the case.
class ZimoPeerDir {
public:
    ZimoPeerDir() {
        char dir[] = "/tmp/zimo-peer-XXXXXX";
        mPath = mkdtemp(dir) != nullptr ? dir : "";
    }
    ~ZimoPeerDir() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The layout's fixed parts: the header, 2-byte references and 8-byte offsets in the trailer, the
// object count and the top object's index, and the offset table where the trailer says.
TEST(MessagingAppPeerZimoTest, TheArchiveIsABinaryListOfItsLayout) {
    const std::string bytes = ArchiveDictionary({{"a", "b"}});
    ASSERT_GT(bytes.size(), 40u);
    EXPECT_EQ(bytes.substr(0, 8), "bplist00");
    const std::string trailer = bytes.substr(bytes.size() - 32);
    EXPECT_EQ(trailer.substr(0, 6), std::string(6, '\0'));
    EXPECT_EQ(trailer[6], 8);
    EXPECT_EQ(trailer[7], 2);
    const auto big = [&trailer](size_t at) {
        uint64_t value = 0;
        for (size_t i = 0; i < 8; ++i) {
            value = (value << 8) | static_cast<uint8_t>(trailer[at + i]);
        }
        return value;
    };
    const uint64_t count = big(8);
    const uint64_t top = big(16);
    const uint64_t table = big(24);
    EXPECT_EQ(table + count * 8, bytes.size() - 32);
    EXPECT_LT(top, count);
    // The first object is the text "$null": marker 0x55 then its five letters.
    EXPECT_EQ(bytes.substr(8, 6), "\x55$null");
    EXPECT_EQ(ArchivedDictionary(bytes), (std::map<std::string, std::string>{{"a", "b"}}));
    EXPECT_EQ(ArchivedDictionary(ArchiveDictionary({})), (std::map<std::string, std::string>{}));
}

TEST(MessagingAppPeerZimoTest, LoginsAreAnsweredWhereTheRequestLay) {
    const std::map<std::string, std::string> request = {{"scope", "add_share"}, {"state", "S1"}};
    const struct {
        const char* what;
        bool general;
        ZimoLoginAnswer answer;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"accepted, general",
         true,
         {"accept", "O1", "A1", "P1", ""},
         {{"state", "S1"}, {"openid", "O1"}, {"access_token", "A1"}, {"pay_token", "P1"}}},
        {"accepted, named, with an expiry",
         false,
         {"accept", "O1", "A1", "", "60"},
         {{"state", "S1"}, {"openid", "O1"}, {"access_token", "A1"}, {"expires_in", "60"}}},
        {"no token", true, {"accept", "O1", "", "", ""}, {{"state", "S1"}, {"openid", "O1"}}},
        {"cancelled", true, {"cancel", "O1", "A1", "P1", ""}, {{"state", "S1"}, {"user_cancelled", "YES"}}},
        {"stale",
         true,
         {"stale", "O1", "A1", "", ""},
         {{"state", "0123456789abcdef0123456789abcdef"}, {"openid", "O1"}, {"access_token", "A1"}}},
    };
    for (const auto& c : cases) {
        ZimoPeerDir dir;
        const std::string board = c.general ? "general" : "pb1";
        const std::string item = c.general ? "com.corvane.corvane1000001" : "vistraappDataType";
        mkdir((dir.Path() + "/" + board).c_str(), 0700);
        std::ofstream(dir.Path() + "/" + board + "/" + item, std::ios::binary) << ArchiveDictionary(request);
        const std::string name = c.general ? item : board;
        const auto url = LoginAnswer("mzimoOpensdkSSoLogin://SSoLogin/corvane1000001/" + name +
                                         "?generalpastboard=" + (c.general ? "1" : "0"),
                                     c.answer, dir.Path());
        ASSERT_TRUE(url) << c.what;
        EXPECT_EQ(*url,
                  std::string("corvane1000001://vistraapp/sso/0?generalpastboard=") + (c.general ? "1" : "0"))
            << c.what;
        EXPECT_EQ(ArchivedDictionary(ReadAll(dir.Path() + "/" + board + "/" + item)), c.expected) << c.what;
    }
    ZimoPeerDir empty;
    const ZimoLoginAnswer accept{"accept", "O1", "A1", "", ""};
    // No request where the URL says, or a name that would leave the folder: no answer.
    EXPECT_FALSE(LoginAnswer("mzimoOpensdkSSoLogin://SSoLogin/corvane1000001/pb?generalpastboard=0", accept,
                             empty.Path()));
    EXPECT_FALSE(LoginAnswer("mzimoOpensdkSSoLogin://SSoLogin/corvane1000001/..?generalpastboard=0", accept,
                             empty.Path()));
    EXPECT_FALSE(LoginAnswer("mzimoOpensdkSSoLogin://SSoLogin/corvane1000001?generalpastboard=0", accept,
                             empty.Path()));
}

} // namespace MessagingAppPeerZimoTestCases
