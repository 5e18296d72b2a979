/*
 * Runs the logo page as a countdown that leads on to the next stage. OnShow arms it and Update
 * prepares the system font if that is pending; when time is up, the page finishes if the font is
 * ready and otherwise waits for it behind the font loading display. Finish starts the hide
 * animation and posts the logo's end, and the animation's stop hides the page and requests the
 * font resources. A click takes a shorter road to the same end.
 */
#include "LogoGUIImpl.h"

#include "EntityEvent.h"
#include "Game.h"
#include "GameStrDef.h"
#include "LoadingNet.h"
#include "NPConfig.h"
#include "NPGUIEvent.h"
#include "SceneObjectParts.h"
#include "SystemUtil.h"
#include "WorldLoader.h"
#include "r3aTimer.h"
#include "r3aLog.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(LogoGUIImpl, ::LogoGUIDesign)

LogoGUIImpl::~LogoGUIImpl() {
    ClearOwner();
}

void LogoGUIImpl::OnShow(NPGUIEventArgs& args) {
    LogoGUIDesign::OnShow(args);
    mCountdown = kCountdownSeconds;
}

void LogoGUIImpl::Update(float seconds) {
    LogoGUIDesign::Update(seconds);
    if (mFontCreationPending) {
        PrepareFont();
    }
    if (mWaitingForFont) {
        WaitForFont(seconds);
        return;
    }
    // At or below zero the countdown is idle, so the end of the logo is handled only in the frame
    // that crosses zero.
    if (mCountdown <= 0.0f) {
        return;
    }
    mCountdown -= seconds;
    if (mCountdown > 0.0f || mNextRequested) {
        return;
    }
    if (r3a::TimerIsVirtual()) {
        // On a virtual clock a frame stands for no real time, so the export's real time must not
        // decide on which frame the logo ends: a repeated run must take the same road.
        SystemUtil::JoinSystemFontExport();
    }
    if (!SystemUtil::IsSystemFontReady()) {
        r3aLog("Wait to createFont\n");
        LoadingNet::ShowFontLoading();
        mWaitingForFont = true;
        mFontWaited = 0.0f;
        return;
    }
    mFontBusy = false;
    Finish();
}

void LogoGUIImpl::PrepareFont() {
    mFontCreationPending = false;
    std::string path;
    mFontBusy = !SystemUtil::CreateSystemFont(GameStrDef::SYSTEM_FONT_NAME, path);
    // Saved before the list is emptied, so WaitForFont can put the shipped fonts back if the
    // system font does not arrive in time.
    mShippedFonts = NPConfig::mSysFontVec;
    // The text renderer opens the file only when it first draws, after the export has written it.
    NPConfig::DelAllSysFont();
    NPConfig::AddSysFont(path);
}

// Being ready and running out of time both lead to Finish, so a font that never arrives delays the
// logo but cannot hold it.
void LogoGUIImpl::WaitForFont(float seconds) {
    if (SystemUtil::IsSystemFontReady()) {
        r3aLog("success to createFont\n");
    } else {
        mFontWaited += seconds;
        if (mFontWaited < kFontWaitLimit) {
            return;
        }
        NPConfig::mSysFontVec = mShippedFonts;
        r3aLog("LogoGUIImpl: the system font is still not ready after %.0f s; the shipped fonts stay",
               static_cast<double>(kFontWaitLimit));
    }
    mWaitingForFont = false;
    LoadingNet::HideFontLoading();
    mFontBusy = false;
    Finish();
}

void LogoGUIImpl::Finish() {
    SetHideAnimPlay();
    // A click may already have posted the event; the flag keeps it from going out twice.
    if (!mNextRequested) {
        OnReqNext();
        mNextRequested = true;
    }
}

void LogoGUIImpl::OnReqNext() {
    if (Game::self != nullptr) {
        Game::self->SetFpsCanRender(true);
    }
    SceneObjectParts::PostToEntityManager(EVENT_LOGO_FINISHED, nullptr);
}

void LogoGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    LogoGUIDesign::OnEventMouseClick(args);
    // While the font is busy a click is dropped, since leaving now would bypass the readiness
    // check and the return to the shipped fonts.
    if (mFontBusy) {
        return;
    }
    if (!mNextRequested) {
        OnReqNext();
        mNextRequested = true;
    }
    Hide(true);
    ReqLoadFontRes();
}

void LogoGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    LogoGUIDesign::OnEventAnimStop(args);
    const auto* anim = dynamic_cast<const NPGUIAnimationEventArgs*>(&args);
    // Only the page's own hide animation counts; the stop of a child's animation or of the show
    // animation would otherwise end the logo early.
    if (args.sender != this || anim == nullptr || anim->eventType != NPGUIEventType::Hide) {
        return;
    }
    Hide(false);
    ReqLoadFontRes();
}

void LogoGUIImpl::ReqLoadFontRes() {
    if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
        Game::self->GetWorldLoader()->ReqLoadFontRes(LOAD_EMPTY);
    }
}

} // namespace HalvornGame

NPGUIWindow* LogoGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* LogoGUIDesign::Create() {
    return new HalvornGame::LogoGUIImpl();
}
