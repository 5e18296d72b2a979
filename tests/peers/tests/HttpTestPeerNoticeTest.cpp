// The HTTP peer's notice answers: the notice list document against text written out by hand, a held
// answer that goes out only on release, and a cut one.

#include "HttpTestPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace HttpTestPeerNoticeTestCases {

namespace {

using testpeers::HttpTestPeer;

int Connect(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    return fd;
}

void SendGet(int fd, const std::string& path) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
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
    peer.SetHeldBody("/notice", "<NoticeList/>");
    const int fd = Connect(peer.Port());
    SendGet(fd, "/notice");
    // Once counted, the request waits for its release.
    ASSERT_TRUE(peer.WaitForRequests("/notice", 1, std::chrono::seconds(10)));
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
    peer.SetHeldBody("/notice", "<NoticeList/>");
    const int fd = Connect(peer.Port());
    SendGet(fd, "/notice");
    ASSERT_TRUE(peer.WaitForRequests("/notice", 1, std::chrono::seconds(10)));
    peer.Stop();
    EXPECT_EQ(ReadAll(fd), "");
    close(fd);
}

TEST(HttpTestPeerNoticeTest, CutAnswerAnnouncesMoreThanItSends) {
    HttpTestPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.SetCutBody("/notice", "<NoticeList><Notice>", 6);
    const int fd = Connect(peer.Port());
    SendGet(fd, "/notice");
    const std::string answer = ReadAll(fd);
    close(fd);
    EXPECT_EQ(answer, "HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\n<Notic");
}

} // namespace

} // namespace HttpTestPeerNoticeTestCases
