#include "HostCurl.h"

#include "HostAwaitedWork.h"

#include "HostLazyLibrary.h"
#include "HostLog.h"

#include <cstdarg>

#include <curl/curl.h>
#include <dlfcn.h>

namespace host {

namespace {

// The soname the development package links against: the ABI these declarations describe.
constexpr const char* kCurlLibrary = "libcurl.so.4";

// A function-pointer option's value, whatever its callback type, travels as this.
using CurlAnyFunction = void (*)();

struct CurlFunctions {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    void (*free)(void*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd[], unsigned int, int, int*) = nullptr;
    CURLMcode (*multiWakeup)(CURLM*) = nullptr;
    CURLU* (*url)() = nullptr;
    void (*urlCleanup)(CURLU*) = nullptr;
    CURLUcode (*urlSet)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
    CURLUcode (*urlGet)(CURLU*, CURLUPart, char**, unsigned int) = nullptr;
};

// The library's name: the installed one, or a test's (read and written under gCurl's lock).
const char* gCurlName = kCurlLibrary;
LazyLibrary<CurlFunctions> gCurl;
// The functions found by the last load, for the life of the process: handles and callbacks may
// still point into the library. A test's reload fills it anew while nothing uses it.
CurlFunctions gCurlFound;

const CurlFunctions* LoadCurl() {
    void* library = dlopen(gCurlName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        Log("HTTP: cannot open %s (%s); requests fail", gCurlName, dlerror());
        return nullptr;
    }
    CurlFunctions* functions = &gCurlFound;
    *functions = CurlFunctions();
    bool ok = LibraryFunction(library, "curl_global_init", functions->globalInit);
    ok = LibraryFunction(library, "curl_easy_init", functions->easyInit) && ok;
    ok = LibraryFunction(library, "curl_easy_cleanup", functions->easyCleanup) && ok;
    ok = LibraryFunction(library, "curl_easy_perform", functions->easyPerform) && ok;
    ok = LibraryFunction(library, "curl_easy_setopt", functions->easySetopt) && ok;
    ok = LibraryFunction(library, "curl_easy_getinfo", functions->easyGetinfo) && ok;
    ok = LibraryFunction(library, "curl_easy_strerror", functions->easyStrerror) && ok;
    ok = LibraryFunction(library, "curl_free", functions->free) && ok;
    ok = LibraryFunction(library, "curl_slist_append", functions->slistAppend) && ok;
    ok = LibraryFunction(library, "curl_slist_free_all", functions->slistFreeAll) && ok;
    ok = LibraryFunction(library, "curl_multi_init", functions->multiInit) && ok;
    ok = LibraryFunction(library, "curl_multi_add_handle", functions->multiAddHandle) && ok;
    ok = LibraryFunction(library, "curl_multi_remove_handle", functions->multiRemoveHandle) && ok;
    ok = LibraryFunction(library, "curl_multi_perform", functions->multiPerform) && ok;
    ok = LibraryFunction(library, "curl_multi_info_read", functions->multiInfoRead) && ok;
    ok = LibraryFunction(library, "curl_multi_poll", functions->multiPoll) && ok;
    ok = LibraryFunction(library, "curl_multi_wakeup", functions->multiWakeup) && ok;
    ok = LibraryFunction(library, "curl_url", functions->url) && ok;
    ok = LibraryFunction(library, "curl_url_cleanup", functions->urlCleanup) && ok;
    ok = LibraryFunction(library, "curl_url_set", functions->urlSet) && ok;
    ok = LibraryFunction(library, "curl_url_get", functions->urlGet) && ok;
    if (!ok) {
        Log("HTTP: %s lacks functions this program calls; requests fail", gCurlName);
        return nullptr;
    }
    // The global set-up every earlier curl_global_init call asked for, done once here, before any
    // handle exists and under the load's lock: it is not safe from two threads at once.
    if (functions->globalInit(CURL_GLOBAL_ALL) != CURLE_OK) {
        Log("HTTP: %s could not set itself up; requests fail", gCurlName);
        return nullptr;
    }
    return functions;
}

// The library's functions, opening it on first use; nullptr when it cannot be used.
const CurlFunctions* Curl() {
    return gCurl.Get(&LoadCurl);
}

} // namespace

bool CurlAvailable() {
    return Curl() != nullptr;
}

bool CurlLoaded() {
    return gCurl.Loaded();
}

void UseCurlLibraryForTesting(const char* name) {
    gCurl.Forget([name] { gCurlName = name != nullptr ? name : kCurlLibrary; });
}

} // namespace host

// The libcurl functions the program calls. Each opens the library on first use, except the global
// set-up, which the load itself does: asking for it must not pull the library into the start.
extern "C" {

CURLcode curl_global_init(long /*flags*/) {
    return CURLE_OK;
}

CURL* curl_easy_init(void) {
    const host::CurlFunctions* curl = host::Curl();
    return curl != nullptr ? curl->easyInit() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
    if (const host::CurlFunctions* curl = host::Curl()) {
        curl->easyCleanup(handle);
    }
}

CURLcode curl_easy_perform(CURL* handle) {
    const host::CurlFunctions* curl = host::Curl();
    if (curl == nullptr) {
        return CURLE_FAILED_INIT;
    }
    // A blocking transfer is an exchange the loop may be waiting on, as is a handle in a multi stack.
    const host::AwaitedWork exchange;
    return curl->easyPerform(handle);
}

// The two variadic functions are defined under the library's names with the option as the int it
// is passed as: C++ lets va_start name no parameter of an enum type, and the calling convention
// passes the two alike.
CURLcode HostCurlEasySetopt(CURL* handle, int option, ...) __asm__("curl_easy_setopt");
CURLcode HostCurlEasyGetinfo(CURL* handle, int info, ...) __asm__("curl_easy_getinfo");

// The value's type follows from the option's number range, as the library itself reads it.
CURLcode HostCurlEasySetopt(CURL* handle, int option, ...) {
    const host::CurlFunctions* curl = host::Curl();
    if (curl == nullptr) {
        return CURLE_FAILED_INIT;
    }
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = curl->easySetopt(handle, static_cast<CURLoption>(option), va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = curl->easySetopt(handle, static_cast<CURLoption>(option), va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        result =
            curl->easySetopt(handle, static_cast<CURLoption>(option), va_arg(args, host::CurlAnyFunction));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = curl->easySetopt(handle, static_cast<CURLoption>(option), va_arg(args, curl_off_t));
    } else {
        result = curl->easySetopt(handle, static_cast<CURLoption>(option), va_arg(args, void*));
    }
    va_end(args);
    return result;
}

// Every piece of information is answered through a pointer.
CURLcode HostCurlEasyGetinfo(CURL* handle, int info, ...) {
    const host::CurlFunctions* curl = host::Curl();
    if (curl == nullptr) {
        return CURLE_FAILED_INIT;
    }
    va_list args;
    va_start(args, info);
    void* answer = va_arg(args, void*);
    va_end(args);
    return curl->easyGetinfo(handle, static_cast<CURLINFO>(info), answer);
}

const char* curl_easy_strerror(CURLcode code) {
    const host::CurlFunctions* curl = host::Curl();
    return curl != nullptr ? curl->easyStrerror(code) : "the HTTP library could not be opened";
}

void curl_free(void* pointer) {
    // Only the library hands out what this frees: without it there is nothing to free.
    if (pointer == nullptr) {
        return;
    }
    if (const host::CurlFunctions* curl = host::Curl()) {
        curl->free(pointer);
    }
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    const host::CurlFunctions* curl = host::Curl();
    return curl != nullptr ? curl->slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (list == nullptr) {
        return;
    }
    if (const host::CurlFunctions* curl = host::Curl()) {
        curl->slistFreeAll(list);
    }
}

CURLM* curl_multi_init(void) {
    const host::CurlFunctions* curl = host::Curl();
    return curl != nullptr ? curl->multiInit() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) {
    const host::CurlFunctions* curl = host::Curl();
    const CURLMcode result = curl != nullptr ? curl->multiAddHandle(multi, handle) : CURLM_BAD_HANDLE;
    if (result == CURLM_OK) {
        host::AwaitedWorkBegan();
    }
    return result;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
    const host::CurlFunctions* curl = host::Curl();
    const CURLMcode result = curl != nullptr ? curl->multiRemoveHandle(multi, handle) : CURLM_BAD_HANDLE;
    if (result == CURLM_OK) {
        host::AwaitedWorkEnded();
    }
    return result;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const host::CurlFunctions* curl = host::Curl();
    return curl != nullptr ? curl->multiPerform(multi, running) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    const host::CurlFunctions* curl = host::Curl();
    return curl != nullptr ? curl->multiInfoRead(multi, left) : nullptr;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs, int* ready) {
    const host::CurlFunctions* curl = host::Curl();
    return curl != nullptr ? curl->multiPoll(multi, extra, count, timeoutMs, ready) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    const host::CurlFunctions* curl = host::Curl();
    return curl != nullptr ? curl->multiWakeup(multi) : CURLM_BAD_HANDLE;
}

CURLU* curl_url(void) {
    const host::CurlFunctions* curl = host::Curl();
    return curl != nullptr ? curl->url() : nullptr;
}

void curl_url_cleanup(CURLU* handle) {
    if (handle == nullptr) {
        return;
    }
    if (const host::CurlFunctions* curl = host::Curl()) {
        curl->urlCleanup(handle);
    }
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart part, const char* text, unsigned int flags) {
    const host::CurlFunctions* curl = host::Curl();
    return curl != nullptr ? curl->urlSet(handle, part, text, flags) : CURLUE_BAD_HANDLE;
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart part, char** text, unsigned int flags) {
    const host::CurlFunctions* curl = host::Curl();
    return curl != nullptr ? curl->urlGet(handle, part, text, flags) : CURLUE_BAD_HANDLE;
}

} // extern "C"
