#include "HostCrypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <openssl/evp.h>

namespace HostCryptoTestCases {

namespace {

std::string Hex(const unsigned char* bytes, unsigned int size) {
    std::string text;
    char pair[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// The library is opened by the first call that needs it, not before; the forwarded digests give
// the published values of "abc", one-shot and in pieces. In a process of its own, started afresh
// (the "threadsafe" style runs the test binary again for the one case): a forked child would find
// the library opened by any case before it.
TEST(HostCrypto, OpensTheLibraryOnFirstUseAndForwardsDigests) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = !host::CryptoLoaded();
            unsigned char md[EVP_MAX_MD_SIZE];
            unsigned int size = 0;
            ok = ok && EVP_Digest("abc", 3, md, &size, EVP_sha256(), nullptr) == 1;
            ok = ok && host::CryptoLoaded() &&
                 Hex(md, size) == "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
            EVP_MD_CTX* ctx = EVP_MD_CTX_new();
            ok = ok && ctx != nullptr && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
                 EVP_DigestUpdate(ctx, "a", 1) == 1 && EVP_DigestUpdate(ctx, "bc", 2) == 1 &&
                 EVP_DigestFinal_ex(ctx, md, &size) == 1 &&
                 Hex(md, size) == "900150983cd24fb0d6963f7d28e17f72";
            EVP_MD_CTX_free(ctx);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The wipe of secrets works whether the library is there or not.
TEST(HostCrypto, CleanseWipes) {
    char secret[] = "passphrase";
    OPENSSL_cleanse(secret, sizeof secret);
    for (char c : secret) {
        EXPECT_EQ(c, '\0');
    }
}

} // namespace

} // namespace HostCryptoTestCases
