#pragma once

// The game server's frames as the peer writes and reads them, built from the wire layout alone
// (big-endian numbers; a text is a u32 count, the text and one NUL), so that the peer never shares
// a mistake with the client's own records.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testpeers {

using Bytes = std::vector<uint8_t>;

// Commands and piles that more than one part of the peer answers or fills.
constexpr uint32_t kRoleListCmd = 120;
constexpr uint32_t kSettleCmd = 114;
constexpr uint32_t kMailListCmd = 204;
constexpr uint32_t kRankCmd = 300;
constexpr uint32_t kStartRunCmd = 400;
constexpr uint32_t kRunResultPile = 1;
constexpr uint32_t kServerBonusAttribute = 50;

struct PeerToken {
    uint64_t expiry = 0;
    Bytes value; // at most 512 bytes
};

// What the peer reads of a login request (command 100).
struct PeerLoginRequest {
    uint32_t clientFlag = 0;
    std::string clientVersion, systemVersion, deviceModel, carrier, networkType;
    uint32_t screenWidth = 0, screenHeight = 0, density = 0, channelId = 0;
    std::string deviceId, cpuInfo;
    uint32_t memoryMB = 0;
    std::string glRenderer, glVersion;
    PeerToken tokens[4];
};

// The login reply (command 101) the peer sends.
struct PeerLoginReply {
    int32_t result = 0;
    std::string message = "NULL"; // on the wire from head version 10 on
    uint32_t sequenceStart = 0;
    PeerToken tokens[4];
    uint32_t vipFlag = 0;
    uint32_t superVipFlag = 0; // the login wait with result -16
    uint32_t extraVipFlag = 0; // on the wire from head version 14 on
};

// One attribute pile: a pile type and its (id, value) attributes, at most 32.
struct PeerPile {
    uint32_t type = 0;
    std::vector<std::pair<uint32_t, uint32_t>> attributes;
};

// What the server credits the demo account: a reward, a harvest, a pack, a prize. Items are shop
// item ids with counts; coins (9999) and wings (10000) among them join the purse.
struct PeerCredit {
    uint32_t coins = 0;
    uint32_t crystals = 0;
    uint32_t hearts = 0;
    std::map<uint32_t, uint32_t> items;
};

// The start-of-run reply (command 401) the peer sends.
struct PeerTicketReply {
    int32_t result = 0;
    uint32_t wings = 0;
    uint32_t secondsToNextWing = 0;
    uint32_t wingPeriod = 0;
    uint64_t value = 0;
};

// The role list reply's score parameters (five u32 values; the fifth is on the wire from record
// version 13, the whole record from 8).
struct PeerVitalConfig {
    uint32_t value1 = 12, value2 = 100, value3 = 100, value4 = 69, value5 = 100;
};

// One notice of the notice reply (command 602).
struct PeerNotice {
    uint32_t noticeType = 0;
    uint64_t noticeId = 0;
    uint32_t value1 = 0;
    uint64_t value2 = 0, value3 = 0;
    uint32_t value4 = 0, value5 = 0, value6 = 0;
    std::string text1; // at most 255 characters
    uint32_t value7 = 0;
    std::string text2, text3; // at most 1023 characters each
};

// One entry of a mail page (command 205).
struct PeerMail {
    uint64_t mailId = 0;
    std::string senderOpenId; // at most 63 characters
    uint32_t mailType = 0;
    uint32_t value1 = 0;
    uint32_t status = 0; // 0 unread
    uint32_t time = 0;
    uint32_t value2 = 0;
    std::string senderName; // at most 127 characters
    Bytes userData;         // at most 1024 bytes: see the Mail*Blob builders
};

// The configuration request (command 126).
struct PeerConfigRequest {
    uint32_t kind = 0;
    uint32_t start = 0;
    uint32_t pageSize = 0;
    std::string md5; // at most 32 characters
};

// A shop item (configuration kind 1).
struct PeerShopItem {
    uint32_t itemId = 0;
    std::string text1; // at most 63 characters
    std::string text2; // at most 255 characters
    uint32_t value1 = 0, value2 = 0;
    uint32_t value3 = 0, value4 = 0; // on the wire from version 12 on
};

// A role or mount level (kinds 2 and 4): the type, then nine values, then a text (on the wire
// from version 10 on, at most 31 characters).
struct PeerLevelEffect {
    std::array<uint32_t, 10> values{};
    std::string text = "NULL";
};

// A pet (kind 3). Fields past value9 but value14 to value16 and text2 to text4 are on the wire
// from version 14 on; texts of capacity 64 or 128.
struct PeerPetConfig {
    uint32_t petId = 0;
    std::string text1;
    uint32_t value1 = 0, value2 = 0;
    float value3 = 0, value4 = 0, value5 = 0, value6 = 0, value7 = 0;
    uint32_t value8 = 0;
    float value9 = 0, value10 = 0, value11 = 0, value12 = 0, value13 = 0;
    uint32_t value14 = 0;
    std::string text2, text3;
    uint32_t value15 = 0, value16 = 0;
    std::string text4;
    uint32_t value17 = 0, value18 = 0;
    std::string text5;
    std::array<uint32_t, 12> values1{};
    std::string text6;
    std::array<uint32_t, 12> values2{};
    uint32_t value19 = 0, value20 = 0, value21 = 0, value22 = 0;
    std::string text7;
    std::array<uint32_t, 12> values3{};
    std::string text8;
    std::array<uint32_t, 12> values4{};
    uint32_t value23 = 0, value24 = 0, value25 = 0, value26 = 0, value27 = 0, value28 = 0;
    std::string text9;
    uint32_t value29 = 0;
};

// A daily login reward (kind 5); everything after value2 is on the wire from version 14 on.
struct PeerDailyReward {
    uint32_t value1 = 0, value2 = 0, value3 = 0;
    std::string text1; // at most 127 characters
    std::array<uint32_t, 12> values1{};
    std::string text2; // at most 127 characters
    std::array<uint32_t, 12> values2{};
    std::string text3; // the gift text, at most 1023 characters
};

struct PeerUrlInfo {
    uint32_t urlType = 0;
    uint32_t flag = 0;
    std::string url; // at most 255 characters
};

struct PeerReviveConfig {
    uint32_t value = 0;
    std::vector<std::pair<uint32_t, uint32_t>> consumes; // at most 10
};

// The global configuration (kind 0), with its construct defaults.
struct PeerCommonCfg {
    uint32_t value1 = 0, value2 = 0, value3 = 0;
    std::string text1; // at most 255 characters
    uint32_t value4 = 0;
    std::string text2; // at most 255 characters
    uint32_t value5 = 0, value6 = 0, value7 = 0, value8 = 0, value9 = 0, value10 = 0, value11 = 0;
    uint32_t value12 = 0, value13 = 0, value14 = 0;     // from version 11
    std::vector<PeerUrlInfo> urlList;                   // from version 12, at most 5
    PeerReviveConfig revive;                            // from version 12
    std::array<uint32_t, 3> pvex{0, 0, 1};              // from version 13
    std::array<uint32_t, 3> newFlag{};                  // from version 13
    std::array<uint32_t, 4> fpsControl{1, 1000, 6, 20}; // from version 13
    uint32_t value15 = 100;                             // from version 15
    std::array<uint32_t, 4> challengeReward{};          // from version 15
    uint32_t value16 = 0, value17 = 0;                  // from version 16
    PeerReviveConfig revive2;                           // from version 16
};

// A player of a rank page: the open id, the best classic distance (base attributes2 id 1) and the
// detail extra's picture address and nickname; best and last scores per rank type 0 to 2.
struct PeerRankPlayer {
    std::string openId; // at most 63 characters
    uint32_t distance = 0;
    std::string headUrl;  // at most 511 characters
    std::string nickName; // at most 127 characters
    std::array<uint32_t, 3> scores{};
    std::array<uint32_t, 3> lastScores{};
    // The classic best-score record the player card shows (attribute 8); 0 sends no attributes.
    uint32_t bestRecord = 0;
    // The status marks, at most 3; a non-zero value turns a feature off: 0 receiving hearts, 1
    // accepting challenges. Empty sends no marks.
    std::vector<uint32_t> marks;
    // The player's achievements, at most 50, each {id, kind, value, level, flag}; non-empty sends
    // them as an extra of type 1 ahead of the detail.
    std::vector<std::array<uint32_t, 5>> achievements;
};

// A player the run can overtake (notification 319): the open id, the best score in each game mode,
// the picture address and the name.
struct PeerOvertaken {
    std::string openId;   // at most 63 characters
    uint32_t score = 0;   // classic
    uint32_t score2 = 0;  // advanced
    std::string headUrl;  // at most 511 characters
    std::string nickName; // at most 127 characters
};

// A share report the client sent: the show-off (671: kind, text) or the passing of a friend (675:
// friend, text1, text2). length is the length field as received.
struct PeerShareReport {
    uint32_t cmdId = 0;
    uint32_t kind = 0;
    std::string friendOpenId;
    std::string text1;
    std::string text;
    uint32_t length = 0;
};

// One item of the daily report notification (711): its kind (1 names a friend), the friend, the
// text template and its three values.
struct PeerReportItem {
    uint32_t kind = 0;
    std::string openId;   // at most 63 characters
    std::string text;     // at most 127 characters
    std::string nickName; // at most 127 characters
    std::string headUrl;  // at most 511 characters
    std::array<uint32_t, 3> values{};
};

// The weekly rank notification (303): the rank type, the place and whether there is one, the
// week's page and, from version 13, the rank value, the reward and whether to announce it.
struct PeerWeekRank {
    uint32_t rankType = 0;
    uint32_t place = 0;
    uint32_t hasPlace = 0;
    std::vector<PeerRankPlayer> players;
    uint32_t rankValue = 0;
    uint32_t rewardKind = 0;
    uint32_t rewardItem = 0;
    uint32_t rewardCount = 0;
    uint32_t announce = 0;
    uint32_t flag = 0;
};

// One challenge of a challenge list notification (578 sent, 579 received): the challenge entry and
// the other player's detail, which travel in two parallel arrays.
struct PeerChallenge {
    std::string key;    // at most 63 characters
    std::string openId; // the other player, at most 63 characters
    uint64_t challengeId = 0;
    uint32_t gameMode = 0;
    uint32_t score = 0; // the score to beat
    uint32_t state = 0; // 0 open, 1 answered, 2 finished
    std::string text;   // at most 63 characters
    uint64_t id2 = 0;
    uint32_t value4 = 0;
    std::array<uint32_t, 4> score1{}, score2{};
    std::array<uint32_t, 4> reward{}; // on the wire from version 15 on
    std::string headUrl;              // the other player's picture, at most 511 characters
    std::string nickName;             // at most 127 characters
    uint32_t detailValue = 0;
};

// One world match of the match history reply (540).
struct PeerMatchItem {
    uint64_t matchId = 0;
    uint32_t matchLevel = 0;
    uint32_t rewardTaken = 0;          // 0: the reward is still to be taken
    std::array<uint32_t, 5> values1{}; // value3 to value7
    std::string openId;                // at most 63 characters
    std::array<uint32_t, 9> values2{}; // value8 to value16
    std::string nickName;              // at most 127 characters
    std::string headUrl;               // at most 511 characters
};

// A match side's status: six values and at most one text (the client's status in the world match
// status request and its reply).
struct PeerClientStatus {
    std::array<uint32_t, 6> values{}; // status, final score, match id, then three more
    std::vector<std::string> texts;   // at most 1, of at most 127 characters
};

// A shop activity of the activity notification (730): its id and time window (server seconds),
// then its type and the member the type selects: 4 a sale (discounts), 7 a gift box (box), 1, 2, 3,
// 5, 6 and 8 one value; any other type carries nothing past itself.
struct PeerGiftBox {
    uint32_t boxId = 0; // 10000 and above
    uint32_t iconFrame = 0;
    uint32_t coinPrice = 0;
    uint32_t crystalPrice = 0;
    std::string name;                                    // at most 63 characters
    std::string description;                             // at most 255 characters
    std::vector<std::pair<uint32_t, uint32_t>> contents; // (item id, count), at most 10
};

struct PeerActivity {
    uint64_t activityId = 0;
    uint64_t startTime = 0;
    uint64_t endTime = 0;
    int32_t type = 0;
    // Type 4, at most 10: (item id, percent); the price on sale is price x percent / 100.
    std::vector<std::pair<uint32_t, uint32_t>> discounts;
    PeerGiftBox box;    // type 7
    uint32_t value = 0; // types 1, 2, 3, 5, 6 and 8
};

// A purchase with game currency (command 118) as the peer reads it.
struct PeerPurchaseRequest {
    uint64_t itemId = 0;
    uint32_t count = 0;
    uint32_t value = 0;
    uint64_t value64 = 0; // from version 7
};

// What an invitation (command 680) earns: kind 0 wings, 1 coins, 2 an item, 3 a pet, 4 a mount.
struct PeerInviteReward {
    int32_t result = 0;
    uint32_t kind = 0;
    uint32_t item = 0;
    uint32_t count = 0;
};

struct PeerFrameHead {
    uint32_t totalLength = 0;
    uint16_t magic = 0;
    uint16_t version = 0;
    uint32_t cmdId = 0;
    std::string openId;
    uint32_t sequence = 0;
};

class GameServerPeerCodec {
public:
    static constexpr uint16_t kMagic = 999;
    static constexpr uint16_t kVersion = 16;
    // The largest frame either side accepts, and the room of a compressed frame's expansion.
    static constexpr uint32_t kMaxFrame = 262144;
    static constexpr uint32_t kMaxExpanded = 40960;
    static constexpr uint32_t kOpenIdCapacity = 64;
    static constexpr uint32_t kMaxPiles = 20;
    static constexpr uint32_t kMaxAttributes = 32;

    static void PutU16(Bytes& out, uint16_t value);
    static void PutU32(Bytes& out, uint32_t value);
    static void PutU64(Bytes& out, uint64_t value);
    static void PutText(Bytes& out, const std::string& text);
    // A fixed array: every element, with no count.
    template <size_t N> static void PutU32s(Bytes& out, const std::array<uint32_t, N>& values) {
        for (uint32_t value : values) {
            PutU32(out, value);
        }
    }
    static uint32_t GetU32(const uint8_t* at);

    // A whole frame; totalLength counts itself.
    static Bytes Frame(uint32_t cmdId, uint32_t sequence, const std::string& openId, const Bytes& body,
                       uint16_t version = kVersion, uint16_t magic = kMagic);
    // A frame whose open id count is openIdCount whatever it holds: 0 sends no open id bytes, any
    // other count that many bytes of 'o' with the last one NUL. totalLength stays consistent.
    static Bytes FrameWithOpenIdCount(uint32_t cmdId, uint32_t sequence, uint32_t openIdCount,
                                      const Bytes& body);

    static Bytes U64Body(uint64_t value);
    static Bytes KickBody(int32_t reason, uint64_t value);
    static Bytes DuplicateSequenceBody(uint32_t requestId, uint32_t nextSequence);
    static Bytes TicketReplyBody(const PeerTicketReply& reply);
    // An attribute warehouse (the settlement request and notification 4): the pile count, then
    // each pile's type, attribute count and attributes.
    static Bytes WarehouseBody(const std::vector<PeerPile>& piles);
    // The settlement reply (command 115): result, a value, then the warehouse. The pet page (125)
    // has the same shape, its value being the last-page flag.
    static Bytes SettlementReplyBody(int32_t result, uint32_t value, const std::vector<PeerPile>& piles);
    // One pile: its type, attribute count and attributes.
    static void PutPile(Bytes& out, const PeerPile& pile);
    // A reply that is a result and a warehouse (bag 117, mounts 139, backgrounds 148).
    static Bytes ResultWarehouseBody(int32_t result, const std::vector<PeerPile>& piles);
    // The attribute reply (command 111): result, then one pile.
    static Bytes AttributeReplyBody(int32_t result, const PeerPile& pile);
    // The role list reply (command 121): result, the warehouse, then the score parameters as far
    // as a reader of the head version reads them.
    static Bytes RoleListReplyBody(int32_t result, const std::vector<PeerPile>& piles,
                                   const PeerVitalConfig& config, uint16_t version = kVersion);
    // The share status reply (command 678): result, the shared send count, then the status list
    // (a count and, per entry, a text of at most 63 characters and a value).
    static Bytes ShareStatusReplyBody(int32_t result, uint32_t sharedSendCount,
                                      const std::vector<std::pair<std::string, uint32_t>>& statuses);
    // The notice reply (command 602): the count, then each notice.
    static Bytes NoticeReplyBody(const std::vector<PeerNotice>& notices);
    // A mail page (command 205): result, total, a value, the count, then each entry.
    static Bytes MailListReplyBody(int32_t result, uint32_t total, uint32_t value,
                                   const std::vector<PeerMail>& mails);
    // A mail's user data: the big-endian cut version 1, then the union's selector and its member.
    // Selector 0: an attachment list of five-value elements (at most 10).
    static Bytes MailAccessoryBlob(const std::vector<std::array<uint32_t, 5>>& elements);
    // Selector 1: a message from another player.
    static Bytes MailMessageBlob(uint32_t param, uint32_t senderValue, const std::string& nickName,
                                 const std::string& message, const std::string& headUrl);
    // Selector 2: a ticket's text.
    static Bytes MailHeartBlob(const std::string& text);
    // Selector 3: a system notice.
    static Bytes MailSysNtfBlob(uint32_t value, const std::string& text1, const std::string& text2);
    // Reads a body of exactly count u32 values (the fixed requests 204 and 601).
    static bool ReadU32s(const Bytes& body, size_t count, std::vector<uint32_t>& values);
    // Reads a whole warehouse body; false unless it fills the body exactly within 20 piles of at
    // most 32 attributes.
    static bool ReadWarehouse(const uint8_t* body, size_t n, std::vector<PeerPile>& piles);
    // Reads a whole attribute pile (the attribute set request 112): its type, the attribute count
    // (at most 32) and the attributes.
    static bool ReadPile(const Bytes& body, PeerPile& pile);
    // Reads a whole purchase request (118): the item id (u64), the count, a value and, from version
    // 7, a 64-bit value; a body of an older version simply ends before it.
    static bool ReadPurchaseRequest(const Bytes& body, PeerPurchaseRequest& out);
    // Reads a whole generic action request (140): the action and, from version 14, a 64-bit value.
    static bool ReadActionRequest(const Bytes& body, uint32_t& action, uint64_t& value);
    // The generic action reply (command 141): result, then a value.
    static Bytes ActionReplyBody(int32_t result, uint32_t value);
    // The invitation reply (command 681): result, the reward kind, item and count, then the
    // player's invite total.
    static Bytes InviteReplyBody(int32_t result, const PeerInviteReward& reward, uint32_t inviteTotal);
    // The login reply's fields that a reader of the given head version reads.
    static Bytes LoginReplyBody(const PeerLoginReply& reply, uint16_t version = kVersion);
    // The body of notification 630: the compressed length, then innerFrame as one LZ4 block.
    static Bytes CompressedBody(const Bytes& innerFrame);
    // innerFrame wrapped in depth notifications 630, the outermost first on the wire.
    static Bytes CompressedFrame(const Bytes& innerFrame, int depth = 1);
    static Bytes Expand(const uint8_t* block, size_t n);

    // Reads a frame's head; empty on success, else what is wrong with it. A frame is sound when its
    // length covers head and open id and stays within kMaxFrame, the magic and the version are the
    // client's, and the open id count is 1 to 64 with the text ending in its only NUL.
    static std::string ReadHead(const uint8_t* frame, size_t n, PeerFrameHead& head, size_t& bodyOffset);
    // Reads a whole login request body; false unless the fields fill the body exactly.
    static bool ReadLoginRequest(const uint8_t* body, size_t n, PeerLoginRequest& out);

    // The version a record of current version `current` is written with for a reader of head
    // version `version` (0 and anything above stand for the current one).
    static uint16_t CutVersion(uint16_t version, uint16_t current);
    // Reads a whole configuration request; false unless its fields fill the body exactly.
    static bool ReadConfigRequest(const Bytes& body, PeerConfigRequest& out);
    // A text field of `capacity` bytes (NUL included): longer texts go out cut to capacity - 1.
    static void PutBoundedText(Bytes& out, const std::string& text, uint32_t capacity);
    // The configuration records, as a reader with cut version `cut` reads them.
    static void PutCommonCfg(Bytes& out, const PeerCommonCfg& cfg, uint16_t cut);
    static void PutShopItem(Bytes& out, const PeerShopItem& item, uint16_t cut);
    static void PutLevelEffect(Bytes& out, const PeerLevelEffect& level, uint16_t cut);
    static void PutPetConfig(Bytes& out, const PeerPetConfig& pet, uint16_t cut);
    static void PutDailyReward(Bytes& out, const PeerDailyReward& reward, uint16_t cut);
    // One challenge entry (the list notifications' and the finished runs' replies' record).
    static void PutChallengeEntry(Bytes& out, const PeerChallenge& c, uint16_t cut);
    // The configuration reply (command 127): result, lastPage, kind, the kind's union member as
    // written (empty when the member is newer than the reader), then md5.
    static Bytes ConfigReplyBody(int32_t result, uint32_t lastPage, uint32_t kind, const Bytes& member,
                                 const std::string& md5);
    // The head version from which the configuration union carries the member of `kind`; 0 for a
    // kind without member.
    static uint16_t ConfigMemberSince(uint32_t kind);

    // The nearby players notification (command 313): their rank page alone.
    static Bytes NearbyRankNotifyBody(const std::vector<PeerRankPlayer>& players, uint16_t version);
    // The rank page notification (command 312) as a reader of head version `version` reads it: the
    // page's players (at most 30), the first player (the first of them), the page as its status
    // and rankType.
    static Bytes RankPageNotifyBody(const std::vector<PeerRankPlayer>& players, uint32_t rankType,
                                    uint16_t version = kVersion, uint32_t page = 0);
    // The rank reply (command 301): the list's total, the result and, from version 13, a value.
    static Bytes RankReplyBody(uint32_t total, int32_t result, uint16_t version = kVersion);
    // The weekly rank notification (command 303).
    static Bytes WeekRankNotifyBody(const PeerWeekRank& week, uint16_t version = kVersion);
    // The daily report notification (command 711): the count (at most 10), then each item.
    static Bytes DailyReportNotifyBody(const std::vector<PeerReportItem>& items);

    // A body that is a bare result (the status mark reply 131, the position reply 307).
    static Bytes ResultBody(int32_t result);
    // The player info reply (command 311): the count (at most 30), then each player's record.
    static Bytes PlayerInfoReplyBody(const std::vector<PeerRankPlayer>& players, uint16_t version = kVersion);
    // The mail count reply (command 211): result, the total and unread mails, then per mail type
    // {type, mails, unread mails} (at most 20).
    static Bytes MailCountReplyBody(int32_t result, uint32_t total, uint32_t unread,
                                    const std::vector<std::array<uint32_t, 3>>& counts);
    // A challenge list notification (578 or 579): the count (at most 50), the details, the
    // challenges and a value, as a reader of head version `version` reads them.
    static Bytes ChallengeListNotifyBody(const std::vector<PeerChallenge>& challenges,
                                         uint16_t version = kVersion);
    // The world match history reply (command 540): result, the count (at most 64), the matches.
    static Bytes MatchHistoryReplyBody(int32_t result, const std::vector<PeerMatchItem>& items);
    // The world match status reply (command 533): result, the client's status and the rival's
    // (the rival's open id, ten values around a 64-bit one and no text).
    static Bytes MatchStatusReplyBody(int32_t result, const PeerClientStatus& status,
                                      const std::string& rivalOpenId);
    // The heart reply (command 403): result, the friend, the friend's status marks and the
    // friend's ticket state.
    static Bytes SendTicketReplyBody(int32_t result, const std::string& friendOpenId,
                                     const std::vector<uint32_t>& marks, uint64_t ticketState);
    // Reads a whole heart request (402): the friend's open id, a value and a second value.
    static bool ReadSendTicketRequest(const Bytes& body, std::string& friendOpenId);
    // Reads a whole request about another player (145): the kind of information and the player's id.
    static bool ReadOtherPlayerRequest(const Bytes& body, uint32_t& infoType, std::string& playerId);
    // Reads a whole mask query (323): the friend's open id.
    static bool ReadMaskQueryRequest(const Bytes& body, std::string& friendOpenId);
    // Reads a whole player info request (310): a kind, the count (at most 30) and the open ids.
    static bool ReadPlayerInfoRequest(const Bytes& body, std::vector<std::string>& openIds);
    // Reads a whole status mark request (130): the count (at most 3), then {kind, value} each.
    static bool ReadStatusMarkRequest(const Bytes& body, std::vector<std::pair<uint32_t, uint32_t>>& marks);
    // Reads a whole world match status request (532): the rival's open id and the client's status.
    static bool ReadMatchStatusRequest(const Bytes& body, std::string& rivalOpenId, PeerClientStatus& status);

    // Reads a whole show-off report (671): the kind, the text (at most 255 characters) and its
    // length, which must be the text's.
    static bool ReadShowoffRequest(const Bytes& body, PeerShareReport& out);
    // Reads a whole report of a friend passed (675): the friend (at most 63 characters), a text of
    // at most 127, a text of at most 255 and that text's length, which must match it.
    static bool ReadFriendExceedRequest(const Bytes& body, PeerShareReport& out);
    // The friends passed in a run (notification 318): the player's own record, then from version 13
    // the rank type, the count (at most 3, more go out cut) and the friends' records.
    static Bytes ExceededNotifyBody(const PeerRankPlayer& own, uint32_t rankType,
                                    const std::vector<PeerRankPlayer>& friends, uint16_t version = kVersion);
    // The players a run can overtake (notification 319): the count (at most 30) and the players,
    // then from version 13 the rank type and a second list (at most 30).
    static Bytes ExceedingNotifyBody(const std::vector<PeerOvertaken>& players, uint32_t rankType,
                                     const std::vector<PeerOvertaken>& players2, uint16_t version = kVersion);
    // The achievement notification (700): the count (at most 50), then {id, kind, value, level,
    // flag} each.
    static Bytes AchievementNotifyBody(const std::vector<std::array<uint32_t, 5>>& items);

    // The activity notification (730): the count (at most 32), then each activity. Lists past
    // their capacity go out cut to it.
    static Bytes ActivityNotifyBody(const std::vector<PeerActivity>& activities);
    // The 32-bit pattern an f32 field travels as.
    static uint32_t FloatBits(float value);

    static std::string Hex(const Bytes& bytes);
    // Hex digits with any spaces between them; an odd or bad digit makes the result empty.
    static Bytes FromHex(const std::string& text);
};

} // namespace testpeers
