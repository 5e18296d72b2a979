// The peer's reading of the client's shown-notice reports (603) against bodies written out by hand
// from the record layout: an i32 count, then per notice its u32 kind and u64 id, big-endian.

#include "GameServerPeerNotices.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameServerPeerNoticesTestCases {

namespace {

using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerFrame;
using testpeers::GameServerPeerNotices;
using testpeers::PeerNoticeShown;

// Each case pairs a body with the verdict and the list ReadShown must give. A refused body has to
// leave the list empty even where its first record is whole: "a byte left over" holds notice {1,
// 4} complete and is still expected to yield nothing.
TEST(GameServerPeerNoticesTest, ReadsShownReportsWrittenByHand) {
    const struct {
        const char* what;
        const char* hex;
        bool readable;
        std::vector<PeerNoticeShown> shown;
    } cases[] = {
        {"one login notice", "00000001 00000001 0000000000000004", true, {{1, 4}}},
        {"one marquee notice with a wide id",
         "00000001 00000000 0102030405060708",
         true,
         {{0, 0x0102030405060708ull}}},
        {"two notices",
         "00000002 00000001 0000000000000002 00000000 0000000000000003",
         true,
         {{1, 2}, {0, 3}}},
        {"no notice", "00000000", false, {}},
        {"a negative count", "FFFFFFFF 00000001 0000000000000004", false, {}},
        {"thirteen notices", "0000000D", false, {}},
        {"a tag cut short", "00000001 00000001 00000000000000", false, {}},
        {"a byte left over", "00000001 00000001 0000000000000004 00", false, {}},
        {"no count", "000000", false, {}},
    };
    // The output list is made anew for each body, so the empty list expected of a refused body
    // can't be hidden by records left from the case before.
    for (const auto& c : cases) {
        std::vector<PeerNoticeShown> shown;
        EXPECT_EQ(GameServerPeerNotices::ReadShown(GameServerPeerCodec::FromHex(c.hex), shown), c.readable)
            << c.what;
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

TEST(GameServerPeerNoticesTest, ShownListsTheReportsInTheirOrderAndSkipsOthers) {
    // Builds a received frame without a connection: only the command, the body and the problem
    // text are set, and the other head fields keep their defaults. An empty problem stands for a
    // frame that was read without complaint.
    auto frame = [](uint32_t cmd, const char* hex, const std::string& problem = "") {
        GameServerPeerFrame f;
        f.head.cmdId = cmd;
        f.body = GameServerPeerCodec::FromHex(hex);
        f.problem = problem;
        return f;
    };
    // Three of the six frames must be passed over, each for its own reason: the second is another
    // command, the third has its id cut to four bytes, and the fourth has a readable body but
    // carries the problem "cut". What remains is ids 4, 5 and 3, in arrival order.
    const std::vector<GameServerPeerFrame> frames = {
        frame(603, "00000001 00000001 0000000000000004"),
        frame(601, "00000001 00000000"),
        frame(603, "00000001 00000001 00000000"),
        frame(603, "00000001 00000001 0000000000000009", "cut"),
        frame(603, "00000001 00000001 0000000000000005"),
        frame(603, "00000001 00000000 0000000000000003"),
    };
    const std::vector<PeerNoticeShown> expected = {{1, 4}, {1, 5}, {0, 3}};
    EXPECT_EQ(GameServerPeerNotices::Shown(frames), expected);
    // Describe gets the body alone, so the text depends on neither the command nor the frame's
    // problem. The leading space is part of the expected text, and a torn body gives the word
    // "unreadable" instead of an empty string.
    EXPECT_EQ(GameServerPeerNotices::Describe(frames[0].body), " shown kind=1 id=4");
    EXPECT_EQ(GameServerPeerNotices::Describe(frames[2].body), " shown unreadable");
}

TEST(GameServerPeerNoticesTest, DemoNoticesHoldEveryKindAndDisplay) {
    const auto notices = GameServerPeerNotices::DemoNotices("http://127.0.0.1:9/picture/notice");
    int marquee = 0, login = 0, mailbox = 0;
    bool text = false, picture = false, web = false, paused = false;
    // The comparisons add 0 or 1 to the counters, and the flags stay true once one notice has set
    // them, so the order of the demo notices doesn't matter here.
    for (const auto& notice : notices) {
        marquee += notice.noticeType == GameServerPeerNotices::kMarquee;
        login += notice.noticeType == GameServerPeerNotices::kLogin;
        mailbox += notice.noticeType == GameServerPeerNotices::kMailbox;
        if (notice.noticeType == GameServerPeerNotices::kLogin) {
            text = text || notice.value7 == GameServerPeerNotices::kShowText;
            picture = picture || (notice.value7 == GameServerPeerNotices::kShowPicture &&
                                  notice.text2 == "http://127.0.0.1:9/picture/notice");
            web = web || notice.value7 == GameServerPeerNotices::kShowWeb;
        }
        // Both values must be met by one marquee notice: two notices that each satisfy half of the
        // condition don't set the flag.
        paused = paused || (notice.noticeType == GameServerPeerNotices::kMarquee && notice.value4 > 1 &&
                            notice.value5 > 0);
    }
    EXPECT_EQ(marquee, 2);
    EXPECT_EQ(login, 3);
    EXPECT_EQ(mailbox, 2);
    EXPECT_TRUE(text && picture && web && paused);
}

TEST(GameServerPeerNoticesTest, TheDemoNoticesNamePagesOnlyOnTheirOwnPageServer) {
    const std::string pages = "http://127.0.0.1:9";
    const struct {
        const char* pagesUrl;
        std::string web, detail;
    } cases[] = {
        {"http://127.0.0.1:9", pages + "/notices/notes", pages + "/notices/mount"},
        // Without a page server nothing is named: the game fetches no page and opens no browser.
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pagesUrl);
        // "unset" differs from every expected text. Without it, a list that had lost its web or
        // picture notice would pass the second case, where the empty string is what is wanted.
        std::string web = "unset", detail = "unset";
        // If several notices share a display kind, the last one decides what is compared.
        for (const auto& notice : GameServerPeerNotices::DemoNotices("", c.pagesUrl)) {
            if (notice.value7 == GameServerPeerNotices::kShowWeb) {
                web = notice.text2;
            }
            if (notice.value7 == GameServerPeerNotices::kShowPicture) {
                detail = notice.text3;
            }
        }
        EXPECT_EQ(web, c.web);
        EXPECT_EQ(detail, c.detail);
    }
    // Each page a notice names is served, and shows a title.
    const auto served = GameServerPeerNotices::DemoPages();
    for (const char* path : {GameServerPeerNotices::kNotesPage, GameServerPeerNotices::kMountPage}) {
        SCOPED_TRACE(path);
        const auto page = std::find_if(served.begin(), served.end(), [path](const auto& p) { return p.first == path; });
        // This has to stop the test: the lines below read through the iterator, which must not be
        // the end of the list. The two checks on the tags do the same for the positions compared
        // at the end.
        ASSERT_NE(page, served.end());
        const size_t open = page->second.find("<title>");
        const size_t close = page->second.find("</title>");
        ASSERT_NE(open, std::string::npos);
        ASSERT_NE(close, std::string::npos);
        // Seven is the length of "<title>". With the tag at 10 its text starts at 17, so a closing
        // tag at 17 means an empty title and 18 is the first position that passes.
        EXPECT_GT(close, open + 7) << "a title that is not empty";
    }
}

} // namespace

} // namespace GameServerPeerNoticesTestCases
