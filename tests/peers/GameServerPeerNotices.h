#pragma once

#include "GameServerPeerCodec.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testpeers {

struct GameServerPeerFrame;

// One shown notice a client reported (command 603).
struct PeerNoticeShown {
    uint32_t noticeType = 0;
    uint64_t noticeId = 0;
    bool operator==(const PeerNoticeShown& other) const {
        return noticeType == other.noticeType && noticeId == other.noticeId;
    }
};

/// The notices of the demo account and the client's reports of the notices it showed.
class GameServerPeerNotices {
public:
    static constexpr uint32_t kNoticeShownCmd = 603;
    // The notice kinds: scrolled in the hall, shown at login, listed in the mailbox.
    static constexpr uint32_t kMarquee = 0;
    static constexpr uint32_t kLogin = 1;
    static constexpr uint32_t kMailbox = 2;
    // The display kinds of a notice (value7).
    static constexpr uint32_t kShowText = 0;
    static constexpr uint32_t kShowPicture = 1;
    static constexpr uint32_t kShowWeb = 2;
    // A report names at most this many notices.
    static constexpr uint32_t kMaxShown = 12;

    // The demo pages' paths under the page server's address.
    static constexpr const char* kNotesPage = "/notices/notes";
    static constexpr const char* kMountPage = "/notices/mount";

    /// The demo account's notices: two marquee notices (news, 0 passes and no pause; a sale, 2
    /// passes with a pause of 2 s, the higher priority), three login notices (a text, a picture at
    /// pictureUrl with a detail link, and a web page, priorities 0, 3 and 1) and two mailbox
    /// notices. An empty pictureUrl leaves the picture notice without a picture. The web page and
    /// the detail link are the demo pages under pagesUrl (a loopback page server serving
    /// DemoPages); an empty pagesUrl leaves both without an address.
    static std::vector<PeerNotice> DemoNotices(const std::string& pictureUrl, const std::string& pagesUrl = "");
    /// The demo pages a page server serves for the notices: (path, HTML with a title).
    static std::vector<std::pair<std::string, std::string>> DemoPages();
    /// Reads a whole shown-notice report: the i32 count (1 to 12), then per notice its u32 kind and
    /// u64 id, big-endian; false for a body of any other length.
    static bool ReadShown(const Bytes& body, std::vector<PeerNoticeShown>& shown);
    /// Every notice reported shown in the frames, in the order the reports arrived; an unreadable
    /// report adds nothing.
    static std::vector<PeerNoticeShown> Shown(const std::vector<GameServerPeerFrame>& frames);
    /// The log line's addition for a report: " shown kind=K id=I ..." or " shown unreadable".
    static std::string Describe(const Bytes& body);
};

} // namespace testpeers
