/*
 * Drives a non-blocking TCP client socket against real loopback listeners. Each test steps both
 * ends by hand: Update moves the client on, Step lets the listener accept and read, and the
 * client's callbacks land in a Recorder whose lines and bytes the test compares. Connect only
 * starts the work, so results show up in later Update calls. Time comes from a virtual clock,
 * which lets a connect time out without waiting; only the host name cases depend on a thread the
 * tests do not step.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "NPHostInfo.h"
#include "NPLinuxSocket.h"
#include "TestSupport.h"

namespace NPLinuxSocketTestCases {

namespace {

using HalvornGame::NPBaseSocket;
using HalvornGame::NPLinuxSocket;
using HalvornGame::NPSocketCallBack;
using HalvornGame::NPSocketError;
using Bytes = std::vector<uint8_t>;

// Loopback traffic is handed over inside the system calls, so a few polls see it; the bound only
// keeps a broken case from spinning for ever.
constexpr int kMaxPolls = 2000;

// Sole owner of a file descriptor, with -1 for none. It can be moved but not copied, so a
// descriptor is closed once, by whichever object holds it last.
class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : mFd(fd) {}
    ~OwnedFd() { Reset(); }
    // The source is left at -1, otherwise both destructors would close the same number, which the
    // system may have given to another descriptor by then.
    OwnedFd(OwnedFd&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    // Swapping hands the old descriptor to the source. When Accept assigns a temporary, that
    // temporary leaves with the previous peer and closes it at the end of the statement.
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        std::swap(mFd, other.mFd);
        return *this;
    }
    int Get() const { return mFd; }
    void Reset() {
        if (mFd >= 0) {
            close(mFd);
            mFd = -1;
        }
    }

private:
    int mFd;
};

// Asks the kernel for the port in use, since Bound lets the kernel choose it; the answer is in
// network byte order and has to be turned round.
uint16_t PortOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Port 0 makes the kernel pick a free port, so tests never compete for a fixed one. The descriptor
// is non-blocking, which is what lets Accept return at once when nobody is waiting.
OwnedFd Bound() {
    OwnedFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    return fd;
}

// A port on which nothing listens: bound, so it was free, then released.
uint16_t ClosedPort() {
    OwnedFd fd = Bound();
    // The port is read before fd goes out of scope; its destructor then closes the descriptor and
    // frees the port.
    return PortOf(fd.Get());
}

// A plain loopback server that the test steps by hand: it accepts, keeps what it reads and, when
// asked, echoes it.
class Listener {
public:
    // Listening is enough for a client to connect: the kernel completes the handshake and queues
    // the connection until Accept takes it. The backlog sets how many may wait there.
    explicit Listener(int backlog = 8) : mFd(Bound()) {
        EXPECT_EQ(listen(mFd.Get(), backlog), 0);
        mPort = PortOf(mFd.Get());
    }
    uint16_t Port() const { return mPort; }

    bool Accept() {
        int fd = accept4(mFd.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        mPeer = OwnedFd(fd);
        return true;
    }
    bool HasPeer() const { return mPeer.Get() >= 0; }
    // Takes one peer and keeps it; further connections stay in the kernel's queue while it is
    // held. Without echo the bytes are only collected in received.
    void Step(bool echo) {
        if (!HasPeer() && !Accept()) {
            return;
        }
        uint8_t buffer[65536];
        ssize_t n = 0;
        // Reads until nothing is left for now (-1) or the other side has closed (0); the two are
        // not told apart.
        while ((n = recv(mPeer.Get(), buffer, sizeof(buffer), MSG_DONTWAIT)) > 0) {
            received.insert(received.end(), buffer, buffer + n);
            if (echo) {
                // MSG_NOSIGNAL turns a write to a closed connection into an error return, where
                // the default SIGPIPE would end the whole test program. A short write fails the
                // test, so echo suits small payloads.
                ASSERT_EQ(send(mPeer.Get(), buffer, static_cast<size_t>(n), MSG_NOSIGNAL), n);
            }
        }
    }
    void Send(const std::string& text) {
        ASSERT_EQ(send(mPeer.Get(), text.data(), text.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(text.size()));
    }
    void ClosePeer() { mPeer.Reset(); }

    Bytes received;

private:
    OwnedFd mFd;
    OwnedFd mPeer;
    uint16_t mPort = 0;
};

// Every callback, in order.
class Recorder : public NPSocketCallBack {
public:
    void OnSocketDidConnectToHost(NPBaseSocket* socket, const char* host, int32_t port) override {
        EXPECT_EQ(socket, expected);
        events.push_back("connected " + std::string(host) + ":" + std::to_string(port));
    }
    // Bytes are joined in read and stay out of events, because TCP may split or merge what was
    // sent. Tests compare the joined bytes and use reads only to count callbacks.
    void OnSocketDidReadData(NPBaseSocket* socket, const uint8_t* bytes, uint32_t length) override {
        EXPECT_EQ(socket, expected);
        read.insert(read.end(), bytes, bytes + length);
        ++reads;
        if (onRead) {
            onRead();
        }
    }
    void OnSocketError(NPBaseSocket* socket, NPSocketError error) override {
        EXPECT_EQ(socket, expected);
        events.push_back("error " + std::to_string(static_cast<int>(error)));
    }

    // The one socket allowed to call back. The fixture sets its own; a test that makes another
    // socket has to change this first.
    NPBaseSocket* expected = nullptr;
    std::vector<std::string> events;
    Bytes read;
    int reads = 0;
    // Runs inside the read callback, so a test can act on the socket while its Update is still on
    // the stack.
    std::function<void()> onRead;
};

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

NPHostInfo Host(const char* host, uint16_t port, int32_t timeout = 10) {
    NPHostInfo info;
    std::snprintf(info.host, sizeof(info.host), "%s", host);
    info.port = port;
    info.timeout = timeout;
    return info;
}

class NPLinuxSocketTest : public ::testing::Test {
protected:
    NPLinuxSocketTest() : socket(&recorder) { recorder.expected = &socket; }

    void Send(const std::string& text) {
        socket.SendData(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    }
    // Polls the socket (and steps the listener) until done says so; false if it never did.
    template <typename Done> bool PollUntil(Done done, Listener* listener = nullptr, bool echo = false) {
        // The client goes first, then the listener, and done is asked after both, so it sees the
        // effects of the whole round.
        for (int i = 0; i < kMaxPolls; ++i) {
            socket.Update();
            if (listener != nullptr) {
                listener->Step(echo);
            }
            if (done()) {
                return true;
            }
        }
        return false;
    }
    // Runs a fixed number of rounds with no condition, mostly to show that nothing more happens
    // after an expected event.
    void PollTimes(int times, Listener* listener = nullptr) {
        for (int i = 0; i < times; ++i) {
            socket.Update();
            if (listener != nullptr) {
                listener->Step(false);
            }
        }
    }

    testsupport::VirtualClock clock;
    // Declared before the socket, so it is built first and destroyed last: the socket holds its
    // address for as long as it lives.
    Recorder recorder;
    NPLinuxSocket socket;
};

TEST_F(NPLinuxSocketTest, ConnectsAndEchoesWhatItSends) {
    Listener listener;
    socket.Connect("127.0.0.1", listener.Port(), 10);
    // Even on loopback the connection is not reported from within Connect; it takes an Update.
    EXPECT_FALSE(socket.IsConnected());
    ASSERT_TRUE(PollUntil([&] { return socket.IsConnected(); }, &listener));
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"connected 127.0.0.1:" + std::to_string(listener.Port())}));

    Send("hello, ");
    Send("server");
    // The two sends make 7 + 6 = 13 bytes. Waiting for the total allows for an echo that comes
    // back in several reads.
    ASSERT_TRUE(PollUntil([&] { return recorder.read.size() >= 13; }, &listener, true));
    EXPECT_EQ(recorder.read, ToBytes("hello, server"));
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(NPLinuxSocketTest, BytesSentBeforeTheConnectionGoOutOnceConnected) {
    Listener listener;
    socket.Connect("127.0.0.1", listener.Port(), 10);
    Send("first ");
    Send("second");
    ASSERT_TRUE(PollUntil([&] { return listener.received.size() >= 12; }, &listener));
    // The 12 bytes are already there; the extra rounds would bring to light a queue that is sent a
    // second time.
    PollTimes(20, &listener);
    EXPECT_EQ(listener.received, ToBytes("first second"));
    Send(" third");
    ASSERT_TRUE(PollUntil([&] { return listener.received.size() >= 18; }, &listener));
    EXPECT_EQ(listener.received, ToBytes("first second third"));
}

TEST_F(NPLinuxSocketTest, AWriteLargerThanTheKernelTakesIsQueuedNotBlocking) {
    Listener listener;
    socket.Connect("127.0.0.1", listener.Port(), 10);
    ASSERT_TRUE(PollUntil([&] { return socket.IsConnected() && listener.HasPeer(); }, &listener));
    // Twice what the kernel's buffers take by default (4 MiB for the sender and a small window).
    Bytes sent(8u << 20);
    // The pattern repeats every 251 bytes, which divides no power of two, so a lost or repeated
    // block of such a size shifts the bytes and the comparison fails.
    for (size_t i = 0; i < sent.size(); ++i) {
        sent[i] = static_cast<uint8_t>(i % 251);
    }
    // The peer reads nothing yet: the kernel's buffers fill and the rest waits in the socket.
    socket.SendData(sent.data(), static_cast<uint32_t>(sent.size()));
    // Only the client is stepped here. Stepping the listener as well would drain the kernel's
    // buffers and could leave nothing queued to check.
    socket.Update();
    EXPECT_GT(socket.GetQueuedBytes(), 0u);
    ASSERT_TRUE(PollUntil([&] { return listener.received.size() >= sent.size(); }, &listener));
    EXPECT_EQ(socket.GetQueuedBytes(), 0u);
    EXPECT_TRUE(listener.received == sent);
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(NPLinuxSocketTest, ReadsDeliverWhatArrivesUntilThePeerCloses) {
    Listener listener;
    socket.Connect("127.0.0.1", listener.Port(), 10);
    ASSERT_TRUE(PollUntil([&] { return socket.IsConnected() && listener.HasPeer(); }, &listener));
    listener.Send("abc");
    ASSERT_TRUE(PollUntil([&] { return recorder.read.size() >= 3; }));
    listener.Send("defg");
    // The close follows the data on the same stream, so the client has to deliver "defg" before it
    // reports the end as error 1.
    listener.ClosePeer();
    ASSERT_TRUE(PollUntil([&] { return recorder.events.size() >= 2; }));
    PollTimes(10);
    EXPECT_EQ(recorder.read, ToBytes("abcdefg"));
    EXPECT_EQ(recorder.events.back(), "error 1");
    EXPECT_EQ(recorder.events.size(), 2u);
    EXPECT_FALSE(socket.IsConnected());
}

TEST_F(NPLinuxSocketTest, AClosedPortFailsAtOnceAsKindOne) {
    socket.Connect("127.0.0.1", ClosedPort(), 10);
    // The virtual clock stands still throughout, so this error comes from the refused connection
    // and not from the time-out.
    ASSERT_TRUE(PollUntil([&] { return !recorder.events.empty(); }));
    PollTimes(10);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"error 1"}));
}

TEST_F(NPLinuxSocketTest, AConnectNobodyAnswersFailsAsKindZeroAtItsTimeOut) {
    // A listener that never accepts and whose queue is full drops every further connect request
    // unanswered.
    Listener listener(0);
    OwnedFd filler(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address = Loopback(listener.Port());
    // This connect blocks until the kernel has finished the handshake, which needs no Accept. With
    // a backlog of 0 it takes the only place in the queue.
    ASSERT_EQ(connect(filler.Get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    socket.Connect("127.0.0.1", listener.Port(), 10);
    PollTimes(50);
    // A time-out of 10 means 10 seconds: 9999 ms is still too early, and the single millisecond
    // added below reaches 10000 and brings error 0.
    clock.Advance(9999);
    PollTimes(50);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(socket.IsConnected());
    clock.Advance(1);
    socket.Update();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"error 0"}));
    clock.Advance(60000);
    PollTimes(10);
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(NPLinuxSocketTest, AFailureNeverMovesOnToTheNextHost) {
    Listener second;
    Listener third;
    socket.Connect(std::vector<NPHostInfo>{Host("127.0.0.1", ClosedPort()), Host("127.0.0.1", second.Port()),
                                           Host("127.0.0.1", third.Port())});
    ASSERT_TRUE(PollUntil([&] { return !recorder.events.empty(); }));
    PollTimes(20);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"error 1"}));
    EXPECT_EQ(socket.GetHostIndex(), 0);
    // A connection attempt would be waiting in the kernel's queue even though these listeners were
    // never stepped, so a failed Accept shows that neither was tried.
    EXPECT_FALSE(second.Accept());
    EXPECT_FALSE(third.Accept());
}

TEST_F(NPLinuxSocketTest, AnEmptyHostListFailsAtTheNextUpdate) {
    socket.Connect(std::vector<NPHostInfo>{});
    EXPECT_TRUE(recorder.events.empty());
    socket.Update();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"error 1"}));
}

TEST_F(NPLinuxSocketTest, CloseSocketStopsEveryCallback) {
    // A failure waiting to be reported.
    socket.Connect(std::vector<NPHostInfo>{});
    // The empty list's failure would be reported by the next Update; closing first discards it.
    socket.CloseSocket();
    PollTimes(5);
    // A connect under way, with bytes waiting to be read once it is up.
    Listener listener;
    socket.Connect(std::vector<NPHostInfo>{Host("127.0.0.1", listener.Port())});
    ASSERT_TRUE(PollUntil([&] { return listener.HasPeer(); }, &listener));
    listener.Send("unread");
    // No Update runs between the listener's send and this close, so the bytes are still unread
    // when the socket goes.
    socket.CloseSocket();
    PollTimes(20, &listener);
    EXPECT_LE(recorder.events.size(), 1u); // the connect may have been reported before the close
    EXPECT_TRUE(recorder.read.empty());
    EXPECT_FALSE(socket.IsConnected());
}

TEST_F(NPLinuxSocketTest, ACallbackThatClosesTheSocketEndsTheUpdate) {
    Listener listener;
    socket.Connect("127.0.0.1", listener.Port(), 10);
    ASSERT_TRUE(PollUntil([&] { return socket.IsConnected() && listener.HasPeer(); }, &listener));
    recorder.onRead = [&] { socket.CloseSocket(); };
    listener.Send("bye");
    // Data and close are both pending when the client next polls, so Update would still have an
    // end to report after the read callback has closed the socket.
    listener.ClosePeer();
    ASSERT_TRUE(PollUntil([&] { return recorder.reads > 0; }));
    PollTimes(10);
    EXPECT_EQ(recorder.reads, 1);
    EXPECT_EQ(recorder.events.size(), 1u); // no error for the peer's close after ours
}

TEST_F(NPLinuxSocketTest, AHostNameIsResolvedOffTheMainThread) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo("localhost", nullptr, &hints, &found) != 0) {
        GTEST_SKIP() << "this machine does not resolve localhost";
    }
    freeaddrinfo(found);
    Listener listener;
    socket.Connect("localhost", listener.Port(), 10);
    // The resolver thread answers in its own time: poll without a bound on real time, yielding.
    bool connected = false;
    // The listener is not stepped, as the kernel completes the handshake from its queue. Yielding
    // gives the resolver thread a chance to run between polls.
    for (int i = 0; i < 1000000 && !connected; ++i) {
        socket.Update();
        connected = socket.IsConnected();
        std::this_thread::yield();
    }
    ASSERT_TRUE(connected) << (recorder.events.empty() ? "" : recorder.events.back());
    // The callback carries the host name as it was passed to Connect, not the address it resolved
    // to.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"connected localhost:" + std::to_string(listener.Port())}));
}

TEST_F(NPLinuxSocketTest, ASocketClosedWhileResolvingLetsTheResolverFinishAlone) {
    auto other = std::make_unique<NPLinuxSocket>(&recorder);
    recorder.expected = other.get();
    other->Connect("localhost", 1, 10);
    // Destroyed straight after Connect with no Update between, so the lookup may still be running
    // and must not need the socket any more.
    other.reset();
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(NPLinuxSocketTest, AHostTooLongIsCutTo255Characters) {
    std::string name(300, 'a');
    socket.Connect(name.c_str(), 80, 10);
    // Connect fills the host list itself, so the shortened name can be checked without an Update.
    ASSERT_EQ(socket.GetHosts().size(), 1u);
    EXPECT_EQ(std::string(socket.GetHosts()[0].host), name.substr(0, 255));
    socket.CloseSocket();
}

} // namespace

} // namespace NPLinuxSocketTestCases
