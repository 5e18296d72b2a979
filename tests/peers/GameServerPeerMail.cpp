/*
 * Plays the mail side of a test game server: it builds a mailbox of heart and bonus mails, lists
 * and counts them, and lets a client claim them. Answer is the entry point for requests; it checks
 * the body with the readers here, changes the mailbox and builds the reply. Fill must run first,
 * since Answer refuses everything until then. A claim removes the mail and leaves a mark of what
 * was taken, which TakeBonus later turns into a credit and clears, so reply and payment are
 * separate steps.
 */
#include "GameServerPeerMail.h"

#include <algorithm>

#include "GameServerPeerAccount.h"

namespace testpeers {

namespace {

constexpr uint32_t kMailCountCmd = 210;
constexpr uint32_t kBonusCmd = 212;
constexpr uint32_t kHeartsCmd = 406;
constexpr uint32_t kHeartsReplyCmd = 407;

// The mail types also serve as keys of the mailbox and as the upper half of each mail id, which
// keeps heart and bonus ids apart.
constexpr uint32_t kTypeBonus = 1;
constexpr uint32_t kTypeHeart = 2;
// A heart request names at most this many mails; an attachment holds at most this many elements.
constexpr uint32_t kMaxHeartIds = 100;
constexpr uint32_t kAttachmentSlots = 10;
// The reply's result for a mail the mailbox does not hold.
constexpr int32_t kResultNoMail = -1;
// Mails were sent a minute apart, the newest at the peer's default server time.
constexpr uint32_t kNewestMailTime = 1700000000;

// Reads eight bytes, most significant first: 00 00 00 02 00 00 00 01 gives 0x200000001. There is
// no bounds check, so callers test the body's size beforehand.
uint64_t ReadU64(const Bytes& body, size_t at) {
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i) {
        value = (value << 8) | body[at + i];
    }
    return value;
}

// Pads to two digits, so 3 becomes "03" and 12 stays "12".
std::string FriendNumber(uint32_t n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

PeerMail GameServerPeerMail::HeartMail(uint32_t index) {
    const uint32_t friendNumber = index % GameServerPeerAccount::kDemoFriends + 1;
    PeerMail mail;
    // The low half is index + 1, so the first heart mail has id 0x200000001.
    mail.mailId = (uint64_t(kTypeHeart) << 32) | (uint64_t(index) + 1);
    mail.senderOpenId = "friend" + FriendNumber(friendNumber);
    mail.mailType = kTypeHeart;
    mail.time = kNewestMailTime - 60 * index;
    mail.senderName = "A heart from Runner " + std::to_string(friendNumber);
    mail.userData = GameServerPeerCodec::MailHeartBlob("Heart");
    return mail;
}

PeerMail GameServerPeerMail::BonusMail(uint32_t index) {
    PeerMail mail;
    mail.mailId = (uint64_t(kTypeBonus) << 32) | (uint64_t(index) + 1);
    mail.senderOpenId = "system";
    mail.mailType = kTypeBonus;
    // Bonus mails are spaced an hour apart, the first an hour before the newest heart mail.
    mail.time = kNewestMailTime - 3600 * (index + 1);
    // This parity test must agree with BonusContent, or the title and reward kind would not fit
    // the item attached.
    const bool coins = index % 2 == 0;
    mail.senderName = coins ? "Coins for your runs" : "Hearts to start your runs";
    const auto [itemId, amount] = BonusContent(index);
    // Element: reward kind, a spare value, item id, amount, a spare value.
    mail.userData = GameServerPeerCodec::MailAccessoryBlob({{coins ? 0u : 1u, 0, itemId, amount, 0}});
    return mail;
}

std::pair<uint32_t, uint32_t> GameServerPeerMail::BonusContent(uint32_t index) {
    return index % 2 == 0 ? std::make_pair(9999u, kBonusCoinsAmount) : std::make_pair(10000u, kBonusWingsAmount);
}

// Pays out the last claim through credit and returns false when nothing is pending. Both marks are
// cleared before either is looked at, so a claim is not paid twice. Hearts add to the credit,
// while a bonus sets the amount of its item.
bool GameServerPeerMail::TakeBonus(PeerCredit& credit) {
    const uint64_t taken = mBonusTaken;
    mBonusTaken = 0;
    const uint32_t hearts = mHeartsTaken;
    mHeartsTaken = 0;
    if (hearts != 0) {
        credit.hearts += hearts;
        return true;
    }
    if (taken == 0) {
        return false;
    }
    // Undoes the id made by BonusMail: 0x100000003 has low half 3, hence index 2, which is even
    // and pays coins.
    const auto [itemId, amount] = BonusContent(static_cast<uint32_t>(taken & 0xFFFFFFFFu) - 1);
    credit.items[itemId] = amount;
    return true;
}

// Replaces the mailbox's contents and switches answering on. Each list runs from newest to oldest
// because a higher index gives an earlier time.
void GameServerPeerMail::Fill(uint32_t hearts, uint32_t bonuses) {
    mOn = true;
    mMails.clear();
    for (uint32_t i = 0; i < hearts; ++i) {
        mMails[kTypeHeart].push_back(HeartMail(i));
    }
    for (uint32_t i = 0; i < bonuses; ++i) {
        mMails[kTypeBonus].push_back(BonusMail(i));
    }
}

std::vector<PeerMail> GameServerPeerMail::Mails(uint32_t mailType) const {
    const auto it = mMails.find(mailType);
    return it == mMails.end() ? std::vector<PeerMail>() : it->second;
}

Bytes GameServerPeerMail::Page(uint32_t start, uint32_t count, uint32_t mailType) const {
    const std::vector<PeerMail> mails = Mails(mailType);
    const auto total = static_cast<uint32_t>(mails.size());
    // The sum is made in 64 bits so that a large start cannot wrap. A start past the end gives an
    // empty page: with 5 mails and start 9, end is 5 and the loop does not run, yet the reply
    // still carries the total of 5.
    const uint64_t end = std::min<uint64_t>(uint64_t(start) + std::min(count, kPageCapacity), total);
    std::vector<PeerMail> page;
    for (uint64_t i = start; i < end; ++i) {
        page.push_back(mails[static_cast<size_t>(i)]);
    }
    return GameServerPeerCodec::MailListReplyBody(0, total, 0, page);
}

Bytes GameServerPeerMail::Count() const {
    uint32_t total = 0;
    uint32_t unread = 0;
    std::vector<std::array<uint32_t, 3>> counts;
    // A type whose mails were all claimed keeps its empty list and is still reported, with zeros.
    for (const auto& [mailType, mails] : mMails) {
        const auto n = static_cast<uint32_t>(mails.size());
        const auto typeUnread = static_cast<uint32_t>(
            std::count_if(mails.begin(), mails.end(), [](const PeerMail& m) { return m.status == 0; }));
        total += n;
        unread += typeUnread;
        counts.push_back({mailType, n, typeUnread});
    }
    return GameServerPeerCodec::MailCountReplyBody(0, total, unread, counts);
}

bool GameServerPeerMail::ReadHeartRequest(const Bytes& body, std::vector<uint64_t>& mailIds) {
    if (body.size() < 4) {
        return false;
    }
    const uint32_t count = GameServerPeerCodec::GetU32(body.data());
    // The size must match exactly: two ids need 4 + 2 * 8 = 20 bytes. A count of 0 with a 4-byte
    // body is accepted. On failure mailIds is left as it was.
    if (count > kMaxHeartIds || body.size() != 4 + size_t(count) * 8) {
        return false;
    }
    mailIds.clear();
    for (uint32_t i = 0; i < count; ++i) {
        mailIds.push_back(ReadU64(body, 4 + size_t(i) * 8));
    }
    return true;
}

Bytes GameServerPeerMail::HeartReplyBody(int32_t received,
                                         const std::vector<std::pair<int32_t, uint64_t>>& results) {
    Bytes out;
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(received));
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(results.size()));
    for (const auto& [result, mailId] : results) {
        GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(result));
        GameServerPeerCodec::PutU64(out, mailId);
    }
    return out;
}

bool GameServerPeerMail::ReadBonusRequest(const Bytes& body, uint64_t& mailId) {
    // The body must be 12 bytes long, but only the first eight, the mail id, are used.
    if (body.size() != 12) {
        return false;
    }
    mailId = ReadU64(body, 0);
    return true;
}

Bytes GameServerPeerMail::BonusReplyBody(int32_t result, uint64_t mailId, const PeerMail* mail,
                                         const std::string& text) {
    Bytes out;
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(result));
    GameServerPeerCodec::PutU64(out, mailId);
    GameServerPeerCodec::PutU64(out, 0);
    // The attachment as the mail carried it: its blob after the cut version and the selector.
    constexpr size_t kBlobHead = 8;
    // Without a mail, or with a blob no longer than its head, a zero takes the attachment's place
    // so that the text still follows.
    if (mail != nullptr && mail->userData.size() > kBlobHead) {
        out.insert(out.end(), mail->userData.begin() + kBlobHead, mail->userData.end());
    } else {
        GameServerPeerCodec::PutU32(out, 0);
    }
    GameServerPeerCodec::PutText(out, text);
    return out;
}

bool GameServerPeerMail::Answer(uint32_t cmdId, const Bytes& body, uint32_t& replyCmd, Bytes& reply) {
    if (!mOn) {
        return false;
    }
    std::vector<uint32_t> fields;
    // Set before the command is recognised, so replyCmd has meaning only when the result is true.
    replyCmd = cmdId + 1;
    switch (cmdId) {
        case kMailListCmd:
            if (!GameServerPeerCodec::ReadU32s(body, 3, fields)) {
                return false;
            }
            reply = Page(fields[0], fields[1], fields[2]);
            return true;
        case kMailCountCmd:
            reply = Count();
            return true;
        case kHeartsCmd: {
            std::vector<uint64_t> ids;
            if (!ReadHeartRequest(body, ids)) {
                return false;
            }
            // Indexing creates an empty list if the type has none, so the search below simply
            // finds nothing.
            std::vector<PeerMail>& hearts = mMails[kTypeHeart];
            std::vector<std::pair<int32_t, uint64_t>> results;
            int32_t received = 0;
            for (uint64_t id : ids) {
                // Ids are logged even when no mail matches. An id repeated in one request succeeds
                // once; its second entry gets kResultNoMail, as the mail is already erased.
                mHeartRequests.push_back(id);
                const auto it = std::find_if(hearts.begin(), hearts.end(),
                                             [id](const PeerMail& mail) { return mail.mailId == id; });
                if (it == hearts.end()) {
                    results.emplace_back(kResultNoMail, id);
                    continue;
                }
                hearts.erase(it);
                ++received;
                results.emplace_back(0, id);
            }
            // Assigned, not added: the mark covers this request alone, so TakeBonus has to be
            // called before the next heart request.
            mHeartsTaken = static_cast<uint32_t>(received);
            replyCmd = kHeartsReplyCmd;
            reply = HeartReplyBody(received, results);
            return true;
        }
        case kBonusCmd: {
            uint64_t id = 0;
            if (!ReadBonusRequest(body, id)) {
                return false;
            }
            mBonusRequests.push_back(id);
            std::vector<PeerMail>& bonuses = mMails[kTypeBonus];
            const auto it = std::find_if(bonuses.begin(), bonuses.end(),
                                         [id](const PeerMail& mail) { return mail.mailId == id; });
            if (it == bonuses.end()) {
                reply = BonusReplyBody(kResultNoMail, id, nullptr, "");
                return true;
            }
            // Copied because the erase below invalidates the iterator, while the reply still needs
            // the attachment and title.
            const PeerMail taken = *it;
            mBonusTaken = taken.mailId;
            bonuses.erase(it);
            reply = BonusReplyBody(0, id, &taken, "Received: " + taken.senderName);
            return true;
        }
        default:
            return false;
    }
}

} // namespace testpeers
