#pragma once

namespace HalvornGame {

// The player's mail as the server last listed it, by mail type.
// TODO(MailData): the headers and counters arrive with the mail requests.
class MailData {
public:
};

} // namespace HalvornGame
