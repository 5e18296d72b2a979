// The messaging-app peer against a game side written here with plain sockets: frames built and
// read byte by byte, the registry folder's rules, and the scripted answers of both apps.

#include "MessagingAppPeer.h"
#include "HandPlist.h"
#include "MessagingAppPeerOstrell.h"
#include "URLRegistryFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace MessagingAppPeerTestCases {

namespace {

using testpeers::MessagingAnswer;
using testpeers::MessagingApp;
using testpeers::MessagingAppPeer;

constexpr std::chrono::milliseconds kWait = testsupport::kHangGuard;

using RegistryFolder = testpeers::URLRegistryFolder;

// The structure starts zeroed and the copy stops one byte short of sun_path, so the path stays
// NUL-terminated; a longer path would be cut to fit.
sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

// The game's end of a scheme: a listening socket whose connections are read raw.
class GameSocket {
public:
    // Binds inside the registry folder, so the folder must exist already. Once listen succeeds, a
    // connection waits in the backlog until Next accepts it, which lets the peer answer before the
    // test starts to read.
    GameSocket(const std::string& dir, const std::string& scheme) : mPath(dir + "/" + scheme + ".sock") {
        mFd = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = Address(mPath);
        EXPECT_EQ(bind(mFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(listen(mFd, 4), 0);
    }
    // Closing a Unix socket leaves its file behind, so the file is removed here too; otherwise a
    // later bind to the same path would fail.
    ~GameSocket() {
        close(mFd);
        unlink(mPath.c_str());
    }
    // The bytes of the next connection, up to the sender's end; empty when none came.
    std::string Next() {
        // accept alone would block for good if the peer stayed quiet; the poll bounds the wait and
        // turns a missing answer into an empty string that the callers' comparisons reject.
        pollfd wait{mFd, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(kWait.count())) != 1) {
            return "";
        }
        const int client = accept(mFd, nullptr, nullptr);
        std::string bytes;
        char buffer[512];
        // One recv may return part of a frame, so the loop gathers bytes until the sender closes
        // its end. The length prefix is kept, and callers compare against Frame.
        for (ssize_t n; (n = recv(client, buffer, sizeof(buffer), 0)) > 0;) {
            bytes.append(buffer, static_cast<size_t>(n));
        }
        close(client);
        return bytes;
    }

private:
    std::string mPath;
    int mFd = -1;
};

// Builds the wire form of a URL: its byte count in four bytes, high byte first, then the URL
// without a terminator. "mzimo" becomes 00 00 00 05 followed by its five letters.
std::string Frame(const std::string& url) {
    const uint32_t n = static_cast<uint32_t>(url.size());
    return std::string{static_cast<char>(n >> 24), static_cast<char>((n >> 16) & 0xFF),
                       static_cast<char>((n >> 8) & 0xFF), static_cast<char>(n & 0xFF)} +
           url;
}

// Connects to a scheme's socket and writes bytes as they stand.
bool SendRaw(const std::string& dir, const std::string& scheme, const std::string& bytes) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = Address(dir + "/" + scheme + ".sock");
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    // Ending the write side tells the peer that no more bytes follow, which is how it can see that
    // a frame is cut short rather than still on its way.
    shutdown(fd, SHUT_WR);
    char byte;
    // Waits for the peer to close or the connection to fail, so frames sent by successive calls
    // are dealt with in order. When the connect or send failed there is nothing to wait for and
    // the loop is skipped.
    while (ok && recv(fd, &byte, 1, 0) > 0) {
    }
    close(fd);
    return ok;
}

// lstat looks at the entry itself, so a socket file counts whether or not anyone listens on it,
// and so would a dangling link.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

TEST(MessagingAppPeerTest, RegistersEachAppsSchemesAndRemovesThemOnStop) {
    struct Case {
        MessagingApp app;
        bool old;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {MessagingApp::Zimo,
         false,
         {"mzimo", "mzimoapi", "mzimoopensdkssologin", "mzimoopensdkapiv2"},
         {"ostrell"}},
        {MessagingApp::Zimo, true, {"mzimo", "mzimoopensdkssologin", "mzimoopensdkapiv2"}, {"mzimoapi"}},
        {MessagingApp::Ostrell, false, {"ostrell", "ostrellapi"}, {"mzimo"}},
        {MessagingApp::Ostrell, true, {"ostrell"}, {"ostrellapi"}},
    };
    // The old flag takes one scheme away from each app: mzimoapi for Zimo and ostrellapi for
    // Ostrell. The absent lists check that, and also that one app does not register the other's
    // scheme.
    for (const Case& c : cases) {
        // The peer is not handed a folder; it finds the registry on its own, so this object has to
        // be in place before Start. A new one for each case keeps sockets from carrying over.
        RegistryFolder folder;
        MessagingAppPeer peer(c.app, c.old);
        ASSERT_TRUE(peer.Start());
        struct stat info {};
        ASSERT_EQ(stat(folder.Path().c_str(), &info), 0);
        // The mask drops the file type bits, leaving the permissions: the owner may do everything,
        // group and others nothing.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        for (const std::string& scheme : c.present) {
            EXPECT_TRUE(Exists(folder.Path() + "/" + scheme + ".sock")) << scheme;
        }
        for (const std::string& scheme : c.absent) {
            EXPECT_FALSE(Exists(folder.Path() + "/" + scheme + ".sock")) << scheme;
        }
        peer.Stop();
        for (const std::string& scheme : c.present) {
            EXPECT_FALSE(Exists(folder.Path() + "/" + scheme + ".sock")) << scheme;
        }
    }
}

TEST(MessagingAppPeerTest, RefusesAnOpenFolderAndALiveHolderButReplacesAStaleSocket) {
    RegistryFolder folder;
    // Mode 0755 lets others read and enter the folder, and that is enough for both Start and
    // RegistryDirectory to turn it down.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    MessagingAppPeer peer(MessagingApp::Ostrell);
    EXPECT_FALSE(peer.Start());
    EXPECT_FALSE(MessagingAppPeer::RegistryDirectory().has_value());

    chmod(folder.Path().c_str(), 0700);
    {
        // This socket is listening, so its holder counts as alive and the peer must not take the
        // scheme over. The end of the block closes it and removes its file, clearing the path for
        // the stale socket below.
        GameSocket live(folder.Path(), "ostrell");
        EXPECT_FALSE(peer.Start());
    }
    // A socket file nobody listens on, as a killed app leaves behind.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    // Bound but without a listen, then closed: the file stays in the folder while a connect to it
    // is refused. That refusal is what sets it apart from the live holder above.
    const sockaddr_un address = Address(folder.Path() + "/ostrell.sock");
    ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(stale);
    EXPECT_TRUE(peer.Start());
    // Start returning true would not prove that the new socket is reachable, so a request is sent
    // through the scheme and has to arrive. The same call serves here to send towards the app,
    // since it goes by the URL's scheme.
    EXPECT_TRUE(MessagingAppPeer::SendToGame("ostrell://app/x/other/"));
    EXPECT_TRUE(peer.WaitReceived(1, kWait));
}

TEST(MessagingAppPeerTest, RecordsWholeFramesOnly) {
    RegistryFolder folder;
    MessagingAppPeer peer(MessagingApp::Zimo);
    // With silence scripted, the peer records requests without answering, so no game socket is
    // needed and Answered has to stay empty.
    peer.SetAnswer(MessagingAnswer{MessagingAnswer::Kind::Silence});
    ASSERT_TRUE(peer.Start());
    // Scheme files are lower-case whatever the spelling of the URL.
    ASSERT_TRUE(SendRaw(folder.Path(), "mzimo", std::string("\x00\x00\x00\x05mzimo", 9)));
    // The prefix 00 01 00 01 announces 65537 bytes and 20 follow, so the frame must not be
    // recorded. The explicit lengths in these calls keep the zero bytes, which would otherwise end
    // the literal at once.
    ASSERT_TRUE(SendRaw(folder.Path(), "mzimo", std::string("\x00\x01\x00\x01", 4) + std::string(20, 'a')));
    // Nine bytes are announced but the five of "short" arrive; a partial body has to be dropped,
    // not recorded as it stands.
    ASSERT_TRUE(SendRaw(folder.Path(), "mzimo", std::string("\x00\x00\x00\x09short", 9)));
    // The connection ends in the middle of the length prefix itself.
    ASSERT_TRUE(SendRaw(folder.Path(), "mzimo", std::string("\x00\x00", 2)));
    // A good frame sent last shows that the peer still serves after the broken ones. It reaches
    // the mzimo socket despite its capitals and is recorded in the spelling it was sent with.
    ASSERT_TRUE(MessagingAppPeer::SendToGame("MZimo://last"));
    ASSERT_TRUE(peer.WaitReceived(2, kWait));
    EXPECT_EQ(peer.Received(), (std::vector<std::string>{"mzimo", "MZimo://last"}));
    EXPECT_TRUE(peer.Answered().empty());
}

TEST(MessagingAppPeerTest, AnswersLoginsAndSharesByScript) {
    // All four credentials are set, yet the expected Ostrell URL carries the code alone, and the
    // expected Zimo share answer carries none of them.
    MessagingAnswer accept;
    accept.openId = "O1";
    accept.accessToken = "A1";
    accept.payToken = "P1";
    accept.authCode = "C1";
    MessagingAnswer deny;
    ASSERT_TRUE(MessagingAnswer::Parse("refuse:-4", deny));
    MessagingAnswer noCode;
    ASSERT_TRUE(MessagingAnswer::Parse("refuse:-1", noCode));
    const std::string zimoShare = "mzimoapi://share/to_fri?src_type=app&callback_type=scheme"
                                  "&callback_name=Zimo000F4241&title=dA==&cflag=2";
    const std::string ostrellLogin = "ostrell://app/ost27/auth/?scope=snsapi_userinfo&state=S3";
    struct Case {
        MessagingApp app;
        MessagingAnswer answer;
        std::string request;
        std::string game;
        std::string expected;
    };
    // The game column is the lower-case socket name, while the answering URL keeps the spelling of
    // callback_name. For an Ostrell login the refusal code decides the form: -4 gives
    // code=authdeny, -1 leaves the code out, and state comes back in either case. A Zimo share
    // instead carries the refusal number itself as error=-4.
    const Case cases[] = {
        {MessagingApp::Zimo, accept, zimoShare, "zimo000f4241",
         "Zimo000F4241://response_from_zimo?error=0&error_description=c2VudA=="},
        {MessagingApp::Zimo, deny, zimoShare, "zimo000f4241",
         "Zimo000F4241://response_from_zimo?error=-4&error_description=bm90IHNlbnQ="},
        {MessagingApp::Ostrell, accept, ostrellLogin, "ost27", "ost27://oauth?code=C1&state=S3"},
        {MessagingApp::Ostrell, deny, ostrellLogin, "ost27", "ost27://oauth?code=authdeny&state=S3"},
        {MessagingApp::Ostrell, noCode, ostrellLogin, "ost27", "ost27://oauth?state=S3"},
    };
    for (const Case& c : cases) {
        RegistryFolder folder;
        // The game's socket must listen before the request goes out, since the peer answers by
        // connecting to it.
        GameSocket game(folder.Path(), c.game);
        MessagingAppPeer peer(c.app);
        peer.SetAnswer(c.answer);
        ASSERT_TRUE(peer.Start());
        ASSERT_TRUE(MessagingAppPeer::SendToGame(c.request));
        EXPECT_EQ(game.Next(), Frame(c.expected)) << c.request;
        ASSERT_TRUE(peer.WaitAnswered(1, kWait));
        EXPECT_EQ(peer.Received(), std::vector<std::string>{c.request});
    }
}

// A pasteboard's picture: the bytes as they stand when they are a JPEG, else the first data object of
// a binary property list whose bytes begin a JPEG, its length in the marker's low nibble or in the
// integer object after 0x4F; a length past the bytes there are finds nothing.
TEST(MessagingAppPeerTest, FindsTheJpegOfAPasteboardByItsDataObject) {
    using Bytes = std::vector<uint8_t>;
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xD9};
    // Each case turns on the marker byte. 0x44 is a data object of four bytes, so the trailing
    // 0x08 stays out. After 0x4F, 0x10 leads a one-byte length and 0x11 a two-byte one, high byte
    // first, so 00 06 is six. 0x42 holds two bytes that begin no JPEG, and the search moves on to
    // 0x43. 0x10 0x09 claims nine bytes where six remain, and 0x12 needs four length bytes but has
    // two; both find nothing.
    const struct {
        const char* what;
        Bytes content;
        Bytes found;
    } cases[] = {
        {"a bare JPEG", jpeg, jpeg},
        {"short data object", {0x62, 0x70, 0x44, 0xFF, 0xD8, 0xFF, 0xD9, 0x08}, {0xFF, 0xD8, 0xFF, 0xD9}},
        {"data object with a 1-byte length",
         {0x0A, 0x4F, 0x10, 0x06, 0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xD9, 0x55},
         jpeg},
        {"data object with a 2-byte length",
         {0x4F, 0x11, 0x00, 0x06, 0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xD9},
         jpeg},
        {"a data object of other bytes first",
         {0x42, 0x01, 0x02, 0x43, 0xFF, 0xD8, 0xFF},
         {0xFF, 0xD8, 0xFF}},
        {"length past the bytes", {0x4F, 0x10, 0x09, 0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xD9}, {}},
        {"integer object cut short", {0x4F, 0x12, 0x00, 0x00}, {}},
        {"no JPEG at all", {0x62, 0x70, 0x6C, 0x69, 0x73, 0x74, 0x30, 0x30}, {}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessagingAppPeer::FindJpeg(c.content), c.found) << c.what;
    }
}

// A Zimo share request takes its picture off the app's large-data pasteboard, empties it, records
// it with the request's scene and media tag, and writes it to the record folder. (The Ostrell
// app's exchange has tests of its own.)
TEST(MessagingAppPeerTest, SharesRecordThePictureOnTheAppsPasteboard) {
    // Eight bytes long, which is the count that the peer's line has to report as bytes=8 further
    // down.
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x01, 0x02, 0xFF, 0xD9};
    struct Case {
        MessagingApp app;
        std::string pasteboard;
        std::string type;
        std::vector<uint8_t> content;
        std::string request;
        std::string game;
        std::string scene;
        std::string tag;
        std::string recorded;
    };
    // A keyed archive laid out by hand as the app's archiver writes it: the root is
    // {"file_data": the JPEG}, an NSDictionary with the UID lists "NS.keys" and "NS.objects".
    handplist::List l;
    // The UIDs are positions in the object list built next: 3 is the text "file_data", 4 the
    // picture's data and 2 the class record. Moving an object in that list means changing these
    // numbers too.
    const size_t dict = l.Fields(
        {{"NS.keys", l.Array({l.Uid(3)})}, {"NS.objects", l.Array({l.Uid(4)})}, {"$class", l.Uid(2)}});
    // The objects stand at 0 "$null", 1 the dictionary, 2 its class, 3 the key and 4 the data; the
    // closing 1 names the dictionary as the root.
    const std::string archivedText = handplist::KeyedArchive(
        l,
        {l.Ascii("$null"), dict, handplist::ClassRecord(l, "NSDictionary", {"NSDictionary", "NSObject"}),
         l.Ascii("file_data"), l.Data(std::string(jpeg.begin(), jpeg.end()))},
        1);
    const std::vector<uint8_t> archived(archivedText.begin(), archivedText.end());
    const std::string large = "com.corvane.mzimo.api.apiLargeData";
    const Case cases[] = {
        {MessagingApp::Zimo, large, large, archived,
         "mzimoapi://share/to_fri?src_type=app&callback_name=Zimo000F4241&file_type=img&cflag=2",
         "zimo000f4241", "2", "", "picture-1-zimo-scene2.jpg"},
    };
    for (const Case& c : cases) {
        RegistryFolder folder;
        GameSocket game(folder.Path(), c.game);
        const std::optional<std::string> boards = MessagingAppPeer::PasteboardDirectory();
        ASSERT_TRUE(boards.has_value());
        if (!c.pasteboard.empty()) {
            ASSERT_EQ(mkdir((*boards + "/" + c.pasteboard).c_str(), 0700), 0);
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the peer can look at it.
            std::ofstream(*boards + "/" + c.pasteboard + "/" + c.type, std::ios::binary)
                .write(reinterpret_cast<const char*>(c.content.data()),
                       static_cast<std::streamsize>(c.content.size()));
        }
        // The lines outlive the peer, whose thread writes them.
        std::vector<std::string> lines;
        std::mutex linesMutex;
        MessagingAppPeer peer(c.app);
        // The sink is called on the peer's thread while the test reads the lines on its own, so
        // both sides take linesMutex.
        peer.SetLineSink([&](const std::string& line) {
            std::lock_guard<std::mutex> lock(linesMutex);
            lines.push_back(line);
        });
        peer.SetRecordFolder(folder.Path());
        ASSERT_TRUE(peer.Start());
        ASSERT_TRUE(MessagingAppPeer::SendToGame(c.request));
        EXPECT_FALSE(game.Next().empty()) << c.request;
        // The picture list is read after the answer has been counted; reading it straight after
        // the request would race with the peer's thread.
        ASSERT_TRUE(peer.WaitAnswered(1, kWait));
        const std::vector<testpeers::SharedPicture> pictures = peer.Pictures();
        ASSERT_EQ(pictures.size(), 1u) << c.request;
        EXPECT_EQ(pictures[0].scene, c.scene);
        EXPECT_EQ(pictures[0].mediaTag, c.tag);
        if (c.recorded.empty()) {
            EXPECT_TRUE(pictures[0].jpeg.empty());
            EXPECT_TRUE(pictures[0].file.empty());
            continue;
        }
        EXPECT_EQ(pictures[0].jpeg, jpeg);
        EXPECT_EQ(pictures[0].file, folder.Path() + "/" + c.recorded);
        std::ifstream recorded(pictures[0].file, std::ios::binary);
        EXPECT_EQ(
            std::vector<uint8_t>(std::istreambuf_iterator<char>(recorded), std::istreambuf_iterator<char>()),
            jpeg);
        // peek gives end of file for an empty file and also for one that could not be opened, so
        // the check holds whether the peer truncates the item or removes it.
        std::ifstream emptied(*boards + "/" + c.pasteboard + "/" + c.type, std::ios::binary);
        EXPECT_EQ(emptied.peek(), std::ifstream::traits_type::eof()) << "reading consumes the pasteboard";
        std::lock_guard<std::mutex> lock(linesMutex);
        // The line must start with "picture app=", hence the comparison with position 0. The
        // fields are matched as one run, here " scene=2 tag= bytes=8 file=", so their order counts
        // and an empty tag still shows its name.
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& line) {
                                   return line.find("picture app=") == 0 &&
                                          line.find(" scene=" + c.scene + " tag=" + c.tag +
                                                    " bytes=8 file=") != std::string::npos;
                               }),
                  lines.end());
    }
}

TEST(MessagingAppPeerTest, SilenceAndUnknownRequestsGoUnanswered) {
    RegistryFolder folder;
    GameSocket game(folder.Path(), "corvane1000001");
    MessagingAppPeer peer(MessagingApp::Zimo);
    ASSERT_TRUE(peer.Start());
    // The scheme is one the peer registers and the script is still the default accept, but the
    // request names no known action, so it has to be recorded without an answer.
    ASSERT_TRUE(MessagingAppPeer::SendToGame("mzimo://anything/corvane1000001?state=S"));
    peer.SetAnswer(MessagingAnswer{MessagingAnswer::Kind::Silence});
    // This one is a login, sent after the script has changed to silence. It too must be recorded,
    // which is why the wait below counts two.
    ASSERT_TRUE(MessagingAppPeer::SendToGame("mzimoOpensdkSSoLogin://SSoLogin/corvane1000001?state=S"));
    ASSERT_TRUE(peer.WaitReceived(2, kWait));
    EXPECT_TRUE(peer.Answered().empty());
}

TEST(MessagingAppPeerTest, ParsesScriptedAnswers) {
    struct Case {
        std::string text;
        bool ok;
        MessagingAnswer::Kind kind;
        int32_t code;
    };
    // Matching is exact, so "Accept" with a capital fails. A refusal needs a whole number that
    // fits 32 signed bits: 99999999999 does not, and neither an empty nor a lettered code passes.
    const Case cases[] = {
        {"accept", true, MessagingAnswer::Kind::Accept, 0},
        {"silence", true, MessagingAnswer::Kind::Silence, 0},
        {"refuse:1002", true, MessagingAnswer::Kind::Refuse, 1002},
        {"refuse:-4", true, MessagingAnswer::Kind::Refuse, -4},
        {"refuse:", false, MessagingAnswer::Kind::Accept, 0},
        {"refuse:x", false, MessagingAnswer::Kind::Accept, 0},
        {"refuse:99999999999", false, MessagingAnswer::Kind::Accept, 0},
        {"Accept", false, MessagingAnswer::Kind::Accept, 0},
    };
    for (const Case& c : cases) {
        // A new object for each case lets the failing rows show that a rejected text leaves the
        // defaults, accept with code 0.
        MessagingAnswer answer;
        EXPECT_EQ(MessagingAnswer::Parse(c.text, answer), c.ok) << c.text;
        EXPECT_EQ(answer.kind, c.kind) << c.text;
        EXPECT_EQ(answer.code, c.code) << c.text;
    }
}

namespace ostrellcases {

using testpeers::ostrellpeer::Data;
using testpeers::ostrellpeer::Text;
using testpeers::ostrellpeer::Value;

// A missing item reads as an empty string, just like an empty one.
std::string Item(const std::string& boards, const std::string& board) {
    std::ifstream in(boards + "/" + board + "/content", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The result of mkdir is not looked at, as the pasteboard may exist already; opening the stream
// replaces an earlier item.
void PutItem(const std::string& boards, const std::string& board, const std::string& bytes) {
    mkdir((boards + "/" + board).c_str(), 0700);
    std::ofstream(boards + "/" + board + "/content", std::ios::binary) << bytes;
}

// The entry of app in a pasteboard's exchange, as texts; empty when there is none.
std::map<std::string, std::string> Entry(const std::string& bytes, const std::string& app) {
    std::map<std::string, std::string> fields;
    // Bytes that are no readable list, or that hold no entry for app, give an empty map, so a
    // caller's at() throws instead of comparing stale values.
    const std::optional<Value> all = testpeers::ostrellpeer::ReadBinaryList(bytes);
    if (all && all->dict.count(app) != 0) {
        for (const auto& [key, value] : all->dict.at(app).dict) {
            fields[key] = value.bytes;
        }
    }
    return fields;
}

// Sets the system version for one scope through the environment, which the whole process shares.
// The destructor removes the variable instead of restoring an earlier value, so these objects must
// not be nested.
struct SystemVersion {
    explicit SystemVersion(const char* version) { setenv("HALVORN_SYSTEM_VERSION", version, 1); }
    ~SystemVersion() { unsetenv("HALVORN_SYSTEM_VERSION"); }
};

} // namespace ostrellcases

// The reader takes a list laid out by hand: {"X": {"command": "1030", "state": "b"}} with a data
// object and a UTF-16 text beside them, one-byte offsets and references.
TEST(MessagingAppPeerTest, TheOstrellReaderTakesAHandBuiltList) {
    using namespace ostrellcases;
    // Appends byte by byte so that zero bytes survive, as they would not in a string built from a
    // plain literal.
    const auto b = [](std::initializer_list<int> values) {
        std::string out;
        for (int v : values) {
            out.push_back(static_cast<char>(v));
        }
        return out;
    };
    // The order gives each object its number. D1 1 2 is a dictionary with one pair, key 1 and
    // value 2; D4 lists four key numbers, 3 5 7 9, and then their values, 4 6 8 10. In the other
    // markers the low nibble is the length: 0x57 seven ASCII characters, 0x42 two data bytes, 0x61
    // one UTF-16 unit.
    const std::vector<std::string> objects = {
        b({0xD1, 1, 2}),
        b({0x51, 'X'}),
        b({0xD4, 3, 5, 7, 9, 4, 6, 8, 10}),
        b({0x57, 'c', 'o', 'm', 'm', 'a', 'n', 'd'}),
        b({0x54, '1', '0', '3', '0'}),
        b({0x55, 's', 't', 'a', 't', 'e'}),
        b({0x51, 'b'}),
        b({0x52, 'd', 'a'}),
        b({0x42, 0x00, 0xFF}),
        b({0x52, 'w', 'i'}),
        b({0x61, 0x00, 0xE9}),
    };
    std::string list = "bplist00";
    std::string table;
    for (const std::string& object : objects) {
        // The offset is taken before the object is appended, so it points at the marker: 8 for the
        // first, after the header, then 11 and 13. One byte is enough because the objects end at
        // 55.
        table.push_back(static_cast<char>(list.size()));
        list += object;
    }
    const size_t tableAt = list.size();
    // After the table come the 32 trailer bytes: six zeros, the sizes of an offset and of a
    // reference (1 and 1), then three eight-byte numbers, high byte first: the object count 11,
    // the top object 0 and the table's offset 55.
    list += table + std::string(6, '\0') + b({1, 1}) + std::string(7, '\0') +
            b({static_cast<int>(objects.size())}) + std::string(8, '\0') + std::string(7, '\0') +
            b({static_cast<int>(tableAt)});
    const std::optional<Value> read = testpeers::ostrellpeer::ReadBinaryList(list);
    ASSERT_TRUE(read.has_value());
    const Value& entry = read->dict.at("X");
    EXPECT_EQ(entry.dict.at("command").bytes, "1030");
    EXPECT_EQ(entry.dict.at("state").bytes, "b");
    EXPECT_EQ(entry.dict.at("da").kind, Value::Kind::Data);
    EXPECT_EQ(entry.dict.at("da").bytes, std::string("\x00\xFF", 2));
    // The UTF-16 unit 00E9 comes back as the two UTF-8 bytes C3 A9, so text is UTF-8 whichever
    // form the list stored.
    EXPECT_EQ(entry.dict.at("wi").bytes, "\xC3\xA9");

    std::string broken = list;
    // The last eight bytes are the table's offset, so the ninth from the end is the low byte of
    // the top object's number; 0x30 makes it 48 where there are 11 objects.
    broken[list.size() - 9] = 0x30; // the top object past the count
    EXPECT_EQ(testpeers::ostrellpeer::ReadBinaryList(broken), std::nullopt);
    // The trailer is found from the end, so losing one byte shifts all its fields and the list
    // must be refused.
    EXPECT_EQ(testpeers::ostrellpeer::ReadBinaryList(list.substr(0, list.size() - 1)), std::nullopt);
    // What the peer writes it reads back.
    const std::optional<Value> again =
        testpeers::ostrellpeer::ReadBinaryList(testpeers::ostrellpeer::WriteExchange(
            "A", {{"k", Text(std::string(300, 'v'))}, {"d", Data("\x01")}}));
    // 300 characters do not fit the marker's low nibble, nor a one-byte length, so this round trip
    // covers the longer length form that the hand-built list lacks.
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->dict.at("A").dict.at("k").bytes, std::string(300, 'v'));
}

// A share request's exchange is taken off the pasteboard of the system version, its picture and
// thumbnail recorded, and the answer (2020 with the result) put back for the game.
TEST(MessagingAppPeerTest, OstrellSharesAreAnsweredByExchangeOnEitherTransport) {
    using namespace ostrellcases;
    const std::string jpeg("\xFF\xD8\xFF\xE0picture\xFF\xD9", 13);
    for (const char* version : {"17.0", "6.1"}) {
        for (const bool accept : {true, false}) {
            SCOPED_TRACE(std::string(version) + (accept ? " accept" : " refuse"));
            // Declared ahead of the peer and the pasteboards, so the version stands before
            // anything reads it and is unset last, before the next round sets its own.
            const SystemVersion device(version);
            const bool version7 = std::string(version) == "17.0";
            RegistryFolder folder;
            GameSocket game(folder.Path(), "ost27");
            const std::string boards = *MessagingAppPeer::PasteboardDirectory();
            std::map<std::string, Value> entry = {{"command", Text("1010")},
                                                  {"objectType", Text("2")},
                                                  {"scene", Text("1")},
                                                  {"mediaTagName", Text("TAG")},
                                                  {"thumbData", Data("thumb")}};
            // From version 7 the picture travels inside the exchange as fileData on the general
            // pasteboard. Before that the exchange lies on ostrell_data and the bare picture on
            // ostrell_file.
            if (version7) {
                entry["fileData"] = Data(jpeg);
                PutItem(boards, "general", testpeers::ostrellpeer::WriteExchange("ost27", entry));
            } else {
                PutItem(boards, "ostrell_data", testpeers::ostrellpeer::WriteExchange("ost27", entry));
                PutItem(boards, "ostrell_file", jpeg);
            }
            MessagingAnswer answer;
            ASSERT_TRUE(MessagingAnswer::Parse(accept ? "accept" : "refuse:-2", answer));
            MessagingAppPeer peer(MessagingApp::Ostrell);
            peer.SetAnswer(answer);
            ASSERT_TRUE(peer.Start());
            ASSERT_TRUE(MessagingAppPeer::SendToGame("ostrell://app/ost27/sendreq/?"));
            // The URL is the same for accept and refuse; it merely calls the game back, and the
            // outcome has to be read from the pasteboard.
            EXPECT_EQ(game.Next(), Frame("ost27://platformId=ostrell"));
            ASSERT_TRUE(peer.WaitAnswered(1, kWait));
            const std::vector<testpeers::SharedPicture> pictures = peer.Pictures();
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_EQ(std::string(pictures[0].jpeg.begin(), pictures[0].jpeg.end()), jpeg);
            EXPECT_EQ(std::string(pictures[0].thumb.begin(), pictures[0].thumb.end()), "thumb");
            EXPECT_EQ(pictures[0].scene, "1");
            EXPECT_EQ(pictures[0].mediaTag, "TAG");
            // The answer is looked for on the pasteboard that brought the request, under the same
            // app key, so an entry still holding 1010 would show that it was not replaced.
            const std::map<std::string, std::string> back =
                Entry(Item(boards, version7 ? "general" : "ostrell_data"), "ost27");
            EXPECT_EQ(back.at("command"), "2020");
            EXPECT_EQ(back.at("result"), accept ? "0" : "-2");
        }
    }
}

// Before version 7 a login comes as an exchange (1030) and its state goes back in the URL; a
// refusal other than -1 and -4 goes back as a 2030 exchange with the code.
TEST(MessagingAppPeerTest, OstrellLoginsByExchangeAndRefusalsByRecord) {
    using namespace ostrellcases;
    const SystemVersion device("6.1");
    RegistryFolder folder;
    GameSocket game(folder.Path(), "ost27");
    const std::string boards = *MessagingAppPeer::PasteboardDirectory();
    MessagingAppPeer peer(MessagingApp::Ostrell);
    MessagingAnswer answer;
    answer.authCode = "C9";
    peer.SetAnswer(answer);
    ASSERT_TRUE(peer.Start());
    // Placed after Start this time, so the peer has to read the pasteboard when the request
    // arrives rather than when it starts.
    PutItem(
        boards, "ostrell_data",
        testpeers::ostrellpeer::WriteExchange("ost27", {{"command", Text("1030")}, {"state", Text("S7")}}));
    ASSERT_TRUE(MessagingAppPeer::SendToGame("ostrell://app/ost27/sendreq/?"));
    // Although the login came by exchange, the granted code goes back in the URL, with the state
    // S7 taken from the exchange.
    EXPECT_EQ(game.Next(), Frame("ost27://oauth?code=C9&state=S7"));

    ASSERT_TRUE(MessagingAnswer::Parse("refuse:-2", answer));
    // The script changes on the running peer, and not before the first answer has been read, so
    // the two logins cannot mix.
    peer.SetAnswer(answer);
    ASSERT_TRUE(MessagingAppPeer::SendToGame("ostrell://app/ost27/auth/?scope=s&state=S8"));
    EXPECT_EQ(game.Next(), Frame("ost27://platformId=ostrell"));
    // Reading right after the URL arrives relies on the peer writing the exchange before it calls
    // the game; the other order would make this a race.
    const std::map<std::string, std::string> back = Entry(Item(boards, "ostrell_data"), "ost27");
    EXPECT_EQ(back.at("command"), "2030");
    EXPECT_EQ(back.at("result"), "-2");
    // The state came in the login's URL but returns in the exchange, since this answer's URL has
    // no room for it.
    EXPECT_EQ(back.at("state"), "S8");
}

} // namespace

} // namespace MessagingAppPeerTestCases
