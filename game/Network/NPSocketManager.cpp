#include "NPSocketManager.h"

#include <algorithm>

#include "NPBaseSocket.h"
#include "NPIOSLoginService.h"
#include "NPLinuxSocket.h"
#include "NPSocketServiceBase.h"
#include "ServiceTrace.h"
#include "UserImageMgr.h"

namespace HalvornGame {

namespace {

template <typename T> void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <typename T> bool Contains(const std::vector<T*>& list, T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

NPBaseSocket* NPSocketManager::CreateSocket(NPSocketCallBack* callBack) {
    NPBaseSocket* socket = new NPLinuxSocket(callBack);
    m_toAddSocketsVec.push_back(socket);
    return socket;
}

NPBaseSocket* NPSocketManager::CreatePylonSocket(NPSocketCallBack* callBack) {
    return CreateSocket(callBack);
}

void NPSocketManager::DestroySocket(NPBaseSocket* socket) {
    if (socket != nullptr && !Contains(m_toDeleteSocketsVec, socket)) {
        m_toDeleteSocketsVec.push_back(socket);
    }
}

void NPSocketManager::RemoveSocket(NPBaseSocket* socket) {
    Erase(m_socketsVec, socket);
}

void NPSocketManager::AddSocketSerivce(NPSocketServiceBase* service) {
    if (service != nullptr && !Contains(m_socketServiceVec, service)) {
        m_socketServiceVec.push_back(service);
    }
}

void NPSocketManager::RemoveSocketService(NPSocketServiceBase* service) {
    auto found = std::find(m_socketServiceVec.begin(), m_socketServiceVec.end(), service);
    if (found == m_socketServiceVec.end()) {
        return;
    }
    size_t index = static_cast<size_t>(found - m_socketServiceVec.begin());
    m_socketServiceVec.erase(found);
    if (index < m_nextService) {
        --m_nextService;
    }
    if (index < m_endService) {
        --m_endService;
    }
}

void NPSocketManager::Init() {
    ServiceTrace::Note("NPSocketManager::Init");
}

void NPSocketManager::Destroy() {
    for (NPBaseSocket* socket : m_toDeleteSocketsVec) {
        Erase(m_toAddSocketsVec, socket);
        Erase(m_socketsVec, socket);
        delete socket;
    }
    m_toDeleteSocketsVec.clear();
}

void NPSocketManager::Update(float dt) {
    m_socketsVec.insert(m_socketsVec.end(), m_toAddSocketsVec.begin(), m_toAddSocketsVec.end());
    m_toAddSocketsVec.clear();

    // Callbacks only add to the to-add and to-delete lists, so the live list holds still here.
    for (size_t i = 0; i < m_socketsVec.size(); ++i) {
        m_socketsVec[i]->Update();
    }

    // A service may come or go while the others tick: one that left is not ticked, one that came
    // ticks from the next frame on. The walk goes by position, which RemoveSocketService keeps
    // right: a pointer taken before could name a new service at a freed one's address.
    m_nextService = 0;
    m_endService = m_socketServiceVec.size();
    while (m_nextService < m_endService) {
        NPSocketServiceBase* service = m_socketServiceVec[m_nextService];
        ++m_nextService;
        service->Update(dt);
    }
    m_endService = 0;

    // A socket created and released within this update is still on the to-add list.
    std::vector<NPBaseSocket*> released;
    released.swap(m_toDeleteSocketsVec);
    for (NPBaseSocket* socket : released) {
        Erase(m_toAddSocketsVec, socket);
        Erase(m_socketsVec, socket);
        delete socket;
    }

    UpdateLoginService(dt);
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->Update();
    }
}

void NPSocketManager::UpdateLoginService(float dt) {
    NPIOSLoginService::GetInstance()->Update(dt);
}

} // namespace HalvornGame
