#pragma once

// The crash records' test ground, shared by the tests of the records and of what a start makes
// of the crashes the capture left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaModel.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaWallClock.h"
#include "CrashHandler.h"
#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "NSExpUpload.h"
#include "TestSupport.h"

namespace crashrecordtest {

/// The wall time of the tests.
constexpr int64_t kNowMs = 1700000000000LL;

/// A store and user defaults in a fresh home, the facts of one application version, and a crash
/// handler over them.
class CrashRecordTest : public ::testing::Test {
protected:
    CrashRecordTest() {
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
        host::CreateDirectories(mHome.Path() + "/Documents");
        AnaWallClock::setStartForTesting(kNowMs);
        AnaCipherKeys::Reset();
        mStore = std::make_unique<AnaSqlitePersistHandler>(mHome.Path() + "/Documents");
        EXPECT_TRUE(mStore->initDB(nullptr));
        MakeModel(false);
        mHandler = std::make_unique<CrashHandler>(mStore.get(), mModel.get());
    }
    ~CrashRecordTest() override {
        mHandler.reset();
        mStore->closeDB(nullptr);
        AnaWallClock::setStartForTesting(-1);
        host::SetHomeOverride("");
        host::ResetUserDefaultsForTesting();
    }

    // The model of a launch; versionChanged says whether the stored fingerprint is another one.
    void MakeModel(bool versionChanged) {
        mModel.reset();
        {
            AnaModel first;
            first.saveVersionHash(versionChanged ? first.versionuuid() + 1 : first.versionuuid());
        }
        mModel = std::make_unique<AnaModel>();
        mModel->setAppId(std::string("app"));
        mModel->setAppVersion(std::string("1.0"));
        mModel->setAppVerbuild(std::string("7"));
    }

    // A later start of the process: the same store and defaults, a new handler.
    void Restart(bool versionChanged = false) {
        mHandler.reset();
        MakeModel(versionChanged);
        mHandler = std::make_unique<CrashHandler>(mStore.get(), mModel.get());
    }

    std::vector<std::shared_ptr<NSExpUpload>> Rows() {
        std::vector<std::shared_ptr<NSExpUpload>> rows;
        auto read = mStore->getObjectsWithCountOfType(NSExpUpload::kPersistType, 100, nullptr);
        if (read) {
            for (const auto& row : *read) {
                rows.push_back(std::dynamic_pointer_cast<NSExpUpload>(row));
            }
        }
        return rows;
    }

    static std::string Text(const NSExpAttachment* attachment) {
        return attachment ? std::string(attachment->data.begin(), attachment->data.end()) : "(none)";
    }

    testsupport::VirtualClock mClock;
    testsupport::TempDir mHome;
    std::unique_ptr<AnaSqlitePersistHandler> mStore;
    std::unique_ptr<AnaModel> mModel;
    std::unique_ptr<CrashHandler> mHandler;
};

} // namespace crashrecordtest
