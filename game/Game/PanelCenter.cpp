#include "PanelCenter.h"

#include "NPGUIDesktop.h"
#include "NPGUIMsg.h"
#include "NPGUIWindow.h"
#include "r3aLog.h"

namespace HalvornGame {

PanelCenter::PanelCenter() : TracedService("PanelCenter") {}

PanelCenter::~PanelCenter() = default;

std::map<PanelType, PanelCenter::PanelBuilder>& PanelCenter::Builders() {
    static std::map<PanelType, PanelBuilder> builders;
    return builders;
}

bool PanelCenter::RegisterPanel(PanelType type, PanelBuilder builder) {
    if (type < kFirstPanelType || type > kLastPanelType) {
        r3aLog("PanelCenter: page type %d is outside %d..%d; not registered", static_cast<int>(type),
               static_cast<int>(kFirstPanelType), static_cast<int>(kLastPanelType));
        return false;
    }
    if (builder == nullptr) {
        Builders().erase(type);
    } else {
        Builders()[type] = builder;
    }
    return true;
}

void PanelCenter::UnregisterPanel(PanelType type) {
    Builders().erase(type);
}

NPGUIWindow* PanelCenter::GetPanel(PanelType type, bool create) {
    auto found = mPanels.find(type);
    if (found != mPanels.end()) {
        return found->second;
    }
    if (!create) {
        return nullptr;
    }
    NPGUIWindow* window = CreatePanel(type);
    if (window != nullptr) {
        mPanels[type] = window;
    }
    return window;
}

NPGUIWindow* PanelCenter::CreatePanel(PanelType type) {
    auto builder = Builders().find(type);
    if (builder == Builders().end()) {
        // Type 0 is the owner that has not named a page; anything else is a page not built here.
        if (type != 0) {
            r3aLog("PanelCenter: no page of type %d can be built", static_cast<int>(type));
        }
        return nullptr;
    }
    return builder->second();
}

void PanelCenter::PostDelete(NPGUIWindow* window) {
    if (window != nullptr && NPGUIDesktop::sInstance != nullptr) {
        NPGUIDesktop::sInstance->PostGUIMsg(NPGUIMsg(window, NPGUIMsg::kDelete));
    }
}

void PanelCenter::DelPanel(PanelType type) {
    auto found = mPanels.find(type);
    if (found == mPanels.end()) {
        return;
    }
    PostDelete(found->second);
    mPanels.erase(found);
}

void PanelCenter::DelAll() {
    for (const auto& entry : mPanels) {
        PostDelete(entry.second);
    }
    mPanels.clear();
}

} // namespace HalvornGame
