#pragma once

// What the adapter tests share: the wrapper's test scene (home, demo Info.plist, recording
// observer) with a fresh URL-handler folder on which the game listens for its two schemes, as the
// shell does.

#include "HostPasteboard.h"
#include "HostURLRegistry.h"
#include "MessagingAppPeer.h"
#include "NuboTestSupport.h"
#include "URLRegistryFolder.h"
#include "TestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace adaptertest {

constexpr std::chrono::milliseconds kPeerWait = testsupport::kHangGuard;

class AdapterFixture : public nubotest::NuboFixture {
protected:
    void SetUp() override {
        NuboFixture::SetUp();
        // The game and the peer find the pasteboards beside the sockets, whatever the caller's
        // environment names.
        unsetenv("HALVORN_PASTEBOARDS");
        ASSERT_EQ(mListener.Listen({"corvane1000001", "ost2718281828", "Zimo000F4241"}).size(), 3u);
    }
    void TearDown() override {
        mListener.Stop();
        NuboFixture::TearDown();
    }

    // Starts the peer playing app with answer.
    void StartPeer(testpeers::MessagingApp app, const testpeers::MessagingAnswer& answer, bool old = false) {
        mPeer = std::make_unique<testpeers::MessagingAppPeer>(app, old);
        mPeer->SetAnswer(answer);
        ASSERT_TRUE(mPeer->Start());
    }
    // Empties the pasteboard folder: a case starts with no pasteboard at all.
    static void ForgetPasteboards() {
        const std::optional<std::string> dir = host::PasteboardDirectory();
        ASSERT_TRUE(dir.has_value());
        std::error_code ignored;
        for (const std::filesystem::directory_entry& board :
             std::filesystem::directory_iterator(*dir, ignored)) {
            std::filesystem::remove_all(board.path(), ignored);
        }
    }
    // The index-th URL the peer was opened with (waiting for it); "" when none came.
    std::string Request(size_t index) {
        return mPeer->WaitReceived(index + 1, kPeerWait) ? mPeer->Received()[index] : "";
    }
    // The next URL the game is opened with; "" when none comes within kPeerWait.
    std::string NextGameURL() {
        if (mPending.empty() && mListener.WaitForURLs(static_cast<int>(kPeerWait.count()))) {
            mPending = mListener.TakeURLs();
        }
        if (mPending.empty()) {
            return "";
        }
        std::string url = mPending.front();
        mPending.erase(mPending.begin());
        return url;
    }
    // Forgets what the observer was told, the login record and the user defaults the adapters write.
    void ForgetResults() {
        mObserver = nubotest::RecordingObserver();
        NuboAuthRecord::DeleteLoginRecord();
        for (const char* key : {"current_openid", "ShareCode"}) {
            host::RemoveUserDefault(key);
        }
        host::SynchronizeUserDefaults();
        AnalyticsInterface::ResetForTesting();
    }

    testpeers::URLRegistryFolder mRegistry;
    host::URLListener mListener;
    std::unique_ptr<testpeers::MessagingAppPeer> mPeer;
    std::vector<std::string> mPending;
};

} // namespace adaptertest
