// The HTTP peer's notice answers: the notice list document against text written out by hand, a held
// answer that goes out only on release, and a cut one.

#include "HttpTestPeer.h"
#include "PeerLoopback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace HttpTestPeerNoticeTestCases {

namespace {

using testpeers::HttpTestPeer;

// A GET of path on a fresh connection, whose socket it returns.
int SendGet(uint16_t port, const std::string& path) {
    const int fd = testpeers::ConnectLoopback(port, 5);
    EXPECT_GE(fd, 0);
    testpeers::SendAll(fd, "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    return fd;
}

// A GET of a held /notice, once the peer has taken it in.
int SendHeldGet(HttpTestPeer& peer) {
    peer.SetHeldBody("/notice", "<NoticeList/>");
    const int fd = SendGet(peer.Port(), "/notice");
    EXPECT_TRUE(peer.WaitForRequests("/notice", 1, testsupport::kHangGuard));
    return fd;
}

// Everything until the peer closes.
std::string ReadAll(int fd) {
    std::string answer;
    char buffer[256];
    for (ssize_t n; (n = recv(fd, buffer, sizeof(buffer), 0)) > 0;) {
        answer.append(buffer, static_cast<size_t>(n));
    }
    return answer;
}

std::string Body(const std::string& answer) {
    const size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "" : answer.substr(end + 4);
}

TEST(HttpTestPeerNoticeTest, NoticeListWritesOnlyTheGivenAttributesAndChildren) {
    EXPECT_EQ(HttpTestPeer::NoticeListXml(
                  {{"", "android", "", "Old", "Not for us", ""},
                   {"1.0", "", "zimo", "Down <now>", "Back at \"6\" & later", "https://127.0.0.1/n"},
                   {}}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<NoticeList>\n"
              "  <Notice Plat=\"android\"><Title>Old</Title><Content>Not for us</Content></Notice>\n"
              "  <Notice Ver=\"1.0\" Area=\"zimo\"><Title>Down &lt;now&gt;</Title>"
              "<Content>Back at &quot;6&quot; &amp; later</Content><Url>https://127.0.0.1/n</Url></Notice>\n"
              "  <Notice></Notice>\n"
              "</NoticeList>\n");
    EXPECT_EQ(HttpTestPeer::NoticeListXml({}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NoticeList>\n</NoticeList>\n");
}

TEST(HttpTestPeerNoticeTest, HeldAnswerLeavesOnlyOnRelease) {
    HttpTestPeer peer;
    ASSERT_TRUE(peer.Start());
    // Once counted, the request waits for its release.
    const int fd = SendHeldGet(peer);
    char byte = 0;
    EXPECT_EQ(recv(fd, &byte, 1, MSG_DONTWAIT), -1);
    EXPECT_EQ(errno, EAGAIN);
    peer.ReleaseHeld("/notice");
    const std::string answer = ReadAll(fd);
    close(fd);
    EXPECT_EQ(answer.compare(0, 15, "HTTP/1.1 200 OK"), 0) << answer;
    EXPECT_EQ(Body(answer), "<NoticeList/>");
    EXPECT_EQ(peer.Requests("/other"), 0u);
}

TEST(HttpTestPeerNoticeTest, StopEndsAHeldAnswerWithoutIt) {
    HttpTestPeer peer;
    ASSERT_TRUE(peer.Start());
    const int fd = SendHeldGet(peer);
    peer.Stop();
    EXPECT_EQ(ReadAll(fd), "");
    close(fd);
}

TEST(HttpTestPeerNoticeTest, CutAnswerAnnouncesMoreThanItSends) {
    HttpTestPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.SetCutBody("/notice", "<NoticeList><Notice>", 6);
    const int fd = SendGet(peer.Port(), "/notice");
    const std::string answer = ReadAll(fd);
    close(fd);
    EXPECT_EQ(answer, "HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\n<Notic");
}

} // namespace

} // namespace HttpTestPeerNoticeTestCases
