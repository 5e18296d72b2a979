#include "VundLoginViewKit.h"

#include "CorvaneRequest.h"
#include "HostOpenURL.h"
#include "HostRunLoop.h"
#include "URLTools.h"
#include "VundApiTool.h"
#include "VundWebWindowView.h"
#include "ZimoApiLog.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

namespace {

double (*gLoginKitClock)() = nullptr;

double LoginKitNow() {
    return gLoginKitClock != nullptr ? gLoginKitClock() : static_cast<double>(std::time(nullptr));
}

// The integer at the start of a text, 0 when there is none.
long long LoginKitInteger(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

std::string CutSchemePrefix(const std::string& host) {
    const size_t cut = host.find("://");
    return cut == std::string::npos ? host : host.substr(cut + 3);
}

bool IsWebPageAddress(const std::string& url) {
    const std::string head = VundLoginViewKit::SchemeAndHost(url);
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

const std::string* FindParam(const VundLoginViewKit::Params& params, const char* key) {
    const auto found = params.find(key);
    return found == params.end() ? nullptr : &found->second;
}

} // namespace

void VundLoginViewKit::SetClockForTesting(double (*clock)()) {
    gLoginKitClock = clock;
}

VundLoginViewKit::VundLoginViewKit(std::string appId, std::string redirectURI,
                                   std::vector<std::string> permissions, VundLoginViewDelegate* loginDelegate)
    : mAppId(std::move(appId)), mRedirectURI(std::move(redirectURI)), mPermissions(std::move(permissions)),
      mLoginDelegate(loginDelegate) {
    setDelegate(this);
    std::weak_ptr<VundWebViewKit*> alive = aliveToken();
    mBackgroundObserver = host::AddAppObserver(host::AppNotification::kDidEnterBackground, [alive]() {
        if (auto kit = alive.lock(); kit && *kit != nullptr) {
            static_cast<VundLoginViewKit*>(*kit)->appEnterBackground();
        }
    });
}

VundLoginViewKit::~VundLoginViewKit() {
    host::RemoveAppObserver(mBackgroundObserver);
}

void VundLoginViewKit::setAuthorData(const std::string& appId, const std::string& redirectURI,
                                     const std::vector<std::string>& permissions) {
    mAppId = appId;
    mRedirectURI = redirectURI;
    mPermissions = permissions;
}

void VundLoginViewKit::clearData() {
    cleanUp();
    mErrorUrl.clear();
    mNewLoginDelegate = nullptr;
    mPermissions.clear();
    mRedirectURI.clear();
}

void VundLoginViewKit::cleanUp() {
    mAccessToken.clear();
    mOpenId.clear();
    mExpirationDate.reset();
    mPayToken.clear();
}

std::string VundLoginViewKit::redirectHost() const {
    return CutSchemePrefix(mRedirectURI.empty() ? mDefaultRedirect : mRedirectURI);
}

std::string VundLoginViewKit::getOwnBaseUrl() const {
    return "corvane" + mAppId + "://" + redirectHost();
}

std::string VundLoginViewKit::generateUrlString(const std::string& base, const Params& params) {
    if (params.empty()) {
        return base;
    }
    std::string url = base + "?";
    bool first = true;
    for (const auto& [key, value] : params) {
        url += (first ? "" : "&") + key + "=" + URLTools::stringByEncodeUrl(value);
        first = false;
    }
    return url;
}

VundLoginViewKit::Params VundLoginViewKit::webParams(const Params& extraParams) const {
    Params params = {
        {"response_type", "token"}, {"client_id", mAppId}, {"redirect_uri", "auth://" + redirectHost()},
        {"display", "mobile"},      {"state", "test"},     {"switch", "1"}};
    for (const auto& [key, value] : VundApiTool::SDKInfo()) {
        params[key] = value;
    }
    for (const auto& [key, value] : extraParams) {
        params[key] = value;
    }
    if (!mPermissions.empty()) {
        std::string scope;
        for (const std::string& name : mPermissions) {
            scope += (scope.empty() ? "" : ",") + name;
        }
        params["scope"] = scope;
    }
    return params;
}

VundLoginViewKit::Params VundLoginViewKit::browserParams(const Params& extraParams,
                                                         const std::string& key) const {
    Params params = webParams(extraParams);
    params["browser"] = "1";
    params["token_key"] = key;
    params["serial"] = mSerial;
    for (const auto& [extraKey, value] : extraParams) {
        params[extraKey] = value;
    }
    params["redirect_uri"] = getOwnBaseUrl();
    return params;
}

bool VundLoginViewKit::openWithExtraParams(const Params& extraParams) {
    mIsUseSafari = false;
    if (mAppId.empty() || mPageAddress.empty()) {
        mIsBrowserError = false;
        return false;
    }
    mReported = false;
    mAnsweredByBrowser = false;
    Params params = webParams(extraParams);
    if (mIsBrowserError) {
        params["browser_error"] = "1";
    }
    loadURL(generateUrlString(mPageAddress, params), "", this);
    mIsBrowserError = false;
    return true;
}

bool VundLoginViewKit::openWithSafariAndExtraParams(const Params& extraParams) {
    if (mAppId.empty() || mPageAddress.empty()) {
        return false;
    }
    const std::string key = VundApiTool::random16Str();
    if (mSerial.empty() || key.empty()) {
        return false;
    }
    mLoginDict[mSerial] = Pending{key, mNewLoginDelegate};
    if (!VundApiTool::isRegistSchemeInfoPlistFile("corvane" + mAppId)) {
        return false;
    }
    CorvaneParams request;
    for (const auto& [name, value] : browserParams(extraParams, key)) {
        request.push_back({name, value});
    }
    const std::string address = CorvaneRequest::serializeURL(mPageAddress, request);
    // Only web pages go to the browser.
    if (!IsWebPageAddress(address) || !host::IsOpenableURL(address)) {
        mIsUseSafari = false;
        return false;
    }
    mReported = false;
    mIsUseSafari = host::OpenURL(address) == host::OpenURLResult::kOpened;
    return mIsUseSafari;
}

bool VundLoginViewKit::loadURL(const std::string& url, const std::string& title,
                               VundWebViewKitDelegate* delegate) {
    if (isOpen() && webViewController() != nullptr) {
        return VundWebViewKit::loadURL(url, title, this);
    }
    return VundWebViewKit::openWithUrl(url, title, delegate);
}

VundLoginViewKit::Params VundLoginViewKit::ParsePairs(const std::string& url, char separator, bool raw) {
    Params pairs;
    const size_t start = url.find(separator);
    if (start == std::string::npos) {
        return pairs;
    }
    size_t end = url.size();
    if (separator == '?') {
        end = std::min(end, url.find('#', start));
    }
    size_t at = start + 1;
    while (at <= end && at < url.size()) {
        size_t next = url.find('&', at);
        if (next == std::string::npos || next > end) {
            next = end;
        }
        const std::string pair = url.substr(at, next - at);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos) {
            const std::string value = pair.substr(equals + 1);
            pairs[pair.substr(0, equals)] = raw ? value : URLTools::unescape(value);
        }
        at = next + 1;
    }
    return pairs;
}

std::string VundLoginViewKit::SchemeAndHost(const std::string& url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) {
        return {};
    }
    const size_t hostEnd = url.find_first_of("/?#", schemeEnd + 3);
    std::string head = url.substr(0, hostEnd);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return head;
}

bool VundLoginViewKit::IsCallbackName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    const auto head = [](unsigned char c) { return std::isalpha(c) || c == '_' || c == '$'; };
    if (!head(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    return std::all_of(name.begin() + 1, name.end(),
                       [&](unsigned char c) { return head(c) || std::isdigit(c) || c == '.'; });
}

bool VundLoginViewKit::webViewKitShouldStartLoad(VundWebViewKit&, const std::string& url,
                                                 host::WebNavigationType) {
    if (mLoginCount > kMaxLoginCount) {
        mLoginCount = 0;
        return false;
    }
    if (url.empty()) {
        return false;
    }
    if (url == requestUrl()) {
        ++mLoginCount;
        return true;
    }
    const std::string head = SchemeAndHost(url);
    std::string answerHead = "auth://" + redirectHost();
    std::transform(answerHead.begin(), answerHead.end(), answerHead.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (head == answerHead) {
        if (url.find("access_token") != std::string::npos) {
            // The page's answer is stored as it comes.
            Params pairs = ParsePairs(url, '#', true);
            if (pairs.empty()) {
                pairs = ParsePairs(url, '?', true);
            }
            const std::string* token = FindParam(pairs, "access_token");
            mAccessToken = token != nullptr ? *token : "";
            const std::string* openId = FindParam(pairs, "openid");
            mOpenId = openId != nullptr ? *openId : "";
            const std::string* expires = FindParam(pairs, "expires_in");
            mExpirationDate =
                LoginKitNow() + (expires != nullptr ? static_cast<double>(LoginKitInteger(*expires))
                                                    : kDefaultLifetimeSeconds);
            if (const std::string* pay = FindParam(pairs, "pay_token")) {
                mPayToken = *pay;
            }
        }
        doClose();
        mLoginCount = 0;
        return false;
    }
    const std::string own = "corvane" + mAppId + "://";
    if (url.rfind(own + kCallbackHost + "/", 0) == 0) {
        handleOpenURL(url);
        mLoginCount = 0;
        return false;
    }
    if (url == own + "cancel") {
        mIsUseSafari = false;
        mIsUserCancel = true;
        mLoginCount = 0;
        doClose();
        return false;
    }
    if (head != "auth://browser") {
        return true;
    }
    const Params pairs = ParsePairs(url, '?');
    if (const std::string* redir = FindParam(pairs, "redir")) {
        mErrorUrl = *redir;
    }
    if (openWithSafariAndExtraParams(mExtraParams)) {
        mLoginCount = 0;
        return true;
    }
    const std::string* fall = FindParam(pairs, "fall_to_wv");
    if (fall != nullptr && *fall == "1") {
        mIsBrowserError = true;
        ++mLoginCount;
        openWithExtraParams(mExtraParams);
        return false;
    }
    if (mErrorUrl.empty()) {
        return true;
    }
    // An error page comes only from the login page's own host.
    if (SchemeAndHost(mErrorUrl) != SchemeAndHost(mPageAddress)) {
        ZIMO_API_LOG("the login page named an error page of another host; not shown");
        return false;
    }
    ++mLoginCount;
    VundWebViewKit::loadURL(mErrorUrl, VundWebWindowView::Text("ZimoWeb_Error", "Error"), this);
    return false;
}

bool VundLoginViewKit::handleOpenURL(const std::string& url) {
    const std::string own = "corvane" + mAppId + "://";
    if (url.rfind(own + kCallbackHost, 0) != 0 && url.rfind(getOwnBaseUrl(), 0) != 0) {
        return false;
    }
    if (mLoginDict.empty()) {
        return false;
    }
    Params pairs = ParsePairs(url, '#');
    if (pairs.empty()) {
        pairs = ParsePairs(url, '?');
    }
    if (pairs.empty()) {
        return false;
    }
    const std::string* serial = FindParam(pairs, "serial");
    const auto entry = serial != nullptr ? mLoginDict.find(*serial) : mLoginDict.end();
    const std::string* cb = FindParam(pairs, "cb");
    // The page's script callback runs only for a login waiting here, under a plain script name,
    // with the pairs as one properly encoded argument.
    if (cb != nullptr && entry != mLoginDict.end() && IsCallbackName(*cb)) {
        Json::Value argument(Json::objectValue);
        for (const auto& [key, value] : pairs) {
            argument[key] = value;
        }
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        const std::string script = *cb + "(" + Json::writeString(writer, argument) + ")";
        std::weak_ptr<VundWebViewKit*> alive = aliveToken();
        host::PerformOnMainThread([alive, script]() {
            if (auto kit = alive.lock(); kit && *kit != nullptr) {
                static_cast<VundLoginViewKit*>(*kit)->doJsFun(script);
            }
        });
    } else {
        doClose();
    }
    if (entry == mLoginDict.end() || entry->second.tokenKey.empty()) {
        return false;
    }
    const std::string key = entry->second.tokenKey;
    mLoginDict.erase(entry);
    const std::string* token = FindParam(pairs, "access_token");
    if (token != nullptr) {
        mAccessToken = VundApiTool::decodeAccessToken(*token, key).value_or("");
        if (const std::string* pay = FindParam(pairs, "pay_token")) {
            mPayToken = *pay;
        }
        if (const std::string* openId = FindParam(pairs, "openid")) {
            mOpenId = *openId;
        }
        const std::string* expires = FindParam(pairs, "expires_in");
        const long long lifetime = expires != nullptr ? LoginKitInteger(*expires) : 0;
        mExpirationDate.reset();
        if (expires == nullptr) {
            mExpirationDate = LoginKitNow() + kDefaultLifetimeSeconds;
        } else if (lifetime != 0) {
            mExpirationDate = LoginKitNow() + static_cast<double>(lifetime);
        }
        if (!mAccessToken.empty() && mExpirationDate) {
            mAnsweredByBrowser = true;
            succeed();
        }
        return true;
    }
    const std::string* error = FindParam(pairs, "error");
    const std::string* errorCode = FindParam(pairs, "error_code");
    if (error != nullptr && *error == "service_disabled_use_browser") {
        openWithSafari();
    } else if (errorCode == nullptr && (error == nullptr || *error == "access_denied")) {
        fail(std::nullopt);
    } else {
        fail(host::WebLoadError{});
    }
    return true;
}

void VundLoginViewKit::doJsFun(const std::string& script) {
    if (VundWebViewController* controller = webViewController()) {
        if (host::WebView* view = controller->webview()) {
            view->stringByEvaluatingJavaScript(script);
        }
    }
    doClose();
}

void VundLoginViewKit::succeed() {
    mReported = true;
    if (mLoginDelegate != nullptr) {
        mLoginDelegate->loginViewKitDidSucceedLogin(*this, mSerial);
    }
}

void VundLoginViewKit::fail(const std::optional<host::WebLoadError>& error) {
    mReported = true;
    if (mLoginDelegate != nullptr) {
        mLoginDelegate->loginViewKitDidFailured(*this, error, mSerial);
    }
}

void VundLoginViewKit::webViewKitDidFinishedWithError(VundWebViewKit&,
                                                      const std::optional<host::WebLoadError>& error) {
    if (!mAccessToken.empty() && mExpirationDate) {
        if (mIsUseSafari) {
            mIsUseSafari = false;
            return;
        }
        if (!mReported) {
            succeed();
        }
    } else if (!mIsUseSafari && !mReported) {
        std::optional<host::WebLoadError> told = error;
        if (mIsUserCancel) {
            mIsUserCancel = false;
            told.reset();
        }
        fail(told);
    }
    doClose();
}

void VundLoginViewKit::webViewKitDidLoadWithNetworkError(VundWebViewKit&, const host::WebLoadError& error) {
    if (!mIsUseSafari && !mReported) {
        fail(error);
    }
}
