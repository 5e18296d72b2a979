#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

// The mail kinds the mailbox knows; any other value is a mail with the common header only.
enum MailType : int32_t {
    MAIL_TYPE_SYSTEM_BONUS = 1,
    MAIL_TYPE_TICKET = 2,
    MAIL_TYPE_MESSAGE = 4,
    MAIL_TYPE_SYSTEM_NOTICE = 5,
};

// One mail of the server's list, as the list entry gave it. The kinds with a body derive from it,
// each keeping what its body adds; a header is held by the mail data, which frees it.
struct MailHeaderInfo {
    uint64_t mailId = 0;
    std::string senderOpenId;
    uint32_t mailType = 0;
    uint32_t value1 = 0;
    uint32_t status = 0; // the read mark: 0 while unread
    uint32_t time = 0;   // server seconds when the mail was sent
    uint32_t value2 = 0;
    std::string senderName;

    virtual ~MailHeaderInfo() = default;
};

// A system bonus mail: the first attachment element's reward kind, item and amount.
struct SystemBonusMailInfo : MailHeaderInfo {
    uint32_t rewardKind = 0;
    uint32_t itemId = 0;
    uint32_t amount = 0;
};

// A message from a nearby player; it is kept as a note too.
struct MessageMailInfo : MailHeaderInfo {
    uint32_t param = 0;
    uint32_t senderValue = 0;
    std::string senderNickName;
    std::string message;
    std::string senderHeadUrl;
};

// A system notice mail: one value and two texts.
struct SystemNoticeMailInfo : MailHeaderInfo {
    uint32_t value = 0;
    std::string text1;
    std::string text2;
};

} // namespace HalvornGame
