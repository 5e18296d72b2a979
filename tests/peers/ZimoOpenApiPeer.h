#pragma once

#include "HttpTestPeer.h"

#include <string>
#include <vector>

namespace testpeers {

/// The messaging service's open API and its story page, over loopback http: each of the fourteen
/// call paths answers {"ret":0,"msg":"ok","path":PATH} (user/get_simple_userinfo also carries
/// "nickname"), the story page answers a small HTML page, and every request is recorded.
/// Answers can be replaced per path.
class ZimoOpenApiPeer {
public:
    /// The paths of the open-API calls, as served under Base().
    static const std::vector<std::string>& CallPaths();
    static constexpr const char* kStoryPage = "/open/mobile/sendstory/sdk_sendstory_v1.3.html";

    bool Start();
    /// "http://127.0.0.1:PORT/" (the open API and the story page's host alike).
    std::string Base() const { return mHttp.Url("/"); }
    /// From now on path (without the leading "/") answers body.
    void SetAnswer(const std::string& path, std::string body);
    void SetNickname(const std::string& nickname);
    /// From now on the story page answers 302 to location (the page's end, as the share's result).
    void SetStoryOutcome(const std::string& location) { mHttp.SetRedirect(kStoryPage, location); }
    /// Every request, as the method, a blank and the path with its query.
    std::vector<std::string> Requests() { return mHttp.RequestLog(); }
    /// The bodies of the POSTs, in order.
    std::vector<std::string> PostBodies() { return mHttp.PostBodies(); }
    /// The query pairs of a logged request line, each "key=value" as sent.
    static std::vector<std::string> QueryPairs(const std::string& requestLine);

private:
    HttpTestPeer mHttp;
};

} // namespace testpeers
