/*
 * Builds the script that would put a login's token into a page's local storage, and holds the
 * latest one in memory until another complete hand-over replaces it or clear drops it.
 */
#include "VundWebViewLoadJs.h"

#include <json/json.h>

namespace {

std::optional<std::string> gVundLoadJsScript;

// Gives a quoted literal on one line, with quotes and backslashes escaped, so that a quote inside
// a value does not end the script's string.
std::string VundJsonString(const std::string& text) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, Json::Value(text));
}

} // namespace

void VundWebViewLoadJs::loadJS(const std::string& appId, const std::string& openId, const std::string& key) {
    // An incomplete hand-over leaves an earlier script in place.
    if (appId.empty() || openId.empty() || key.empty()) {
        return;
    }
    // The storage key joins the two ids: openId "u1" with appId "7" gives "u1_7".
    gVundLoadJsScript = "if(window.localStorage){try{document.domain=\"vistra.corvane.com\";"
                        "localStorage.setItem(" +
                        VundJsonString(openId + "_" + appId) + ",encodeURIComponent(" + VundJsonString(key) +
                        "));}catch(e){}}";
}

void VundWebViewLoadJs::clear() {
    gVundLoadJsScript.reset();
}

std::optional<std::string> VundWebViewLoadJs::recordedScript() {
    return gVundLoadJsScript;
}
