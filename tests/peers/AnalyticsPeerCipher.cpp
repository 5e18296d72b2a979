/*
 * Codes and decodes buffers in memory with OpenSSL's EVP interface and zlib. Encryption and
 * decryption share one routine that differs by a direction flag, while the two gzip methods each
 * run their own zlib stream. The methods don't chain coding steps themselves: a caller that wants
 * both compresses before encrypting and decrypts before inflating. The fetched cipher is the one
 * piece of state kept between calls.
 */
#include "AnalyticsPeerCipher.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <zlib.h>

namespace testpeers {

namespace {

const EVP_CIPHER* PeerDes() {
    // Fetched once, on first use. Single DES lives in OpenSSL 3's legacy provider, which isn't
    // loaded by default, so a separate library context loads it and leaves the process-wide
    // default context unchanged. A failed fetch is remembered too: later calls throw again without
    // a retry.
    static const EVP_CIPHER* cipher = [] {
        OSSL_LIB_CTX* context = OSSL_LIB_CTX_new();
        OSSL_PROVIDER_load(context, "legacy");
        OSSL_PROVIDER_load(context, "default");
        return static_cast<const EVP_CIPHER*>(EVP_CIPHER_fetch(context, "DES-CBC", nullptr));
    }();
    if (cipher == nullptr) {
        throw std::runtime_error("peer: libcrypto offers no DES-CBC");
    }
    return cipher;
}

std::string Des(const std::string& data, const std::string& key, int encrypt) {
    if (key.size() != 8) {
        throw std::runtime_error("peer: a DES key has 8 bytes");
    }
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    // PKCS#7 adds 1 to 8 bytes, so 8 spare bytes are enough: 5 bytes become 8, and 16 become 24.
    std::string out(data.size() + 8, '\0');
    int n = 0;
    int last = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // The key is passed twice, as key and as IV. The final step writes behind the n bytes already
    // produced, and when decrypting it also checks the padding, so damaged data or a wrong key
    // usually fails here.
    if (EVP_CipherInit_ex2(ctx.get(), PeerDes(), k, k, encrypt, nullptr) != 1 ||
        EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(data.data()),
                         static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + n, &last) != 1) {
        throw std::runtime_error(encrypt ? "peer: DES encryption failed" : "peer: DES decryption failed");
    }
    out.resize(static_cast<size_t>(n + last));
    return out;
}

} // namespace

std::string AnalyticsPeerCipher::DesEncrypt(const std::string& data, const std::string& key) {
    return Des(data, key, 1);
}

std::string AnalyticsPeerCipher::DesDecrypt(const std::string& data, const std::string& key) {
    return Des(data, key, 0);
}

std::string AnalyticsPeerCipher::Gzip(const std::string& data) {
    z_stream s{};
    // Adding 16 to the window bits selects a gzip header and trailer instead of the zlib ones.
    if (deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("peer: deflateInit2 failed");
    }
    // With room for deflateBound bytes, a single deflate call with Z_FINISH can complete the
    // stream, so no output loop is needed.
    std::string out(deflateBound(&s, data.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    // Freed before the status check, so that the throw below doesn't leak the zlib state.
    deflateEnd(&s);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("peer: deflate did not finish");
    }
    return out;
}

std::string AnalyticsPeerCipher::Gunzip(const std::string& data) {
    z_stream s{};
    if (inflateInit2(&s, 16 + MAX_WBITS) != Z_OK) {
        throw std::runtime_error("peer: inflateInit2 failed");
    }
    std::string out;
    char chunk[4096];
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    // Z_OK means progress with more to come. Truncated or empty input ends in Z_BUF_ERROR once no
    // progress is possible, which leaves the loop and is refused below.
    while (status == Z_OK) {
        s.next_out = reinterpret_cast<Bytef*>(chunk);
        s.avail_out = sizeof chunk;
        status = inflate(&s, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - s.avail_out);
    }
    inflateEnd(&s);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("peer: not a whole gzip stream");
    }
    return out;
}

} // namespace testpeers
