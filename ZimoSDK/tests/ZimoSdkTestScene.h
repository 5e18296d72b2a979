#pragma once

// What the message library's tests share: a private pasteboard folder and URL-handler folder, and
// a stand-in for the Zimo app that takes the schemes a case names.

#include "CorvaneRequest.h"
#include "HostBundleInfo.h"
#include "HostPaths.h"
#include "HostPlist.h"
#include "HostRunLoop.h"
#include "HostURLRegistry.h"
#include "URLRegistryFolder.h"
#include "VundDataReport.h"
#include "ZimoApiDatastore.h"
#include "ZimoApiLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zimosdktest {

// Runs the main run loop until done holds (a transfer's answer arrives from its thread); false
// when it does not within testsupport::kHangGuard.
inline bool PumpRunLoop(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
    while (std::chrono::steady_clock::now() < end) {
        host::RunDueTasks();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Runs the main run loop until the statistics reports still under way have ended and their
// threads with them. The process keeps the reports until their answers are delivered, so a test
// that sends some ends them before it clears the run loop; false when they do not end within
// testsupport::kHangGuard.
inline bool SettleReports() {
    return PumpRunLoop([] { return VundDataReport::pendingForTesting() == 0; }) &&
           CorvaneRequest::waitForTransfers(testsupport::kHangGuard);
}

class ZimoSdkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/zimo-boards-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mBoards = dir;
        setenv("HALVORN_PASTEBOARDS", (mBoards + "/boards").c_str(), 1);
        // The library's log file goes to this home, not the user's.
        host::SetHomeOverride(mBoards + "/home");
        ZimoApiResetLogForTesting();
        // The library's analytics calls are recorded, never reaching the process-wide client.
        VundDataReport::SetKelvraHooksForTesting({[this](const std::string& key) { mKelvraStarts.push_back(key); },
                                                  [this](const std::string& id) { mKelvraAccounts.push_back(id); }});
        ZimoApiDatastore& store = ZimoApiDatastore::instance();
        store.scheme = "Zimo000F4241";
        store.appName = "Halvorn";
        store.appId.clear();
        store.openId.clear();
        store.uin.clear();
    }
    void TearDown() override {
        // A transfer thread outliving its request would outlive the test, and the last one the
        // process, whose exit it would meet in the middle of the transfer.
        EXPECT_TRUE(CorvaneRequest::waitForTransfers(testsupport::kHangGuard));
        mApp.reset();
        VundDataReport::SetKelvraHooksForTesting({});
        unsetenv("HALVORN_PASTEBOARDS");
        ZimoApiResetLogForTesting();
        host::SetHomeOverride("");
        std::error_code ignored;
        std::filesystem::remove_all(mBoards, ignored);
    }
    // The app takes these schemes from now on (none: no app).
    void InstallApp(const std::vector<std::string>& schemes) {
        mApp.reset();
        mApp = std::make_unique<host::URLListener>();
        ASSERT_EQ(mApp->Listen(schemes).size(), schemes.size());
    }
    // The URLs the app was opened with so far, waiting for at least count of them (0: for those
    // still on their way).
    std::vector<std::string> Opened(size_t count = 0) {
        if (mApp) {
            const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
            while (std::chrono::steady_clock::now() < end) {
                auto urls = mApp->TakeURLs();
                mOpened.insert(mOpened.end(), urls.begin(), urls.end());
                if (count > 0 && mOpened.size() >= count) {
                    break;
                }
                if (!mApp->WaitForURLs(100) && count == 0) {
                    break;
                }
            }
        }
        return mOpened;
    }
    // The bundle's Info.plist: the display name, the login scheme "corvane1000001" and extra keys.
    void WriteBundleInfo(host::PlistValue::Dict extra) {
        extra["CFBundleDisplayName"] = host::PlistValue::String("Halvorn");
        extra["CFBundleURLTypes"] = host::PlistValue::MakeArray({host::PlistValue::MakeDict(
            {{"CFBundleURLSchemes",
              host::PlistValue::MakeArray({host::PlistValue::String("corvane1000001")})}})});
        std::ofstream(mBoards + "/Info.plist") << host::WritePlist(host::PlistValue::MakeDict(extra));
        host::SetBundleInfoPathForTesting(mBoards + "/Info.plist");
    }

    testpeers::URLRegistryFolder mRegistry;
    std::unique_ptr<host::URLListener> mApp;
    std::vector<std::string> mOpened;
    std::string mBoards;
    // The app keys the analytics client was started with, and the accounts it was told of.
    std::vector<std::string> mKelvraStarts;
    std::vector<std::string> mKelvraAccounts;
};

} // namespace zimosdktest
