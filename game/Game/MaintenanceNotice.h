#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "NPXmlNode.h"

namespace HalvornGame {

// The maintenance notice shown when the game server cannot be reached: one notice chosen from the
// notice file ("NoticeList", one element per notice, in file order). The file comes from a web
// server, so it is read as outside input: bounded in size and never read past its end.
struct MaintenanceNotice {
    // A larger file is not read at all.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    std::string title;
    std::string content;
    std::string url;

    // The first notice element of the list that applies: its "Ver" contains appVersion, its "Plat"
    // names "IOS" and its "Area" names the login platform (platform 2 Zimo, any other Ostrell), in
    // any case; a missing or empty attribute applies to everything. Null when none applies.
    static const TiXmlElement* GetNoticeNode(const TiXmlElement* list, const std::string& appVersion,
                                             int32_t platform);
    // Parses the file and fills out from the chosen notice's "Title", "Content" and "Url" (each
    // when present). False, with out untouched, for a file too large or broken, without
    // "NoticeList", or without a notice that applies.
    static bool Choose(const char* data, size_t length, const std::string& appVersion, int32_t platform,
                       MaintenanceNotice& out);
    // Whether the notice's address may be opened: http or https only.
    bool HasOpenableUrl() const;
    // Whether an address from outside may be handed to the browser: http or https only, the
    // scheme in any case.
    static bool IsOpenableUrl(const std::string& url);
};

} // namespace HalvornGame
