#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

// The kinds of notices the hall shows.
enum NoticeType : int32_t {
    NOTICE_TYPE_MAQUEE = 0,
    NOTICE_TYPE_LOGIN = 1,
};

// One notice of the server, copied by value.
struct NoticeData {
    uint64_t id = 0; // reported back once the notice was shown
    int32_t type = 0;
    int32_t value1 = 0;
    uint64_t time = 0; // server seconds
    uint64_t value3 = 0;
    int32_t passes = 0; // marquee passes
    int32_t pause = 0;  // seconds between marquee passes
    int32_t priority = 0;
    int32_t displayKind = 0; // 0 text, 1 picture, 2 web page
    std::string title;
    std::string content;
    std::string extraText;
};

} // namespace HalvornGame
