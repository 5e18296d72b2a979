/*
 * Looks up the fixed facts of an open-API call, undoes the HTML escapes in a nickname, and reads
 * the outcome of a story share, all without keeping state. Call facts sit in a constant table
 * indexed by the enumeration value. For a share, the navigation URL is tested for the end marker
 * first; only an end is searched for an outcome and turned into an APIResponse.
 */
#include "CorvaneOpenApiCalls.h"

#include "URLTools.h"

#include <array>

namespace {

using Call = CorvaneOpenApiCall;

// path, method, the caller's parameters, upload, server code conversion, usage event
constexpr std::array<CorvaneOpenApiCallInfo, kCorvaneOpenApiCallCount> kOpenApiCalls = {{
    {Call::GetUserInfo, "user/get_simple_userinfo", "GET", false, false, false, false},
    {Call::GetListAlbum, "photo/list_album", "GET", false, false, false, false},
    {Call::GetListPhoto, "photo/list_photo", "GET", true, false, false, false},
    {Call::AddShare, "share/add_share", "POST", true, false, false, true},
    {Call::UploadPic, "photo/upload_pic", "POST", true, true, false, true},
    {Call::AddAlbum, "photo/add_album", "POST", true, false, false, false},
    {Call::AddOneBlog, "blog/add_one_blog", "POST", true, false, false, false},
    {Call::CheckPageFans, "user/check_page_fans", "GET", true, false, false, false},
    {Call::AddTopic, "vokka/add_topic", "POST", true, false, false, true},
    {Call::GetVipInfo, "user/get_vip_info", "GET", false, false, true, false},
    {Call::GetVipRichInfo, "user/get_vip_rich_info", "GET", false, false, true, false},
    {Call::MatchNickTips, "friends/match_nick_tips_pelso", "GET", true, false, true, false},
    {Call::GetIntimateFriends, "friends/get_intimate_friends_pelso", "GET", true, false, true, false},
    {Call::SetUserFace, "user/set_user_face", "POST", true, true, true, true},
}};

// The search resumes after the inserted text, so a replacement is not scanned again. from must not
// be empty: an empty one matches at every position and the loop would not end.
void OpenApiReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

// The row is found by position and its call field is not compared, so a misplaced row would answer
// for another call. A value past the table makes at() throw std::out_of_range.
const CorvaneOpenApiCallInfo& CorvaneOpenApiCallTable(CorvaneOpenApiCall call) {
    return kOpenApiCalls.at(static_cast<size_t>(call));
}

std::string CorvaneReplacingHtmlEscapes(const std::string& text) {
    std::string out = text;
    // Runs before "&#92;" is decoded: "&#92;n" thus ends as a backslash and an n, not as a line
    // break.
    OpenApiReplaceAll(out, "\\n", "\n");
    OpenApiReplaceAll(out, "&#92;", "\\");
    OpenApiReplaceAll(out, "&#39;", "'");
    OpenApiReplaceAll(out, "&quot;", "\"");
    OpenApiReplaceAll(out, "&lt;", "<");
    OpenApiReplaceAll(out, "&gt;", ">");
    return out;
}

namespace CorvaneStory {

bool EndsShare(const std::string& url, const std::string& appId) {
    // Without the empty check, an empty id would let a bare "corvane" match.
    return !appId.empty() && url.find("corvane" + appId) != std::string::npos &&
           url.find("sendStory") != std::string::npos;
}

std::optional<APIResponse> AnswerOfNavigation(const std::string& url, const std::string& appId) {
    if (!EndsShare(url, appId)) {
        return std::nullopt;
    }
    // The page may name more than one outcome: a failure is never hidden behind a cancel or a
    // success, nor a cancel behind a success.
    std::optional<APIResponse> answer;
    if (url.find("success") != std::string::npos) {
        answer = VundOpenSDKErrorUtil::apiResponseFromErrorCode(0);
        answer->retCode = 0;
    }
    if (url.find("cancel") != std::string::npos) {
        answer = VundOpenSDKErrorUtil::apiResponseFromErrorCode(2);
        // Cancel and failure share retCode 1; the error code, 2 or 12, tells them apart.
        answer->retCode = 1;
    }
    if (url.find("fail") != std::string::npos) {
        // A failed share is a failure to the caller too, with the server's error as its detail.
        answer = VundOpenSDKErrorUtil::apiResponseFromErrorCode(12);
        answer->retCode = 1;
    }
    if (answer) {
        Json::Value json(Json::objectValue);
        for (const auto& [key, value] : URLTools::dictionaryByParseUrlFromSeparator(url, "?")) {
            json[key] = value;
        }
        // Set last, because each outcome above replaces the whole response.
        answer->jsonResponse = json;
    }
    return answer;
}

} // namespace CorvaneStory
