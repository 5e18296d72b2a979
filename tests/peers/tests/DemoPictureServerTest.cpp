// The demo pictures' server of the game-server peer program: the faces of a folder under the demo
// friends' addresses, the notices' pages and the picture notice's picture, fetched over loopback.

#include "DemoPictureServer.h"
#include "GameServerPeerNotices.h"
#include "PeerLoopback.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace DemoPictureServerTestCases {

namespace {

// The body of a GET of path, on a fresh connection read until the server closes; empty unless the
// answer is 200.
std::string Fetch(uint16_t port, const std::string& path) {
    const int fd = testpeers::ConnectLoopback(port, 5);
    if (fd < 0) {
        ADD_FAILURE() << "no connection";
        return std::string();
    }
    testpeers::SendAll(fd, "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = recv(fd, buffer, sizeof(buffer), 0)) > 0;) {
        answer.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    const size_t end = answer.find("\r\n\r\n");
    return answer.rfind("HTTP/1.1 200", 0) == 0 && end != std::string::npos ? answer.substr(end + 4) : "";
}

// With notice1.png in the folder, its bytes are the picture notice's picture and its address is
// handed back; the faces take the friends' addresses in turn and the notes page is served.
TEST(DemoPictureServerTest, TheFolderServesFacesPagesAndTheNoticePicture) {
    testsupport::TempDir folder;
    folder.Write("face1.png", "first face");
    folder.Write("face2.png", "second face");
    folder.Write("notice1.png", "the pony");
    std::string noticePicture;
    const auto server = testpeers::ServeDemoPictures(folder.Path(), 60000, noticePicture);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(noticePicture, server->Url("/notices/newmount.png"));
    EXPECT_EQ(Fetch(server->Port(), "/notices/newmount.png"), "the pony");
    EXPECT_EQ(Fetch(server->Port(), "/faces/friend01/100"), "first face");
    EXPECT_EQ(Fetch(server->Port(), "/faces/friend02/40"), "second face");
    EXPECT_EQ(Fetch(server->Port(), "/faces/friend03/64"), "first face");
    EXPECT_NE(Fetch(server->Port(), testpeers::GameServerPeerNotices::kNotesPage).find("<p>"), std::string::npos);
}

// Without notice1.png no picture address is handed back (the notice keeps the one it was given);
// without face1.png nothing is served.
TEST(DemoPictureServerTest, AFolderWithoutTheirFilesServesNoneOfThem) {
    testsupport::TempDir faces;
    faces.Write("face1.png", "a face");
    std::string noticePicture = "kept";
    const auto server = testpeers::ServeDemoPictures(faces.Path(), 60000, noticePicture);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(noticePicture, "kept");
    EXPECT_EQ(Fetch(server->Port(), "/notices/newmount.png"), "");

    testsupport::TempDir empty;
    empty.Write("notice1.png", "the pony");
    EXPECT_EQ(testpeers::ServeDemoPictures(empty.Path(), 60000, noticePicture), nullptr);
}

} // namespace

} // namespace DemoPictureServerTestCases
