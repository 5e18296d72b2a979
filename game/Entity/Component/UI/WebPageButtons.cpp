/*
 * Links a page's button to a configured web address. Setup filters the address and stores it as
 * the button's user text, and Open later reads it back from there, so Setup must run first and
 * nothing else may use that text.
 */
#include "WebPageButtons.h"

#include <cctype>

#include "NPGUIControl.h"
#include "HostOpenURL.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "StrUtils.h"
#include "SystemUtil.h"

namespace HalvornGame {

namespace {

bool HasPrefixNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    // A scheme with nothing after it names no page.
    return text.size() > i;
}

} // namespace

bool WebPageButtons::IsWebAddress(const std::string& address) {
    return HasPrefixNoCase(address, "http://") || HasPrefixNoCase(address, "https://");
}

void WebPageButtons::Setup(NPGUIControl* button, URLType type) {
    if (button == nullptr) {
        return;
    }
    URLConfig page;
    if (ProfileManager::self != nullptr) {
        page = ProfileManager::self->GetPlayerData().GetURlConfig(type);
    }
    if (button->GetVisible() != page.flag) {
        if (page.flag) {
            button->Show(false);
        } else {
            button->Hide(false);
        }
    }
    // A refused address is stored as empty, which Open takes as nothing to do; the button's
    // visibility still follows the flag alone.
    button->SetUserText(IsWebAddress(page.url) ? page.url : std::string());
}

void WebPageButtons::Open(const NPGUIControl* button) {
    if (button == nullptr || button->GetUserText().empty()) {
        return;
    }
    if (!SystemUtil::OpenWebView(button->GetUserText())) {
        // The player can still go there by hand; the query (which may hold a session) stays out.
        PopupGUI::ShowMessage(StrUtils::GetLocalizetionStringWithArgs(
            "TEXT_Open_In_Browser", host::RedactURLForLog(button->GetUserText()).c_str()));
    }
}

} // namespace HalvornGame
