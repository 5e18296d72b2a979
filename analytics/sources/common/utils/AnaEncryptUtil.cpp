/*
 * Turns a cipher number into a shared cipher object, does the DES work through OpenSSL, and writes
 * MD5 digests as hexadecimal text. Both DES directions run through one routine, told apart by a
 * flag, and share a cipher handle that is set up on first use. A DES failure comes back as nullopt
 * with a log line.
 */
#include "AnaEncryptUtil.h"

#include <cstring>
#include <memory>
#include <mutex>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include "DESAnaEncryptUtil.h"
#include "r3aHash.h"
#include "r3aLog.h"

namespace {

constexpr size_t kDesBlock = 8;

// DES lives in libcrypto's legacy provider. A library context of our own loads it (with the
// default provider beside it), so the rest of the process keeps libcrypto's usual set-up.
struct DesCipher {
    OSSL_LIB_CTX* context = nullptr;
    EVP_CIPHER* cipher = nullptr;
};

// Set up once, on the first call; threads arriving meanwhile wait for it. A failed set-up is kept
// too: cipher stays null, so later RunDes calls return nullopt without another attempt.
const DesCipher& Des() {
    static const DesCipher des = [] {
        DesCipher d;
        d.context = OSSL_LIB_CTX_new();
        if (d.context == nullptr || OSSL_PROVIDER_load(d.context, "legacy") == nullptr ||
            OSSL_PROVIDER_load(d.context, "default") == nullptr) {
            r3aLog("ERROR: the cipher library has no DES (legacy provider not loaded)");
            return d;
        }
        d.cipher = EVP_CIPHER_fetch(d.context, "DES-CBC", nullptr);
        if (d.cipher == nullptr) {
            r3aLog("ERROR: the cipher library has no DES (legacy provider not loaded)");
        }
        return d;
    }();
    return des;
}

std::optional<std::vector<uint8_t>> RunDes(const std::vector<uint8_t>& data, const std::string& key,
                                           bool encrypt) {
    const DesCipher& des = Des();
    // EVP takes lengths as int, so the data must fit one with room left for padding. The key
    // length is checked before 8 bytes are copied from it; anything past them is ignored.
    if (des.cipher == nullptr || key.size() < kDesBlock ||
        data.size() > static_cast<size_t>(INT32_MAX - 16)) {
        return std::nullopt;
    }
    unsigned char keyBytes[kDesBlock];
    unsigned char iv[kDesBlock];
    std::memcpy(keyBytes, key.data(), kDesBlock);
    std::memcpy(iv, key.data(), kDesBlock);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    // PKCS#7 padding adds at most one block.
    std::vector<uint8_t> out(data.size() + kDesBlock);
    int produced = 0;
    int last = 0;
    // The chain stops at the first failing step. Encrypting 8 bytes, Update writes 8 and Final
    // adds a padding block, 16 in all; 5 bytes give 0 and then 8. Decrypting fails in Final when
    // the length is no multiple of 8 or the padding is malformed.
    bool ok =
        ctx != nullptr &&
        EVP_CipherInit_ex2(ctx.get(), des.cipher, keyBytes, iv, encrypt ? 1 : 0, nullptr) == 1 &&
        EVP_CipherUpdate(ctx.get(), out.data(), &produced, data.data(), static_cast<int>(data.size())) == 1 &&
        EVP_CipherFinal_ex(ctx.get(), out.data() + produced, &last) == 1;
    // Done before the outcome is tested, so the copies are wiped on failure as well.
    OPENSSL_cleanse(keyBytes, sizeof keyBytes);
    OPENSSL_cleanse(iv, sizeof iv);
    if (!ok) {
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(produced) + static_cast<size_t>(last));
    return out;
}

} // namespace

const AnaEncrypt* AnaEncryptUtil::getEncrypt(int32_t type) {
    if (type != 1) {
        r3aLog("ERROR: unsupported enc type");
        return nullptr;
    }
    static const DESAnaEncryptUtil desUtil;
    return &desUtil;
}

std::optional<std::vector<uint8_t>> AnaEncryptUtil::enCryptDES(const std::vector<uint8_t>& data,
                                                               const std::string& key) {
    std::optional<std::vector<uint8_t>> out = RunDes(data, key, true);
    if (!out) {
        r3aLog("error encrypt");
    }
    return out;
}

std::optional<std::vector<uint8_t>> AnaEncryptUtil::deCryptDES(const std::vector<uint8_t>& data,
                                                               const std::string& key) {
    std::optional<std::vector<uint8_t>> out = RunDes(data, key, false);
    if (!out) {
        r3aLog("error decrpt");
    }
    return out;
}

std::string AnaEncryptUtil::MD5(const std::string& text) {
    unsigned char digest[16];
    r3aMD5(reinterpret_cast<const unsigned char*>(text.c_str()),
           static_cast<uint32_t>(std::strlen(text.c_str())), digest);
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(32);
    for (unsigned char b : digest) {
        // High half first: 0x3A is written as 3A.
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0F]);
    }
    return out;
}
