/*
 * Scripts a loopback web peer by setting one canned answer per path: four of the methods set what
 * the login page does, the fifth what the open id path answers. Values are pasted in as they
 * stand, so a title or token must already fit its place.
 */
#include "ZimoWebPeer.h"

namespace testpeers {

void ZimoWebPeer::AnswerWithToken(const std::string& redirectHost, const std::string& token, int expiresIn,
                                  const std::string& payToken) {
    mHttp.SetRedirect(kPagePath, "auth://" + redirectHost + "#access_token=" + token +
                                     "&expires_in=" + std::to_string(expiresIn) + "&pay_token=" + payToken);
}

void ZimoWebPeer::ShowPage(const std::string& title) {
    mHttp.SetBody(kPagePath, "<html><head><title>" + title + "</title></head><body></body></html>");
}

void ZimoWebPeer::AnswerWithCancel(const std::string& appId) {
    mHttp.SetRedirect(kPagePath, "corvane" + appId + "://cancel");
}

void ZimoWebPeer::AnswerWithBrowser(bool fallToWebView) {
    mHttp.SetRedirect(kPagePath, fallToWebView ? "auth://browser?fall_to_wv=1" : "auth://browser");
}

// The JSON object comes wrapped in a callback( ... ); call, which a client must strip before
// parsing.
void ZimoWebPeer::SetOpenId(const std::string& appId, const std::string& openId) {
    mHttp.SetBody(kMePath, "callback( {\"client_id\":\"" + appId + "\",\"openid\":\"" + openId + "\"} );");
}

} // namespace testpeers
