#pragma once

// A test of the facade against a client of its own: a home and record store in a fresh folder,
// the client back to a new process's, the virtual clock in force; all undone at the end.

#include <gtest/gtest.h>

#include <string>

#include "AnaSqlitePersistHandler.h"
#include "AnalyticsInterface.h"
#include "AnalyticsOperationCenter.h"
#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "TestSupport.h"

namespace analyticshometest {

class AnalyticsHomeTest : public ::testing::Test {
protected:
    AnalyticsHomeTest() {
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
        host::CreateDirectories(mHome.Path() + "/Documents");
        AnalyticsInterface::ResetForTesting();
        AnalyticsInterface::setDBPathAndReBuild(mHome.Path() + "/Documents", nullptr);
    }
    ~AnalyticsHomeTest() override {
        Settle();
        AnalyticsInterface::ResetForTesting();
        AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->closeDB(nullptr);
        host::SetHomeOverride("");
        host::ResetUserDefaultsForTesting();
    }

    // The local service start, batches and flushes run on the operation center.
    static void Settle() { AnalyticsOperationCenter::sharedInstance().waitUntilAllOperationsAreFinished(); }

    std::string Documents() const { return mHome.Path() + "/Documents"; }

    testsupport::VirtualClock mClock;
    testsupport::TempDir mHome;
};

} // namespace analyticshometest
