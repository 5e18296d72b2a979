#pragma once

#include "HttpTestPeer.h"

#include <string>
#include <vector>

namespace testpeers {

/// The Zimo web services a web login meets, on an HttpTestPeer over loopback (http: the tests
/// say so): the login page under "<base>/oauth2.0/m_authorize" and the open id under
/// "<base>/oauth2.0/m_me", where base is "/open". What the login page does is set by the test:
/// answer at once with a redirect carrying the token in the fragment, show a page (the player
/// closes it), cancel, or send the player to the browser.
class ZimoWebPeer {
public:
    static constexpr const char* kBase = "/open";
    static constexpr const char* kPagePath = "/open/oauth2.0/m_authorize";
    static constexpr const char* kMePath = "/open/oauth2.0/m_me";

    bool Start() { return mHttp.Start(); }
    /// The open-API address the bundle names ("http://127.0.0.1:PORT/open/").
    std::string OpenApiURL() const { return mHttp.Url(std::string(kBase) + "/"); }

    /// The login page redirects to "auth://<redirectHost>#access_token=...&expires_in=...&pay_token=...".
    void AnswerWithToken(const std::string& redirectHost, const std::string& token, int expiresIn,
                         const std::string& payToken);
    /// The login page is a page with the title; nothing answers until the player acts.
    void ShowPage(const std::string& title);
    /// The login page redirects to "corvane<appId>://cancel".
    void AnswerWithCancel(const std::string& appId);
    /// The login page sends the player to the browser ("auth://browser"), with "fall_to_wv=1" when
    /// fallToWebView.
    void AnswerWithBrowser(bool fallToWebView);
    /// "m_me" answers "callback( {"client_id":..,"openid":..} );".
    void SetOpenId(const std::string& appId, const std::string& openId);

    /// Every request received ("GET /path?query"), in order.
    std::vector<std::string> Requests() { return mHttp.RequestLog(); }
    /// The number of requests of paths beginning with prefix whose whole answer has been written.
    uint32_t Answered(const std::string& prefix) { return mHttp.Answered(prefix); }

private:
    HttpTestPeer mHttp;
};

} // namespace testpeers
