#include "PanelCenter.h"

#include "ComboGUIComp.h"
#include "DirectlyPopupGUIInterface.h"
#include "GameControllerGUIImpl.h"
#include "GameGUIWinInterface.h"
#include "NPGUIDesktop.h"
#include "NPGUIMsg.h"
#include "NPGUIWindow.h"
#include "NetworkLoadGUIImpl.h"
#include "ParticleGUIInterface.h"
#include "ProfileGUIImpl.h"
#include "RotateGUIInterface.h"
#include "SceneMenuGUIImpl.h"
#include "StartPlayComicGUIComp.h"
#include "TipMsgGUIImpl.h"
#include "TutorialGUIImpl.h"
#include "UpdateGUIComp.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// A page whose own behaviour is not written yet: an empty window of the page's base, so that its
// owner attaches, shows and hides it as it will the finished page.
template <class Base> NPGUIWindow* StandInPage() {
    if (NPGUIDesktop::sInstance == nullptr) {
        return nullptr;
    }
    auto* page = new Base();
    NPGUIDesktop::sInstance->AddChild(page);
    return page;
}

struct PanelRow {
    PanelType type;
    PanelCenter::PanelBuilder builder;
};

// Every page the game has; 43 is no page. Pages 24 and 39 are two windows of the same classes.
const PanelRow kPanelRows[] = {
    {1, &StandInPage<NPGUIWindow>},
    {2, &StandInPage<GameGUIWinInterface>},
    {3, &StandInPage<GameGUIWinInterface>},
    {4, &SceneMenuGUIImpl::CreateInstance},
    {5, &GameControllerGUIImpl::CreateInstance},
    {6, &ProfileGUIImpl::CreateInstance},
    {7, &StandInPage<GameGUIWinInterface>},
    {8, &NetworkLoadGUIImpl::CreateInstance},
    {9, &StandInPage<GameGUIWinInterface>},
    {10, &StandInPage<GameGUIWinInterface>},
    {11, &StandInPage<GameGUIWinInterface>},
    {12, &StandInPage<GameGUIWinInterface>},
    {13, &StandInPage<RotateGUIInterface>},
    {14, &StandInPage<ParticleGUIInterface>},
    {15, &StandInPage<GameGUIWinInterface>},
    {16, &StandInPage<NPGUIWindow>},
    {17, &StandInPage<GameGUIWinInterface>},
    {18, &StandInPage<GameGUIWinInterface>},
    {19, &TipMsgGUIImpl::CreateInstance},
    {20, &StandInPage<DirectlyPopupGUIInterface>},
    {21, &StandInPage<GameGUIWinInterface>},
    {22, &ComboGUIImpl::CreateInstance},
    {23, &StandInPage<DirectlyPopupGUIInterface>},
    {24, &StandInPage<GameGUIWinInterface>},
    {25, &StandInPage<GameGUIWinInterface>},
    {26, &StandInPage<GameGUIWinInterface>},
    {27, &StandInPage<GameGUIWinInterface>},
    {28, &StandInPage<GameGUIWinInterface>},
    {29, &StandInPage<ParticleGUIInterface>},
    {30, &StandInPage<GameGUIWinInterface>},
    {31, &StandInPage<GameGUIWinInterface>},
    {32, &TutorialGUIImpl::CreateInstance},
    {33, &StandInPage<GameGUIWinInterface>},
    {34, &StandInPage<GameGUIWinInterface>},
    {35, &StandInPage<GameGUIWinInterface>},
    {36, &StandInPage<GameGUIWinInterface>},
    {37, &UpdateGUIImpl::CreateInstance},
    {38, &StandInPage<GameGUIWinInterface>},
    {39, &StandInPage<GameGUIWinInterface>},
    {40, &StartPlayComicGUIImpl::CreateInstance},
    {41, &StandInPage<GameGUIWinInterface>},
    {42, &StandInPage<DirectlyPopupGUIInterface>},
    {44, &StandInPage<GameGUIWinInterface>},
    {45, &StandInPage<GameGUIWinInterface>},
    {46, &StandInPage<GameGUIWinInterface>},
    {47, &StandInPage<ParticleGUIInterface>},
    {48, &StandInPage<ParticleGUIInterface>},
    {49, &StandInPage<GameGUIWinInterface>},
    {50, &StandInPage<GameGUIWinInterface>},
    {51, &StandInPage<GameGUIWinInterface>},
    {52, &StandInPage<GameGUIWinInterface>},
};

PanelCenter::PanelBuilder TableBuilder(PanelType type) {
    for (const PanelRow& row : kPanelRows) {
        if (row.type == type) {
            return row.builder;
        }
    }
    return nullptr;
}

} // namespace

PanelCenter::PanelCenter() : TracedService("PanelCenter") {}

PanelCenter::~PanelCenter() = default;

std::map<PanelType, PanelCenter::PanelBuilder>& PanelCenter::Builders() {
    static std::map<PanelType, PanelBuilder> builders = [] {
        std::map<PanelType, PanelBuilder> rows;
        for (const PanelRow& row : kPanelRows) {
            rows[row.type] = row.builder;
        }
        return rows;
    }();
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
    PanelBuilder row = TableBuilder(type);
    if (row != nullptr) {
        Builders()[type] = row;
    } else {
        Builders().erase(type);
    }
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
