/*
 * Loads an HTTP peer with a default JSON answer for each call path and an HTML story page, and
 * splits request lines into query pairs for the test. Start writes the defaults, so a test's own
 * answers belong after it.
 */
#include "ZimoOpenApiPeer.h"

namespace testpeers {

const std::vector<std::string>& ZimoOpenApiPeer::CallPaths() {
    static const std::vector<std::string> paths = {"user/get_simple_userinfo",
                                                   "photo/list_album",
                                                   "photo/list_photo",
                                                   "share/add_share",
                                                   "photo/upload_pic",
                                                   "photo/add_album",
                                                   "blog/add_one_blog",
                                                   "user/check_page_fans",
                                                   "vokka/add_topic",
                                                   "user/get_vip_info",
                                                   "user/get_vip_rich_info",
                                                   "friends/match_nick_tips_pelso",
                                                   "friends/get_intimate_friends_pelso",
                                                   "user/set_user_face"};
    return paths;
}

bool ZimoOpenApiPeer::Start() {
    if (!mHttp.Start()) {
        return false;
    }
    for (const std::string& path : CallPaths()) {
        SetAnswer(path, R"({"ret":0,"msg":"ok","path":")" + path + "\"}");
    }
    // This must follow the loop, which gives the same path an answer without a nickname.
    SetNickname("peer");
    mHttp.SetBody(kStoryPage, "<html><head><title>story</title></head><body>share</body></html>");
    return true;
}

void ZimoOpenApiPeer::SetAnswer(const std::string& path, std::string body) {
    mHttp.SetBody("/" + path, std::move(body));
}

void ZimoOpenApiPeer::SetNickname(const std::string& nickname) {
    // The nickname is inserted as it stands, so it must already be valid inside a JSON string.
    SetAnswer("user/get_simple_userinfo",
              R"({"ret":0,"msg":"ok","path":"user/get_simple_userinfo","nickname":")" + nickname + "\"}");
}

std::vector<std::string> ZimoOpenApiPeer::QueryPairs(const std::string& requestLine) {
    std::vector<std::string> pairs;
    const size_t query = requestLine.find('?');
    if (query == std::string::npos) {
        return pairs;
    }
    size_t at = query + 1;
    // The bound includes the end, so "/a?x=1&" gives "x=1" and then an empty pair, and a bare "?"
    // gives one empty pair. Pairs are neither decoded nor split at "=".
    while (at <= requestLine.size()) {
        size_t end = requestLine.find('&', at);
        if (end == std::string::npos) {
            end = requestLine.size();
        }
        pairs.push_back(requestLine.substr(at, end - at));
        at = end + 1;
    }
    return pairs;
}

} // namespace testpeers
