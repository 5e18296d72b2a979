// The login session's open-API calls, its head-picture upload and its story share.
#include "CorvaneOAuth.h"

#include "HostBundleInfo.h"
#include "HostRunLoop.h"
#include "URLTools.h"
#include "VundDataReport.h"

#include <png.h>

#include <algorithm>
#include <ctime>

namespace {

// The address under the bundle's base for path; nullopt when the bundle names no base.
std::optional<std::string> OpenApiAddress(const char* infoKey, const std::string& path) {
    const auto base = host::BundleInfoString(infoKey);
    if (!base || base->empty()) {
        return std::nullopt;
    }
    // Joins with exactly one slash when path has no leading one: a base of "host" or of "host/"
    // gives "host/name" for path "name".
    return *base + (base->back() == '/' ? "" : "/") + path;
}

// Writes the picture as an RGB PNG in memory through libpng's simplified API. The result is
// nullopt for an empty picture, a pixel buffer of the wrong size, or a libpng failure.
std::optional<std::string> OpenApiEncodePng(const ostrell::Picture& picture) {
    // libpng gets only a pointer and the dimensions, so this comparison is what keeps it inside
    // the buffer: a 2 x 2 picture must hold exactly 12 bytes. The cast makes the product a size_t
    // before it can grow large.
    if (picture.width == 0 || picture.height == 0 ||
        picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height * 3) {
        return std::nullopt;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only measures and stores the needed byte count in size. A row
    // stride of 0 means tightly packed rows, which is the layout checked above.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgb.data(), 0, nullptr) || size == 0) {
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.rgb.data(), 0, nullptr)) {
        return std::nullopt;
    }
    // The second pass sets size to the bytes really written, so any unused tail is cut off.
    bytes.resize(size);
    return bytes;
}

// Maps each call kind to the one delegate method that receives its answer. There is no default
// branch: a new kind without its own case would compile, yet its answer would reach nobody.
void OpenApiAnswerDelegate(CorvaneSessionDelegate& delegate, CorvaneOpenApiCall call,
                           const APIResponse& answer) {
    using Call = CorvaneOpenApiCall;
    switch (call) {
        case Call::GetUserInfo:
            delegate.getUserInfoResponse(answer);
            break;
        case Call::GetListAlbum:
            delegate.getListAlbumResponse(answer);
            break;
        case Call::GetListPhoto:
            delegate.getListPhotoResponse(answer);
            break;
        case Call::AddShare:
            delegate.addShareResponse(answer);
            break;
        case Call::UploadPic:
            delegate.uploadPicResponse(answer);
            break;
        case Call::AddAlbum:
            delegate.addAlbumResponse(answer);
            break;
        case Call::AddOneBlog:
            delegate.addOneBlogResponse(answer);
            break;
        case Call::CheckPageFans:
            delegate.checkPageFansResponse(answer);
            break;
        case Call::AddTopic:
            delegate.addTopicResponse(answer);
            break;
        case Call::GetVipInfo:
            delegate.getVipInfoResponse(answer);
            break;
        case Call::GetVipRichInfo:
            delegate.getVipRichInfoResponse(answer);
            break;
        case Call::MatchNickTips:
            delegate.matchNickTipsResponse(answer);
            break;
        case Call::GetIntimateFriends:
            delegate.getIntimateFriendsResponse(answer);
            break;
        case Call::SetUserFace:
            delegate.setUserHeadpicResponse(answer);
            break;
    }
}

} // namespace

// Common path of the open-API methods: check the login, look up the call's table entry, build the
// address, record the call in mApiRequests, then start it. The answer comes back through
// apiDidAnswer to openApiAnswer, which finds the record by sequence number.
std::optional<int32_t> CorvaneOAuth::sendOpenApiCall(CorvaneOpenApiCall call, CorvaneParams params) {
    if (!isSessionValid() || !isOpenIdValid()) {
        return std::nullopt;
    }
    const CorvaneOpenApiCallInfo& info = CorvaneOpenApiCallTable(call);
    // An account number with its session key goes under "api/" on the same host and scheme: the
    // key is a credential and never travels over plain HTTP.
    const bool bySkey = !mSkey.empty() && !mUin.empty();
    // For a table path "x", a login by account number and session key asks for "api/x" under the
    // base, and a token login asks for "x".
    const auto url = OpenApiAddress("ZimoOpenApiURL", bySkey ? std::string("api/") + info.path : std::string(info.path));
    if (!url) {
        return std::nullopt;
    }
    // Whatever the caller passed is dropped for a call whose table entry takes no parameters.
    if (!info.takesParams) {
        params.clear();
    }
    auto apiCall = std::make_unique<APIBase>(this, info.method, std::nullopt, info.uploads ? this : nullptr);
    // Ownership moves into the pending record and from there into the map. The object itself stays
    // where it is on the heap, so this pointer remains good for starting the call below.
    APIBase* raw = apiCall.get();
    PendingApiCall pending{std::move(apiCall), call};
    // A zero here was set by headPicture and marks this user-info fetch as the session's own. It
    // goes back to 1 at once, so only this one fetch is kept from the delegate.
    if (call == CorvaneOpenApiCall::GetUserInfo && mUserGetUserInfo == 0) {
        pending.consumedInside = true;
        mUserGetUserInfo = 1;
    }
    const int32_t seq = raw->seq();
    // Recorded before the request starts, because openApiAnswer recognises an answer only by its
    // entry here.
    mApiRequests[std::to_string(seq)] = std::move(pending);
    if (bySkey) {
        raw->openUrlBySkey(*url, mSkey, mUin, mAppId, std::move(params));
    } else {
        raw->openUrl(*url, mAccessToken, mOpenId, mAppId, std::move(params));
    }
    if (info.reported) {
        VundDataReport::kelvraReportApi(info.path);
    }
    return seq;
}

// True means only that the call was started; the outcome arrives later in the delegate's
// getUserInfoResponse. When headPicture makes the call, the delegate hears nothing and the answer
// just supplies the nick.
bool CorvaneOAuth::getUserInfo() {
    return sendOpenApiCall(CorvaneOpenApiCall::GetUserInfo, {}).has_value();
}
bool CorvaneOAuth::getListAlbum() {
    return sendOpenApiCall(CorvaneOpenApiCall::GetListAlbum, {}).has_value();
}
// As in the other methods with parameters, the caller's list is copied into sendOpenApiCall, so it
// can be reused or destroyed as soon as this returns.
bool CorvaneOAuth::getListPhotoWithParams(const CorvaneParams& params) {
    return sendOpenApiCall(CorvaneOpenApiCall::GetListPhoto, params).has_value();
}
bool CorvaneOAuth::addShareWithParams(const CorvaneParams& params) {
    return sendOpenApiCall(CorvaneOpenApiCall::AddShare, params).has_value();
}
bool CorvaneOAuth::uploadPicWithParams(const CorvaneParams& params) {
    return sendOpenApiCall(CorvaneOpenApiCall::UploadPic, params).has_value();
}
bool CorvaneOAuth::addAlbumWithParams(const CorvaneParams& params) {
    return sendOpenApiCall(CorvaneOpenApiCall::AddAlbum, params).has_value();
}
bool CorvaneOAuth::addOneBlogWithParams(const CorvaneParams& params) {
    return sendOpenApiCall(CorvaneOpenApiCall::AddOneBlog, params).has_value();
}
bool CorvaneOAuth::checkPageFansWithParams(const CorvaneParams& params) {
    return sendOpenApiCall(CorvaneOpenApiCall::CheckPageFans, params).has_value();
}
bool CorvaneOAuth::addTopicWithParams(const CorvaneParams& params) {
    return sendOpenApiCall(CorvaneOpenApiCall::AddTopic, params).has_value();
}
bool CorvaneOAuth::getVipInfo() {
    return sendOpenApiCall(CorvaneOpenApiCall::GetVipInfo, {}).has_value();
}
bool CorvaneOAuth::getVipRichInfo() {
    return sendOpenApiCall(CorvaneOpenApiCall::GetVipRichInfo, {}).has_value();
}
bool CorvaneOAuth::matchNickTips(const CorvaneParams& params) {
    return sendOpenApiCall(CorvaneOpenApiCall::MatchNickTips, params).has_value();
}
bool CorvaneOAuth::getIntimateFriends(const CorvaneParams& params) {
    return sendOpenApiCall(CorvaneOpenApiCall::GetIntimateFriends, params).has_value();
}

// Passes the upload progress on with the call's user data, by which the delegate can tell several
// running uploads apart.
void CorvaneOAuth::apiBaseDidSendBodyData(APIBase& call, int64_t sent, int64_t totalWritten,
                                          int64_t totalExpected) {
    if (mSessionDelegate != nullptr) {
        mSessionDelegate->corvaneOAuthDidSendBodyData(sent, totalWritten, totalExpected, call.userData());
    }
}

// The session delegate decides, but an empty permission list or a missing delegate counts as yes.
bool CorvaneOAuth::corvaneNeedPerformIncrAuth(const std::vector<std::string>& permissions) {
    if (permissions.empty() || mSessionDelegate == nullptr) {
        return true;
    }
    return mSessionDelegate->corvaneNeedPerformIncrAuth(permissions);
}

// Forgets a pending call at once but destroys it later. An unknown sequence number is ignored, so
// a repeated removal does no harm.
void CorvaneOAuth::deleteAPIRequestBySeq(const std::string& seq) {
    const auto found = mApiRequests.find(seq);
    if (found == mApiRequests.end()) {
        return;
    }
    // The call may be inside its own answer: it goes at the next turn, not now.
    std::shared_ptr<APIBase> ending(std::move(found->second.call));
    mApiRequests.erase(found);
    // The lambda's copy of the shared pointer keeps the call alive until the main thread has run
    // it; the empty body exists only to hold that copy.
    host::PerformOnMainThread([ending]() {});
}

// False means the sequence number belongs to no open-API call, and apiDidAnswer then treats the
// answer as one to an open-id fetch.
bool CorvaneOAuth::openApiAnswer(const APIResponse& response) {
    const std::string key = std::to_string(response.seq);
    const auto found = mApiRequests.find(key);
    if (found == mApiRequests.end()) {
        return false;
    }
    // Kind and flag are copied out first, because the removal below destroys the entry that found
    // points to.
    const CorvaneOpenApiCall kind = found->second.kind;
    const bool consumedInside = found->second.consumedInside;
    // The entry goes before the delegate is told, so a delegate that starts or cancels calls from
    // within its answer no longer meets this one in the map.
    deleteAPIRequestBySeq(key);
    // The copy is what the error conversion below may change; the caller's response stays as it
    // came.
    APIResponse answer = response;
    // Any successful user-info answer refreshes the cached nick, whoever asked for it. A missing
    // or non-text "nickname" leaves the old one in place.
    if (kind == CorvaneOpenApiCall::GetUserInfo && answer.retCode == 0 && answer.jsonResponse.isObject()) {
        const Json::Value nick = answer.jsonResponse.get("nickname", Json::Value());
        if (nick.isString()) {
            mUserNick = CorvaneReplacingHtmlEscapes(nick.asString());
            // Only the session's own fetch updates the head-picture window, which was opened
            // without a nick.
            if (consumedInside && mUiKit) {
                Json::Value data(Json::objectValue);
                data["nick"] = mUserNick;
                mUiKit->setViewControllerData(data);
            }
        }
    }
    // The session's own fetch ends here even when it failed, since the application never asked for
    // it.
    if (consumedInside) {
        return true;
    }
    // Only an answer with return code 0 is converted, so an error already reported keeps its own
    // code and message.
    if (CorvaneOpenApiCallTable(kind).convertsServerCode && answer.retCode == 0) {
        VundOpenSDKErrorUtil::apiResponseConvert(answer);
    }
    // The window hears the upload's result before the delegate does. It gets a pointer to a local,
    // valid only until this method returns.
    if (kind == CorvaneOpenApiCall::SetUserFace && mUiKit) {
        mUiKit->setViewControllerResponse(&answer);
    }
    if (mSessionDelegate != nullptr) {
        OpenApiAnswerDelegate(*mSessionDelegate, kind, answer);
    }
    return true;
}

// The search follows the map's text order, not the order of sending: with calls 9 and 10 pending
// under the same user data, "10" sorts before "9" and is the one cancelled.
bool CorvaneOAuth::cancel(const std::string& userData) {
    for (auto& [seq, pending] : mApiRequests) {
        if (pending.call && pending.call->userData() == userData) {
            pending.call->cancel();
            // The removal erases the map node that holds seq, hence the copy. It also invalidates
            // the loop's position, so the loop must be left right after it.
            deleteAPIRequestBySeq(std::string(seq));
            return true;
        }
    }
    return false;
}

// The kit is created on first use and then kept, so a session that opens no window never builds
// one.
VundUiKit& CorvaneOAuth::ensureUiKit() {
    if (!mUiKit) {
        mUiKit = std::make_unique<VundUiKit>(mAppId);
    }
    return *mUiKit;
}

bool CorvaneOAuth::setUserHeadpic(const ostrell::Picture* picture, const std::string& fileName) {
    return headPicture(picture, fileName, nullptr);
}

bool CorvaneOAuth::setUserHeadpic(const ostrell::Picture* picture, const std::string& fileName,
                                  SetHeadImageViewController*& controller) {
    // Cleared before any check, so the caller reads null after every refusal.
    controller = nullptr;
    return headPicture(picture, fileName, &controller);
}

// Shared by both setUserHeadpic forms; a null controller argument means the window is opened here.
// False means only a missing login: a refused picture still returns true, because its error went
// to the delegate.
bool CorvaneOAuth::headPicture(const ostrell::Picture* picture, const std::string& fileName,
                               SetHeadImageViewController** controller) {
    if (!isSessionValid() || !isOpenIdValid()) {
        return false;
    }
    // Computed as double so that large dimensions cannot overflow. No picture, or one with a zero
    // side, gives 0 and takes the error path. The limit is on the product, so 2448 x 3264 passes
    // just as 3264 x 2448 does.
    const double pixels = picture != nullptr ? static_cast<double>(picture->width) * picture->height : 0;
    if (pixels > 0 && pixels <= kCorvaneMaxHeadPicturePixels) {
        // The kit must exist before the nick is fetched, because openApiAnswer hands the nick over
        // only when there is one.
        VundUiKit& kit = ensureUiKit();
        if (mUserNick.empty()) {
            // The nick reaches the window when this answer comes.
            mUserGetUserInfo = 0;
            getUserInfo();
        }
        const auto nick = mUserNick.empty() ? std::nullopt : std::optional<std::string>(mUserNick);
        if (controller != nullptr) {
            *controller = kit.getHeadImageViewController(this, picture, fileName, nick);
        } else {
            kit.popSetHeadImageViewWnd(this, picture, fileName, nick);
        }
        return true;
    }
    // Nothing is sent for a refused picture; the delegate gets this locally built answer before
    // the method returns.
    APIResponse tooLarge;
    tooLarge.retCode = 1;
    tooLarge.errorMsg = kCorvaneHeadPicTooLargeMsg;
    tooLarge.detailRetCode = kCorvaneHeadPicTooLargeCode;
    if (mSessionDelegate != nullptr) {
        mSessionDelegate->setUserHeadpicResponse(tooLarge);
    }
    return true;
}

// The session owns the returned request, so the pointer must not be deleted and must not be used
// once another generic request has replaced it.
CorvaneRequest* CorvaneOAuth::openUrl(const std::string& url, CorvaneParams params,
                                      const std::string& httpMethod, CorvaneRequestDelegate* delegate) {
    CorvaneSetParam(params, "format", "json");
    CorvaneSetParam(params, "oauth_consumer_key", mAppId);
    // Token and open id are checked separately, so a request can also go out with only one of them
    // or without a login.
    if (isSessionValid()) {
        CorvaneSetParam(params, "access_token", mAccessToken);
    }
    if (isOpenIdValid()) {
        CorvaneSetParam(params, "openid", mOpenId);
    }
    if (mRequest) {
        // The request may be inside its own answer: it goes at the next turn, not now.
        std::shared_ptr<CorvaneRequest> ending(std::move(mRequest));
        host::PerformOnMainThread([ending]() {});
    }
    mRequest = std::make_unique<CorvaneRequest>(std::move(params), httpMethod, delegate, url);
    mRequest->connect();
    return mRequest.get();
}

// Turns the "method" parameter into the path of a GET request: "method" = "a/b" with "x" = "1"
// asks for "a/b" under the base with only "x" left. A binary parameter of that name does not
// count.
CorvaneRequest* CorvaneOAuth::requestWithParams(CorvaneParams params, CorvaneRequestDelegate* delegate) {
    const auto method = std::find_if(params.begin(), params.end(),
                                     [](const CorvaneParam& p) { return p.key == "method" && !p.isData; });
    if (method == params.end()) {
        return nullptr;
    }
    // Copied before the erase, which destroys the parameter it is read from.
    const std::string name = method->value;
    params.erase(method);
    return requestWithMethodName(name, std::move(params), "GET", delegate);
}

CorvaneRequest* CorvaneOAuth::requestWithMethodName(const std::string& name, CorvaneParams params,
                                                    const std::string& httpMethod,
                                                    CorvaneRequestDelegate* delegate) {
    const auto url = OpenApiAddress("ZimoOpenApiURL", name);
    return url ? openUrl(*url, std::move(params), httpMethod, delegate) : nullptr;
}

CorvaneRequest* CorvaneOAuth::requestWithGraphPath(const std::string& path, CorvaneParams params,
                                                   CorvaneRequestDelegate* delegate,
                                                   const std::string& httpMethod) {
    const auto url = OpenApiAddress("ZimoOpenApiURL", "oauth2.0/" + path);
    return url ? openUrl(*url, std::move(params), httpMethod, delegate) : nullptr;
}

// Encodes the chosen picture and sends it as a SetUserFace call. The result is the call's sequence
// number, or -1 when encoding failed or nothing was sent.
int32_t CorvaneOAuth::didFinishedSetUserLocalPic(const ostrell::Picture& picture,
                                                 const std::string& fileName) {
    auto bytes = OpenApiEncodePng(picture);
    if (!bytes || bytes->empty()) {
        return -1;
    }
    // PNG is preferred; only when it exceeds the byte limit is the picture encoded again as JPEG
    // at quality 0.5.
    if (bytes->size() > kCorvaneMaxHeadPngBytes) {
        bytes = ostrell::EncodeJpeg(picture, 0.5);
        if (!bytes) {
            return -1;
        }
    }
    // The true marks the value as binary data rather than text. An empty file name is replaced by
    // the default one.
    CorvaneParams params = {
        {kCorvaneHeadPicParam, std::move(*bytes), true},
        {kCorvaneHeadFileNameParam, fileName.empty() ? kCorvaneDefaultHeadFileName : fileName}};
    return sendOpenApiCall(CorvaneOpenApiCall::SetUserFace, std::move(params)).value_or(-1);
}

// The close waits 0.1 seconds, so this callback returns to the window before the window goes away.
// The delegate and the kit are looked up when the timer fires, and the delegate is told before the
// close.
void CorvaneOAuth::didCancelled(int32_t /*seq*/) {
    mCloseTimer.start(0.1, [this]() {
        if (mSessionDelegate != nullptr) {
            mSessionDelegate->corvaneDoCloseViewController();
        }
        if (mUiKit) {
            mUiKit->doClose();
        }
    });
}

bool CorvaneOAuth::checkSendStoryParam(const CorvaneParams& story) {
    // A missing title is treated like an empty one, and one of blanks alone trims to nothing.
    if (!URLTools::trim(CorvaneFindParam(story, CorvaneStory::kTitle).value_or("")).empty()) {
        return true;
    }
    VundShowAlert({"分享失败", "标题不能为空", "我知道啦"});
    return false;
}

// Builds the share page's address from the story and the login, then opens it in the web window.
// The login is checked before the title, so the title alert appears only for a logged-in player.
// The result arrives through storyPageShouldLoad.
bool CorvaneOAuth::sendStory(const CorvaneParams& story, const std::vector<std::string>& friendOpenIds) {
    if (!isSessionValid() || !isOpenIdValid() || !checkSendStoryParam(story)) {
        return false;
    }
    const auto page = OpenApiAddress(CorvaneStory::kHostInfoKey, CorvaneStory::kPagePath);
    if (!page) {
        return false;
    }
    if (!friendOpenIds.empty()) {
        VundDataReport::reportDataWithTime(false, "10784", mAppId, static_cast<double>(std::time(nullptr)),
                                           std::nullopt);
    }
    CorvaneParams params = story;
    CorvaneSetParam(params, "source", "4");
    // Only texts that are present are trimmed and written back; an absent summary or comment is
    // not added.
    for (const char* key : {CorvaneStory::kTitle, CorvaneStory::kSummary, CorvaneStory::kComment}) {
        if (const auto value = CorvaneFindParam(params, key)) {
            CorvaneSetParam(params, key, URLTools::trim(*value));
        }
    }
    // Open ids are joined by commas: "a" and "b" give "a,b". Without friends the receiver
    // parameter is still set, but empty.
    std::string receiver;
    for (const std::string& openId : friendOpenIds) {
        receiver += (receiver.empty() ? "" : ",") + openId;
    }
    CorvaneSetParam(params, CorvaneStory::kPlatform, CorvaneStory::kPlatformValue);
    CorvaneSetParam(params, "access_token", mAccessToken);
    CorvaneSetParam(params, CorvaneStory::kKeyType, CorvaneStory::kShareTypeValue);
    CorvaneSetParam(params, "openid", mOpenId);
    CorvaneSetParam(params, CorvaneStory::kConsumerKey, mAppId);
    CorvaneSetParam(params, CorvaneStory::kReceiver, receiver);
    const auto url = URLTools::GetURLWithParam(*page, params);
    if (!url) {
        return false;
    }
    // The title given here is also the mark by which storyPageShouldLoad recognises the story
    // window, so both must use the same constant.
    ensureUiKit().popWebViewWnd(*url, CorvaneStory::kWebTitle, this);
    VundDataReport::kelvraReportApi("story");
    return true;
}

bool CorvaneOAuth::storyPageShouldLoad(const std::string& url) {
    // Navigation goes on as usual unless the open web window carries the story title and the
    // address ends the share.
    if (!mUiKit || !mUiKit->webWindow() || mUiKit->webWindow()->webTitle() != CorvaneStory::kWebTitle ||
        !CorvaneStory::EndsShare(url, mAppId)) {
        return true;
    }
    // The answer is read from the address before the window closes, and the delegate is told after
    // it. A navigation that yields no answer just closes the window.
    const auto answer = CorvaneStory::AnswerOfNavigation(url, mAppId);
    mUiKit->closeWebView();
    if (answer && mSessionDelegate != nullptr) {
        mSessionDelegate->sendStoryResponse(*answer);
    }
    return false;
}
