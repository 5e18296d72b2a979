/*
 * Checks which addresses OpenWebView passes on to the desktop opener and that the query stays out
 * of the log, using a spawner that records its arguments instead of starting a program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostOpenURL.h"
#include "SystemUtil.h"
#include "TestSupport.h"

namespace SystemUtilOpenWebViewTestCases {

namespace {

TEST(SystemUtilOpenWebViewTest, OpensWebAddressesAndNeverLogsTheQuery) {
    std::vector<std::vector<std::string>> calls;
    host::SetURLSpawnerForTesting([&calls](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return true;
    });
    testsupport::LogCapture log;
    HalvornGame::SystemUtil::OpenWebView("https://notice.example.invalid/page?token=s3cret");
    HalvornGame::SystemUtil::OpenWebView("file:///etc/passwd?token=s3cret");
    // Removed before the first ASSERT, which may leave the test early while the spawner still
    // refers to the local calls.
    host::SetURLSpawnerForTesting(nullptr);

    // One call for two addresses: the file address never reached the spawner.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0],
              (std::vector<std::string>{"xdg-open", "https://notice.example.invalid/page?token=s3cret"}));
    EXPECT_TRUE(log.Contains("Opening https://notice.example.invalid/page"));
    EXPECT_TRUE(log.Contains("Not opening file:///etc/passwd"));
    EXPECT_FALSE(log.Contains("s3cret"));
}

} // namespace

} // namespace SystemUtilOpenWebViewTestCases
