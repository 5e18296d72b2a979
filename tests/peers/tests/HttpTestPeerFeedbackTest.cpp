// The HTTP peer's feedback endpoint against requests written out by hand.

#include "HttpTestPeer.h"
#include "PeerLoopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace HttpTestPeerFeedbackTestCases {

namespace {

using testpeers::HttpTestPeer;

// Sends head, then (after a 100 Continue when asked for one) body; the whole answer.
std::string Exchange(uint16_t port, const std::string& head, const std::string& body, bool waitContinue) {
    const int fd = testpeers::ConnectLoopback(port, 5);
    std::string answer;
    if (fd >= 0) {
        send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        char buffer[256];
        // With an Expect: 100-continue head the body has to wait for the interim reply, so one
        // read takes that first; its bytes stay at the front of answer, where the caller checks
        // them.
        if (waitContinue) {
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            answer.append(buffer, static_cast<size_t>(n > 0 ? n : 0));
        }
        send(fd, body.data(), body.size(), MSG_NOSIGNAL);
        // Reading goes on until the peer closes or recv fails, so the answer is collected without
        // parsing its length.
        for (ssize_t n; (n = recv(fd, buffer, sizeof(buffer), 0)) > 0;) {
            answer.append(buffer, static_cast<size_t>(n));
        }
    }
    if (fd >= 0) {
        close(fd);
    }
    return answer;
}

// extra must hold complete header lines with their own CRLF, because the CRLF added after it is
// the blank line that ends the head.
std::string Head(size_t length, const std::string& extra = "") {
    return "POST /feedback HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(length) + "\r\n" + extra + "\r\n";
}

TEST(HttpTestPeerFeedbackTest, RecordsBodiesAndAnswersTheSetStatus) {
    HttpTestPeer peer;
    ASSERT_TRUE(peer.Start());
    const std::string form = "gameid=1&text=a%26b%3Dc";
    EXPECT_EQ(Exchange(peer.Port(), Head(form.size()), form, false).compare(0, 12, "HTTP/1.1 200"), 0);

    const std::string big(5000, 'x');
    peer.SetFeedbackStatus(503);
    const std::string answer = Exchange(peer.Port(), Head(big.size(), "Expect: 100-continue\r\n"), big, true);
    EXPECT_EQ(answer.compare(0, 25, "HTTP/1.1 100 Continue\r\n\r\n"), 0);
    EXPECT_NE(answer.find("HTTP/1.1 503"), std::string::npos);

    // Neither an unannounced nor an oversize body is taken.
    EXPECT_EQ(Exchange(peer.Port(), "POST /feedback HTTP/1.1\r\nHost: x\r\n\r\n", "", false)
                  .compare(0, 12, "HTTP/1.1 413"),
              0);
    // Announces 2097152 bytes but sends none, so the 413 has to come from the Content-Length
    // alone.
    EXPECT_EQ(Exchange(peer.Port(), Head(2 * 1024 * 1024), "", false).compare(0, 12, "HTTP/1.1 413"), 0);
    // The 503 changes the answer but not the recording: big is kept like form, while the two
    // refused requests leave no entry, not even an empty one.
    EXPECT_EQ(peer.FeedbackBodies(), (std::vector<std::string>{form, big}));
}

} // namespace

} // namespace HttpTestPeerFeedbackTestCases
