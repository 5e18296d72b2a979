#include "DemoPictureServer.h"

#include "GameServerPeerAccount.h"
#include "GameServerPeerNotices.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace testpeers {

std::unique_ptr<HttpTestPeer> ServeDemoPictures(const std::string& folder, long long lifetimeMs,
                                                std::string& noticePicture) {
    std::vector<std::string> faces;
    for (int n = 1;; ++n) {
        std::ifstream file(folder + "/face" + std::to_string(n) + ".png", std::ios::binary);
        if (!file) {
            break;
        }
        faces.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    if (faces.empty()) {
        std::fprintf(stderr, "gameserver_peer: no face1.png in %s\n", folder.c_str());
        return nullptr;
    }
    auto server = std::make_unique<HttpTestPeer>(std::chrono::milliseconds(lifetimeMs));
    if (!server->Start()) {
        std::fprintf(stderr, "gameserver_peer: the picture server cannot listen on 127.0.0.1\n");
        return nullptr;
    }
    for (uint32_t i = 1; i <= GameServerPeerAccount::kDemoFriends; ++i) {
        const std::string path = std::string("/faces/friend") + (i < 10 ? "0" : "") + std::to_string(i);
        for (const char* size : {"/40", "/64", "/100", "/132", "/140"}) {
            server->SetBody(path + size, faces[(i - 1) % faces.size()]);
        }
    }
    for (const auto& [path, page] : GameServerPeerNotices::DemoPages()) {
        server->SetBody(path, page);
    }
    // The picture notice's picture, when the folder holds one.
    std::ifstream notice(folder + "/" + kDemoNoticePictureFile, std::ios::binary);
    if (notice) {
        server->SetBody(kDemoNoticePicturePath,
                        std::string(std::istreambuf_iterator<char>(notice), std::istreambuf_iterator<char>()));
        noticePicture = server->Url(kDemoNoticePicturePath);
    }
    return server;
}

} // namespace testpeers
