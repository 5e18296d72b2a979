/*
 * Tests how a program registers as the handler of URL schemes and how another program hands it a
 * URL. Each scheme is a Unix socket named after it in the registry folder, and a URL travels as a
 * four-byte size, high byte first, followed by its text. The fixture points HALVORN_URL_REGISTRY
 * at a fresh folder and counts how often the host is told to leave for another application. Most
 * cases pair a URLListener with OpenAppURL: Listen first, then open, then WaitForURLs and
 * TakeURLs. Others put a bare socket at one end to observe the order of steps or to send malformed
 * frames.
 */
#include "HostURLRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "TestSupport.h"

namespace HostURLRegistryTestCases {

namespace {

// Long enough for a listener thread on a loaded machine; a passing run never waits it out.
constexpr int kArrivalMs = 10000;

class URLRegistry : public ::testing::Test {
protected:
    URLRegistry() : mRegistry(mTemp.Path() + "/registry") {
        setenv("HALVORN_URL_REGISTRY", mRegistry.c_str(), 1);
        host::SetLeaveForAppHandler([this] { ++mLeaves; });
    }
    ~URLRegistry() override {
        // The handler holds this object's address, so it must be gone before the object is.
        host::SetLeaveForAppHandler(nullptr);
        unsetenv("HALVORN_URL_REGISTRY");
    }

    std::string SocketPath(const std::string& scheme) const { return mRegistry + "/" + scheme + ".sock"; }

    // A connected socket to scheme's handler, as another program would open one.
    int Connect(const std::string& scheme) const {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = SocketPath(scheme);
        // Copies the closing zero as well. The whole path has to fit in sun_path, which is 108
        // bytes on Linux, so the temporary folder and the scheme must stay short.
        memcpy(address.sun_path, path.c_str(), path.size() + 1);
        EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0)
            << strerror(errno);
        // The descriptor passes to the caller, who closes it.
        return fd;
    }

    // Sends bytes as they stand on one connection and closes it.
    void SendRaw(const std::string& scheme, const std::string& bytes) const {
        const int fd = Connect(scheme);
        // MSG_NOSIGNAL turns a connection already closed by the listener into a failed check here,
        // where the default signal would end the whole test program.
        EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        // Closing ends the stream, which is how the listener learns that no more of a short frame
        // will come.
        close(fd);
    }

    // Declared before mRegistry because members are initialised in this order and the registry
    // path is built from this folder.
    testsupport::TempDir mTemp;
    std::string mRegistry;
    int mLeaves = 0;
};

// Takes the size apart from the body so that a test can make the two disagree. A size of 22
// becomes the bytes 00 00 00 16, and 65537 becomes 00 01 00 01.
std::string Frame(uint32_t size, const std::string& body) {
    std::string bytes = {static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                         static_cast<char>(size >> 8), static_cast<char>(size)};
    return bytes + body;
}

TEST(URLSchemeTest, TakesTheLowerCasedSchemeOfAURL) {
    // A scheme ends at the first colon, starts with a letter and has at most 64 characters. As it
    // also becomes a file name in the registry, slashes and leading dots must never get through.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"mzimo://", "mzimo"},
        {"mzimoOpensdkSSoLogin://SSoLogin/x?state=1", "mzimoopensdkssologin"},
        {"a+b.c-9:rest", "a+b.c-9"},
        {"corvane1000001:", "corvane1000001"},
        {std::string(64, 'a') + "://", std::string(64, 'a')},
        {std::string(65, 'a') + "://", std::nullopt},
        {"", std::nullopt},
        {"noscheme", std::nullopt},
        {"://x", std::nullopt},
        {"1abc://", std::nullopt},
        {"-abc://", std::nullopt},
        {"ab cd://", std::nullopt},
        {"ab/cd://", std::nullopt},
        {"../x:", std::nullopt},
    };
    for (const auto& [url, scheme] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(host::URLScheme(url), scheme);
    }
}

TEST_F(URLRegistry, TheFolderIsMadePrivateAndRefusedWhenOthersCouldUseIt) {
    ASSERT_TRUE(host::URLRegistryDirectory());
    struct stat info {};
    ASSERT_EQ(lstat(mRegistry.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    testsupport::TempDir other;
    const std::string open = other.Path() + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    // The mode is set by chmod because the process's umask could have narrowed one given to mkdir.
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    const std::string link = other.Path() + "/link";
    // The target is the private folder accepted above, so being a link is the only ground for
    // refusing it.
    ASSERT_EQ(symlink(mRegistry.c_str(), link.c_str()), 0);
    const std::string file = other.Write("file", "x");
    std::vector<std::string> refused = {open, link, file};
    // Only root can give a folder to another user, so this case is added only when the tests run
    // as root.
    if (geteuid() == 0) {
        const std::string foreign = other.Path() + "/foreign";
        ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
        ASSERT_EQ(chown(foreign.c_str(), 12345, 12345), 0);
        refused.push_back(foreign);
    }
    for (const std::string& dir : refused) {
        SCOPED_TRACE(dir);
        setenv("HALVORN_URL_REGISTRY", dir.c_str(), 1);
        // A new capture for each folder, so that the line found belongs to this refusal and not to
        // one before it.
        testsupport::LogCapture log;
        EXPECT_FALSE(host::URLRegistryDirectory());
        EXPECT_TRUE(log.Contains("URL registry:"));
        host::URLListener listener;
        EXPECT_TRUE(listener.Listen({"corvane1000001"}).empty());
    }
}

TEST_F(URLRegistry, AListenerTakesTheURLsOfItsSchemes) {
    host::URLListener listener;
    // The third scheme equals the first once lower-cased and is listed once; the malformed one is
    // dropped without spoiling the rest.
    EXPECT_EQ(listener.Listen({"Corvane1000001", "ost2718281828", "corvane1000001", "bad scheme"}),
              (std::vector<std::string>{"corvane1000001", "ost2718281828"}));
    // Asking must neither deliver a URL nor make the game leave: the counts below stay at three,
    // one for each open.
    EXPECT_TRUE(host::CanOpenURL("corvane1000001://"));
    EXPECT_TRUE(host::CanOpenURL("OST2718281828://x"));
    EXPECT_FALSE(host::CanOpenURL("mzimo://"));
    EXPECT_FALSE(host::CanOpenURL("no scheme"));

    const std::string longest = "corvane1000001://" + std::string(host::kMaxAppURLBytes - 17, 'a');
    const std::string urls[] = {"CORVANE1000001://zimo_m/login?state=S&openid=O",
                                "ost2718281828://oauth?code=C", longest};
    for (const std::string& url : urls) {
        EXPECT_EQ(host::OpenAppURL(url), host::OpenAppURLResult::kDelivered);
    }
    EXPECT_EQ(mLeaves, 3);
    std::vector<std::string> received;
    // Delivered means sent, not yet read, so one wait may bring fewer than three URLs and the loop
    // gathers them.
    while (received.size() < 3 && listener.WaitForURLs(kArrivalMs)) {
        for (std::string& url : listener.TakeURLs()) {
            received.push_back(std::move(url));
        }
    }
    // One scheme's URLs keep their order; two sockets with URLs waiting are read in turn.
    std::vector<std::string> corvane;
    for (const std::string& url : received) {
        if (url != urls[1]) {
            corvane.push_back(url);
        }
    }
    EXPECT_EQ(received.size(), 3u);
    // URLs arrive as they were written: the first keeps its capitals although its socket has the
    // lower-cased name.
    EXPECT_EQ(corvane, (std::vector<std::string>{urls[0], urls[2]}));

    listener.Stop();
    struct stat info {};
    // Stopping removes the socket file, so the scheme has no handler from here on.
    EXPECT_NE(lstat(SocketPath("corvane1000001").c_str(), &info), 0);
    EXPECT_FALSE(host::CanOpenURL("corvane1000001://"));
    EXPECT_EQ(host::OpenAppURL("corvane1000001://x"), host::OpenAppURLResult::kNoHandler);
    // The open that found no handler did not make the game leave.
    EXPECT_EQ(mLeaves, 3);
}

TEST_F(URLRegistry, OpenAppURLRefusesWhatNoHandlerShouldGet) {
    host::URLListener listener;
    ASSERT_EQ(listener.Listen({"corvane1000001"}).size(), 1u);
    // Covers an empty URL, one without a scheme, control characters, and one that is a single byte
    // over the limit: 17 for the prefix and the limit less 16 for the rest.
    const std::string cases[] = {
        "",
        "no scheme at all",
        "corvane1000001://a\nb",
        "corvane1000001://a\x7f",
        "corvane1000001://" + std::string(host::kMaxAppURLBytes - 16, 'a'),
    };
    for (const std::string& url : cases) {
        // Cut to 40 characters, as the last URL would otherwise fill the output.
        SCOPED_TRACE(url.substr(0, 40));
        EXPECT_EQ(host::OpenAppURL(url), host::OpenAppURLResult::kRefused);
    }
    EXPECT_EQ(host::OpenAppURL("mzimo://nobody"), host::OpenAppURLResult::kNoHandler);
    EXPECT_EQ(mLeaves, 0);
    // A wait of 0 only looks: nothing refused above reached the listener.
    EXPECT_FALSE(listener.WaitForURLs(0));
}

// The game leaves before the other application has the URL: an application that answers at once
// must find it gone already. The handler here is a bare socket, so what it holds when the game
// is told is read without waiting: nothing, and the whole frame once the open has returned.
TEST_F(URLRegistry, TheGameLeavesBeforeTheHandlerHasTheURL) {
    // Creates the folder, which the bind below needs and would not make itself.
    ASSERT_TRUE(host::URLRegistryDirectory());
    const int handler = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = SocketPath("corvane1000001");
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(handler, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // The kernel completes a connection to a listening socket before anyone accepts it, so
    // OpenAppURL can connect on this same thread and the accept can wait for the leave handler.
    ASSERT_EQ(listen(handler, 4), 0);
    int taken = -1;
    // Tells three outcomes apart: -2 for no connection, -1 for a connection with nothing to read,
    // and 1 for a URL that came too early.
    ssize_t heldWhenLeft = -2;
    // Takes the place of the fixture's handler, so it has to count the leave itself.
    host::SetLeaveForAppHandler([&] {
        ++mLeaves;
        taken = accept4(handler, nullptr, nullptr, SOCK_NONBLOCK);
        char byte = 0;
        // Peeking leaves any byte in the queue, so the read after the open still sees the frame
        // from its start.
        heldWhenLeft = taken < 0 ? -2 : recv(taken, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    });
    const std::string url = "corvane1000001://share?result=0";
    EXPECT_EQ(host::OpenAppURL(url), host::OpenAppURLResult::kDelivered);
    EXPECT_EQ(mLeaves, 1);
    ASSERT_GE(taken, 0) << "the handler's connection was not made when the game left";
    EXPECT_EQ(heldWhenLeft, -1) << "the handler held bytes of the URL before the game left";
    // A stream socket of this machine holds every byte sent once the send has returned.
    std::string frame(4 + url.size(), '\0');
    EXPECT_EQ(recv(taken, frame.data(), frame.size(), MSG_DONTWAIT), static_cast<ssize_t>(frame.size()));
    EXPECT_EQ(frame, Frame(static_cast<uint32_t>(url.size()), url));
    close(taken);
    close(handler);
}

// Frames built by hand, each on a connection of its own: none is taken, none stops the listener.
TEST_F(URLRegistry, BadFramesAreDroppedAndLogged) {
    host::URLListener listener;
    ASSERT_EQ(listener.Listen({"corvane1000001"}).size(), 1u);
    // The first three are refused for their size alone, whatever follows it. The fourth announces
    // 40 bytes and sends 20, and the fifth ends within the size; its length is given because the
    // literal would otherwise stop at its first zero. The last two are whole frames refused for
    // their content: a scheme nobody listens for here, and a carriage return, which the log shows
    // as a question mark.
    const std::pair<std::string, const char*> cases[] = {
        {Frame(0, ""), "refused a frame of 0 bytes"},
        {Frame(host::kMaxAppURLBytes + 1, "corvane1000001://x"), "refused a frame of 65537 bytes"},
        {Frame(0xFFFFFFFFu, ""), "refused a frame of 4294967295 bytes"},
        {Frame(40, "corvane1000001://cut"), "a frame of 40 bytes was cut short"},
        {std::string("\0\0", 2), "no whole frame arrived"},
        {Frame(14, "mzimo://x?tk=1"), "refused mzimo://x"},
        {Frame(20, "corvane1000001://a\rb"), "refused corvane1000001://a?b"},
    };
    testsupport::LogCapture log;
    for (const auto& [bytes, line] : cases) {
        SendRaw("corvane1000001", bytes);
    }
    // A good frame after the bad ones: the listener reads connections in turn, so all were seen.
    SendRaw("corvane1000001", Frame(22, "corvane1000001://after"));
    // Once this URL is there, the refusals sent before it have been logged, so the log can be
    // checked without further waiting.
    ASSERT_TRUE(listener.WaitForURLs(kArrivalMs));
    EXPECT_EQ(listener.TakeURLs(), (std::vector<std::string>{"corvane1000001://after"}));
    for (const auto& [bytes, line] : cases) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
    // A query never reaches the log.
    EXPECT_FALSE(log.Contains("tk=1"));
}

TEST_F(URLRegistry, AStaleSocketIsReplacedALiveOneIsLeftToItsHolder) {
    ASSERT_TRUE(host::URLRegistryDirectory());
    // A socket file whose process went away: bound, then closed without removing it.
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = SocketPath("corvane1000001");
        memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        close(fd);
    }
    // A link that leads nowhere occupies the name. The listener may replace a dead socket, but not
    // something it cannot tell to be one.
    ASSERT_EQ(symlink("elsewhere", SocketPath("ost2718281828").c_str()), 0);
    testsupport::LogCapture log;
    host::URLListener holder;
    // The scheme whose name is taken is left out, and the other is still registered.
    EXPECT_EQ(holder.Listen({"corvane1000001", "ost2718281828"}),
              (std::vector<std::string>{"corvane1000001"}));
    EXPECT_TRUE(log.Contains("replacing the stale socket of corvane1000001"));
    EXPECT_TRUE(log.Contains("is taken by something that is not a socket"));

    {
        // Lives in a scope of its own so that its destructor has run before the next delivery,
        // which shows that its clean-up spares the holder's socket.
        host::URLListener second;
        EXPECT_TRUE(second.Listen({"corvane1000001"}).empty());
        EXPECT_TRUE(log.Contains("another live process holds the scheme corvane1000001"));
    }
    // The refused listener removed nothing: the holder still takes URLs.
    ASSERT_EQ(host::OpenAppURL("corvane1000001://still"), host::OpenAppURLResult::kDelivered);
    ASSERT_TRUE(holder.WaitForURLs(kArrivalMs));
    EXPECT_EQ(holder.TakeURLs(), (std::vector<std::string>{"corvane1000001://still"}));
    struct stat info {};
    // Looks at the link itself, as following it would fail on the missing target.
    EXPECT_EQ(lstat(SocketPath("ost2718281828").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

} // namespace

} // namespace HostURLRegistryTestCases
