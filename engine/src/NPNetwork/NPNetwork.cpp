#include "NPNetwork.h"

#include <curl/curl.h>

#include <mutex>

void NPNetwork::Init() {
    // The library's global set-up is not safe to run twice or from two threads at once.
    static std::once_flag sOnce;
    std::call_once(sOnce, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

void NPNetwork::ShutDown() {}
