#include "KelvraBytes.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/provider.h>
#include <zlib.h>

#include "HostBundleInfo.h"
#include "r3aLog.h"

namespace {

// RC4 lives in libcrypto's legacy provider. A library context of our own loads it, so the rest of
// the process keeps libcrypto's usual set-up.
struct Rc4Cipher {
    OSSL_LIB_CTX* context = nullptr;
    EVP_CIPHER* cipher = nullptr;
};

const Rc4Cipher& Rc4() {
    static const Rc4Cipher rc4 = [] {
        Rc4Cipher c;
        c.context = OSSL_LIB_CTX_new();
        if (c.context != nullptr && OSSL_PROVIDER_load(c.context, "legacy") != nullptr &&
            OSSL_PROVIDER_load(c.context, "default") != nullptr) {
            c.cipher = EVP_CIPHER_fetch(c.context, "RC4", nullptr);
        }
        if (c.cipher == nullptr) {
            r3aLog("[ERROR]the cipher library has no RC4 (legacy provider not loaded)");
        }
        return c;
    }();
    return rc4;
}

constexpr size_t kGZipStep = 8192;
// A fresh key chosen for this client; a deployment names its own in the bundle info.
constexpr const char* kDefaultReportKey = "7c3e9a14b05f62d8e1a4c97b3f08d25e";

std::mutex gKeyMutex;
std::string gReportKey;
bool gKeyRead = false; // the bundle info is read once, at the first use of the key

std::string KeyFromBundleInfo(const std::map<std::string, std::string>& info) {
    auto it = info.find(KelvraReportKey::kSettingName);
    if (it == info.end()) {
        return kDefaultReportKey;
    }
    if (!KelvraReportKey::IsValidKey(it->second)) {
        r3aLog("[ERROR]bundle info %s is not 32 lower-case hexadecimal digits, the built-in key stays",
               KelvraReportKey::kSettingName);
        return kDefaultReportKey;
    }
    return it->second;
}

} // namespace

bool KelvraBytes::RC4(std::vector<uint8_t>& data, const std::string& key) {
    const Rc4Cipher& rc4 = Rc4();
    if (rc4.cipher == nullptr || key.empty() || key.size() > 256) {
        return false;
    }
    if (data.empty()) {
        return true;
    }
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    size_t keyLength = key.size();
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_KEYLEN, &keyLength),
                                 OSSL_PARAM_construct_end()};
    // The whole buffer goes through in pieces of at most INT_MAX bytes, the key stream running on.
    bool ok = ctx != nullptr && EVP_CipherInit_ex2(ctx.get(), rc4.cipher, nullptr, nullptr, 1, params) == 1 &&
              EVP_CipherInit_ex2(ctx.get(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                 nullptr, 1, nullptr) == 1;
    size_t done = 0;
    while (ok && done < data.size()) {
        const int piece = static_cast<int>(std::min<size_t>(data.size() - done, 1u << 30));
        int produced = 0;
        ok = EVP_CipherUpdate(ctx.get(), data.data() + done, &produced, data.data() + done, piece) == 1 &&
             produced == piece;
        done += static_cast<size_t>(piece);
    }
    return ok;
}

void KelvraBytes::ChiperRC4(std::vector<uint8_t>& data) {
    std::string key = KelvraReportKey::Key();
    if (!RC4(data, key)) {
        r3aLog("[ERROR]RC4 failed");
    }
    OPENSSL_cleanse(key.data(), key.size());
}

int KelvraBytes::GZip(const std::vector<uint8_t>& data, std::vector<uint8_t>* out) {
    if (data.empty() || out == nullptr || data.size() > UINT32_MAX) {
        return -1;
    }
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return -1;
    }
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    std::vector<uint8_t> buffer(kGZipStep);
    int status = Z_OK;
    do {
        if (stream.total_out >= buffer.size()) {
            buffer.resize(buffer.size() + kGZipStep);
        }
        stream.next_out = buffer.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(buffer.size() - stream.total_out);
        status = deflate(&stream, Z_FINISH);
    } while (status == Z_OK && stream.avail_out == 0);
    const bool finished = status == Z_STREAM_END;
    buffer.resize(stream.total_out);
    deflateEnd(&stream);
    if (!finished) {
        return -1;
    }
    *out = std::move(buffer);
    return 0;
}

int KelvraBytes::GUnzip(const std::vector<uint8_t>& data, std::vector<uint8_t>* out) {
    if (data.empty() || out == nullptr || data.size() > UINT32_MAX) {
        return -1;
    }
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        r3aLog("Failed to init gunzip.");
        return -1;
    }
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    // Grows by half the input, but never by nothing: a one-byte input would otherwise stall.
    const size_t step = std::max<size_t>(data.size() / 2, 64);
    std::vector<uint8_t> buffer(data.size() + data.size() / 2 + 1);
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.total_out >= buffer.size()) {
            buffer.resize(buffer.size() + step);
        }
        stream.next_out = buffer.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(buffer.size() - stream.total_out);
        status = inflate(&stream, Z_SYNC_FLUSH);
    }
    const size_t total = stream.total_out;
    if (inflateEnd(&stream) != Z_OK) {
        r3aLog("Gunzip inflateEnd failed.");
        return -1;
    }
    if (status != Z_STREAM_END) {
        r3aLog("Gunzip failed with status == %d", status);
        return -1;
    }
    buffer.resize(total);
    *out = std::move(buffer);
    return 0;
}

void KelvraReportKey::Configure(const std::map<std::string, std::string>& bundleInfo) {
    std::string key = KeyFromBundleInfo(bundleInfo);
    std::lock_guard<std::mutex> lock(gKeyMutex);
    gReportKey = std::move(key);
    gKeyRead = true;
}

void KelvraReportKey::Reset() {
    std::lock_guard<std::mutex> lock(gKeyMutex);
    gReportKey = kDefaultReportKey;
    gKeyRead = true;
}

std::string KelvraReportKey::Key() {
    std::lock_guard<std::mutex> lock(gKeyMutex);
    if (!gKeyRead) {
        std::map<std::string, std::string> info;
        if (std::optional<std::string> value = host::BundleInfoString(kSettingName)) {
            info[kSettingName] = *value;
        }
        gReportKey = KeyFromBundleInfo(info);
        gKeyRead = true;
    }
    return gReportKey;
}

bool KelvraReportKey::IsValidKey(const std::string& key) {
    if (key.size() != kKeyLength) {
        return false;
    }
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

size_t KelvraBytes::UTF16Length(const std::string& text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        size_t length = 1;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = lead <= 0xEF ? 3 : 1;
        } else if (lead >= 0xC2) {
            length = 2;
        }
        bool whole = i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<uint8_t>(text[i + k]) & 0xC0) == 0x80;
        }
        if (!whole) {
            length = 1;
        }
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}
