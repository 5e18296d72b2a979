#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "VundOpenSDKErrorUtil.h"

// The open-API calls the login session offers, and the fixed facts of each: where it goes, how,
// and how its answer is treated.
enum class CorvaneOpenApiCall {
    GetUserInfo,
    GetListAlbum,
    GetListPhoto,
    AddShare,
    UploadPic,
    AddAlbum,
    AddOneBlog,
    CheckPageFans,
    AddTopic,
    GetVipInfo,
    GetVipRichInfo,
    MatchNickTips,
    GetIntimateFriends,
    SetUserFace,
};

struct CorvaneOpenApiCallInfo {
    CorvaneOpenApiCall call;
    const char* path;        // under the open-API address
    const char* method;      // "GET" or "POST"
    bool takesParams;        // the caller's parameters; the others send none of their own
    bool uploads;            // upload progress reaches the delegate
    bool convertsServerCode; // the answer's "ret" becomes the library's detail code
    bool reported;           // the path goes to the usage events
};

inline constexpr int kCorvaneOpenApiCallCount = 14;
// One row per call, in the enumeration's order.
const CorvaneOpenApiCallInfo& CorvaneOpenApiCallTable(CorvaneOpenApiCall call);

// Story sharing: the page's parameters and the fixed values added to them.
namespace CorvaneStory {
inline constexpr const char* kTitle = "title";
inline constexpr const char* kSummary = "summary";
inline constexpr const char* kComment = "description";
inline constexpr const char* kReceiver = "receiver";
inline constexpr const char* kPlatform = "platform";
inline constexpr const char* kPlatformValue = "iosvistra";
inline constexpr const char* kKeyType = "keytype";
inline constexpr const char* kShareTypeValue = "21";
inline constexpr const char* kConsumerKey = "oauth_consumer_key";
inline constexpr const char* kWebTitle = "分享";
inline constexpr const char* kPagePath = "open/mobile/sendstory/sdk_sendstory_v1.3.html";
// The share page's host comes from the bundle; the demo names none, so no story is shared.
inline constexpr const char* kHostInfoKey = "ZimoStoryURL";

// The answer a navigation of the share page carries, for the app whose id is appId: nullopt while
// the page has not reached its end ("corvane" + app id and "sendStory"), and for an end that names
// no outcome. "fail" outweighs "cancel", which outweighs "success".
std::optional<APIResponse> AnswerOfNavigation(const std::string& url, const std::string& appId);
// Whether a navigation ends the share (the window closes and the page does not go there).
bool EndsShare(const std::string& url, const std::string& appId);
} // namespace CorvaneStory

// Head pictures: the parameter names of the upload and the largest picture the window takes.
inline constexpr const char* kCorvaneHeadPicParam = "picture";
inline constexpr const char* kCorvaneHeadFileNameParam = "filename";
inline constexpr const char* kCorvaneDefaultHeadFileName = "zimoPic";
inline constexpr double kCorvaneMaxHeadPicturePixels = 3264.0 * 2448.0;
inline constexpr int32_t kCorvaneHeadPicTooLargeCode = 65536;
inline constexpr const char* kCorvaneHeadPicTooLargeMsg = "设置头像图片过大, 需要小于(3264 * 2448)";
// A PNG above this many bytes is sent as a JPEG instead.
inline constexpr size_t kCorvaneMaxHeadPngBytes = 102400;

// The server's HTML escapes in a nickname replaced: "\n" (two characters), "&#92;", "&#39;",
// "&quot;", "&lt;", "&gt;", in that order.
std::string CorvaneReplacingHtmlEscapes(const std::string& text);
