// The Ostrell adapter against the messaging-app peer over the URL-handler folder and the
// pasteboards: code and error answers mapped to results on both sides of system version 7, a
// missing app, shares with their pictures, launches, and answers nobody asked for.

#include "OstrellInterface.h"
#include "AdapterTestScene.h"
#include "HostRunLoop.h"
#include "MessagingAppPeer.h"
#include "MessagingAppPeerOstrell.h"
#include "NuboAuthRecord.h"
#include "OstrellDeviceInfo.h"
#include "OstrellPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace OstrellInterfaceTestCases {

namespace {

using testpeers::MessagingAnswer;
using testpeers::MessagingApp;
using testpeers::MessagingAppPeer;

// With this answer the app takes a request and sends nothing back, so whatever reaches the
// observer in such a test was reported by the adapter itself.
const MessagingAnswer kSilence{MessagingAnswer::Kind::Silence};
// This URL carries no result of its own. What it announces lies on the pasteboard, so the tests
// put an exchange there before they hand the URL to the adapter.
const char* const kBack = "ost2718281828://platformId=ostrell";

// The code is set before Parse runs, because the texts used here, such as "accept", do not contain
// it. "C1" is the value the tests later look for in the token, in the login record and in the log.
// A text that Parse rejects marks the test as failed but still returns an answer.
MessagingAnswer Answer(const std::string& text) {
    MessagingAnswer answer;
    answer.authCode = "C1";
    EXPECT_TRUE(MessagingAnswer::Parse(text, answer)) << text;
    return answer;
}

// The adapter makes up the state itself, so a test has to read it out of the request before it can
// compare it or build an answer that matches.
std::string StateOf(const std::string& url) {
    return MessagingAppPeer::QueryValue(url, "state");
}

// A JPEG of width x height.
std::string Jpeg(uint32_t width, uint32_t height) {
    ostrell::Picture picture;
    picture.width = picture.sourceWidth = width;
    picture.height = picture.sourceHeight = height;
    // Three bytes per pixel, all the same grey. The cast comes first so that the whole product is
    // computed in size_t: 400 x 300 gives 360000 bytes.
    picture.rgb.assign(size_t(width) * height * 3, 0x60);
    return *ostrell::EncodeJpeg(picture, 0.8);
}

// The pointer leads into the string's own buffer, so it holds only while the string lives and is
// not resized. Callers take it anew after a change of size.
const uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

// The peer and the game on one system version.
struct Version {
    // Both settings must change together, since the transport depends on the version and the two
    // sides have to agree on it. Create this before the peer is started and before the adapter is
    // used.
    explicit Version(const char* version) {
        setenv("HALVORN_SYSTEM_VERSION", version, 1);
        ostrell::DeviceInfo::SetSystemVersionOverride(version);
    }
    // Undoing this in the destructor also covers a failed ASSERT, which returns from the test
    // early and would otherwise leave the old version set for the tests that follow.
    ~Version() {
        unsetenv("HALVORN_SYSTEM_VERSION");
        ostrell::DeviceInfo::SetSystemVersionOverride("");
    }
};

class OstrellInterfaceTest : public adaptertest::AdapterFixture {
protected:
    // Runs the main thread's tasks until the peer received count URLs (and so took what lay on
    // the pasteboards with each); whether it did within twice the peer's usual wait.
    bool PumpUntilReceived(size_t count) {
        // The steady clock does not jump when the system time is changed. The deadline is looked
        // at only between rounds, so a call may overrun it by one round.
        const auto until = std::chrono::steady_clock::now() + 2 * adaptertest::kPeerWait;
        while (std::chrono::steady_clock::now() < until) {
            host::RunDueTasks();
            // The wait is cut into slices of 20 ms so that the main thread's tasks get their turn
            // in between. One long wait would block the very tasks that send the URLs.
            if (mPeer->WaitReceived(count, std::chrono::milliseconds(20))) {
                return true;
            }
        }
        return false;
    }
};

// Each round walks the whole path: doAuth sends a request, the peer answers it, the answer's URL
// goes into doHandleOpenURL, and the observer receives one login. Five answers on two versions
// make ten rounds.
TEST_F(OstrellInterfaceTest, LoginAnswersBecomeResultsAndOnlyACodeIsSaved) {
    struct Case {
        std::string answer;
        int32_t flag;
    };
    // Two error codes have flags of their own: -4 gives 2003 and -2 gives 2002. The codes -1 and
    // -5 share 2004.
    const Case cases[] = {
        {"accept", 0}, {"refuse:-4", 2003}, {"refuse:-2", 2002}, {"refuse:-1", 2004}, {"refuse:-5", 2004},
    };
    for (const char* version : {"17.0", "6.1.3"}) {
        const Version device(version);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.answer + " on " + version);
            // The checks below read logins[0] and expect exactly one entry, so each round has to
            // start with an empty observer. A refused round also expects no login record, although
            // an accepted one came before it.
            ForgetResults();
            ForgetPasteboards();
            // The capture starts before the request goes out and so spans the whole exchange. The
            // check near the end of the round relies on that to show that the code was never
            // logged.
            testsupport::LogCapture log;
            StartPeer(MessagingApp::Ostrell, Answer(c.answer));
            OstrellInterface ostrell;
            ostrell.doAuth(0x800084);
            const std::string request = Request(0);
            if (ostrell::DeviceInfo::isiOS7plus()) {
                const std::string state = StateOf(request);
                // The expected text is built with the state taken from the request itself. The
                // comparison therefore pins down everything but the state's value, of which only
                // the length of 32 is checked.
                EXPECT_EQ(request, "ostrell://app/ost2718281828/auth/"
                                   "?scope=snsapi_userinfo,snsapi_friend,snsapi_message&state=" +
                                       state);
                EXPECT_EQ(state.size(), 32u);
            } else {
                // Below version 7 the URL holds neither scope nor state, so there is nothing to
                // extract from it.
                EXPECT_EQ(request, "ostrell://app/ost2718281828/sendreq/?");
            }

            const std::string answer = NextGameURL();
            // A result of 0 from rfind with start position 0 means "starts with". The two
            // comparisons joined by || form the condition of the ?: operator, so -2 and -5 come
            // back through the pasteboard URL, while the accepted code, -4 and -1 come back as an
            // oauth URL.
            EXPECT_EQ(
                answer.rfind(
                    c.answer == "refuse:-2" || c.answer == "refuse:-5" ? kBack : "ost2718281828://oauth?", 0),
                0u)
                << answer;
            EXPECT_TRUE(ostrell.doHandleOpenURL(answer));
            ASSERT_EQ(mObserver.logins.size(), 1u);
            const LoginRet& ret = mObserver.logins[0];
            EXPECT_EQ(ret.flag, c.flag);
            EXPECT_EQ(ret.platform, 1);
            // Even a successful login has no open id here. The code is all that the app's answer
            // yields.
            EXPECT_TRUE(ret.open_id.empty());
            LoginRet record;
            if (c.flag == 0) {
                ASSERT_EQ(ret.token.size(), 1u);
                EXPECT_EQ(ret.token[0].type, 4);
                EXPECT_EQ(ret.token[0].value, "C1");
                EXPECT_EQ(ret.token[0].expiration, 0);
                // LoadLoginRecord returns the number of the platform whose login is saved, 1 in
                // this case, and 0 when there is no record.
                ASSERT_EQ(NuboAuthRecord::LoadLoginRecord(record), 1);
                EXPECT_EQ(record.flag, 0);
                ASSERT_EQ(record.token.size(), 1u);
                EXPECT_EQ(record.token[0].value, "C1");
            } else {
                EXPECT_TRUE(ret.token.empty());
                EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(record), 0);
            }
            EXPECT_FALSE(log.Contains("C1"));
            // The answer was taken once: the same URL again counts for nothing.
            EXPECT_FALSE(ostrell.doHandleOpenURL(answer) && mObserver.logins.size() > 1);
            EXPECT_EQ(mObserver.logins.size(), 1u);
        }
    }
}

// A code that comes after the bridge gave up waiting is reported (the bridge drops it) but leaves
// no login record behind.
TEST_F(OstrellInterfaceTest, ALateCodeLeavesNoLoginRecord) {
    StartPeer(MessagingApp::Ostrell, Answer("accept"));
    OstrellInterface ostrell;
    ostrell.doAuth(0);
    const std::string answer = NextGameURL();
    // The switch is made after the answer has arrived but before it is handled. The request was
    // thus sent normally, and only the handling of its answer meets a bridge that no longer waits.
    mObserver.awaitsLogin = false;
    EXPECT_TRUE(ostrell.doHandleOpenURL(answer));
    ASSERT_EQ(mObserver.logins.size(), 1u);
    EXPECT_EQ(mObserver.logins[0].flag, 0);
    LoginRet record;
    EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(record), 0);
}

// The same three calls run without the app and then with it. Without it each one reports 2000;
// with a silent app nothing is reported and three URLs arrive.
TEST_F(OstrellInterfaceTest, NoAppIsReportedAtOnceAndAnAppIsAsked) {
    const std::string picture = Jpeg(8, 8);
    for (const bool app : {false, true}) {
        SCOPED_TRACE(app ? "app" : "no app");
        ForgetResults();
        // A peer that is still running counts as an installed app, so it has to go before a pass
        // that expects none.
        mPeer.reset();
        if (app) {
            StartPeer(MessagingApp::Ostrell, kSilence);
        }
        OstrellInterface ostrell;
        ostrell.doAuth(0);
        ostrell.sendAppContent(0, "t", "d", "http://x/", "tag", nullptr, 0);
        // The app takes a share off the pasteboard when it is opened with it; the next share
        // takes the pasteboard's place, so it waits until the app has been.
        if (app) {
            // Two URLs are expected by now, the login and the first share.
            ASSERT_TRUE(PumpUntilReceived(2));
        }
        ostrell.sendPhotoContent(1, "tag", Bytes(picture), static_cast<uint32_t>(picture.size()));
        if (!app) {
            // No main-thread tasks are run on this branch, so the results must already be with the
            // observer when the calls return.
            ASSERT_EQ(mObserver.logins.size(), 1u);
            EXPECT_EQ(mObserver.logins[0].flag, 2000);
            ASSERT_EQ(mObserver.shares.size(), 2u);
            for (const ShareRet& share : mObserver.shares) {
                EXPECT_EQ(share.flag, 2000);
                EXPECT_EQ(share.platform, 1);
            }
            continue;
        }
        ASSERT_TRUE(PumpUntilReceived(3));
        EXPECT_TRUE(mObserver.logins.empty());
        EXPECT_TRUE(mObserver.shares.empty());
        const std::vector<std::string> received = mPeer->Received();
        ASSERT_EQ(received.size(), 3u);
        EXPECT_EQ(received[1], "ostrell://app/ost2718281828/sendreq/?");
        EXPECT_EQ(received[2], "ostrell://app/ost2718281828/sendreq/?");
        // The peer lists shares only, which is why three received URLs give two entries here. The
        // first has no picture data, as it was a link; the second must equal the sent JPEG byte
        // for byte, so the adapter may not encode it again.
        const std::vector<testpeers::SharedPicture> shares = mPeer->Pictures();
        ASSERT_EQ(shares.size(), 2u);
        EXPECT_EQ(shares[0].scene, "0");
        EXPECT_EQ(shares[0].mediaTag, "tag");
        EXPECT_TRUE(shares[0].jpeg.empty());
        EXPECT_EQ(shares[1].scene, "1");
        EXPECT_EQ(std::string(shares[1].jpeg.begin(), shares[1].jpeg.end()), picture);
    }
    // The loop ended with the app running. Asking again after the peer is gone must give the other
    // answer, so the result of the first query may not be kept.
    EXPECT_TRUE(NuboPlatform::GetInstance()->NuboIsPlatformInstalled(ePlatform_Ostrell));
    mPeer.reset();
    EXPECT_FALSE(NuboPlatform::GetInstance()->NuboIsPlatformInstalled(ePlatform_Ostrell));
}

TEST_F(OstrellInterfaceTest, ShareAnswersThumbnailsAndUnusablePictures) {
    StartPeer(MessagingApp::Ostrell, Answer("accept"));
    OstrellInterface ostrell;
    // An absent, empty, oversize or unreadable picture is reported as failed at once.
    const std::vector<uint8_t> big(OstrellInterface::kMaxPictureBytes + 1);
    // The four calls differ in what is wrong: a null pointer with a length, a valid pointer with
    // length 0, one byte over the limit, and 100 zero bytes that are no picture.
    ostrell.sendPhotoContent(0, "tag", nullptr, 10);
    ostrell.sendPhotoContent(0, "tag", big.data(), 0);
    ostrell.sendPhotoContent(0, "tag", big.data(), OstrellInterface::kMaxPictureBytes + 1);
    ostrell.sendPhotoContent(0, "tag", big.data(), 100);
    // This waits about two seconds at most, 200 rounds of 10 ms, and ends as soon as all four
    // results are in. The tasks must be run here because nothing else runs them during the wait.
    for (int i = 0; i < 200 && mObserver.shares.size() < 4; ++i) {
        host::RunDueTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(mObserver.shares.size(), 4u);
    for (const ShareRet& share : mObserver.shares) {
        EXPECT_EQ(share.flag, 2004);
    }
    EXPECT_TRUE(mPeer->Received().empty());
    // The four failures are cleared so that share i below belongs to case i.
    ForgetResults();

    std::string thumb = Jpeg(40, 30);
    // The second case reads thumb.size() while the string is still the real JPEG. The string must
    // therefore be enlarged only after this table is built, or that case would also exceed the
    // limit.
    const struct {
        std::string answer;
        int32_t flag;
        uint32_t thumbBytes; // a thumbnail goes with the message only up to its limit
        bool thumbSent;
    } cases[] = {{"accept", 0, 0, false},
                 {"refuse:-2", 2002, static_cast<uint32_t>(thumb.size()), true},
                 {"refuse:-3", 2002, 40000, false}};
    // The string becomes the JPEG followed by zero bytes. The second case still passes only the
    // JPEG's own length, while the third passes all 40000 bytes.
    thumb.resize(40000);
    for (size_t i = 0; i < 3; ++i) {
        // One peer serves all three cases, so its requests and pictures pile up. That is why index
        // i and the count i + 1 are used for them.
        mPeer->SetAnswer(Answer(cases[i].answer));
        ostrell.sendAppContent(0, nullptr, nullptr, nullptr, "tag", Bytes(thumb), cases[i].thumbBytes);
        ASSERT_FALSE(Request(i).empty());
        const std::vector<testpeers::SharedPicture> shares = mPeer->Pictures();
        ASSERT_EQ(shares.size(), i + 1);
        // A thumbnail over the limit is left out, but the message itself still goes to the app and
        // gets its answer.
        EXPECT_EQ(shares[i].thumb.empty(), !cases[i].thumbSent) << i;
        EXPECT_TRUE(ostrell.doHandleOpenURL(NextGameURL()));
        ASSERT_EQ(mObserver.shares.size(), i + 1);
        EXPECT_EQ(mObserver.shares[i].flag, cases[i].flag) << cases[i].answer;
    }
    EXPECT_TRUE(mObserver.logins.empty());
}

// A picture travels with a 200-point thumbnail: beside the exchange before version 7, inside it
// from version 7.
TEST_F(OstrellInterfaceTest, APictureTravelsWithItsThumbnailOnEitherTransport) {
    // The longer side becomes 200 and the other keeps the proportion. For 400 x 300 the factor is
    // 200 / 400 = 0.5, which gives 200 x 150; the upright picture gives 150 x 200.
    const struct {
        uint32_t width, height, thumbWidth, thumbHeight;
    } sizes[] = {{400, 300, 200, 150}, {300, 400, 150, 200}};
    for (const char* version : {"17.0", "6.1.3"}) {
        const Version device(version);
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(version) + " " + std::to_string(size.width));
            ForgetPasteboards();
            StartPeer(MessagingApp::Ostrell, kSilence);
            OstrellInterface ostrell;
            const std::string picture = Jpeg(size.width, size.height);
            ostrell.sendPhotoContent(1, "tag", Bytes(picture), static_cast<uint32_t>(picture.size()));
            ASSERT_TRUE(PumpUntilReceived(1));
            const std::vector<testpeers::SharedPicture> shares = mPeer->Pictures();
            ASSERT_EQ(shares.size(), 1u);
            EXPECT_EQ(std::string(shares[0].jpeg.begin(), shares[0].jpeg.end()), picture);
            // The thumbnail is decoded again because its measurements can only be checked on the
            // picture, not on the bytes.
            const std::optional<ostrell::Picture> thumb =
                ostrell::DecodePicture(std::string(shares[0].thumb.begin(), shares[0].thumb.end()));
            ASSERT_TRUE(thumb.has_value());
            EXPECT_EQ(thumb->width, size.thumbWidth);
            EXPECT_EQ(thumb->height, size.thumbHeight);
            // The app consumed the exchange.
            EXPECT_EQ(host::PasteboardData(ostrell::DeviceInfo::isiOS7plus() ? "general" : "ostrell_data",
                                           "content"),
                      "");
        }
    }
}

TEST_F(OstrellInterfaceTest, AnswersWithoutAPendingRequestOrWithAnotherStateAreIgnored) {
    StartPeer(MessagingApp::Ostrell, kSilence);
    OstrellInterface ostrell;
    const auto code = [](const std::string& state) { return "ost2718281828://oauth?code=K&state=" + state; };
    // No login has been asked for yet, so a code is turned away before there is any state to
    // compare.
    EXPECT_FALSE(ostrell.doHandleOpenURL(code("")));
    ostrell.doAuth(0);
    const std::string state = StateOf(Request(0));
    // Each of these four URLs is wrong in one respect: a longer state, no state, a host that
    // merely begins with "oauth", and a foreign scheme. None may use up the pending login, since
    // the right answer further down must still be accepted.
    EXPECT_FALSE(ostrell.doHandleOpenURL(code(state + "x")));
    EXPECT_FALSE(ostrell.doHandleOpenURL("ost2718281828://oauth?code=K"));
    EXPECT_FALSE(ostrell.doHandleOpenURL("ost2718281828://oauthx?code=K&state=" + state));
    EXPECT_FALSE(ostrell.doHandleOpenURL("other://oauth?code=K&state=" + state));
    // A share answer nobody waits for is taken from the pasteboard and reports nothing.
    const std::optional<std::string> boards = host::PasteboardDirectory();
    ASSERT_TRUE(boards.has_value());
    ASSERT_TRUE(testpeers::ostrellpeer::PutWakeup("ost2718281828", "launch", "", *boards));
    ASSERT_TRUE(
        host::SetPasteboardData("general", "content",
                                testpeers::ostrellpeer::WriteExchange(
                                    "ost2718281828", {{"command", testpeers::ostrellpeer::Text("2020")},
                                                      {"result", testpeers::ostrellpeer::Text("0")}})));
    // The URL counts as handled although neither a login nor a share is reported.
    EXPECT_TRUE(ostrell.doHandleOpenURL(kBack));
    EXPECT_TRUE(mObserver.logins.empty());
    EXPECT_TRUE(mObserver.shares.empty());
    LoginRet record;
    EXPECT_EQ(NuboAuthRecord::LoadLoginRecord(record), 0);
    // The untouched state is still accepted after all the rejected answers. That uses it up, so
    // the next URL with the same state is refused and the single login keeps flag 0.
    EXPECT_TRUE(ostrell.doHandleOpenURL(code(state)));
    EXPECT_FALSE(ostrell.doHandleOpenURL("ost2718281828://oauth?code=authdeny&state=" + state));
    ASSERT_EQ(mObserver.logins.size(), 1u);
    EXPECT_EQ(mObserver.logins[0].flag, 0);
}

// No peer is started. Each case puts the app's message on the pasteboard directly and then passes
// the URL that would announce it.
TEST_F(OstrellInterfaceTest, LaunchesBecomeWakeUps) {
    struct Case {
        std::string kind;
        std::string openId;
        std::string message;
    };
    // The text after "message:" becomes messageExt, so "message:E2" gives "E2". A plain launch
    // always gives the same fixed text instead. An empty open id does not stop the wake-up.
    const Case cases[] = {
        {"message:E2", "O2", "E2"},
        {"message:", "O2", ""},
        {"launch", "O3", "nuboOstrellGameRecommend"},
        {"launch", "", "nuboOstrellGameRecommend"},
    };
    const std::optional<std::string> boards = host::PasteboardDirectory();
    ASSERT_TRUE(boards.has_value());
    OstrellInterface ostrell;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ForgetResults();
        ASSERT_TRUE(testpeers::ostrellpeer::PutWakeup("ost2718281828", c.kind, c.openId, *boards));
        EXPECT_TRUE(ostrell.doHandleOpenURL(kBack));
        ASSERT_EQ(mObserver.wakeups.size(), 1u);
        const WakeupRet& ret = mObserver.wakeups[0];
        EXPECT_EQ(ret.flag, 0);
        EXPECT_EQ(ret.platform, 1);
        EXPECT_EQ(ret.messageExt, c.message);
        EXPECT_EQ(ret.open_id, c.openId);
        EXPECT_TRUE(ret.lang.empty());
    }
    // A picture message from the app is no wake-up, and nothing on the pasteboard is nothing.
    ForgetResults();
    ASSERT_TRUE(
        host::SetPasteboardData("general", "content",
                                testpeers::ostrellpeer::WriteExchange(
                                    "ost2718281828", {{"command", testpeers::ostrellpeer::Text("1010")},
                                                      {"objectType", testpeers::ostrellpeer::Text("2")}})));
    // The first call meets the picture message. Nothing is put on the pasteboard before the second
    // call, which must be refused as well.
    EXPECT_FALSE(ostrell.doHandleOpenURL(kBack));
    EXPECT_FALSE(ostrell.doHandleOpenURL(kBack));
    EXPECT_TRUE(mObserver.wakeups.empty());
}

} // namespace

} // namespace OstrellInterfaceTestCases
