#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HttpTestPeer.h"
#include "NuboAuthRecord.h"
#include "NuboFeedbackPoster.h"
#include "NuboPlatform.h"
#include "NuboTestSupport.h"
#include "TestSupport.h"

namespace NuboFeedbackTestCases {

using nubotest::Record;

class NuboFeedbackTest : public nubotest::NuboFixture {
protected:
    void SetUp() override {
        nubotest::NuboFixture::SetUp();
        ASSERT_TRUE(mServer.Start());
    }

    // Sends the feedback and returns what the caller is told once every post has ended.
    std::optional<NuboFeedbackResult> Send(const std::string& text) {
        std::optional<NuboFeedbackResult> told;
        mPlatform->NuboFeedback("G", text.c_str(), [&told](const NuboFeedbackResult& result) {
            EXPECT_FALSE(told.has_value());
            told = result;
        });
        EXPECT_FALSE(told.has_value()) << "told before NuboFeedback returned";
        EXPECT_TRUE(NuboFeedbackPoster::WaitForAllPosts(testsupport::kHangGuardMs));
        host::RunDueTasks();
        return told;
    }

    testpeers::HttpTestPeer mServer;
};

TEST_F(NuboFeedbackTest, NothingIsSentWithoutALoginRecord) {
    SetInfo({{"NuboFeedbackURL", mServer.Url("/feedback")}});
    const auto told = Send("hello");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kNoRecord);
    EXPECT_TRUE(mServer.FeedbackBodies().empty());
}

TEST_F(NuboFeedbackTest, NothingIsSentWithoutAnAddress) {
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(2, "A1")), 1);
    const auto told = Send("hello");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kNoEndpoint);
}

TEST_F(NuboFeedbackTest, EachValueIsEncodedSoAQuestionKeepsItsAmpersandsAndEquals) {
    SetInfo({{"NuboFeedbackURL", mServer.Url("/feedback")}});
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(2, "A 1")), 1);
    const auto told = Send("a&b=c d");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kAnswered);
    EXPECT_EQ(told->status, 200);
    EXPECT_EQ(mServer.FeedbackBodies(),
              std::vector<std::string>{"platID=2&gameID=G&openID=A%201&question=a%26b%3Dc%20d"});
}

TEST_F(NuboFeedbackTest, AFormOverTheLimitIsRefusedWhole) {
    SetInfo({{"NuboFeedbackURL", mServer.Url("/feedback")}});
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(2, "A1")), 1);
    const std::string head = "platID=2&gameID=G&openID=A1&question=";
    const std::string fits(102400 - head.size(), 'q');

    auto told = Send(fits + "q");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kRefused);
    EXPECT_TRUE(mServer.FeedbackBodies().empty());

    told = Send(fits);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kAnswered);
    EXPECT_EQ(mServer.FeedbackBodies(), std::vector<std::string>{head + fits});
}

TEST_F(NuboFeedbackTest, TheCallerHearsTheServersStatusOrTheFailure) {
    ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(Record(1, "")), 1);
    SetInfo({{"NuboFeedbackURL", mServer.Url("/feedback")}});
    mServer.SetFeedbackStatus(503);
    auto told = Send("hello");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kAnswered);
    EXPECT_EQ(told->status, 503);

    testpeers::ClosedLoopbackPort closed;
    SetInfo({{"NuboFeedbackURL", "http://127.0.0.1:" + std::to_string(closed.Port()) + "/feedback"}});
    told = Send("hello");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kFailed);

    SetInfo({{"NuboFeedbackURL", "file:///etc/passwd"}});
    told = Send("hello");
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, NuboFeedbackResult::kFailed);
}

} // namespace NuboFeedbackTestCases
