// The Zimo app's side of an app-switch login: the archive it writes, read back by its own reader,
// and its answers by knob.

#include "MessagingAppPeerZimo.h"
#include "HandPlist.h"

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
// object count and the top object's index, and the offset table where the trailer says; the
// archive's top entries and the dictionary's class as the app's archiver writes them.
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
    // Texts of 15 letters or more carry their length in an 8-byte integer after the marker.
    const std::string longText("\x5F\x13\0\0\0\0\0\0\0", 9);
    for (const std::string& text :
         {longText + "\x0FNSKeyedArchiver", longText + "\x13NSMutableDictionary", std::string("\x57NS.keys"),
          std::string("\x5ANS.objects"), std::string("\x58NSObject")}) {
        EXPECT_NE(bytes.find(text), std::string::npos) << text;
    }
    EXPECT_NE(bytes.find(std::string("\x13\0\0\0\0\0\x01\x86\xA0", 9)), std::string::npos) << "$version";
    EXPECT_EQ(ArchivedDictionary(bytes), (std::map<std::string, std::string>{{"a", "b"}}));
    EXPECT_EQ(ArchivedDictionary(ArchiveDictionary({})), (std::map<std::string, std::string>{}));
}

// With mutable values every value is an object of the mutable string class holding its text itself:
// the dictionary object, one class record shared by the values, and each text written once,
// inline after "NS.string". Read back, they are the same texts.
TEST(MessagingAppPeerZimoTest, MutableValuesAreStringObjectsHoldingTheirText) {
    const std::map<std::string, std::string> entries = {{"openid", "O1"}, {"access_token", "A1"}};
    const std::string bytes = ArchiveDictionary(entries, true);
    const std::string longText("\x5F\x13\0\0\0\0\0\0\0", 9);
    const auto count = [&bytes](const std::string& text) {
        size_t n = 0;
        for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count(longText + "\x0FNSMutableString"), 2u); // its name and the first of its chain
    EXPECT_EQ(count(std::string("\x58NSString")), 1u);
    EXPECT_EQ(count(std::string("\x59NS.string")), 2u);
    EXPECT_EQ(count(std::string("\x52O1")), 1u);
    EXPECT_EQ(count(std::string("\x52") + "A1"), 1u);
    EXPECT_EQ(ArchivedDictionary(bytes), entries);
    // Without the knob the same texts are plain entries.
    EXPECT_EQ(ArchiveDictionary(entries).find("NS.string"), std::string::npos);
    EXPECT_EQ(ArchivedDictionary(ArchiveDictionary(entries)), entries);
}

// The reader takes archives laid out by hand: either dictionary class, objects with inline and
// referenced fields, lists; and refuses another archiver's layout and shared data beyond its bound.
TEST(MessagingAppPeerZimoTest, TheReaderTakesTheAppsLayout) {
    for (const char* name : {"NSDictionary", "NSMutableDictionary"}) {
        handplist::List l;
        const size_t dict = l.Fields({{"NS.keys", l.Array({l.Uid(3), l.Uid(5)})},
                                      {"NS.objects", l.Array({l.Uid(4), l.Uid(6)})},
                                      {"$class", l.Uid(2)}});
        const std::string bytes = handplist::KeyedArchive(
            l,
            {l.Ascii("$null"), dict, handplist::ClassRecord(l, name, {name, "NSObject"}), l.Ascii("k"),
             l.Ascii("v"), l.Ascii("d"), l.Data("xy")},
            1);
        EXPECT_EQ(ArchivedDictionary(bytes), (std::map<std::string, std::string>{{"k", "v"}, {"d", "xy"}}))
            << name;
    }
    {
        handplist::List l;
        const size_t thing =
            l.Fields({{"n", l.Integer(7)}, {"s", l.Uid(3)}, {"list", l.Uid(4)}, {"$class", l.Uid(2)}});
        const size_t list = l.Fields({{"NS.objects", l.Array({l.Uid(3), l.Uid(0)})}, {"$class", l.Uid(5)}});
        const std::string bytes = handplist::KeyedArchive(
            l,
            {l.Ascii("$null"), thing, handplist::ClassRecord(l, "Thing", {"Thing", "NSObject"}),
             l.Ascii("hi"), list,
             handplist::ClassRecord(l, "NSMutableArray", {"NSMutableArray", "NSArray", "NSObject"})},
            1);
        const auto root = testpeers::zimopeer::ReadArchive(bytes);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->className, "Thing");
        ASSERT_NE(root->Field("n"), nullptr);
        EXPECT_EQ(root->Field("n")->integer, 7);
        ASSERT_NE(root->Field("s"), nullptr);
        EXPECT_EQ(root->Field("s")->bytes, "hi");
        ASSERT_NE(root->Field("list"), nullptr);
        ASSERT_EQ(root->Field("list")->items.size(), 2u);
        EXPECT_EQ(root->Field("list")->items[1].kind, testpeers::zimopeer::ArchivedNode::Kind::Null);
    }
    {
        // Texts and bytes held by objects of the string and data classes, inline or by UID.
        handplist::List l;
        const size_t dict = l.Fields({{"NS.keys", l.Array({l.Uid(3), l.Uid(6)})},
                                      {"NS.objects", l.Array({l.Uid(4), l.Uid(7)})},
                                      {"$class", l.Uid(2)}});
        const std::string bytes = handplist::KeyedArchive(
            l,
            {l.Ascii("$null"), dict, handplist::ClassRecord(l, "NSDictionary", {"NSDictionary", "NSObject"}),
             l.Ascii("k"), l.Fields({{"NS.string", l.Ascii("v")}, {"$class", l.Uid(5)}}),
             handplist::ClassRecord(l, "NSMutableString", {"NSMutableString", "NSString", "NSObject"}),
             l.Ascii("d"), l.Fields({{"NS.data", l.Uid(9)}, {"$class", l.Uid(8)}}),
             handplist::ClassRecord(l, "NSData", {"NSData", "NSObject"}), l.Data("xy")},
            1);
        EXPECT_EQ(ArchivedDictionary(bytes), (std::map<std::string, std::string>{{"k", "v"}, {"d", "xy"}}));
    }
    {
        // Another archiver's name, then one data object named by a list beyond the bound.
        handplist::List l;
        const size_t dict =
            l.Fields({{"NS.keys", l.Array({})}, {"NS.objects", l.Array({})}, {"$class", l.Uid(2)}});
        const size_t top =
            l.Fields({{"$archiver", l.Ascii("OtherArchiver")},
                      {"$version", l.Integer(100000)},
                      {"$top", l.Fields({{"root", l.Uid(1)}})},
                      {"$objects", l.Array({l.Ascii("$null"), dict,
                                            handplist::ClassRecord(l, "NSDictionary", {"NSDictionary"})})}});
        EXPECT_FALSE(ArchivedDictionary(l.Write(top)));
    }
    {
        handplist::List l;
        const size_t uid = l.Uid(3);
        const size_t list =
            l.Fields({{"NS.objects", l.Array(std::vector<size_t>(9, uid))}, {"$class", l.Uid(2)}});
        const std::string bytes = handplist::KeyedArchive(l,
                                                          {l.Ascii("$null"), list,
                                                           handplist::ClassRecord(l, "NSArray", {"NSArray"}),
                                                           l.Data(std::string(8 << 20, 'x'))},
                                                          1);
        EXPECT_FALSE(testpeers::zimopeer::ReadArchive(bytes));
    }
}

TEST(MessagingAppPeerZimoTest, LoginsAreAnsweredWhereTheRequestLay) {
    const std::map<std::string, std::string> request = {
        {"scope", "add_share"}, {"app_id", "1000001"}, {"response_type", "token"}};
    const struct {
        const char* what;
        bool general;
        ZimoLoginAnswer answer;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"accepted, general",
         true,
         {"accept", "O1", "A1", "P1", ""},
         {{"openid", "O1"}, {"access_token", "A1"}, {"pay_token", "P1"}}},
        {"accepted, named, with an expiry",
         false,
         {"accept", "O1", "A1", "", "60"},
         {{"openid", "O1"}, {"access_token", "A1"}, {"expires_in", "60"}}},
        {"no token", true, {"accept", "O1", "", "", ""}, {{"openid", "O1"}}},
        {"cancelled", true, {"cancel", "O1", "A1", "P1", ""}, {{"user_cancelled", "YES"}}},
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
