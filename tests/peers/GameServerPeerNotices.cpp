#include "GameServerPeerNotices.h"

#include "GameServerPeer.h"

namespace testpeers {

namespace {

constexpr uint64_t kNoticeTime = 1700000000;
constexpr uint64_t kNoticeEnd = 1900000000;
// A tag is the kind (u32) and the id (u64).
constexpr size_t kTagBytes = 12;

uint64_t GetU64(const uint8_t* at) {
    return (static_cast<uint64_t>(GameServerPeerCodec::GetU32(at)) << 32) |
           GameServerPeerCodec::GetU32(at + 4);
}

PeerNotice Notice(uint32_t kind, uint64_t id, const std::string& title, const std::string& content) {
    PeerNotice notice;
    notice.noticeType = kind;
    notice.noticeId = id;
    notice.value1 = 1;
    notice.value2 = kNoticeTime;
    notice.value3 = kNoticeEnd;
    notice.text1 = title;
    notice.text2 = content;
    return notice;
}

} // namespace

std::vector<std::pair<std::string, std::string>> GameServerPeerNotices::DemoPages() {
    // The notice card names each page with its title; the body is what the player reads.
    return {{kNotesPage, "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Season notes</title></head>"
                         "<body><p>New courses, a new mount and double coins on weekends.</p>"
                         "<p>Every run this season counts toward the weekly ranking.</p></body></html>\n"},
            {kMountPage, "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>The new mount</title></head>"
                         "<body><p>It comes with the season's first sale.</p></body>"
                         "</html>\n"}};
}

std::vector<PeerNotice> GameServerPeerNotices::DemoNotices(const std::string& pictureUrl,
                                                           const std::string& pagesUrl) {
    // Without a page server of our own, the web notice and the detail link name nothing: the
    // game fetches no page and opens no browser, so nothing leaves this machine.
    const auto page = [&pagesUrl](const char* path) { return pagesUrl.empty() ? std::string() : pagesUrl + path; };
    // The first two are the account's notices from before there were more; they keep their bytes.
    PeerNotice news = Notice(kMarquee, 1, "News", "Welcome!");
    PeerNotice event = Notice(kLogin, 2, "Event", "Double coins");

    PeerNotice sale = Notice(kMarquee, 3, "Sale", "Weekend sale: every shell and relay at half price!");
    sale.value4 = 2; // passes
    sale.value5 = 2; // seconds between passes
    sale.value6 = 5; // priority

    PeerNotice picture = Notice(kLogin, 4, "New mount", pictureUrl);
    picture.value6 = 3;
    picture.value7 = kShowPicture;
    picture.text3 = page(kMountPage);

    PeerNotice web = Notice(kLogin, 5, "Season notes", page(kNotesPage));
    web.value6 = 1;
    web.value7 = kShowWeb;

    PeerNotice rules =
        Notice(kMailbox, 6, "Fair play", "Runs with forged scores are removed from the ranks.");
    PeerNotice thanks = Notice(kMailbox, 7, "Thank you", "Thanks for running with us this season.");
    return {news, event, sale, picture, web, rules, thanks};
}

bool GameServerPeerNotices::ReadShown(const Bytes& body, std::vector<PeerNoticeShown>& shown) {
    shown.clear();
    if (body.size() < 4) {
        return false;
    }
    const auto count = static_cast<int32_t>(GameServerPeerCodec::GetU32(body.data()));
    if (count < 1 || static_cast<uint32_t>(count) > kMaxShown ||
        body.size() != 4 + static_cast<size_t>(count) * kTagBytes) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* tag = body.data() + 4 + static_cast<size_t>(i) * kTagBytes;
        shown.push_back({GameServerPeerCodec::GetU32(tag), GetU64(tag + 4)});
    }
    return true;
}

std::vector<PeerNoticeShown> GameServerPeerNotices::Shown(const std::vector<GameServerPeerFrame>& frames) {
    std::vector<PeerNoticeShown> all;
    for (const GameServerPeerFrame& frame : frames) {
        std::vector<PeerNoticeShown> shown;
        if (frame.problem.empty() && frame.head.cmdId == kNoticeShownCmd && ReadShown(frame.body, shown)) {
            all.insert(all.end(), shown.begin(), shown.end());
        }
    }
    return all;
}

std::string GameServerPeerNotices::Describe(const Bytes& body) {
    std::vector<PeerNoticeShown> shown;
    if (!ReadShown(body, shown)) {
        return " shown unreadable";
    }
    std::string line = " shown";
    for (const PeerNoticeShown& notice : shown) {
        line += " kind=" + std::to_string(notice.noticeType) + " id=" + std::to_string(notice.noticeId);
    }
    return line;
}

} // namespace testpeers
