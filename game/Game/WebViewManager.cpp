/*
 * Creates and deletes the one shared web view holder, here the Linux one.
 */
#include "WebViewManager.h"

#include "WebViewManagerLinux.h"

namespace HalvornGame {

WebViewManager* WebViewManager::m_Instance = nullptr;

WebViewManager* WebViewManager::Init() {
    if (m_Instance == nullptr) {
        m_Instance = new WebViewManagerLinux();
    }
    return m_Instance;
}

void WebViewManager::ShutDown() {
    delete m_Instance;
    // Lets a later Init create a new instance.
    m_Instance = nullptr;
}

} // namespace HalvornGame
