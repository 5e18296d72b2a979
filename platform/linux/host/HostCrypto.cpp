/*
 * Defines the OpenSSL functions the program calls as thin forwarders, so that the program's own
 * calls resolve here and libcrypto is opened at run time. A call goes through Crypto(), which has
 * LoadCrypto open the library and fill one table of function pointers, and then on through the
 * matching pointer. The table is handed out complete or not at all, which is why the forwarders
 * test only the table and not the single pointer. Without it most of them return null or 0, while
 * wiping memory and building parameters are done here by hand.
 */
#include "HostCrypto.h"

#include "HostLazyLibrary.h"
#include "HostLog.h"

#include <cstring>

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/provider.h>

namespace host {

namespace {

// The soname the development package links against: the ABI these declarations describe.
constexpr const char* kCryptoLibrary = "libcrypto.so.3";

// Each pointer's type has to match the prototype in the OpenSSL headers: a symbol looked up by
// name carries no type, so a mismatch would show only when the function is called. Adding a
// function takes three steps: a pointer here, its lookup in LoadCrypto and a forwarder below.
struct CryptoFunctions {
    EVP_CIPHER_CTX* (*cipherCtxNew)() = nullptr;
    void (*cipherCtxFree)(EVP_CIPHER_CTX*) = nullptr;
    EVP_CIPHER* (*cipherFetch)(OSSL_LIB_CTX*, const char*, const char*) = nullptr;
    int (*cipherInit)(EVP_CIPHER_CTX*, const EVP_CIPHER*, const unsigned char*, const unsigned char*, int,
                      const OSSL_PARAM*) = nullptr;
    int (*cipherUpdate)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int) = nullptr;
    int (*cipherFinal)(EVP_CIPHER_CTX*, unsigned char*, int*) = nullptr;
    int (*digest)(const void*, size_t, unsigned char*, unsigned int*, const EVP_MD*, ENGINE*) = nullptr;
    int (*digestInit)(EVP_MD_CTX*, const EVP_MD*, ENGINE*) = nullptr;
    int (*digestUpdate)(EVP_MD_CTX*, const void*, size_t) = nullptr;
    int (*digestFinal)(EVP_MD_CTX*, unsigned char*, unsigned int*) = nullptr;
    EVP_MD_CTX* (*mdCtxNew)() = nullptr;
    void (*mdCtxFree)(EVP_MD_CTX*) = nullptr;
    const EVP_MD* (*md5)() = nullptr;
    const EVP_MD* (*sha256)() = nullptr;
    void (*cleanse)(void*, size_t) = nullptr;
    OSSL_LIB_CTX* (*libCtxNew)() = nullptr;
    OSSL_PARAM (*paramSizeT)(const char*, size_t*) = nullptr;
    OSSL_PARAM (*paramEnd)() = nullptr;
    OSSL_PROVIDER* (*providerLoad)(OSSL_LIB_CTX*, const char*) = nullptr;
};

LazyLibrary<CryptoFunctions> gCrypto;
// The functions found, for the life of the process: objects made by the library outlive any call.
CryptoFunctions gCryptoFound;

const CryptoFunctions* LoadCrypto() {
    // RTLD_NOW resolves the library's own undefined symbols here, so one that cannot be linked
    // fails at this check and not in a later call. RTLD_LOCAL keeps its symbols out of the global
    // scope; the program reaches them only through the table.
    void* library = dlopen(kCryptoLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        Log("Crypto: cannot open %s (%s); digests and ciphers fail", kCryptoLibrary, dlerror());
        return nullptr;
    }
    CryptoFunctions* f = &gCryptoFound;
    bool ok = LibraryFunction(library, "EVP_CIPHER_CTX_new", f->cipherCtxNew);
    // The lookup stands to the left of && so that it runs even after an earlier one has failed;
    // with ok first, short-circuiting would skip every lookup after the first miss.
    ok = LibraryFunction(library, "EVP_CIPHER_CTX_free", f->cipherCtxFree) && ok;
    ok = LibraryFunction(library, "EVP_CIPHER_fetch", f->cipherFetch) && ok;
    ok = LibraryFunction(library, "EVP_CipherInit_ex2", f->cipherInit) && ok;
    ok = LibraryFunction(library, "EVP_CipherUpdate", f->cipherUpdate) && ok;
    ok = LibraryFunction(library, "EVP_CipherFinal_ex", f->cipherFinal) && ok;
    ok = LibraryFunction(library, "EVP_Digest", f->digest) && ok;
    ok = LibraryFunction(library, "EVP_DigestInit_ex", f->digestInit) && ok;
    ok = LibraryFunction(library, "EVP_DigestUpdate", f->digestUpdate) && ok;
    ok = LibraryFunction(library, "EVP_DigestFinal_ex", f->digestFinal) && ok;
    ok = LibraryFunction(library, "EVP_MD_CTX_new", f->mdCtxNew) && ok;
    ok = LibraryFunction(library, "EVP_MD_CTX_free", f->mdCtxFree) && ok;
    ok = LibraryFunction(library, "EVP_md5", f->md5) && ok;
    ok = LibraryFunction(library, "EVP_sha256", f->sha256) && ok;
    ok = LibraryFunction(library, "OPENSSL_cleanse", f->cleanse) && ok;
    ok = LibraryFunction(library, "OSSL_LIB_CTX_new", f->libCtxNew) && ok;
    ok = LibraryFunction(library, "OSSL_PARAM_construct_size_t", f->paramSizeT) && ok;
    ok = LibraryFunction(library, "OSSL_PARAM_construct_end", f->paramEnd) && ok;
    ok = LibraryFunction(library, "OSSL_PROVIDER_load", f->providerLoad) && ok;
    // One missing function rejects the whole library. The pointers already found stay in
    // gCryptoFound, but the null result keeps the forwarders from using them.
    if (!ok) {
        Log("Crypto: %s lacks functions this program calls; digests and ciphers fail", kCryptoLibrary);
        return nullptr;
    }
    return f;
}

// The library's functions, opening it on first use; nullptr when it cannot be used.
const CryptoFunctions* Crypto() {
    return gCrypto.Get(&LoadCrypto);
}

} // namespace

bool CryptoAvailable() {
    return Crypto() != nullptr;
}

// Asks the holder directly, because going through Crypto() would open the library.
bool CryptoLoaded() {
    return gCrypto.Loaded();
}

} // namespace host

// The OpenSSL functions the program calls.
extern "C" {

EVP_CIPHER_CTX* EVP_CIPHER_CTX_new(void) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->cipherCtxNew() : nullptr;
}

// The null test comes before Crypto(), so freeing nothing does not open the library.
void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* ctx) {
    // Only the library makes contexts: without it there is none to free.
    if (ctx != nullptr) {
        if (const host::CryptoFunctions* f = host::Crypto()) {
            f->cipherCtxFree(ctx);
        }
    }
}

EVP_CIPHER* EVP_CIPHER_fetch(OSSL_LIB_CTX* ctx, const char* algorithm, const char* properties) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->cipherFetch(ctx, algorithm, properties) : nullptr;
}

int EVP_CipherInit_ex2(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, const unsigned char* key,
                       const unsigned char* iv, int enc, const OSSL_PARAM params[]) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->cipherInit(ctx, cipher, key, iv, enc, params) : 0;
}

// When the library cannot be used, out and *outl are left as they were, so a caller has to check
// the result before reading either.
int EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->cipherUpdate(ctx, out, outl, in, inl) : 0;
}

int EVP_CipherFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->cipherFinal(ctx, outm, outl) : 0;
}

int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type,
               ENGINE* impl) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->digest(data, count, md, size, type, impl) : 0;
}

int EVP_DigestInit_ex(EVP_MD_CTX* ctx, const EVP_MD* type, ENGINE* impl) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->digestInit(ctx, type, impl) : 0;
}

int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* d, size_t cnt) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->digestUpdate(ctx, d, cnt) : 0;
}

int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->digestFinal(ctx, md, s) : 0;
}

EVP_MD_CTX* EVP_MD_CTX_new(void) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->mdCtxNew() : nullptr;
}

void EVP_MD_CTX_free(EVP_MD_CTX* ctx) {
    if (ctx != nullptr) {
        if (const host::CryptoFunctions* f = host::Crypto()) {
            f->mdCtxFree(ctx);
        }
    }
}

// The digest description belongs to the library and is not freed by the caller. It is null without
// the library, and EVP_DigestInit_ex then returns 0 rather than passing the null on.
const EVP_MD* EVP_md5(void) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->md5() : nullptr;
}

const EVP_MD* EVP_sha256(void) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->sha256() : nullptr;
}

void OPENSSL_cleanse(void* ptr, size_t len) {
    if (const host::CryptoFunctions* f = host::Crypto()) {
        f->cleanse(ptr, len);
        return;
    }
    // Secrets are wiped with or without the library: a volatile pointer keeps the stores.
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(ptr);
    // A len of 0 writes nothing, so ptr is not touched in that case.
    for (size_t i = 0; i < len; ++i) {
        bytes[i] = 0;
    }
}

// Check the result before passing it on: OpenSSL takes a null context to mean its default one, so
// a failure here would not be noticed there.
OSSL_LIB_CTX* OSSL_LIB_CTX_new(void) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->libCtxNew() : nullptr;
}

// The descriptor is returned by value and leaves no room to report a failure, so without the
// library an equivalent one is built here. It holds the pointers key and buf, not copies, so both
// must outlive its use.
OSSL_PARAM OSSL_PARAM_construct_size_t(const char* key, size_t* buf) {
    if (const host::CryptoFunctions* f = host::Crypto()) {
        return f->paramSizeT(key, buf);
    }
    OSSL_PARAM param{};
    param.key = key;
    param.data_type = OSSL_PARAM_UNSIGNED_INTEGER;
    param.data = buf;
    param.data_size = sizeof(size_t);
    // Marks the value as not yet written by a receiver; a plain 0 would read as a returned size of
    // zero.
    param.return_size = OSSL_PARAM_UNMODIFIED;
    return param;
}

OSSL_PARAM OSSL_PARAM_construct_end(void) {
    if (const host::CryptoFunctions* f = host::Crypto()) {
        return f->paramEnd();
    }
    // A null key is what ends a parameter array, so the zeroed element is a valid terminator.
    return OSSL_PARAM{};
}

OSSL_PROVIDER* OSSL_PROVIDER_load(OSSL_LIB_CTX* ctx, const char* name) {
    const host::CryptoFunctions* f = host::Crypto();
    return f != nullptr ? f->providerLoad(ctx, name) : nullptr;
}

} // extern "C"
