/*
 * Keeps at most one listed window per page type and builds it on the first request that allows it.
 * Fixed rows fill a changeable builder map. GetPanel looks among the live pages first, and on a
 * miss CreatePanel runs the builder and GetPanel enters the result. Removal posts a delete message
 * to the GUI desktop and drops the entry at once, so a later GetPanel can build a new window while
 * the old one still waits for its message. The builder map is static and shared, whereas the live
 * pages belong to the instance.
 */
#include "PanelCenter.h"

#include "AboutGUIImpl.h"
#include "ActiveDescibeGUIImpl.h"
#include "BaseFrameGUIImpl.h"
#include "BroadCastGUIImpl.h"
#include "CharacterSelectionGUIImpl.h"
#include "ComboGUIComp.h"
#include "ComicGUIImpl.h"
#include "CommonUIImpl.h"
#include "DailyReportGUIImpl.h"
#include "DebugGUIImpl.h"
#include "FeedBackGUIImpl.h"
#include "FuncDebugGUIImpl.h"
#include "GameControllerGUIImpl.h"
#include "GuideGUIImpl.h"
#include "HallGUIImpl.h"
#include "LBSRankGUIImpl.h"
#include "LoginRewardGUIImpl.h"
#include "LogoGUIImpl.h"
#include "MailBoxGUIImpl.h"
#include "MainUpgradeGUIImpl.h"
#include "MarqueeGUIImpl.h"
#include "MilestoneGUIImpl.h"
#include "MountSelectionGUIImpl.h"
#include "NPGUIDesktop.h"
#include "NPGUIMsg.h"
#include "NPGUIWindow.h"
#include "NetworkLoadGUIImpl.h"
#include "OptionGUIImpl.h"
#include "PVPRankGUIDesign.h"
#include "PetBornGUIImpl.h"
#include "PetInfoGUIImpl.h"
#include "PetSelectGUIImpl.h"
#include "PointMallGUIImpl.h"
#include "ProfileGUIImpl.h"
#include "PurchaseGUIImpl.h"
#include "PurchaseMenuGUIImpl.h"
#include "PvpModeGUIImpl.h"
#include "PvpResultGUIImpl.h"
#include "PvpStartGUIImpl.h"
#include "PvpWaitingGUIImpl.h"
#include "QAndAGUIImpl.h"
#include "RankChangeGUIImpl.h"
#include "SceneMenuGUIImpl.h"
#include "ShareGUIImpl.h"
#include "SplashGUIImpl.h"
#include "StartPlayComicGUIComp.h"
#include "StatisticGUIImpl.h"
#include "TipMsgGUIImpl.h"
#include "TutorialGUIImpl.h"
#include "TutorialStartGUIImpl.h"
#include "UpdateGUIComp.h"
#include "WeekRankUIImpl.h"
#include "WorldBattleEntranGUIImpl.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// Pairs a page type with its default builder. The rows serve twice: they fill the builder map at
// the start, and they are searched again when a replaced builder has to be restored.
struct PanelRow {
    PanelType type;
    PanelCenter::PanelBuilder builder;
};

// Every page the game has; 43 is no page. Pages 24 and 39 are two windows of the same classes.
const PanelRow kPanelRows[] = {
    {1, &CommonUIImpl::CreateInstance},
    {2, &SplashGUIImpl::CreateInstance},
    {3, &LogoGUIImpl::CreateInstance},
    {4, &SceneMenuGUIImpl::CreateInstance},
    {5, &GameControllerGUIImpl::CreateInstance},
    {6, &ProfileGUIImpl::CreateInstance},
    {7, &FuncDebugGUIImpl::CreateInstance},
    {8, &NetworkLoadGUIImpl::CreateInstance},
    {9, &HallGUIImpl::CreateInstance},
    {10, &OptionGUIImpl::CreateInstance},
    {11, &CharacterSelectionGUIImpl::CreateInstance},
    {12, &MountSelectionGUIImpl::CreateInstance},
    {13, &PurchaseMenuGUIImpl::CreateInstance},
    {14, &RankChangeGUIImpl::CreateInstance},
    {15, &PetSelectGUIImpl::CreateInstance},
    {16, &DebugGUIImpl::CreateInstance},
    {17, &MilestoneGUIImpl::CreateInstance},
    {18, &PetInfoGUIImpl::CreateInstance},
    {19, &TipMsgGUIImpl::CreateInstance},
    {20, &PurchaseGUIImpl::CreateInstance},
    {21, &MailBoxGUIImpl::CreateInstance},
    {22, &ComboGUIImpl::CreateInstance},
    {23, &PetBornGUIImpl::CreateInstance},
    {24, &BroadCastGUIImpl::CreateInstance},
    {25, &MarqueeGUIImpl::CreateInstance},
    {26, &FeedBackGUIImpl::CreateInstance},
    {27, &StatisticGUIImpl::CreateInstance},
    {28, &LoginRewardGUIImpl::CreateInstance},
    {29, &WeekRankUIDesign::CreateInstance},
    {30, &LBSRankGUIImpl::CreateInstance},
    {31, &BaseFrameGUIImpl::CreateInstance},
    {32, &TutorialGUIImpl::CreateInstance},
    {33, &TutorialStartGUIImpl::CreateInstance},
    {34, &QAndAGUIImpl::CreateInstance},
    {35, &AboutGUIImpl::CreateInstance},
    {36, &ComicGUIImpl::CreateInstance},
    {37, &UpdateGUIImpl::CreateInstance},
    {38, &ActiveDescibeGUIImpl::CreateInstance},
    {39, &BroadCastGUIImpl::CreateInstance},
    {40, &StartPlayComicGUIImpl::CreateInstance},
    {41, &GuideGUIImpl::CreateInstance},
    {42, &MainUpgradeGUIImpl::CreateInstance},
    {44, &DailyReportGUIImpl::CreateInstance},
    {45, &PvpModeGUIImpl::CreateInstance},
    {46, &PvpStartGUIImpl::CreateInstance},
    {47, &PvpWaitingGUIImpl::CreateInstance},
    {48, &PvpResultGUIImpl::CreateInstance},
    {49, &PVPRankGUIDesign::CreateInstance},
    {50, &ShareGUIImpl::CreateInstance},
    {51, &WorldBattleEntranGUIImpl::CreateInstance},
    {52, &PointMallGUIImpl::CreateInstance},
};

// Reads the fixed rows and not the changeable map, so a registered replacement never shows here.
// Type 39 gives the same builder as 24, and 43 matches no row and gives null.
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

// Posts no delete messages. Windows that should leave the desktop need DelAll before the center
// goes.
PanelCenter::~PanelCenter() = default;

// The map is filled on the first call, so a registration made during static initialisation already
// finds the default rows in place and is not overwritten by them later.
std::map<PanelType, PanelCenter::PanelBuilder>& PanelCenter::Builders() {
    static std::map<PanelType, PanelBuilder> builders = [] {
        std::map<PanelType, PanelBuilder> rows;
        for (const PanelRow& row : kPanelRows) {
            // Types in the rows must be unique: with a duplicate the last row would win here,
            // while TableBuilder returns the first.
            rows[row.type] = row.builder;
        }
        return rows;
    }();
    return builders;
}

bool PanelCenter::RegisterPanel(PanelType type, PanelBuilder builder) {
    // Only the range is checked, so 43 is accepted although it has no row, and it can be built
    // once a builder is registered for it.
    if (type < kFirstPanelType || type > kLastPanelType) {
        r3aLog("PanelCenter: page type %d is outside %d..%d; not registered", static_cast<int>(type),
               static_cast<int>(kFirstPanelType), static_cast<int>(kLastPanelType));
        return false;
    }
    // A null builder takes the type away, and CreatePanel then returns null for it until another
    // builder is registered or UnregisterPanel restores the row.
    if (builder == nullptr) {
        Builders().erase(type);
    } else {
        // Affects later builds only. A page of this type that is already live stays listed until
        // it is deleted.
        Builders()[type] = builder;
    }
    return true;
}

void PanelCenter::UnregisterPanel(PanelType type) {
    PanelBuilder row = TableBuilder(type);
    if (row != nullptr) {
        Builders()[type] = row;
    } else {
        // A type without a row has no default to go back to, so its entry is dropped; this is what
        // happens to a builder registered for 43.
        Builders().erase(type);
    }
}

NPGUIWindow* PanelCenter::GetPanel(PanelType type, bool create) {
    auto found = mPanels.find(type);
    // A live page is returned whatever create says; the flag matters only on a miss.
    if (found != mPanels.end()) {
        return found->second;
    }
    if (!create) {
        return nullptr;
    }
    NPGUIWindow* window = CreatePanel(type);
    // A failed build is not entered, so the map holds no null windows and the next request tries
    // again.
    if (window != nullptr) {
        // Entered only after the builder has returned. A builder must therefore not ask GetPanel
        // to create its own type, because it would not find itself and would build again.
        mPanels[type] = window;
    }
    return window;
}

// Each call runs the builder anew. A window obtained here directly is not in mPanels, so DelPanel
// and DelAll do not reach it.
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
    // Without a desktop no message is posted, yet the callers still forget the window.
    if (window != nullptr && NPGUIDesktop::sInstance != nullptr) {
        NPGUIDesktop::sInstance->PostGUIMsg(NPGUIMsg(window, NPGUIMsg::kDelete));
    }
}

void PanelCenter::DelPanel(PanelType type) {
    auto found = mPanels.find(type);
    if (found == mPanels.end()) {
        return;
    }
    // The window is read through the iterator before the erase makes that iterator invalid.
    PostDelete(found->second);
    mPanels.erase(found);
}

void PanelCenter::DelAll() {
    for (const auto& entry : mPanels) {
        PostDelete(entry.second);
    }
    // Cleared only after the loop, since erasing entries while walking the map would invalidate
    // the loop's iterator.
    mPanels.clear();
}

} // namespace HalvornGame
