/*
 * Picks one notice out of an XML notice list and copies its texts out. Choose parses the bytes and
 * hands the list element to GetNoticeNode, which walks the children in file order and takes the
 * first whose three attributes all apply; the texts are then copied from that element. The address
 * is copied as written, and HasOpenableUrl is the separate test a caller makes before opening it.
 */
#include "MaintenanceNotice.h"

#include <cctype>

#include "TPlatformUtil.h"

namespace HalvornGame {

namespace {

std::string Upper(const char* text) {
    std::string out = text != nullptr ? text : "";
    for (char& c : out) {
        // The cast matters: toupper is undefined for a negative char, which a UTF-8 byte can be.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// An absent or empty attribute applies to everything.
bool Applies(const TiXmlElement& notice, const char* name, const std::string& wanted, bool upper) {
    const char* value = notice.Attribute(name);
    if (value == nullptr || value[0] == '\0') {
        return true;
    }
    const std::string text = upper ? Upper(value) : std::string(value);
    // A substring test, so one attribute can list several values: "1.2.0,1.3.0" applies to version
    // 1.3.0.
    return text.find(wanted) != std::string::npos;
}

void TakeText(const TiXmlElement& notice, const char* name, std::string& out) {
    const TiXmlElement* child = notice.FirstChildElement(name);
    if (child == nullptr) {
        return;
    }
    const char* text = child->GetText();
    // An element that is present but has no text empties out; an absent one leaves it alone.
    out = text != nullptr ? text : "";
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        // Only the text is lowered, so the prefix must be given in lower case.
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

const TiXmlElement* MaintenanceNotice::GetNoticeNode(const TiXmlElement* list, const std::string& appVersion,
                                                     int32_t platform) {
    if (list == nullptr) {
        return nullptr;
    }
    const std::string area = platform == TPlatformUtil::kPlatformZimo ? "ZIMO" : "OSTRELL";
    for (const TiXmlElement* notice = list->FirstChildElement(); notice != nullptr;
         notice = notice->NextSiblingElement()) {
        // The notice file is shared with the phone builds, whose platform names are kept.
        if (Applies(*notice, "Ver", appVersion, false) && Applies(*notice, "Plat", "IOS", true) &&
            Applies(*notice, "Area", area, true)) {
            return notice;
        }
    }
    return nullptr;
}

bool MaintenanceNotice::Choose(const char* data, size_t length, const std::string& appVersion,
                               int32_t platform, MaintenanceNotice& out) {
    if (data == nullptr || length == 0 || length > kMaxFileBytes) {
        return false;
    }
    TiXmlDocument document;
    if (document.Parse(data, length) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    const TiXmlElement* notice =
        GetNoticeNode(document.FirstChildElement("NoticeList"), appVersion, platform);
    if (notice == nullptr) {
        return false;
    }
    // Filled apart and copied whole, so a text the notice lacks comes out empty instead of keeping
    // what out held.
    MaintenanceNotice chosen;
    TakeText(*notice, "Title", chosen.title);
    TakeText(*notice, "Content", chosen.content);
    TakeText(*notice, "Url", chosen.url);
    out = chosen;
    return true;
}

bool MaintenanceNotice::HasOpenableUrl() const {
    return IsOpenableUrl(url);
}

bool MaintenanceNotice::IsOpenableUrl(const std::string& url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

} // namespace HalvornGame
