#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "NuboAuthRecord.h"
#include "NuboFeedbackPoster.h"
#include "NuboPlatform.h"
#include "NuboTestSupport.h"

namespace NuboFeedbackTestCases {

using nubotest::Record;

// A one-route HTTP listener on 127.0.0.1: it keeps the body of every request and answers 200.
class FormListener {
public:
    FormListener() {
        mFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(addr);
        if (mFd < 0 || bind(mFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            listen(mFd, 4) != 0 || getsockname(mFd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
            return;
        }
        mPort = ntohs(addr.sin_port);
        mThread = std::thread([this] { Serve(); });
    }

    ~FormListener() {
        shutdown(mFd, SHUT_RDWR);
        close(mFd);
        if (mThread.joinable()) {
            mThread.join();
        }
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/feedback"; }

    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBodies;
    }

private:
    void Serve() {
        for (;;) {
            const int fd = accept(mFd, nullptr, nullptr);
            if (fd < 0) {
                return;
            }
            std::string request;
            char buffer[4096];
            size_t headEnd = std::string::npos;
            size_t bodyLength = 0;
            while (headEnd == std::string::npos || request.size() < headEnd + 4 + bodyLength) {
                const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
                if (got <= 0) {
                    break;
                }
                request.append(buffer, static_cast<size_t>(got));
                if (headEnd == std::string::npos &&
                    (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
                    const size_t field = request.find("Content-Length: ");
                    bodyLength = field < headEnd ? std::stoul(request.substr(field + 16)) : 0;
                }
            }
            if (headEnd != std::string::npos) {
                std::lock_guard<std::mutex> lock(mMutex);
                mBodies.push_back(request.substr(headEnd + 4));
            }
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            (void)send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            close(fd);
        }
    }

    int mFd = -1;
    uint16_t mPort = 0;
    std::thread mThread;
    std::mutex mMutex;
    std::vector<std::string> mBodies;
};

class NuboFeedbackTest : public nubotest::NuboFixture {
protected:
    // Sends the feedback and returns what the caller is told once every post has ended.
    std::optional<NuboFeedbackResult> Send(const std::string& text) {
        std::optional<NuboFeedbackResult> told;
        mPlatform->NuboFeedback("G", text.c_str(), [&told](const NuboFeedbackResult& result) {
            EXPECT_FALSE(told.has_value());
            told = result;
        });
        EXPECT_FALSE(told.has_value()) << "told before NuboFeedback returned";
        EXPECT_TRUE(NuboFeedbackPoster::WaitForAllPosts(20000));
        host::RunDueTasks();
        return told;
    }

    FormListener mServer;
};

TEST_F(NuboFeedbackTest, NothingIsSentWithoutALoginRecord) {
    SetInfo({{"NuboFeedbackURL", mServer.Url()}});
    const auto told = Send("hello");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kNoRecord);
    EXPECT_TRUE(mServer.Bodies().empty());
}

TEST_F(NuboFeedbackTest, NothingIsSentWithoutAnAddress) {
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(2, "A1")), 1);
    const auto told = Send("hello");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kNoEndpoint);
}

TEST_F(NuboFeedbackTest, EachValueIsEncodedSoAQuestionKeepsItsAmpersandsAndEquals) {
    SetInfo({{"NuboFeedbackURL", mServer.Url()}});
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(2, "A 1")), 1);
    const auto told = Send("a&b=c d");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kAnswered);
    EXPECT_EQ(told->status, 200);
    EXPECT_EQ(mServer.Bodies(),
              std::vector<std::string>{"platID=2&gameID=G&openID=A%201&question=a%26b%3Dc%20d"});
}

TEST_F(NuboFeedbackTest, AFormOverTheLimitIsRefusedWhole) {
    SetInfo({{"NuboFeedbackURL", mServer.Url()}});
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(2, "A1")), 1);
    const std::string head = "platID=2&gameID=G&openID=A1&question=";
    const std::string fits(102400 - head.size(), 'q');

    auto told = Send(fits + "q");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kRefused);
    EXPECT_TRUE(mServer.Bodies().empty());

    told = Send(fits);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kAnswered);
    EXPECT_EQ(mServer.Bodies(), std::vector<std::string>{head + fits});
}

} // namespace NuboFeedbackTestCases
