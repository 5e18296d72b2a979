/*
 * Checks the layer that forwards libcurl calls to a library opened at run time. One test runs real
 * transfers through it, and the other two name a library that cannot be opened or that has no curl
 * functions. Each test picks the library before its first curl call, then compares results, the
 * loaded state and the log lines gathered in one shared list.
 */
#include "HostCurl.h"
#include "HostLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <fstream>
#include <string>
#include <vector>

namespace HostCurlTestCases {

namespace {

// The sink is a plain function with no context argument, so its lines have to land in a variable
// outside the fixture.
std::vector<std::string> gCurlLines;

void CollectCurlLine(const char* line) {
    gCurlLines.emplace_back(line);
}

// libcurl may deliver a body in several pieces, without a terminating NUL, so each is appended by
// length. Returning anything but the full byte count would make the transfer fail with a write
// error.
size_t Append(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty line list and
// leaves the previous sink and the default library choice behind.
class HostCurl : public ::testing::Test {
protected:
    HostCurl() {
        gCurlLines.clear();
        mSinkBefore = host::SetLogLineSink(&CollectCurlLine);
    }
    ~HostCurl() override {
        host::UseCurlLibraryForTesting(nullptr);
        // The engine's log is the sink of the host layer's lines: later tests capture through it.
        host::SetLogLineSink(mSinkBefore);
    }

    host::LogLineSink mSinkBefore = nullptr;

    // A file:// transfer: every kind of option value (number, text, callback, object, 64-bit size)
    // and a 64-bit answer pass through the forwarding functions.
    CURLcode Fetch(curl_off_t from, std::string& body, curl_off_t& downloaded) {
        const std::string path = mDir.Path() + "/page.txt";
        // The temporary stream closes at the end of this statement, so the 12 bytes are in the
        // file before the transfer opens it.
        std::ofstream(path) << "twelve bytes";
        const std::string url = "file://" + path;
        CURL* curl = curl_easy_init();
        EXPECT_NE(curl, nullptr);
        if (curl == nullptr) {
            return CURLE_FAILED_INIT;
        }
        EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_URL, url.c_str()), CURLE_OK);
        // The option travels as a variadic argument in libcurl's interface, which reads a long
        // here; hence 1L and not 1.
        EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L), CURLE_OK);
        EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append), CURLE_OK);
        EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body), CURLE_OK);
        EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, from), CURLE_OK);
        const CURLcode result = curl_easy_perform(curl);
        // The count belongs to the handle, so it is read before the cleanup. It is the number of
        // bytes transferred, not the file size: 5 when resuming at 7.
        EXPECT_EQ(curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &downloaded), CURLE_OK);
        curl_easy_cleanup(curl);
        return result;
    }

    testsupport::TempDir mDir;
};

TEST_F(HostCurl, OpensTheLibraryOnFirstUseAndForwardsEveryKindOfValue) {
    // Back to the unopened state, whatever ran earlier in this process.
    host::UseCurlLibraryForTesting(nullptr);
    EXPECT_FALSE(host::CurlLoaded());
    // Asking for the global set-up does not open the library.
    EXPECT_EQ(curl_global_init(CURL_GLOBAL_ALL), CURLE_OK);
    EXPECT_FALSE(host::CurlLoaded());

    std::string body;
    curl_off_t downloaded = 0;
    EXPECT_EQ(Fetch(0, body, downloaded), CURLE_OK);
    EXPECT_TRUE(host::CurlLoaded());
    EXPECT_EQ(body, "twelve bytes");
    EXPECT_EQ(downloaded, 12);

    // Resumed from an offset: the 64-bit value reached the library intact.
    body.clear();
    // Skipping the 7 characters of "twelve " leaves 12 - 7 = 5 bytes.
    EXPECT_EQ(Fetch(7, body, downloaded), CURLE_OK);
    EXPECT_EQ(body, "bytes");
    EXPECT_EQ(downloaded, 5);
    EXPECT_STREQ(curl_easy_strerror(CURLE_OK), "No error");
    EXPECT_TRUE(gCurlLines.empty());
}

TEST_F(HostCurl, AMissingLibraryFailsEachCallAndSaysSoOnce) {
    host::UseCurlLibraryForTesting("libhalvorn-no-such-curl.so.4");
    EXPECT_FALSE(host::CurlAvailable());
    EXPECT_EQ(curl_easy_init(), nullptr);
    EXPECT_EQ(curl_easy_perform(nullptr), CURLE_FAILED_INIT);
    // These four calls cover a number, a text, a callback and a 64-bit size, which must all fail
    // alike.
    EXPECT_EQ(curl_easy_setopt(nullptr, CURLOPT_NOSIGNAL, 1L), CURLE_FAILED_INIT);
    EXPECT_EQ(curl_easy_setopt(nullptr, CURLOPT_URL, "http://127.0.0.1/"), CURLE_FAILED_INIT);
    EXPECT_EQ(curl_easy_setopt(nullptr, CURLOPT_WRITEFUNCTION, &Append), CURLE_FAILED_INIT);
    EXPECT_EQ(curl_easy_setopt(nullptr, CURLOPT_MAXFILESIZE_LARGE, curl_off_t{5}), CURLE_FAILED_INIT);
    long status = 0;
    EXPECT_EQ(curl_easy_getinfo(nullptr, CURLINFO_RESPONSE_CODE, &status), CURLE_FAILED_INIT);
    EXPECT_NE(curl_easy_strerror(CURLE_FAILED_INIT), nullptr);
    EXPECT_EQ(curl_slist_append(nullptr, "Expect:"), nullptr);
    // With no result to compare, the check is that the call returns; the same goes for the other
    // two release calls below.
    curl_slist_free_all(nullptr);
    EXPECT_EQ(curl_multi_init(), nullptr);
    EXPECT_EQ(curl_multi_perform(nullptr, nullptr), CURLM_BAD_HANDLE);
    EXPECT_EQ(curl_multi_info_read(nullptr, nullptr), nullptr);
    EXPECT_EQ(curl_url(), nullptr);
    EXPECT_EQ(curl_url_set(nullptr, CURLUPART_URL, "http://127.0.0.1/", 0), CURLUE_BAD_HANDLE);
    curl_url_cleanup(nullptr);
    curl_free(nullptr);
    EXPECT_FALSE(host::CurlLoaded());
    // All the failed calls above share one line. The assertion stops the test before an empty list
    // is indexed.
    ASSERT_EQ(gCurlLines.size(), 1u);
    EXPECT_NE(gCurlLines[0].find("libhalvorn-no-such-curl.so.4"), std::string::npos) << gCurlLines[0];
}

TEST_F(HostCurl, ALibraryWithoutTheNeededFunctionsIsNotUsed) {
    // The C library opens, but has none of libcurl's functions.
    host::UseCurlLibraryForTesting("libc.so.6");
    EXPECT_EQ(curl_easy_init(), nullptr);
    // Opening the file is not enough: the library counts as loaded only if the functions are found
    // too.
    EXPECT_FALSE(host::CurlLoaded());
    ASSERT_EQ(gCurlLines.size(), 1u);
    EXPECT_NE(gCurlLines[0].find("lacks functions"), std::string::npos) << gCurlLines[0];
}

} // namespace

} // namespace HostCurlTestCases
