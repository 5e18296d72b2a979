/*
 * Runs UserImageMgr from request to texture against a local HTTP peer, with the home folder in a
 * sandbox. The first tests call its static helpers directly: extension sniffing, side-file text,
 * file stems and header sizes. The rest file requests with SetContent or SetHDContent and then
 * step frames by hand: Update starts a download or passes a finished one to the decoder, and a
 * later Update makes the texture and calls the page back. Downloads and decodes finish on other
 * threads, so a test has to wait for them between frames, which Settle does. The manager is a
 * singleton, rebuilt for each fixture test.
 */
#include "UserImageMgr.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "HttpClientMgr.h"
#include "HttpTestPeer.h"
#include "NPGUIRemotePicture.h"
#include "NPHTTPClient.h"
#include "NPImageLoader.h"
#include "NPNetWorkUtils.h"
#include "TestSupport.h"

namespace UserImageMgrTestCases {

namespace {

using HalvornGame::HttpClientMgr;
using HalvornGame::UserImageInfo;
using HalvornGame::UserImageMgr;
using HalvornGame::UserImageTask;
using testpeers::HttpTestPeer;
using Picture = HttpTestPeer::Picture;

// The expected side files below spell this number out as "1700000000", so changing it here alone
// breaks those comparisons.
constexpr int64_t kNow = 1700000000;
int64_t sNow = kNow;

// Passed to SetClock as a plain function, which can carry no state of its own; the time it reports
// therefore lives in sNow.
int64_t FakeNow() {
    return sNow;
}

// True for whatever stat can reach, a directory included.
bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Every regular file below dir, as full paths.
void ListFiles(const std::string& dir, std::vector<std::string>& out) {
    // A folder that cannot be opened adds nothing, so an empty result also covers a cache folder
    // that was never made.
    DIR* stream = opendir(dir.c_str());
    if (stream == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(stream)) {
        const std::string name = entry->d_name;
        // Following "." would list the same folder again without end, and ".." would climb out of
        // it.
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = dir + "/" + name;
        struct stat st {};
        // lstat does not follow links, so a link to a directory is listed as an entry instead of
        // being entered, and a loop of links cannot trap the recursion. An entry that is gone by
        // now is skipped.
        if (lstat(path.c_str(), &st) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            ListFiles(path, out);
        } else {
            out.push_back(path);
        }
    }
    closedir(stream);
}

// A 24-bit BMP of width x height black pixels, rows padded to four bytes.
std::string Bmp(uint32_t width, uint32_t height) {
    // Rounds the row up to a multiple of four: width 2 needs 6 bytes and gets (6 + 3) / 4 * 4 = 8.
    const uint32_t row = (width * 3 + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Zero filling makes the
    // pixels black and leaves the fields not set below at zero. The cast keeps the product from
    // wrapping in 32 bits.
    std::string bytes(54 + static_cast<size_t>(row) * height, '\0');
    // BMP numbers are little-endian whatever the host is: 54 is stored as 36 00 00 00.
    const auto put32 = [&bytes](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>(value >> (8 * i));
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The offsets are fixed by the format: file size at 2, start of the pixels at 10, info header
    // size at 14, then width and height. A positive height means the rows run from the bottom up.
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bytes[26] = 1;  // planes
    bytes[28] = 24; // bits per pixel
    return bytes;
}

// What the pages were told, in order.
struct Told {
    // The second value is the manager's result: the tests expect 0 for a picture that became a
    // texture and -1 for a failure.
    std::vector<std::pair<std::string, int32_t>> calls;
    // The callback keeps a pointer to this object, so the object must outlive each request it was
    // given to. In the fixture it does, because TearDown destroys the manager while the members
    // still exist.
    UserImageMgr::CallBack Callback() {
        return [this](const std::string& uin, int32_t result) { calls.emplace_back(uin, result); };
    }
};

// Gives each test its own home folder, peer and manager. The members are constructed before SetUp
// runs, so the sandbox is in place when Init settles the cache folder.
class UserImageMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.Start());
        NPImageLoader::Init();
        sNow = kNow;
        Zudad::Singleton<UserImageMgr>::Create();
        // Set before a request can be filed, so that save times and ages are reckoned from kNow
        // and not from the machine's clock.
        Mgr().SetClock(&FakeNow);
        Mgr().Init("test");
        folder = Mgr().GetCacheFolder();
        // Cache and Read spell this path out themselves. If the manager chose another folder they
        // would miss its files, so the test stops here.
        ASSERT_EQ(folder, sandbox.Home().Path() + "/Library/Caches/UserImage/");
    }
    void TearDown() override {
        // The manager goes first, while the peer is still up and told can still be reached. The
        // wait for requests is bounded, so a stuck transfer fails the test instead of hanging it,
        // and the image loader is shut down last.
        Zudad::Singleton<UserImageMgr>::DestroyInstance();
        peer.Stop();
        EXPECT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
        NPImageLoader::ShutDown();
    }

    // Valid only between Create and DestroyInstance, since it dereferences self unchecked.
    static UserImageMgr& Mgr() { return *UserImageMgr::self; }
    std::string Url(const std::string& uin) const { return peer.Url("/picture/" + uin); }

    // The task of uin still filed, or null.
    static const UserImageTask* TaskOf(const std::string& uin) {
        // The task belongs to the manager and leaves the list during some later Update, so the
        // returned pointer must not be kept across frames unless the task is known to be still
        // running.
        for (const auto& task : Mgr().GetTasks()) {
            if (task->uin == uin) {
                return task.get();
            }
        }
        return nullptr;
    }
    static int32_t StateOf(const std::string& uin) {
        // With no task filed the answer is -1, so a check against a state such as kWaiting fails
        // without touching a null pointer. The state is atomic because it changes on another
        // thread while a test polls it.
        const UserImageTask* task = TaskOf(uin);
        return task != nullptr ? task->state.load() : -1;
    }
    // Waits (on the event, bounded) until the download of uin has completed.
    static bool WaitDownloaded(const std::string& uin) {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kHangGuard;
        while (std::chrono::steady_clock::now() < deadline) {
            const int32_t state = StateOf(uin);
            // The later states count as well, since the task may already have moved on to the
            // decoder. An id with no task reads as -1 and uses up the whole wait before false is
            // returned, so call this only for a task that is filed.
            if (state == UserImageTask::kDownloaded || state == UserImageTask::kDecoding ||
                state == UserImageTask::kFinished) {
                return true;
            }
            std::this_thread::yield();
        }
        return false;
    }
    // Frames until no request is left, waiting for each download and decode as it runs.
    static void Settle() {
        // Forty frames is a bound and not an expectation: if requests remain after that, the loop
        // just ends and the caller's own checks have to notice.
        for (int frame = 0; frame < 40 && !Mgr().GetTasks().empty(); ++frame) {
            Mgr().Update();
            // Once the decoder is idle, the next Update finds the result ready, so the number of
            // frames needed does not depend on thread timing.
            Mgr().WaitForDecodes();
            // No Update runs inside this loop, so the list stays the same while the waits are on.
            // A picture the peer still holds back must be released before Settle is called, or the
            // wait runs to its limit and the test fails.
            for (const auto& task : Mgr().GetTasks()) {
                if (task->state.load() == UserImageTask::kDownloading && !WaitDownloaded(task->uin)) {
                    ADD_FAILURE() << task->uin << " never completed";
                    return;
                }
            }
        }
    }
    // A picture as an earlier download left it: the file and its side file.
    void Cache(const std::string& uin, const std::string& bytes, const std::string& side) const {
        // The id is used as the file name unchanged, so this suits plain ids only; others are
        // stored under the stem FileStem gives. The picture is named .png whatever its bytes are.
        sandbox.Home().Write("Library/Caches/UserImage/" + uin + ".png", bytes);
        sandbox.Home().Write("Library/Caches/UserImage/" + uin + ".cfg", side);
    }
    std::string Read(const std::string& name) const {
        return sandbox.Home().Read("Library/Caches/UserImage/" + name);
    }

    // Declared first and so destroyed last: the home folder outlasts the peer and the other
    // members.
    testsupport::FileSandbox sandbox;
    // The engine's clock, which the transfer timeout runs on. It is separate from sNow, which
    // dates the side files.
    testsupport::VirtualClock clock;
    HttpTestPeer peer;
    std::string folder;
    Told told;
};

} // namespace

TEST(UserImageInfoTest, TheFirstTwoBytesNameTheExtensionAndNothingPastTheBodyIsRead) {
    // The row with the single byte 0x89 begins like a PNG but has no second byte to confirm it, so
    // it must come out as ".un", as the empty body does.
    const struct {
        std::vector<uint8_t> body;
        const char* ext;
    } cases[] = {
        {{0x89, 0x50, 0x4E, 0x47}, ".png"},
        {{0xFF, 0xD8, 0xFF}, ".jpg"},
        {{'G', 'I', 'F', '8'}, ".gif"},
        {{'B', 'M', 0x3A}, ".bmp"},
        {{'<', 'h', 't', 'm', 'l'}, ".un"},
        {{0x89}, ".un"},
        {{}, ".un"},
    };
    for (const auto& c : cases) {
        // Exactly the body's bytes on the heap, so a read past them is caught by the sanitizer.
        std::unique_ptr<uint8_t[]> body(new uint8_t[c.body.size() + (c.body.empty() ? 1 : 0)]);
        // For the empty body one byte is allocated but the length passed on is 0, so the answer
        // has to come from the length and not from that byte.
        std::copy(c.body.begin(), c.body.end(), body.get());
        EXPECT_STREQ(UserImageInfo::ExtOfBody(body.get(), static_cast<uint32_t>(c.body.size())), c.ext)
            << c.body.size() << " bytes";
    }
}

TEST(UserImageInfoTest, SideFileIsThreeLinesAndOnlyASoundOneReads) {
    // The lines are save time, extension and size, each closed by a newline. An unknown size, -1,
    // is written as an empty line and reads back as -1.
    EXPECT_EQ(UserImageInfo::Format(1700000000, ".png", 1234), "1700000000\n.png\n1234\n");
    EXPECT_EQ(UserImageInfo::Format(1700000000, ".un", -1), "1700000000\n.un\n\n");
    UserImageInfo info;
    ASSERT_TRUE(UserImageInfo::Parse("1700000000\n.png\n1234\n", info));
    EXPECT_EQ(info.saveTime, 1700000000);
    EXPECT_EQ(info.ext, ".png");
    EXPECT_EQ(info.size, 1234);
    ASSERT_TRUE(UserImageInfo::Parse("1700000000\n.jpg\n\n", info));
    EXPECT_EQ(info.size, -1);
    // The extension becomes part of a path: only the known ones are taken.
    for (const char* bad : {"", "\n.png\n1\n", "1700000000\n.png\n1234", "17x\n.png\n1\n", "1\n/../../x\n1\n",
                            "1\n.exe\n1\n", "1\n.png\n-5\n", "2147483648\n.png\n1\n"}) {
        // A refused text must leave the output as it was, which the marker in ext shows. Among the
        // refused are a last line without its newline, a negative size and the time 2147483648,
        // one more than a signed 32-bit number holds.
        UserImageInfo kept;
        kept.ext = "kept";
        EXPECT_FALSE(UserImageInfo::Parse(bad, kept)) << bad;
        EXPECT_EQ(kept.ext, "kept");
    }
}

TEST(UserImageInfoTest, OnlyPlainIdsNameTheirFiles) {
    // A plain id is its own file name. The checks below set the length limit: 63 characters pass
    // unchanged, while 64 go by the digest.
    EXPECT_EQ(UserImageMgr::FileStem("Ab9-z"), "Ab9-z");
    // An id with a '_' goes by its digest: "p_0" would otherwise be the name of the
    // high-definition picture of "p".
    EXPECT_EQ(UserImageMgr::FileStem("p_0").substr(0, 1), "~");
    EXPECT_NE(UserImageMgr::FileStem("p_0"), UserImageMgr::FileStem("p_1"));
    EXPECT_EQ(UserImageMgr::FileStem(std::string(63, 'a')), std::string(63, 'a'));
    // The MD5 of "../x" from a reference tool.
    EXPECT_EQ(UserImageMgr::FileStem("../x"), "~c5af1e9093f9db20e7e0470c14295da4");
    for (const std::string& id :
         {std::string("../x"), std::string("/etc/x"), std::string("a/b"), std::string(64, 'a'),
          std::string(200, 'b'), std::string("a.b"), std::string("p_0")}) {
        const std::string stem = UserImageMgr::FileStem(id);
        // A digest name is '~' and the 32 hex digits of an MD5, 33 characters however long the id
        // is. No slash or dot of the id can get through into the path.
        ASSERT_EQ(stem.size(), 33u) << id;
        EXPECT_EQ(stem[0], '~');
        EXPECT_EQ(stem.find_first_not_of("0123456789abcdef", 1), std::string::npos) << stem;
    }
    EXPECT_NE(UserImageMgr::FileStem("a/b"), UserImageMgr::FileStem("a/c"));
}

// Headers built from the formats' layouts: the size is read without decoding anything.
TEST(UserImageInfoTest, PictureSizeComesFromTheHeaderOfEachFormat) {
    // The pieces are built with explicit lengths because they contain zero bytes, at which a plain
    // literal would end. PNG numbers are big-endian: 00 00 20 00 is a width of 8192 and 00 00 01
    // 02 a height of 258.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
                            std::string("\0\0\x20\0\0\0\x01\x02", 8) + std::string("\x08\x06\0\0\0", 5);
    // Start of image, an application segment, a table (C4, which is no frame), then a baseline
    // frame header: length 17, precision 8, height 0x0120, width 0x0200.
    const std::string jpeg = std::string("\xff\xd8", 2) + std::string("\xff\xe0\0\x06JFIF", 8) +
                             std::string("\xff\xff\xc4\0\x04\x01\x02", 7) +
                             std::string("\xff\xc0\0\x11\x08\x01\x20\x02\0\x03", 10);
    // Marker C2 opens a progressive frame, laid out like the baseline one: height 00 10 is 16,
    // width 00 20 is 32. The doubled FF in the JPEG above is a fill byte, which may precede a
    // marker and must be skipped.
    const std::string progressive = std::string("\xff\xd8\xff\xc2\0\x11\x08\x00\x10\x00\x20\x03", 12);
    // Screen 320 x 240 with a two-colour table, then an image of the screen's size: descriptor,
    // LZW code size, one data block, the end of the blocks and the trailer.
    const std::string gifHead = std::string("GIF89a\x40\x01\xf0\x00\x80\0\0", 13) + std::string(6, '\0');
    // GIF numbers are little-endian: 40 01 is 320 and F0 00 is 240.
    const std::string gif = gifHead + std::string("\x2c\0\0\0\0\x40\x01\xf0\x00\x00", 10) +
                            std::string("\x02\x02\x44\x01\x00\x3b", 6);
    // A 16 x 16 screen whose first image (after a comment extension) is 8192 x 8192; and one whose
    // second image is 600 x 16.
    const std::string gifSmall = std::string("GIF89a\x10\0\x10\0\0\0\0", 13);
    // "abc" stands as a literal of its own because a, b and c are hex digits: written straight
    // after \x03 they would be read as part of that escape.
    const std::string gifHugeFrame = gifSmall + std::string("\x21\xfe\x03" "abc" "\x00", 7) +
                                     std::string("\x2c\0\0\0\0\x00\x20\x00\x20\x00", 10) +
                                     std::string("\x02\x02\x44\x01\x00\x3b", 6);
    // The first image ends without the trailer byte 3B, so a second descriptor follows; its width
    // 58 02 is 600. To find it the reader has to step over the data blocks of the first image.
    const std::string gifWideSecond = gifSmall + std::string("\x2c\0\0\0\0\x10\0\x10\0\x00", 10) +
                                      std::string("\x02\x02\x44\x01\x00", 5) +
                                      std::string("\x2c\0\0\0\0\x58\x02\x10\0\x00", 10) +
                                      std::string("\x02\x02\x44\x01\x00\x3b", 6);
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 40;
    bmp[18] = 0x00;
    bmp[19] = 0x02; // width 512
    bmp[22] = static_cast<char>(0xF0);
    bmp[23] = static_cast<char>(0xFF);
    bmp[24] = static_cast<char>(0xFF);
    bmp[25] = static_cast<char>(0xFF); // height -16: rows from the top
    // The older BMP header is 12 bytes long, and 14 + 12 = 26. Its width and height are 16-bit
    // fields at 18 and 20, so the header size at byte 14 has to be looked at before the dimensions
    // are.
    std::string core(26, '\0');
    core[0] = 'B';
    core[1] = 'M';
    core[14] = 12;
    core[18] = 7;
    core[20] = 9;
    // The cut rows stop just short of what is needed. The PNG height ends at byte 24, so 23 bytes
    // lack its last one; the JPEG loses its last three bytes and with them the width. The segment
    // of length 1 is impossible, as the length counts its own two bytes.
    const struct {
        const char* name;
        std::string bytes;
        bool known;
        uint32_t width;
        uint32_t height;
    } cases[] = {
        {"png", png, true, 0x2000, 0x102},
        {"jpeg", jpeg, true, 0x200, 0x120},
        {"progressive jpeg", progressive, true, 0x20, 0x10},
        {"gif", gif, true, 0x140, 0xF0},
        {"gif whose first image outgrows its screen", gifHugeFrame, true, 8192, 8192},
        {"gif whose second image outgrows its screen", gifWideSecond, true, 600, 16},
        {"gif cut before its first image", gifHead, false, 0, 0},
        {"bmp", bmp, true, 512, 16},
        {"core bmp", core, true, 7, 9},
        {"png cut in its header", png.substr(0, 23), false, 0, 0},
        {"png whose first chunk is not the header", png.substr(0, 12) + "IDAT" + png.substr(16), false, 0, 0},
        {"jpeg whose data begins before a frame",
         std::string("\xff\xd8\xff\xda\0\x02\xff\xc0\0\x11\x08\0\x01\0\x01", 15), false, 0, 0},
        {"jpeg cut in its frame header", jpeg.substr(0, jpeg.size() - 3), false, 0, 0},
        {"jpeg segment shorter than its length field", std::string("\xff\xd8\xff\xe0\0\x01", 6), false, 0, 0},
        {"html", "<html><body></body></html>", false, 0, 0},
    };
    for (const auto& c : cases) {
        uint32_t width = 0;
        uint32_t height = 0;
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(UserImageInfo::PictureSize(bytes, c.bytes.size(), width, height), c.known) << c.name;
        // After a refusal the two outputs are not checked, so callers have to go by the return
        // value.
        if (c.known) {
            EXPECT_EQ(width, c.width) << c.name;
            EXPECT_EQ(height, c.height) << c.name;
        }
    }
}

TEST_F(UserImageMgrTest, EachKindIsCachedWithItsExtensionAndSizeAndOnlyPicturesBecomeTextures) {
    // A body that is no picture is kept too, as ".un" with a side file, although the page is told
    // -1.
    const struct {
        Picture kind;
        const char* ext;
        int32_t told;
    } cases[] = {
        {Picture::Png, ".png", 0},     {Picture::Jpeg, ".jpg", 0},     {Picture::Gif, ".gif", 0},
        {Picture::Bmp, ".bmp", 0},     {Picture::Html, ".un", -1},     {Picture::Empty, ".un", -1},
        {Picture::OneByte, ".un", -1}, {Picture::NoLength, ".png", 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string uin = "u" + std::to_string(n++);
        peer.SetPicture(uin, c.kind);
        EXPECT_EQ(Mgr().SetContent(told.Callback(), uin, Url(uin)), UserImageMgr::kStateWaiting);
        Settle();
        // Fatal on purpose: back() on an empty list is undefined.
        ASSERT_FALSE(told.calls.empty());
        EXPECT_EQ(told.calls.back(), std::make_pair(uin, c.told)) << c.ext;
        std::string body = HttpTestPeer::PictureBytes(c.kind);
        // The bodies the peer sends for these two kinds are spelled out here; the others come from
        // PictureBytes.
        if (c.kind == Picture::Html) {
            body = "<html><body>gone</body></html>";
        } else if (c.kind == Picture::OneByte) {
            body = "\x89";
        }
        EXPECT_EQ(Read(uin + c.ext), body) << c.ext;
        // The size line is the length of the body as received, so it is also there for the reply
        // that sends no Content-Length.
        EXPECT_EQ(Read(uin + ".cfg"),
                  "1700000000\n" + std::string(c.ext) + "\n" + std::to_string(body.size()) + "\n");
        EXPECT_EQ(Mgr().GetTextureByUin(uin) != nullptr, c.told == 0) << c.ext;
    }
    EXPECT_EQ(Mgr().GetTextureByUin("u0")->GetWidth(), 2u);
    // Each transfer, failed or not, has to hand its client back, or the pool would run dry after a
    // few pictures.
    EXPECT_EQ(HttpClientMgr::self->IdleCount(), HttpClientMgr::kClientCount);
}

TEST_F(UserImageMgrTest, ABodyThatDisagreesWithItsContentLengthIsDropped) {
    peer.SetPicture("w", Picture::WrongLength);
    Mgr().SetContent(told.Callback(), "w", Url("w"));
    Settle();
    ASSERT_EQ(told.calls.size(), 1u);
    EXPECT_EQ(told.calls[0].second, -1);
    // Unlike a complete body that is no picture, this one leaves neither a picture nor a side file
    // behind.
    std::vector<std::string> files;
    ListFiles(folder, files);
    // The message is built only when the check fails, and then files has an entry, so files[0] is
    // not read from an empty list.
    EXPECT_TRUE(files.empty()) << files[0];
}

TEST_F(UserImageMgrTest, OneDownloadStartsAFrameAndTheFourthWhenAClientReturns) {
    for (const char* uin : {"a", "b", "c", "d"}) {
        peer.SetPicture(uin, Picture::Slow);
        Mgr().SetContent(told.Callback(), uin, Url(uin));
    }
    // The slow pictures stay open until released, so the count goes 1, 2, 3, 3: one start in each
    // frame until the three clients are out.
    for (int frame = 1; frame <= 4; ++frame) {
        Mgr().Update();
        int downloading = 0;
        for (const auto& task : Mgr().GetTasks()) {
            downloading += task->state.load() == UserImageTask::kDownloading ? 1 : 0;
        }
        EXPECT_EQ(downloading, std::min(frame, 3)) << frame;
    }
    EXPECT_EQ(StateOf("d"), UserImageTask::kWaiting);
    EXPECT_EQ(HttpClientMgr::self->IdleCount(), 0u);
    peer.ReleasePicture("a");
    ASSERT_TRUE(WaitDownloaded("a"));
    Mgr().Update(); // to the decoder
    Mgr().WaitForDecodes();
    Mgr().Update(); // the texture and the callback
    EXPECT_EQ(told.calls, (std::vector<std::pair<std::string, int32_t>>{{"a", 0}}));
    // The frame that tells the page about "a" has not yet given its client to another request, so
    // "d" waits one frame more.
    EXPECT_EQ(StateOf("d"), UserImageTask::kWaiting);
    Mgr().Update(); // the client comes back and goes to the fourth
    EXPECT_EQ(StateOf("d"), UserImageTask::kDownloading);
    // Released before Settle, which waits for each running download in turn.
    for (const char* uin : {"b", "c", "d"}) {
        peer.ReleasePicture(uin);
    }
    Settle();
    EXPECT_EQ(told.calls.size(), 4u);
    EXPECT_EQ(HttpClientMgr::self->IdleCount(), HttpClientMgr::kClientCount);
}

TEST_F(UserImageMgrTest, AskingTwiceForAHeldPictureAnswersAtOnceAndFetchesNothing) {
    peer.SetPicture("p", Picture::Png);
    Mgr().SetContent(nullptr, "p", Url("p"));
    Settle();
    ASSERT_NE(Mgr().GetTextureByUin("p"), nullptr);
    const uint32_t requests = peer.PictureRequests();
    EXPECT_EQ(Mgr().SetContent(told.Callback(), "p", Url("p")), UserImageMgr::kStateFinished);
    EXPECT_EQ(Mgr().SetContent(told.Callback(), "p", Url("p")), UserImageMgr::kStateFinished);
    // No Update has run since the two calls, so both callbacks came from inside SetContent.
    EXPECT_EQ(told.calls.size(), 2u);
    EXPECT_TRUE(Mgr().GetTasks().empty());
    Mgr().Update();
    EXPECT_EQ(peer.PictureRequests(), requests);

    NPGUIRemotePicture control;
    EXPECT_EQ(Mgr().SetPictureContent(&control, "p"), 1);
    // The control shows the whole picture: the source rectangle ends at 2, the width of the test
    // PNG.
    EXPECT_EQ(control.GetSrcRT().right, 2);
    EXPECT_EQ(control.GetImagePath(), folder + "p.png");
    EXPECT_EQ(Mgr().SetPictureContent(&control, "other"), 0);
}

TEST_F(UserImageMgrTest, ADayOldPictureIsFetchedAgainOnWiFiOnlyAndThenOnceADay) {
    const std::string old = HttpTestPeer::PictureBytes(Picture::Png, 8);
    // The save time is exactly 86400 seconds back, so this also fixes the limit: a full day
    // already counts as old.
    Cache("p", old, std::to_string(kNow - 86400) + "\n.png\n" + std::to_string(old.size()) + "\n");
    peer.SetPicture("p", Picture::Png, 2);

    Mgr().SetNetWorkType(HalvornGame::NPNetWorkUtils::kNetworkMobile);
    // On the mobile network the old picture is decoded from its file, which shows in the width of
    // 8 and in no request reaching the peer.
    EXPECT_EQ(Mgr().SetContent(nullptr, "p", Url("p")), UserImageMgr::kStateWaiting);
    Settle();
    EXPECT_EQ(Mgr().GetTextureByUin("p")->GetWidth(), 8u);
    EXPECT_EQ(peer.PictureRequests(), 0u);

    // While the texture is held, SetContent answers from it at once; clearing it makes the next
    // call look at the stored file and its age again.
    Mgr().ClearUserImageTexture();
    Mgr().SetNetWorkType(HalvornGame::NPNetWorkUtils::kNetworkWiFi);
    EXPECT_EQ(Mgr().SetContent(told.Callback(), "p", Url("p")), UserImageMgr::kStateWaiting);
    Settle();
    // The smaller new picture replaced the old one, file and texture.
    const std::string fresh = HttpTestPeer::PictureBytes(Picture::Png, 2);
    // The new file must be the shorter one for the next check to mean something: if the old file
    // were overwritten without being cut, its tail would remain.
    ASSERT_LT(fresh.size(), old.size());
    EXPECT_EQ(Read("p.png"), fresh);
    EXPECT_EQ(Read("p.cfg"), "1700000000\n.png\n" + std::to_string(fresh.size()) + "\n");
    EXPECT_EQ(Mgr().GetTextureByUin("p")->GetWidth(), 2u);

    // The entry read before the download was refreshed with it.
    Mgr().ClearUserImageTexture();
    // The stored time is now kNow, so this request is served from the file and the peer's count
    // stays at 1.
    EXPECT_EQ(Mgr().SetContent(nullptr, "p", Url("p")), UserImageMgr::kStateWaiting);
    Settle();
    EXPECT_NE(Mgr().GetTextureByUin("p"), nullptr);
    EXPECT_EQ(peer.PictureRequests(), 1u);
}

TEST_F(UserImageMgrTest, APictureInAnotherFormatReplacesTheOldFile) {
    const std::string old = HttpTestPeer::PictureBytes(Picture::Png);
    Cache("p", old, std::to_string(kNow - 86400) + "\n.png\n" + std::to_string(old.size()) + "\n");
    peer.SetPicture("p", Picture::Jpeg);
    Mgr().SetNetWorkType(HalvornGame::NPNetWorkUtils::kNetworkWiFi);
    EXPECT_EQ(Mgr().SetContent(nullptr, "p", Url("p")), UserImageMgr::kStateWaiting);
    Settle();
    EXPECT_EQ(Read("p.jpg"), HttpTestPeer::PictureBytes(Picture::Jpeg));
    struct stat info;
    // The old file has to go, because the side file now names .jpg and nothing would lead back to
    // p.png.
    EXPECT_NE(stat((folder + "p.png").c_str(), &info), 0);
}

TEST_F(UserImageMgrTest, ASideFileWithoutSizeIsFetchedOnceMoreAndRewritten) {
    // The save time is current, so age is no reason to fetch; the empty size line, read as -1, is
    // what makes the picture be fetched again.
    Cache("p", HttpTestPeer::PictureBytes(Picture::Png), "1700000000\n.png\n\n");
    peer.SetPicture("p", Picture::Png);
    EXPECT_EQ(Mgr().SetContent(nullptr, "p", Url("p")), UserImageMgr::kStateWaiting);
    Settle();
    const std::string size = std::to_string(HttpTestPeer::PictureBytes(Picture::Png).size());
    EXPECT_EQ(Read("p.cfg"), "1700000000\n.png\n" + size + "\n");
    Mgr().ClearUserImageTexture();
    EXPECT_EQ(Mgr().SetContent(nullptr, "p", Url("p")), UserImageMgr::kStateWaiting);
    Settle();
    EXPECT_NE(Mgr().GetTextureByUin("p"), nullptr);
    EXPECT_EQ(peer.PictureRequests(), 1u);
}

TEST_F(UserImageMgrTest, AThirdHighDefinitionPictureClearsTheTwoHeld) {
    for (const char* uin : {"a", "b", "c"}) {
        peer.SetPicture(uin, Picture::Png);
        EXPECT_EQ(Mgr().SetHDContent(told.Callback(), uin, 0, Url(uin)), UserImageMgr::kStateWaiting);
        Settle();
    }
    // High-definition files are named by id and flag, here "c_0". The 16 characters are the ten
    // digits, a newline, ".png" and a newline; the size line is left out of the comparison.
    EXPECT_EQ(Read("c_0.cfg").substr(0, 16), "1700000000\n.png\n");
    // Two are held at most, and the third drops both, not just the oldest.
    EXPECT_EQ(Mgr().GetHDTextureByUinFlag("a", 0), nullptr);
    EXPECT_EQ(Mgr().GetHDTextureByUinFlag("b", 0), nullptr);
    EXPECT_NE(Mgr().GetHDTextureByUinFlag("c", 0), nullptr);
    // The two kinds of texture are kept apart: loading "c" in high definition does not make it
    // available as an ordinary picture.
    EXPECT_EQ(Mgr().GetTextureByUin("c"), nullptr);
    // A negative flag is refused with 0 and nothing is fetched for it.
    EXPECT_EQ(Mgr().SetHDContent(nullptr, "c", -1, Url("c")), 0);
}

TEST_F(UserImageMgrTest, FailuresTellMinusOneAndLeaveThePoolFull) {
    peer.SetPicture("missing", Picture::NotFound);
    peer.SetPicture("hung", Picture::Slow);
    peer.SetPicture("odd", Picture::Slow);
    for (const char* uin : {"missing", "hung", "odd"}) {
        Mgr().SetContent(told.Callback(), uin, Url(uin));
        // Only one download starts in a frame, so an Update after each request gets all three
        // under way.
        Mgr().Update();
    }
    // A completion with a status the client never gave still ends its task.
    UserImageTask* odd = const_cast<UserImageTask*>(TaskOf("odd"));
    ASSERT_NE(odd, nullptr);
    odd->client->ResetData();
    UserImageMgr::HTTP_CallBack(7, nullptr, 0, odd);
    // The hung transfer is given up once its time is up on the engine clock.
    clock.Advance(UserImageMgr::kTransferTimeoutMs);
    Settle();
    // Bodies past the cap, and schemes other than http and https, also on a redirect.
    peer.SetBody("/big", std::string(4u * 1024u * 1024u + 1u, 'x'));
    Mgr().SetContent(told.Callback(), "big", peer.Url("/big"));
    Mgr().SetContent(told.Callback(), "file", "file:///etc/hostname");
    Mgr().SetContent(told.Callback(), "moved", peer.Url("/redirect-file"));
    Settle();
    // The order in which the failures arrive is not fixed, so they are compared by id. For an id
    // told twice the map keeps the first result.
    std::map<std::string, int32_t> results(told.calls.begin(), told.calls.end());
    EXPECT_EQ(results,
              (std::map<std::string, int32_t>{
                  {"missing", -1}, {"hung", -1}, {"odd", -1}, {"big", -1}, {"file", -1}, {"moved", -1}}));
    EXPECT_EQ(HttpClientMgr::self->IdleCount(), HttpClientMgr::kClientCount);
    std::vector<std::string> files;
    ListFiles(folder, files);
    EXPECT_TRUE(files.empty());
}

TEST_F(UserImageMgrTest, APageThatWentAwayIsNeverToldButTheCacheFills) {
    peer.SetPicture("p", Picture::Slow);
    peer.SetPicture("q", Picture::Png);
    struct Page {
        std::vector<std::string> seen;
    };
    auto page = std::make_unique<Page>();
    Page* raw = page.get();
    const auto callBack = [raw](const std::string& uin, int32_t) { raw->seen.push_back(uin); };
    // The page's address is passed twice: captured by the callback, which writes through it, and
    // as the owner that RemoveTasksOf looks for.
    Mgr().SetContent(callBack, "p", Url("p"), raw);
    Mgr().Update();
    // Filed after the Update, so "q" is still waiting when the page goes, while "p" is already
    // downloading. The two cases are treated differently below.
    Mgr().SetContent(callBack, "q", Url("q"), raw);
    ASSERT_EQ(StateOf("p"), UserImageTask::kDownloading);
    // This has to come before the page is freed: a callback made afterwards would write through a
    // dangling pointer.
    Mgr().RemoveTasksOf(raw);
    page.reset();
    EXPECT_EQ(TaskOf("q"), nullptr) << "a waiting request goes with its page";
    peer.ReleasePicture("p");
    Settle();
    EXPECT_EQ(Read("p.png"), HttpTestPeer::PictureBytes(Picture::Png));
    EXPECT_NE(Mgr().GetTextureByUin("p"), nullptr);
}

TEST_F(UserImageMgrTest, HostileIdsWriteOnlyInsideTheCacheFolder) {
    peer.SetPicture("x", Picture::Png);
    const std::vector<std::string> ids = {"../x", "/etc/x", "a/b", std::string(200, 'c')};
    for (const std::string& id : ids) {
        // The ids all fetch the same picture, so what differs is just the file name made from each
        // of them.
        Mgr().SetContent(told.Callback(), id, Url("x"));
        Settle();
        EXPECT_NE(Mgr().GetTextureByUin(id), nullptr) << id;
    }
    std::vector<std::string> files;
    // The whole home folder is listed, not just the cache folder. Inside the cache folder the
    // files must lie flat, with no further slash in their paths.
    ListFiles(sandbox.Home().Path(), files);
    size_t inside = 0;
    for (const std::string& file : files) {
        if (file.compare(0, folder.size(), folder) == 0) {
            ++inside;
            EXPECT_EQ(file.find('/', folder.size()), std::string::npos) << file;
        }
    }
    // One picture and one side file for each id, 8 files for the 4 ids. Fewer would mean that two
    // ids shared a name or that a file went elsewhere.
    EXPECT_EQ(inside, 2 * ids.size());
    EXPECT_FALSE(FileExists("/etc/x.png"));
    // Where "../x" would have ended up if it had been joined to the cache folder as it stands.
    EXPECT_FALSE(FileExists(sandbox.Home().Path() + "/Library/Caches/x.png"));
}

// A small file may announce a huge picture: it is refused from its header, downloaded or cached,
// and nothing of its announced size is ever allocated. Pictures at the pages' size still come.
TEST_F(UserImageMgrTest, APictureBiggerThanThePagesDrawIsRefusedBeforeItIsDecoded) {
    // A whole PNG of 8192 x 8192 grey pixels compresses to a few hundred kilobytes; its header
    // and a cut stream are as good for the refusal.
    std::string huge = HttpTestPeer::PictureBytes(Picture::Png, 2);
    // 0x2000 is 8192, big-endian as PNG has it. It is written over the width at byte 16 and the
    // height at byte 20.
    const char side[4] = {0, 0, 0x20, 0};
    huge.replace(16, 4, side, 4);
    huge.replace(20, 4, side, 4);
    // Time and size in the side file agree with the picture, so its announced dimensions are what
    // it is refused for.
    Cache("huge", huge, std::to_string(kNow) + "\n.png\n" + std::to_string(huge.size()) + "\n");
    const uint64_t before = testsupport::AllocatedBytes();
    EXPECT_EQ(Mgr().DecodePicture(folder + "huge.png", 0), nullptr);
    // Even at one byte a pixel, 8192 x 8192 would take 64 MiB, far beyond the 1 MiB allowed here.
    EXPECT_LT(testsupport::AllocatedBytes() - before, 1024u * 1024u);

    // A GIF whose screen is 16 x 16 and whose first image is 8192 x 8192 is refused by its image,
    // before the decoder sizes a raster for it.
    const std::string tall = std::string("GIF89a\x10\0\x10\0\0\0\0", 13) +
                             std::string("\x2c\0\0\0\0\x00\x20\x00\x20\x00", 10) +
                             std::string("\x02\x02\x44\x01\x00\x3b", 6);
    sandbox.Home().Write("Library/Caches/UserImage/tall.gif", tall);
    // An unchanged count shows that the refusal came before decoding began; the null result alone
    // could also mean a failed decode.
    const uint32_t decodes = Mgr().GetDecodeCount();
    EXPECT_EQ(Mgr().DecodePicture(folder + "tall.gif", 0), nullptr);
    EXPECT_EQ(Mgr().GetDecodeCount(), decodes);

    // Tests both sides of the limit: one pixel too wide is refused even at a height of 1, while
    // the full limit in both directions is accepted.
    const uint32_t limit = UserImageMgr::kMaxPictureSide;
    peer.SetBody("/wide", Bmp(limit + 1, 1));
    peer.SetBody("/fits", Bmp(limit, limit));
    // "huge" is in the cache and has no picture set at the peer, so a second try over the network
    // cannot supply one either.
    for (const char* uin : {"huge", "wide", "fits"}) {
        Mgr().SetContent(told.Callback(), uin,
                         uin == std::string("huge") ? Url(uin) : peer.Url(std::string("/") + uin));
        Settle();
    }
    EXPECT_EQ(told.calls,
              (std::vector<std::pair<std::string, int32_t>>{{"huge", -1}, {"wide", -1}, {"fits", 0}}));
    ASSERT_NE(Mgr().GetTextureByUin("fits"), nullptr);
    EXPECT_EQ(Mgr().GetTextureByUin("fits")->GetWidth(), limit);
    EXPECT_EQ(Mgr().GetTextureByUin("huge"), nullptr);
    EXPECT_EQ(Mgr().GetTextureByUin("wide"), nullptr);
}

// Downloaded and cached pictures alike are decoded on the decoder's thread; the main loop only
// takes the result.
TEST_F(UserImageMgrTest, NoPictureIsDecodedOnTheMainThread) {
    const std::string cached = HttpTestPeer::PictureBytes(Picture::Jpeg);
    sandbox.Home().Write("Library/Caches/UserImage/c.jpg", cached);
    sandbox.Home().Write("Library/Caches/UserImage/c.cfg",
                         std::to_string(kNow) + "\n.jpg\n" + std::to_string(cached.size()) + "\n");
    peer.SetPicture("d", Picture::Png);
    peer.SetPicture("h", Picture::Gif);
    // Even a picture already on disk is answered with waiting, since it has to pass through the
    // decoder thread first.
    EXPECT_EQ(Mgr().SetContent(told.Callback(), "c", Url("c")), UserImageMgr::kStateWaiting);
    EXPECT_EQ(Mgr().GetTextureByUin("c"), nullptr) << "not decoded while the page asks";
    Mgr().SetContent(told.Callback(), "d", Url("d"));
    Mgr().SetHDContent(told.Callback(), "h", 0, Url("h"));
    Settle();
    EXPECT_EQ(told.calls.size(), 3u);
    EXPECT_NE(Mgr().GetTextureByUin("c"), nullptr);
    EXPECT_NE(Mgr().GetTextureByUin("d"), nullptr);
    EXPECT_NE(Mgr().GetHDTextureByUinFlag("h", 0), nullptr);
    EXPECT_EQ(Mgr().GetDecodeCount(), 3u);
    EXPECT_EQ(Mgr().GetMainThreadDecodeCount(), 0u);
    // Three pictures decoded but two fetched: "c" came from its file.
    EXPECT_EQ(peer.PictureRequests(), 2u);
}

// A side file whose picture is gone, cut short or no picture at all: the picture is fetched again,
// as when nothing was kept.
TEST_F(UserImageMgrTest, ACachedPictureThatDoesNotDecodeIsFetchedAgain) {
    const std::string good = HttpTestPeer::PictureBytes(Picture::Png);
    // The three entries share this side file, which is right for the good picture. "cut" has the
    // wrong length, but "junk" has the right one, so its failure shows only in the decoding.
    const std::string side = std::to_string(kNow) + "\n.png\n" + std::to_string(good.size()) + "\n";
    sandbox.Home().Write("Library/Caches/UserImage/gone.cfg", side);
    Cache("cut", good.substr(0, good.size() / 2), side);
    Cache("junk", std::string(good.size(), 'j'), side);
    for (const char* uin : {"gone", "cut", "junk"}) {
        peer.SetPicture(uin, Picture::Png);
        EXPECT_EQ(Mgr().SetContent(told.Callback(), uin, Url(uin)), UserImageMgr::kStateWaiting);
        Settle();
        EXPECT_EQ(Read(std::string(uin) + ".png"), good) << uin;
        EXPECT_NE(Mgr().GetTextureByUin(uin), nullptr) << uin;
    }
    EXPECT_EQ(told.calls,
              (std::vector<std::pair<std::string, int32_t>>{{"gone", 0}, {"cut", 0}, {"junk", 0}}));
    // One fetch for each id: the bad file is replaced once and not tried again.
    EXPECT_EQ(peer.PictureRequests(), 3u);
}

// A manager that goes while a picture is being decoded waits for it and leaves nothing behind.
TEST_F(UserImageMgrTest, AManagerDestroyedWhileDecodingStopsCleanly) {
    // A larger picture takes longer to decode, which makes it likelier that the decoder is still
    // at work when the manager goes.
    peer.SetPicture("p", Picture::Png, 256);
    Mgr().SetContent(told.Callback(), "p", Url("p"));
    Mgr().Update();
    ASSERT_TRUE(WaitDownloaded("p"));
    Mgr().Update(); // handed to the decoder
    Zudad::Singleton<UserImageMgr>::DestroyInstance();
    // TearDown destroys the singleton once more, so a new one is put in its place.
    Zudad::Singleton<UserImageMgr>::Create();
    // The request was dropped with its manager, so the page hears nothing, not even a failure.
    EXPECT_TRUE(told.calls.empty());
}

TEST_F(UserImageMgrTest, DownloadsCountTowardsTheNetworkTheyWentOver) {
    peer.SetPicture("p", Picture::Png);
    Mgr().SetNetWorkType(HalvornGame::NPNetWorkUtils::kNetworkMobile);
    Mgr().SetContent(nullptr, "p", Url("p"));
    Settle();
    const uint32_t body = static_cast<uint32_t>(HttpTestPeer::PictureBytes(Picture::Png).size());
    // More than the body alone, because the reply's headers are counted as well.
    EXPECT_GT(Mgr().GetDownMobileSize(), body);
    EXPECT_GT(Mgr().GetUpMobileSize(), 0u);
    EXPECT_EQ(Mgr().GetDownWifiSize(), 0u);
    Mgr().ResetNetData();
    EXPECT_EQ(Mgr().GetDownMobileSize(), 0u);

    peer.SetPicture("w", Picture::Png);
    Mgr().SetNetWorkType(HalvornGame::NPNetWorkUtils::kNetworkWiFi);
    Mgr().SetContent(nullptr, "w", Url("w"));
    Settle();
    // Still zero from the reset: the second download went to the Wi-Fi counter.
    EXPECT_EQ(Mgr().GetDownMobileSize(), 0u);
    EXPECT_GT(Mgr().GetDownWifiSize(), body);
}

} // namespace UserImageMgrTestCases
