// The update service against the update-server peer and the HTTP peer on loopback: the version
// file, the offer and its pages, the decision, and package downloads installed into a sandboxed
// home. The update link is polled frame by frame on a clock that stands still until a test moves
// it; downloads run on their own threads and are waited for, then the service's pump runs.

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "HostNetwork.h"
#include "HttpTestPeer.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSLib.h"
#include "NPConfig.h"
#include "NPHTTPClient.h"
#include "NPHostInfo.h"
#include "NPSocketManager.h"
#include "RUFileUtility.h"
#include "RUSocketServiceCTS.h"
#include "ResourceUpdateServiceCTS.h"
#include "TestSupport.h"
#include "UpdateServerPeer.h"
#include "ZipTestBuilder.h"
#include "r3aFile.h"

namespace ResourceUpdateServiceTestCases {

namespace {

using client_update_protocpl_old::RequestUpdateInfoError;
using client_update_protocpl_old::ResourceUpdateError;
using client_update_protocpl_old::ResourceUpdateServiceCallbackCTS;
using client_update_protocpl_old::ResourceUpdateServiceCTS;
using client_update_protocpl_old::RUSocketServiceCTS;
using client_update_protocpl_old::UpdateInfo;
using HalvornGame::NPSocketManager;
using testpeers::HttpTestPeer;
using testpeers::UpdatePeerAnswer;
using testpeers::UpdatePeerPackage;
using testpeers::UpdateServerPeer;
using testsupport::ZipTestBuilder;

constexpr uint64_t V(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return (uint64_t(a) << 48) | (uint64_t(b) << 32) | (uint64_t(c) << 16) | d;
}

std::string Md5(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

UpdatePeerPackage Package(uint64_t version, uint16_t updateType, uint16_t kind = 0, uint32_t size = 100) {
    UpdatePeerPackage package;
    package.version = version;
    package.updateType = updateType;
    package.packageKind = kind;
    package.size = size;
    package.fileName = "package" + std::to_string(version & 0xffff);
    package.url = "http://127.0.0.1:9/none";
    return package;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Everything the service told its listener, in order, and whether each call came on the thread
// that runs the test.
struct Listener : ResourceUpdateServiceCallbackCTS {
    std::vector<std::string> calls;
    UpdateInfo info;
    int requestError = -1;
    int updateError = -1;
    bool offMainThread = false;
    std::function<void()> onOffer; // run once from inside the next offer's call
    std::thread::id main = std::this_thread::get_id();

    void Note(const std::string& call) {
        calls.push_back(call);
        offMainThread = offMainThread || std::this_thread::get_id() != main;
    }
    void ResourceUpdateSuccess() override { Note("ResourceUpdateSuccess"); }
    void ResourceUpdateFailure(ResourceUpdateError error) override {
        updateError = error;
        Note("ResourceUpdateFailure");
    }
    void RequestUpdateInfoSuccess(const UpdateInfo& offered) override {
        info = offered;
        Note("RequestUpdateInfoSuccess");
        if (onOffer) {
            std::function<void()> once;
            once.swap(onOffer);
            once();
        }
    }
    void RequestUpdateInfoFailure(RequestUpdateInfoError error) override {
        requestError = error;
        Note("RequestUpdateInfoFailure");
    }
};

class ResourceUpdateServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.Start());
        ASSERT_TRUE(http.Start());
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        NPSocketManager::Init();
        StartService();
    }
    // A new service over the home, as a start makes it.
    void StartService() {
        service = std::make_unique<ResourceUpdateServiceCTS>();
        NPHostInfo host;
        std::snprintf(host.host, sizeof(host.host), "127.0.0.1");
        host.port = peer.Port();
        host.timeout = 10;
        service->InitHostInfo(host);
        service->SetListener(&listener);
        service->InitVersion("1.0.0.0");
    }
    void TearDown() override {
        for (const auto& request : peer.Requests()) {
            EXPECT_EQ(request.problem, "") << UpdateServerPeer::Describe(request);
        }
        EXPECT_FALSE(listener.offMainThread);
        service.reset();
        EXPECT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
        RUSocketServiceCTS::DestroyInstance();
        NPSocketManager::Destroy();
    }

    // One frame of the game: the peer answers what arrived, sockets tick, the service's pump runs.
    void Frame() {
        peer.Poll(1);
        NPSocketManager::Update(0.016f);
        service->ProcessCompletions();
    }
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            Frame();
        }
        return done();
    }
    // Asks for the offer and runs until the listener hears how it ended.
    void Request() {
        listener.calls.clear();
        service->RequestUpdateInfo();
        ASSERT_TRUE(RunUntil([&] { return !listener.calls.empty(); }));
        ASSERT_EQ(listener.calls.size(), 1u);
    }
    // Runs the downloads to their end: each download's thread is waited for, then a frame hands
    // its outcome to the pump, which may start the next one.
    void RunDownloads() {
        for (int i = 0; i < 10 && service->IsDownloading(); ++i) {
            ASSERT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
            Frame();
        }
        ASSERT_FALSE(service->IsDownloading());
    }

    std::string Home() const { return sandbox.Home().Path(); }
    std::string UpdateFolder() const { return Home() + "/Library/Caches/Upgrade"; }
    std::string VersionFile() const { return Home() + "/Library/resourceVersion"; }
    // The file layer's view of name: the update folder's copy when the update list names it.
    std::string Served(const std::string& name) const {
        std::string content;
        if (r3aFile* file = r3aFileOpen(name.c_str(), "rb", R3A_UPDATE_FOLDER)) {
            char buffer[256];
            size_t n = 0;
            while ((n = r3aFileRead(buffer, 1, sizeof(buffer), file)) > 0) {
                content.append(buffer, n);
            }
            r3aFileClose(file);
        }
        return content;
    }

    // A package of the files, served by the HTTP peer at path and offered at version.
    UpdatePeerPackage Offered(uint64_t version, const std::string& path, const std::string& archive) {
        http.SetBody(path, archive);
        UpdatePeerPackage package = Package(version, 2, 0, uint32_t(archive.size()));
        package.md5 = Md5(archive);
        package.url = http.Url(path);
        return package;
    }

    testsupport::FileSandbox sandbox;
    testsupport::VirtualClock clock;
    UpdateServerPeer peer;
    HttpTestPeer http;
    Listener listener;
    std::unique_ptr<ResourceUpdateServiceCTS> service;
};

TEST_F(ResourceUpdateServiceTest, TheVersionFileHoldsUnlessItIsBelowTheApplication) {
    struct Case {
        const char* what;
        const char* file; // null: no version file
        const char* current;
        bool wiped;
    } cases[] = {
        {"no version file", nullptr, "1.0.0.5", false},
        {"older than the build", "1.0.0.3\n", "1.0.0.5", true},
        {"newer than the build", "1.0.1.0\n", "1.0.1.0", false},
        {"the build's own", "1.0.0.5", "1.0.0.5", false},
        {"not a version", "junk\n", "1.0.0.5", true},
    };
    sandbox.Bundle().Write("Config/a.bin", "shipped");
    for (const Case& c : cases) {
        sandbox.Home().Write("Library/Caches/Upgrade/Config/a.bin", "updated");
        sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "Config/a.bin\n");
        r3aFileReloadUpdateList();
        unlink(VersionFile().c_str());
        if (c.file != nullptr) {
            sandbox.Home().Write("Library/resourceVersion", c.file);
        }
        service->InitVersion("1.0.0.5");
        EXPECT_EQ(service->GetCurrentVersion(), c.current) << c.what;
        EXPECT_EQ(Exists(VersionFile()), c.file != nullptr && !c.wiped) << c.what;
        EXPECT_EQ(Exists(UpdateFolder() + "/Config/a.bin"), !c.wiped) << c.what;
        // A wiped folder is no longer served from.
        EXPECT_EQ(Served("Config/a.bin"), c.wiped ? "shipped" : "updated") << c.what;
    }
}

TEST_F(ResourceUpdateServiceTest, TheOfferIsDecidedByKindTypeAndVersion) {
    struct Case {
        const char* what;
        std::vector<UpdatePeerPackage> packages;
        int kind;
        int mode;
        std::vector<int32_t> downloads;
        int32_t appIndex;
    } cases[] = {
        {"all silent", {Package(V(1, 0, 0, 1), 2), Package(V(1, 0, 0, 2), 2)}, 3, 2, {0, 1}, -1},
        {"silent with optional", {Package(V(1, 0, 0, 1), 2), Package(V(1, 0, 0, 2), 1)}, 3, 0, {0, 1}, -1},
        {"optional only", {Package(V(1, 0, 0, 1), 1), Package(V(1, 0, 0, 2), 1)}, 3, 1, {0, 1}, -1},
        {"forced resource", {Package(V(1, 0, 0, 1), 0)}, 3, 0, {0}, -1},
        {"a newer application", {Package(V(1, 0, 0, 1), 2), Package(V(1, 1, 0, 0), 1, 1)}, 2, 1, {}, 1},
        {"a forced newer application", {Package(V(1, 1, 0, 0), 0, 1)}, 2, 0, {}, 0},
        {"an application newer in its fourth number only", {Package(V(1, 0, 0, 1), 1, 1)}, 3, 1, {0}, -1},
        {"nothing offered", {}, 0, 1, {}, -1},
    };
    for (const Case& c : cases) {
        peer.SetDefaultAnswer(UpdatePeerAnswer::Offer(c.packages));
        Request();
        ASSERT_EQ(listener.calls[0], "RequestUpdateInfoSuccess") << c.what;
        EXPECT_EQ(listener.info.kind, c.kind) << c.what;
        EXPECT_EQ(listener.info.mode, c.mode) << c.what;
        EXPECT_EQ(service->GetStrategy().downloadList, c.downloads) << c.what;
        EXPECT_EQ(service->GetStrategy().appIndex, c.appIndex) << c.what;
        EXPECT_EQ(listener.info.totalSize, c.kind == 3 ? int32_t(100 * c.downloads.size()) : 0) << c.what;
        EXPECT_EQ(listener.info.fileName, c.kind == 2 ? c.packages[size_t(c.appIndex)].fileName : "")
            << c.what;
        EXPECT_EQ(service->GetTotalPackageSize(), int32_t(100 * c.downloads.size())) << c.what;
    }
}

TEST_F(ResourceUpdateServiceTest, MorePagesAreAskedForOnNewConnectionsAndAccumulate) {
    UpdatePeerPackage kept = Package(V(1, 0, 0, 9), 1, 2);
    peer.SetAnswer("1.0.0.0",
                   UpdatePeerAnswer::Offer({Package(V(1, 0, 0, 1), 2), kept, Package(V(1, 0, 0, 2), 2)}, 1));
    peer.SetAnswer("1.0.0.2", UpdatePeerAnswer::Offer({Package(V(1, 0, 0, 3), 2)}));
    Request();
    ASSERT_EQ(listener.calls[0], "RequestUpdateInfoSuccess");
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].versionText, "1.0.0.0");
    EXPECT_EQ(requests[1].versionText, "1.0.0.2");
    EXPECT_EQ(peer.Connections(), 2);
    EXPECT_EQ(listener.info.kind, UpdateInfo::kResourceUpdate);
    EXPECT_EQ(listener.info.mode, UpdateInfo::kSilent);
    EXPECT_EQ(listener.info.totalSize, 300);
    ASSERT_EQ(service->GetResourcePackages().size(), 3u);
    EXPECT_EQ(service->GetResourcePackages()[2].version, V(1, 0, 0, 3));
    ASSERT_EQ(listener.info.otherPackages.size(), 1u);
    EXPECT_EQ(listener.info.otherPackages[0].version, kept.version);

    char name[16] = {};
    uint32_t size = 0;
    EXPECT_TRUE(service->GetPackageFileInfo(2, name, sizeof(name), &size));
    EXPECT_STREQ(name, "package3");
    EXPECT_EQ(size, 100u);
    EXPECT_FALSE(service->GetPackageFileInfo(3, name, sizeof(name), &size));
    EXPECT_FALSE(service->GetPackageFileInfo(-1, name, sizeof(name), &size));
    EXPECT_FALSE(service->GetPackageFileInfo(0, name, sizeof(name), nullptr));

    // A new request drops the old offer and its decision at once: nothing of it can be fetched.
    service->RequestUpdateInfo();
    EXPECT_FALSE(service->StartUpdateResource());
    EXPECT_EQ(service->GetTotalPackageSize(), 0);
    EXPECT_FLOAT_EQ(service->GetUpdateProgress(), 0.0f);
}

TEST_F(ResourceUpdateServiceTest, AnOfferPastTheLargestSizeTotalsAtTheLargestSize) {
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer(
        {Package(V(1, 0, 0, 1), 2, 0, 0xffffffffu), Package(V(1, 0, 0, 2), 2, 0, 0xffffffffu)}));
    Request();
    EXPECT_EQ(listener.info.totalSize, INT32_MAX);
    EXPECT_EQ(service->GetTotalPackageSize(), INT32_MAX);
}

// Each chain would ask again without end, or for ever more pages.
TEST_F(ResourceUpdateServiceTest, AChainOfPagesThatCannotEndFailsTheRequest) {
    struct Case {
        const char* what;
        std::function<void()> answers;
        size_t requests;
    } cases[] = {
        {"more before any resource package",
         [&] { peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({Package(V(1, 0, 0, 5), 1, 2)}, 1)); }, 1},
        {"more past the version asked with",
         [&] { peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({Package(V(1, 0, 0, 0), 1)}, 1)); }, 1},
        {"more past an older version",
         [&] {
             peer.SetAnswer("1.0.0.0", UpdatePeerAnswer::Offer({Package(V(1, 0, 0, 4), 1)}, 1));
             peer.SetAnswer("1.0.0.4", UpdatePeerAnswer::Offer({Package(V(1, 0, 0, 2), 1)}, 1));
         },
         2},
        {"a seventeenth page",
         [&] {
             for (uint16_t i = 0; i < 20; ++i) {
                 peer.SetAnswer("1.0.0." + std::to_string(i),
                                UpdatePeerAnswer::Offer({Package(V(1, 0, 0, uint16_t(i + 1)), 1)}, 1));
             }
         },
         size_t(ResourceUpdateServiceCTS::kMaxOfferPages)},
    };
    for (const Case& c : cases) {
        const size_t before = peer.RequestCount();
        c.answers();
        Request();
        EXPECT_EQ(listener.calls[0], "RequestUpdateInfoFailure") << c.what;
        EXPECT_EQ(listener.requestError, 0) << c.what;
        EXPECT_EQ(peer.RequestCount() - before, c.requests) << c.what;
        // Nothing more is asked for afterwards.
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        EXPECT_EQ(peer.RequestCount() - before, c.requests) << c.what;
        EXPECT_EQ(listener.calls.size(), 1u) << c.what;
    }
}

TEST_F(ResourceUpdateServiceTest, TheListenerMayAskAgainFromInsideTheOffer) {
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({Package(V(1, 0, 0, 1), 2)}));
    listener.onOffer = [&] { service->RequestUpdateInfo(); };
    Request();
    ASSERT_TRUE(RunUntil([&] { return listener.calls.size() == 2; }));
    EXPECT_EQ(listener.calls[1], "RequestUpdateInfoSuccess");
    EXPECT_EQ(listener.info.kind, UpdateInfo::kResourceUpdate);
    EXPECT_EQ(peer.RequestCount(), 2u);
}

TEST_F(ResourceUpdateServiceTest, ServerResultsAndLostLinksFailTheRequestWithTheirCodes) {
    struct Case {
        const char* what;
        UpdatePeerAnswer answer;
        int error;
        int64_t waitMs; // the virtual time to let pass once the request is out
    } cases[] = {
        {"result 104", UpdatePeerAnswer::Result(104), 1, 0},
        {"result 105", UpdatePeerAnswer::Result(105), 2, 0},
        {"result 7", UpdatePeerAnswer::Result(7), 0, 0},
        {"closed", UpdatePeerAnswer::Close(), 0, 0},
        {"silence", UpdatePeerAnswer::Silence(), 0, 20100},
    };
    for (const Case& c : cases) {
        peer.SetDefaultAnswer(c.answer);
        listener.calls.clear();
        const size_t before = peer.RequestCount();
        service->RequestUpdateInfo();
        ASSERT_TRUE(RunUntil([&] { return peer.RequestCount() > before; })) << c.what;
        clock.Advance(c.waitMs);
        ASSERT_TRUE(RunUntil([&] { return !listener.calls.empty(); })) << c.what;
        ASSERT_EQ(listener.calls.size(), 1u) << c.what;
        EXPECT_EQ(listener.calls[0], "RequestUpdateInfoFailure") << c.what;
        EXPECT_EQ(listener.requestError, c.error) << c.what;
        Frame();
        EXPECT_EQ(RUSocketServiceCTS::GetInstance()->GetRequestCount(), 0u)
            << c.what << ": the record is freed";
    }
}

TEST_F(ResourceUpdateServiceTest, ASkippedVersionEndsAsKindOneAndANewerOfferIsShown) {
    ASSERT_TRUE(service->RecordIgnoreVersion("1.0.2.0"));
    EXPECT_TRUE(service->CheckIgnore("1.0.2.0"));
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({Package(V(1, 0, 1, 0), 1), Package(V(1, 0, 2, 0), 1)}));
    Request();
    EXPECT_EQ(listener.info.kind, UpdateInfo::kIgnoredVersion);

    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({Package(V(1, 0, 2, 0), 1), Package(V(1, 0, 3, 0), 1)}));
    Request();
    EXPECT_EQ(listener.info.kind, UpdateInfo::kResourceUpdate);
    EXPECT_EQ(listener.info.mode, UpdateInfo::kOptional);
    // The player skips this one too; a forced offer cannot be skipped.
    EXPECT_TRUE(service->IgnoreCurrentUpdate());
    EXPECT_TRUE(service->CheckIgnore("1.0.3.0"));
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({Package(V(1, 0, 4, 0), 0)}));
    Request();
    EXPECT_EQ(listener.info.mode, UpdateInfo::kForced);
    EXPECT_FALSE(service->IgnoreCurrentUpdate());
    EXPECT_TRUE(service->CheckIgnore("1.0.3.0"));

    // An application offer is skipped by its own version.
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({Package(V(1, 0, 3, 0), 1), Package(V(1, 1, 0, 0), 1, 1)}));
    Request();
    EXPECT_EQ(listener.info.kind, UpdateInfo::kAppUpdate);
    EXPECT_TRUE(service->IgnoreCurrentUpdate());
    Request();
    EXPECT_EQ(listener.info.kind, UpdateInfo::kIgnoredVersion);
}

std::string GoodArchive() {
    return ZipTestBuilder().Deflated("Config/a.bin", "from the package").Stored("Sound/b.ogg", "ogg").Build();
}

TEST_F(ResourceUpdateServiceTest, APackageIsInstalledAndReportedOnThePump) {
    sandbox.Bundle().Write("Config/a.bin", "shipped");
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({Offered(V(1, 0, 0, 1), "/p1", GoodArchive())}));
    Request();
    ASSERT_EQ(listener.info.kind, UpdateInfo::kResourceUpdate);
    listener.calls.clear();
    ASSERT_TRUE(service->StartUpdateResource());
    ASSERT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
    // The download's own thread has finished; nothing is told before the pump runs.
    EXPECT_TRUE(listener.calls.empty());
    service->ProcessCompletions();
    ASSERT_EQ(listener.calls, std::vector<std::string>{"ResourceUpdateSuccess"});

    EXPECT_EQ(sandbox.Home().Read("Library/resourceVersion"), "1.0.0.1\n");
    EXPECT_EQ(sandbox.Home().Read("Library/Caches/Upgrade/Upgrade.list"), "Config/a.bin\nSound/b.ogg\n");
    EXPECT_FALSE(Exists(Home() + "/Library/update.pkg"));
    EXPECT_EQ(Served("Config/a.bin"), "from the package");
    EXPECT_EQ(service->GetCurrentVersion(), "1.0.0.1");
    EXPECT_FLOAT_EQ(service->GetUpdateProgress(), 1.0f);
    EXPECT_FALSE(service->StartUpdateResource());
}

// The sprite list lies in the folder the engine configuration names; a package that replaces it
// has the sprite library read it again.
TEST_F(ResourceUpdateServiceTest, APackageWithTheSpriteListHasItReadAgain) {
    const std::string saved = NPConfig::m2DSResourceMeta;
    NPConfig::m2DSResourceMeta = "Sprite/";
    sandbox.Bundle().Write("Sprite/2DSResource.meta",
                           "<Module><Meta Guid=\"1\" Path=\"M/\" File=\"a.npModule\"/></Module>");
    // A list is taken only when the files it names open: the package brings the one it adds.
    sandbox.Bundle().Write("M/a.npModule", "<ImageList/>");
    NP2DSImageFileMgr::Init();
    NP2DSLib::Reload();
    ASSERT_EQ(NP2DSImageFileMgr::sInstance->GetFileCount(), 1u);
    const std::string archive = ZipTestBuilder()
                                    .Deflated("Sprite/2DSResource.meta",
                                              "<Module><Meta Guid=\"1\" Path=\"M/\" File=\"a.npModule\"/>"
                                              "<Meta Guid=\"2\" Path=\"M/\" File=\"b.npModule\"/></Module>")
                                    .Deflated("M/b.npModule", "<ImageList/>")
                                    .Build();
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({Offered(V(1, 0, 0, 1), "/p1", archive)}));
    Request();
    ASSERT_TRUE(service->StartUpdateResource());
    RunDownloads();
    EXPECT_EQ(listener.calls.back(), "ResourceUpdateSuccess");
    EXPECT_EQ(NP2DSImageFileMgr::sInstance->GetFileCount(), 2u);
    NP2DSImageFileMgr::ShutDown();
    NPConfig::m2DSResourceMeta = saved;
}

struct FailureCase {
    const char* name;
    std::function<void(UpdatePeerPackage&, HttpTestPeer&)> spoil;
    int error;
    const char* reason; // what the service gives as the reason; null: the transfer library's words
    bool remembered;    // refused for what the package is: the next start does not fetch it itself
    uint64_t fileLimit; // when not 0, no file may grow past this many bytes while it is installed
};

void PrintTo(const FailureCase& param, std::ostream* out) {
    *out << param.name;
}

// Offers bytes, served by the HTTP peer at path, as the package.
void Serve(UpdatePeerPackage& package, HttpTestPeer& http, const std::string& path,
           const std::string& bytes) {
    http.SetBody(path, bytes);
    package.url = http.Url(path);
    package.size = uint32_t(bytes.size());
    package.md5 = Md5(bytes);
}

// Keeps every file this process writes under bytes while it lives (RLIMIT_FSIZE): a write past it
// fails as on a full disk. The signal that limit raises is ignored meanwhile.
class ScopedFileLimit {
public:
    explicit ScopedFileLimit(uint64_t bytes) : mActive(bytes != 0) {
        if (!mActive) {
            return;
        }
        getrlimit(RLIMIT_FSIZE, &mSaved);
        mSavedSignal = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mSaved;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileLimit() {
        if (mActive) {
            setrlimit(RLIMIT_FSIZE, &mSaved);
            signal(SIGXFSZ, mSavedSignal);
        }
    }
    ScopedFileLimit(const ScopedFileLimit&) = delete;
    ScopedFileLimit& operator=(const ScopedFileLimit&) = delete;

private:
    bool mActive;
    rlimit mSaved{};
    sighandler_t mSavedSignal = SIG_DFL;
};

class ResourceUpdateServiceFailureTest : public ResourceUpdateServiceTest,
                                         public ::testing::WithParamInterface<FailureCase> {};

// A failed package leaves the update folder, the version file and the index as they were, and
// trying it again counts its bytes only once. Only a package refused for what it is is remembered;
// one that failed on the way or on the disk is fetched again by the next start.
TEST_P(ResourceUpdateServiceFailureTest, AFailedPackageChangesNothing) {
    const FailureCase& c = GetParam();
    UpdatePeerPackage package = Offered(V(1, 0, 0, 1), "/p1", GoodArchive());
    c.spoil(package, http);
    const std::string path = package.url.substr(package.url.rfind('/'));
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({package}));
    Request();
    for (int attempt = 0; attempt < 2; ++attempt) {
        listener.calls.clear();
        ASSERT_TRUE(service->StartUpdateResource());
        {
            ScopedFileLimit limit(c.fileLimit);
            RunDownloads();
        }
        ASSERT_EQ(listener.calls, std::vector<std::string>{"ResourceUpdateFailure"});
        EXPECT_EQ(listener.updateError, c.error);
        if (c.reason != nullptr) {
            EXPECT_EQ(service->GetFailureReason(), c.reason);
        } else {
            EXPECT_FALSE(service->GetFailureReason().empty());
        }
        EXPECT_FALSE(Exists(Home() + "/Library/update.pkg"));
        EXPECT_FALSE(Exists(VersionFile()));
        EXPECT_TRUE(client_update_protocpl_old::RUFileUtility::GenerateFileList(UpdateFolder()).empty());
        EXPECT_EQ(service->GetCurrentVersion(), "1.0.0.0");
        EXPECT_FLOAT_EQ(service->GetUpdateProgress(), 0.0f);
    }
    const uint32_t fetched = http.Requests(path);

    // The next start.
    StartService();
    Request();
    listener.calls.clear();
    EXPECT_EQ(service->StartUpdateResource(), !c.remembered);
    {
        ScopedFileLimit limit(c.fileLimit);
        RunDownloads();
    }
    if (package.url.rfind("http:", 0) == 0) {
        EXPECT_EQ(http.Requests(path), fetched + (c.remembered ? 0u : 1u));
    }
    EXPECT_EQ(Exists(Home() + "/Library/refusedPackages"), c.remembered);
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, ResourceUpdateServiceFailureTest,
    ::testing::Values(
        FailureCase{"WrongMd5", [](UpdatePeerPackage& p, HttpTestPeer&) { p.md5 = Md5("something else"); }, 0,
                    "it did not match its digest", false, 0},
        FailureCase{"UpperCaseMd5",
                    [](UpdatePeerPackage& p, HttpTestPeer&) {
                        for (char& c : p.md5) {
                            c = char(std::toupper(static_cast<unsigned char>(c)));
                        }
                    },
                    0, "it did not match its digest", false, 0},
        FailureCase{"ShorterThanOffered", [](UpdatePeerPackage& p, HttpTestPeer&) { p.size += 1; }, 0,
                    nullptr, false, 0},
        FailureCase{"MoreThanOffered", [](UpdatePeerPackage& p, HttpTestPeer&) { p.size -= 1; }, 1, nullptr,
                    false, 0},
        // The server announces the whole package and closes the connection after 10 bytes of it.
        FailureCase{"CutShortByTheServer",
                    [](UpdatePeerPackage& p, HttpTestPeer& h) {
                        h.SetCutBody("/cut", GoodArchive(), 10);
                        p.url = h.Url("/cut");
                    },
                    1, nullptr, false, 0},
        FailureCase{"NotFound", [](UpdatePeerPackage& p, HttpTestPeer& h) { p.url = h.Url("/missing"); }, 1,
                    "the server answered 404", false, 0},
        FailureCase{"FileUrl", [](UpdatePeerPackage& p, HttpTestPeer&) { p.url = "file:///etc/hostname"; }, 1,
                    nullptr, false, 0},
        FailureCase{"NotAnArchive",
                    [](UpdatePeerPackage& p, HttpTestPeer& h) { Serve(p, h, "/junk", "not an archive"); }, 2,
                    "it did not unpack", true, 0},
        FailureCase{"AnUnsafeName",
                    [](UpdatePeerPackage& p, HttpTestPeer& h) {
                        Serve(p, h, "/unsafe", ZipTestBuilder().Stored("../outside.bin", "x").Build());
                    },
                    2, "it did not unpack", true, 0},
        // 64 KiB of one byte deflate to far less than the 16 KiB that files may grow to: the
        // package is fetched whole and its unpacked file cannot be written.
        FailureCase{"AWriteFaultWhileUnpacking",
                    [](UpdatePeerPackage& p, HttpTestPeer& h) {
                        Serve(
                            p, h, "/big",
                            ZipTestBuilder().Deflated("Config/big.bin", std::string(64 * 1024, 'b')).Build());
                    },
                    2, "the update folder could not be written", false, 16 * 1024}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(ResourceUpdateServiceTest, ASecondPackageThatFailsLeavesTheFirstInstalled) {
    const std::string second = ZipTestBuilder().Stored("Config/a.bin", "second").Build();
    UpdatePeerPackage bad = Offered(V(1, 0, 0, 2), "/p2", second);
    bad.md5 = Md5("not the package");
    const UpdatePeerPackage good = Offered(V(1, 0, 0, 1), "/p1", GoodArchive());
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({good, bad}));
    Request();
    listener.calls.clear();
    ASSERT_TRUE(service->StartUpdateResource());
    RunDownloads();
    ASSERT_EQ(listener.calls, std::vector<std::string>{"ResourceUpdateFailure"});
    EXPECT_EQ(listener.updateError, 0);
    EXPECT_EQ(sandbox.Home().Read("Library/resourceVersion"), "1.0.0.1\n");
    EXPECT_EQ(sandbox.Home().Read("Library/Caches/Upgrade/Config/a.bin"), "from the package");
    EXPECT_EQ(sandbox.Home().Read("Library/Caches/Upgrade/Upgrade.list"), "Config/a.bin\nSound/b.ogg\n");
    EXPECT_EQ(service->GetCurrentVersion(), "1.0.0.1");
    const float installed = float(good.size) / float(good.size + bad.size);
    EXPECT_FLOAT_EQ(service->GetUpdateProgress(), installed);

    // The failed package stays at the front: trying again fetches it alone and counts it once.
    listener.calls.clear();
    ASSERT_TRUE(service->StartUpdateResource());
    RunDownloads();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"ResourceUpdateFailure"});
    EXPECT_FLOAT_EQ(service->GetUpdateProgress(), installed);
}

// The free space the probe reports, in bytes above the reserve a package must leave.
uint64_t gFreeAboveReserve = 0;
uint64_t ProbeFreeSpace(const std::string&) {
    return ResourceUpdateServiceCTS::kUnpackReserveBytes + gFreeAboveReserve;
}

// Packages are weighed by what they unpack to before anything is written: the offer's sum stays
// under its limit and the file system keeps its reserve; a refused package ends the update.
TEST_F(ResourceUpdateServiceTest, AnOfferPastItsUnpackedLimitOrTheFreeSpaceIsRefused) {
    // Both packages are far smaller than what they unpack to, so that the free space they are
    // fetched into is not what refuses them.
    const std::string first = ZipTestBuilder().Deflated("Config/a.bin", std::string(1000, 'a')).Build();
    const std::string second = ZipTestBuilder().Deflated("Config/b.bin", std::string(1000, 'b')).Build();
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer(
        {Offered(V(1, 0, 0, 1), "/p1", first), Offered(V(1, 0, 0, 2), "/p2", second)}));
    struct Case {
        const char* what;
        uint64_t offerLimit;
        uint64_t freeAboveReserve;
        bool installed;      // every package of the offer
        const char* version; // the version file's line afterwards, "" for none
    } cases[] = {
        {"one byte short of the reserve", UINT64_MAX, 999, false, ""},
        {"the offer's second package past its limit", 1500, 1000, false, "1.0.0.1\n"},
        {"room for both", 2000, 1000, true, "1.0.0.2\n"},
    };
    for (const Case& c : cases) {
        gFreeAboveReserve = c.freeAboveReserve;
        service->SetUnpackRoom(c.offerLimit, &ProbeFreeSpace);
        Request();
        listener.calls.clear();
        ASSERT_TRUE(service->StartUpdateResource()) << c.what;
        RunDownloads();
        ASSERT_EQ(listener.calls.size(), 1u) << c.what;
        if (c.installed) {
            EXPECT_EQ(listener.calls[0], "ResourceUpdateSuccess") << c.what;
        } else {
            EXPECT_EQ(listener.calls[0], "ResourceUpdateFailure") << c.what;
            EXPECT_EQ(listener.updateError, client_update_protocpl_old::kNoRoomToUnpack) << c.what;
        }
        EXPECT_EQ(Exists(VersionFile()) ? sandbox.Home().Read("Library/resourceVersion") : "", c.version)
            << c.what;
        EXPECT_FALSE(Exists(Home() + "/Library/update.pkg")) << c.what;
    }
    EXPECT_EQ(sandbox.Home().Read("Library/Caches/Upgrade/Config/b.bin"), std::string(1000, 'b'));
}

// A start stopped in the middle of an update leaves a half-fetched package and a half-unpacked
// staging folder (files several levels deep); the next start removes both and keeps the update
// folder's installed files.
TEST_F(ResourceUpdateServiceTest, AStartRemovesWhatAStoppedUpdateLeft) {
    sandbox.Home().Write("Library/update.pkg", std::string(4096, 'p'));
    sandbox.Home().Write("Library/Caches/Upgrade.staging/Config/a.bin", std::string(4096, 's'));
    sandbox.Home().Write("Library/Caches/Upgrade.staging/Sprite/UI/deep/b.png", "half");
    sandbox.Home().Write("Library/Caches/Upgrade/Config/kept.bin", "installed");
    testsupport::TempDir outside;
    const std::string target = outside.Write("notes", "not the game's");
    ASSERT_EQ(symlink(target.c_str(), (UpdateFolder() + ".staging/link").c_str()), 0);

    service->InitVersion("1.0.0.0");
    EXPECT_FALSE(Exists(Home() + "/Library/update.pkg"));
    EXPECT_FALSE(Exists(UpdateFolder() + ".staging"));
    EXPECT_EQ(sandbox.Home().Read("Library/Caches/Upgrade/Config/kept.bin"), "installed");
    EXPECT_EQ(outside.Read("notes"), "not the game's");
}

// The update folder as a whole has a limit: what earlier offers left counts with the package, so
// an offer that comes back at every start stops growing the folder once it is full.
TEST_F(ResourceUpdateServiceTest, APackageThatWouldOverfillTheUpdateFolderIsRefused) {
    const std::string package = ZipTestBuilder().Stored("Config/c.bin", std::string(1000, 'c')).Build();
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({Offered(V(1, 0, 0, 1), "/p1", package)}));
    gFreeAboveReserve = UINT64_MAX / 2;
    struct Case {
        const char* what;
        size_t held; // bytes an earlier offer left in the folder
        bool installed;
    } cases[] = {
        {"a full folder", 1500, false},
        {"room left", 900, true},
    };
    for (const Case& c : cases) {
        client_update_protocpl_old::RUFileUtility::DeleteDirectoryRecusively(UpdateFolder());
        sandbox.Home().Write("Library/Caches/Upgrade/Sound/old.ogg", std::string(c.held, 'o'));
        unlink(VersionFile().c_str());
        service->InitVersion("1.0.0.0");
        service->SetUnpackRoom(UINT64_MAX, &ProbeFreeSpace, 2000);
        Request();
        listener.calls.clear();
        ASSERT_TRUE(service->StartUpdateResource()) << c.what;
        RunDownloads();
        ASSERT_EQ(listener.calls.size(), 1u) << c.what;
        EXPECT_EQ(listener.calls[0], c.installed ? "ResourceUpdateSuccess" : "ResourceUpdateFailure")
            << c.what;
        EXPECT_EQ(Exists(UpdateFolder() + "/Config/c.bin"), c.installed) << c.what;
    }
}

// A package is weighed against the free space before it is fetched: one that would leave less than
// the reserve is not fetched at all, and the reason is logged.
TEST_F(ResourceUpdateServiceTest, APackageLargerThanTheFreeSpaceIsNotFetched) {
    const std::string archive = ZipTestBuilder().Stored("Config/a.bin", std::string(4000, 'a')).Build();
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({Offered(V(1, 0, 0, 1), "/p1", archive)}));
    gFreeAboveReserve = archive.size() - 1;
    service->SetUnpackRoom(ResourceUpdateServiceCTS::kMaxOfferUnpackedBytes, &ProbeFreeSpace);
    Request();
    listener.calls.clear();
    testsupport::LogCapture log;
    EXPECT_FALSE(service->StartUpdateResource());
    EXPECT_EQ(service->GetStartError(), client_update_protocpl_old::kNoRoomToUnpack);
    EXPECT_TRUE(
        log.Contains("the package 1.0.0.1 is not fetched: it has 0 MiB and 64 MiB are free, which would "
                     "leave less than 64 MiB"));
    EXPECT_EQ(http.Requests("/p1"), 0u);
    EXPECT_FALSE(Exists(Home() + "/Library/update.pkg"));
    // With room for it the same package is fetched and installed.
    gFreeAboveReserve = archive.size();
    ASSERT_TRUE(service->StartUpdateResource());
    RunDownloads();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"ResourceUpdateSuccess"});
}

// A package refused for what it is (an archive that does not unpack) is remembered by its digest:
// the next start does not fetch it by itself and logs why, a retry the player asks for still does,
// and a package of another digest is fetched as always.
TEST_F(ResourceUpdateServiceTest, ARefusedPackageIsNotFetchedAgainByTheNextStart) {
    const std::string junk = "not an archive";
    http.SetBody("/junk", junk);
    UpdatePeerPackage bad = Package(V(1, 0, 0, 1), 2, 0, uint32_t(junk.size()));
    bad.md5 = Md5(junk);
    bad.url = http.Url("/junk");
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({bad}));
    Request();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        listener.calls.clear();
        ASSERT_TRUE(service->StartUpdateResource()) << attempt;
        RunDownloads();
        EXPECT_EQ(listener.updateError, client_update_protocpl_old::kUnzipFailed) << attempt;
        EXPECT_EQ(http.Requests("/junk"), uint32_t(attempt));
    }
    EXPECT_EQ(sandbox.Home().Read("Library/refusedPackages"), bad.md5 + " it did not unpack\n");

    // The next start: a new service over the same home.
    StartService();
    Request();
    testsupport::LogCapture log;
    EXPECT_FALSE(service->StartUpdateResource());
    EXPECT_EQ(service->GetStartError(), client_update_protocpl_old::kNoRoomToUnpack);
    EXPECT_TRUE(log.Contains("the package 1.0.0.1 (digest " + bad.md5 +
                             ") was refused before (it did not unpack); it is not fetched again"));
    EXPECT_EQ(http.Requests("/junk"), 2u);
    // The player's retry in that run fetches it: the server may have mended it meanwhile.
    ASSERT_TRUE(service->StartUpdateResource());
    RunDownloads();
    EXPECT_EQ(http.Requests("/junk"), 3u);

    const UpdatePeerPackage good = Offered(V(1, 0, 0, 1), "/p1", GoodArchive());
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({good}));
    Request();
    listener.calls.clear();
    ASSERT_TRUE(service->StartUpdateResource());
    RunDownloads();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"ResourceUpdateSuccess"});
}

// A transfer the server cuts short of the size it announced is logged with what came of it.
TEST_F(ResourceUpdateServiceTest, ACutTransferIsLoggedWithWhatCameOfIt) {
    const std::string archive = GoodArchive();
    http.SetCutBody("/cut", archive, 10);
    UpdatePeerPackage package = Offered(V(1, 0, 0, 1), "/unused", archive);
    package.url = http.Url("/cut");
    peer.SetDefaultAnswer(UpdatePeerAnswer::Offer({package}));
    Request();
    testsupport::LogCapture log;
    ASSERT_TRUE(service->StartUpdateResource());
    RunDownloads();
    EXPECT_TRUE(log.Contains("the package 1.0.0.1 could not be fetched (the server sent 10 bytes of the " +
                             std::to_string(archive.size()) + " it announced)"));
}

// The list of refusals keeps the newest few, whatever was there before.
TEST_F(ResourceUpdateServiceTest, TheRefusalListKeepsTheNewest) {
    std::string old;
    for (size_t i = 0; i < ResourceUpdateServiceCTS::kMaxRememberedRefusals; ++i) {
        old += "digest" + std::to_string(i) + " an old refusal\n";
    }
    sandbox.Home().Write("Library/refusedPackages", old + "not a line of the list without a reason\n");
    service->RememberRefusal("newest", "it did not unpack");
    const std::string kept = sandbox.Home().Read("Library/refusedPackages");
    EXPECT_EQ(kept.find("digest0 "), std::string::npos);
    EXPECT_NE(kept.find("digest31 an old refusal\n"), std::string::npos);
    EXPECT_EQ(service->RefusedBefore("newest"), "it did not unpack");
    EXPECT_EQ(service->RefusedBefore("digest5"), "an old refusal");
    EXPECT_EQ(service->RefusedBefore("digest"), "");
    EXPECT_EQ(service->RefusedBefore(""), "");
}

} // namespace

} // namespace ResourceUpdateServiceTestCases
