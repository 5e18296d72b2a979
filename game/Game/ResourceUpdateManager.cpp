/*
 * Runs the update step at start-up, from asking the server for an offer to announcing that the
 * step is over. Init sets up the page and the service, StartUpdate sends the request, and the
 * service reports back through the listener methods. An answer is parked in mWaitReason until
 * SetCanShowUI allows the interface, then ProcessWaitState turns it into a box, a page or a silent
 * download. The paths that end the step meet in FinishStep, which only sets the state; the next
 * check in Update sees it and EndOfStep does the clean-up. Update therefore has to be called
 * regularly, or the step neither moves on nor ends.
 */
#include "ResourceUpdateManager.h"

#include <algorithm>
#include <strings.h>

#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "GameConfig.h"
#include "GameStrDef.h"
#include "NPHostInfo.h"
#include "PlayAudioMgr.h"
#include "PopupGUI.h"
#include "ResourceUpdateServiceCTS.h"
#include "SceneObjectParts.h"
#include "StrUtils.h"
#include "SystemUtil.h"
#include "TextFormat.h"
#include "UpdateGUIComp.h"
#include "r3aLog.h"

namespace HalvornGame {

using client_update_protocpl_old::RequestUpdateInfoError;
using client_update_protocpl_old::ResourceUpdateError;
using client_update_protocpl_old::ResourceUpdateServiceCTS;
using client_update_protocpl_old::UpdateInfo;

namespace {

constexpr const char* kEntityTemplate = GameStrDef::UPDATE_UI;

// The bundle's version: on this platform the build's version text.
std::string BundleVersion() {
    std::string version = HALVORN_VERSION;
    // The text is cut before it is split, so a very long one may lose the end of its build number.
    if (version.size() > ResourceUpdateManager::kMaxBundleVersion) {
        version.resize(ResourceUpdateManager::kMaxBundleVersion);
    }
    return version;
}

// format with value when it takes exactly one integer; otherwise the number alone, since a text
// from the tables is no format to trust with anything else.
std::string FormatOneNumber(const std::string& format, uint32_t value) {
    const TextFormat::Arg number[] = {TextFormat::Arg::Int};
    // The second test turns away a text with no conversion, which would otherwise be shown without
    // the size.
    const bool oneConversion =
        TextFormat::Accepts(format.c_str(), number, 1) && !TextFormat::Accepts(format.c_str(), nullptr, 0);
    if (!oneConversion) {
        return std::to_string(value);
    }
    return TextFormat::Format(format, ResourceUpdateManager::kSizeTextBytes - 1, value);
}

} // namespace

ResourceUpdateManager::ResourceUpdateManager() : TracedService("ResourceUpdateManager") {
    InitVersion();
}

ResourceUpdateManager::~ResourceUpdateManager() {
    // The service holds a plain pointer to this object, so it must be cleared before the object
    // goes. Testing self rather than calling GetInstance avoids asking for the service during
    // shut-down.
    if (ResourceUpdateServiceCTS::self != nullptr) {
        ResourceUpdateServiceCTS::self->SetListener(nullptr);
    }
}

void ResourceUpdateManager::SplitBundleVersion(const std::string& bundle, std::string& clientVersion,
                                               std::string& buildNumber) {
    // "1.2.3Build45" gives the client version "1.2.3" and the build number "45". Without "Build"
    // the whole text is the client version.
    const size_t build = bundle.find("Build");
    clientVersion = build == std::string::npos ? bundle : bundle.substr(0, build);
    const size_t last = bundle.find_last_of("Build");
    buildNumber = last == std::string::npos ? std::string() : bundle.substr(last + 1);
}

void ResourceUpdateManager::InitVersion() {
    SplitBundleVersion(BundleVersion(), mClientVersion, mBuildNumber);
    // The service learns the client version at construction, ahead of any request StartUpdate may
    // send.
    ResourceUpdateServiceCTS::GetInstance()->InitVersion(mClientVersion);
}

void ResourceUpdateManager::Init() {
    if (mInited) {
        return;
    }
    mInited = true;
    InitEntity();
    NPHostInfo host;
    if (GameConfig::self != nullptr) {
        host = GameConfig::self->GetUpdateServer(GameConfig::UpdateServerIOS);
    }
    // Without a GameConfig the host keeps its default value, and an empty name counts as no
    // server. StartUpdate then ends the step without asking.
    mHasHost = host.host[0] != '\0';
    ResourceUpdateServiceCTS* service = ResourceUpdateServiceCTS::GetInstance();
    if (mHasHost) {
        service->InitHostInfo(host);
    }
    // The listener is set even without a host, and before any request, so no answer can arrive
    // unheard.
    service->SetListener(this);
}

void ResourceUpdateManager::InitEntity() {
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    if (entities == nullptr) {
        return;
    }
    Zudad::Entity* entity = entities->CreateEntity(kEntityTemplate, kEntityTemplate, true);
    if (entity == nullptr) {
        r3aLog("ResourceUpdateManager: no entity of template \"%s\"", kEntityTemplate);
        // mEntityId stays 0, which GetPage reads as no page; the update step can still run without
        // one.
        return;
    }
    mEntityId = entity->GetId();
}

// Looks the page up by id on each call instead of keeping a pointer, because EndOfStep removes the
// entity. Callers must expect null.
UpdateGUIComp* ResourceUpdateManager::GetPage() const {
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    Zudad::Entity* entity = entities != nullptr && mEntityId != 0 ? entities->GetEntity(mEntityId) : nullptr;
    return entity != nullptr ? entity->GetComponent<UpdateGUIComp>(Zudad::kFamilyGUI) : nullptr;
}

void ResourceUpdateManager::StartUpdate() {
    // A repeated call does nothing, so a request under way is not sent twice.
    if (mStarted) {
        return;
    }
    mStarted = true;
    mWaitReason = kWaitNone;
    mDownloading = false;
    mForced = false;
    if (!mHasHost) {
        // The configuration names no update server: there is nothing to ask, as when the server
        // offers nothing.
        r3aLog("ResourceUpdateManager: no update server; nothing to update");
        FinishStep();
        return;
    }
    mState = kStateWaitingOffer;
    ResourceUpdateServiceCTS::GetInstance()->RequestUpdateInfo();
}

void ResourceUpdateManager::SetCanShowUI(bool canShow) {
    mCanShowUI = canShow;
    // An answer that came while the interface was barred is acted on now; with none waiting this
    // does nothing.
    ProcessWaitState();
}

void ResourceUpdateManager::FinishStep() {
    // Only marks the end. The entity, the configuration and the event are left to EndOfStep, so
    // this can be called from within a page's or a box's own handler without removing the page
    // under it.
    mState = kStateFinished;
    mDownloading = false;
    mForced = false;
}

void ResourceUpdateManager::EndUpdate(bool ignore) {
    if (ignore) {
        ResourceUpdateServiceCTS::GetInstance()->IgnoreCurrentUpdate();
    }
    FinishStep();
}

void ResourceUpdateManager::StartDownload() {
    // The state is set before the start is tried. A failed start can reach FinishStep inside this
    // call, and setting the state afterwards would overwrite kStateFinished and leave the step
    // hanging.
    mState = kStateDownloading;
    mDownloading = true;
    if (!ResourceUpdateServiceCTS::GetInstance()->StartUpdateResource()) {
        // Nothing would ever report on a download that did not start.
        r3aLog("ResourceUpdateManager: the download did not start");
        ResourceUpdateFailure(ResourceUpdateServiceCTS::GetInstance()->GetStartError());
    }
}

void ResourceUpdateManager::StartDownRes() {
    if (UpdateGUIComp* page = GetPage()) {
        page->StartDownRes();
    }
    StartDownload();
}

void ResourceUpdateManager::StartDownAPP() {
    // This state is neither finished nor downloading, so Update leaves the step open once the
    // player has been sent to the link.
    mState = kStateAppOpened;
    mDownloading = false;
    if (!IsOpenableAppLink(mAppLink)) {
        r3aLog("ResourceUpdateManager: the application's link is not a web link; not opened");
        return;
    }
    SystemUtil::OpenWebView(mAppLink);
}

bool ResourceUpdateManager::IsOpenableAppLink(const std::string& link) {
    return strncasecmp(link.c_str(), "http://", 7) == 0 || strncasecmp(link.c_str(), "https://", 8) == 0;
}

void ResourceUpdateManager::RequestUpdateInfoSuccess(const UpdateInfo& info) {
    // The offer is kept because it may be shown much later, and because IsSilentOffer consults it
    // up to the end of the step.
    mInfo = info;
    switch (info.kind) {
        case UpdateInfo::kAppUpdate:
            mWaitReason = kWaitAppOffer;
            break;
        case UpdateInfo::kResourceUpdate:
            mWaitReason = kWaitResourceOffer;
            break;
        default:
            mWaitReason = kWaitNone;
            // With nothing to offer there is nothing to show, so the step ends even while the
            // interface is barred.
            FinishStep();
            break;
    }
    ProcessWaitState();
}

void ResourceUpdateManager::RequestUpdateInfoFailure(RequestUpdateInfoError error) {
    switch (error) {
        case client_update_protocpl_old::kRequestFailed:
            mWaitReason = kWaitRequestFailed;
            break;
        case client_update_protocpl_old::kClientVersionLimit:
            mWaitReason = kWaitVersionLimit;
            break;
        default:
            mWaitReason = kWaitNone;
            FinishStep();
            break;
    }
    ProcessWaitState();
}

void ResourceUpdateManager::ProcessWaitState() {
    // The reason is left in place, so SetCanShowUI can pick it up later. This holds back silent
    // offers as well, since their download also starts from here.
    if (!mCanShowUI) {
        return;
    }
    // The boxes' answers go through the singleton: a box may outlive the manager at shut-down.
    switch (mWaitReason) {
        case kWaitRequestFailed:
            PopupGUI::ShowMessage(
                StrUtils::GetLocalizetionString("TEXT_Get_UpdateInfo_Failure"), kButtonRetry, kButtonCancel,
                [](int32_t button, int64_t) {
                    if (self != nullptr) {
                        self->OnRequestRetry(button);
                    }
                },
                0);
            break;
        case kWaitVersionLimit:
            PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Client_Version_Limit"),
                                  kButtonConfirm, [](int32_t, int64_t) {
                                      if (self != nullptr) {
                                          self->FinishStep();
                                      }
                                  });
            break;
        case kWaitResourceOffer:
            PerpareForDowning(mInfo);
            break;
        case kWaitAppOffer:
            PerpareForUpdateAPP(mInfo);
            break;
        default:
            break;
    }
    // Clearing the reason makes each answer act once: a second SetCanShowUI(true) does not open
    // the same box again.
    mWaitReason = kWaitNone;
}

void ResourceUpdateManager::OnRequestRetry(int32_t button) {
    // Only the first button asks again; any other answer ends the step without an update.
    if (button == 0) {
        mState = kStateWaitingOffer;
        ResourceUpdateServiceCTS::GetInstance()->RequestUpdateInfo();
    } else {
        FinishStep();
    }
}

std::string ResourceUpdateManager::SizeText(int32_t totalSize, const std::string& kbFormat,
                                            const std::string& mbFormat) {
    // Both divisions round down: 5,000,000 bytes are 4882 KB and read as 4 MB. An offer of 512,000
    // bytes is 500 KB, which would be 0 MB and is raised to 1.
    const uint32_t kb = static_cast<uint32_t>(totalSize) / 1024u;
    if (kb < kKBTextLimit) {
        return FormatOneNumber(kbFormat, kb);
    }
    // An offer of 100 KB or more never reads as 0 MB.
    return FormatOneNumber(mbFormat, std::max(kb / 1024u, 1u));
}

void ResourceUpdateManager::PerpareForDowning(const UpdateInfo& info) {
    // A silent offer skips the page and its question and goes straight to the download.
    if (info.mode == UpdateInfo::kSilent) {
        StartSilentUpdate();
        return;
    }
    const std::string text =
        SizeText(info.totalSize, StrUtils::GetLocalizetionString("TEXT_Update_Resource_Tip_KB"),
                 StrUtils::GetLocalizetionString("TEXT_Update_Resource_Tip_MB"));
    // mForced is remembered past the page, as ResourceUpdateFailure chooses its box by it.
    mForced = info.mode == UpdateInfo::kForced;
    if (UpdateGUIComp* page = GetPage()) {
        page->InitUpdate(text, false, mForced);
    } else {
        r3aLog("ResourceUpdateManager: no update page for the offer");
    }
}

void ResourceUpdateManager::PerpareForUpdateAPP(const UpdateInfo& info) {
    const std::string text = StrUtils::GetLocalizetionString("TEXT_Update_App_Tip_ios");
    mForced = info.mode == UpdateInfo::kForced;
    // For an application offer the fileName field carries the link, which StartDownAPP checks
    // before opening.
    mAppLink = info.fileName;
    if (UpdateGUIComp* page = GetPage()) {
        page->InitUpdate(text, true, mForced);
    } else {
        r3aLog("ResourceUpdateManager: no update page for the offer");
    }
}

void ResourceUpdateManager::StartSilentUpdate() {
    // The waiting sign stands in for the page here, and EndOfStep takes it down again.
    PopupGUI::ShowNetworkWaiting(true);
    StartDownload();
}

bool ResourceUpdateManager::IsSilentOffer() const {
    // Both parts are needed: an application offer may carry the silent mode too, but it still goes
    // through the page.
    return mInfo.kind == UpdateInfo::kResourceUpdate && mInfo.mode == UpdateInfo::kSilent;
}

void ResourceUpdateManager::ResourceUpdateSuccess() {
    FinishStep();
}

void ResourceUpdateManager::ResourceUpdateFailure(ResourceUpdateError error) {
    const std::string why = ResourceUpdateServiceCTS::self != nullptr
                                ? ResourceUpdateServiceCTS::self->GetFailureReason()
                                : std::string();
    r3aLog("ResourceUpdateManager: the download failed (%d: %s)", static_cast<int>(error),
           why.empty() ? "no reason given" : why.c_str());
    mDownloading = false;
    // A silent offer asked the player nothing, so it ends as quietly. An offer the player chose to
    // fetch ends on its box whatever failed, one it cannot install (too little room, a package
    // refused before) included: the player may free space or the server mend the package
    // meanwhile, and the retry fetches it again.
    if (IsSilentOffer()) {
        if (error == client_update_protocpl_old::kNoRoomToUnpack) {
            r3aLog("ResourceUpdateManager: the offer cannot be installed (%s); the update step ends",
                   why.empty() ? "no reason given" : why.c_str());
        }
        FinishStep();
        return;
    }
    auto answer = [](int32_t button, int64_t) {
        if (self != nullptr) {
            self->OnUpdateResRetry(button);
        }
    };
    // A forced offer gets a box with one button and so no way to decline; an optional one can be
    // cancelled.
    if (mForced) {
        PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Retry_Get_Update_Resource"),
                              kButtonConfirm, answer);
    } else {
        PopupGUI::ShowMessage(StrUtils::GetLocalizetionString("TEXT_Get_Update_Resource_Failure"),
                              kButtonRetry, kButtonCancel, answer, 0);
    }
}

void ResourceUpdateManager::OnUpdateResRetry(int32_t button) {
    // Only the second button gives up. Any other answer fetches again, the reverse of
    // OnRequestRetry, where only the first button does.
    if (button == 1) {
        FinishStep();
    } else {
        RetryReqUpdateResource();
    }
}

void ResourceUpdateManager::RetryReqUpdateResource() {
    if (UpdateGUIComp* page = GetPage()) {
        // Puts the bar back to zero before the new attempt, so it does not start from where the
        // failed one stopped.
        page->Notify(0.0f);
    }
    StartDownload();
}

void ResourceUpdateManager::EndOfStep() {
    // Leaving kStateFinished first makes sure the next Update does not run this clean-up again.
    mState = kStateIdle;
    if (Zudad::EntityManager::self != nullptr && mEntityId != 0) {
        Zudad::EntityManager::self->RemoveEntity(mEntityId, true);
    }
    mEntityId = 0;
    // Only a silent offer put the sign up from here, so a sign shown while another kind of offer
    // ends is left alone.
    if (IsSilentOffer() && PopupGUI::IsNetworkWaitingShown()) {
        PopupGUI::HideNetworkLoad();
    }
    // Configuration and sound are set up after the download has ended and before the event goes
    // out, so they can use the new files and listeners find them ready.
    if (ConfigCenter::self != nullptr) {
        ConfigCenter::self->Init();
    }
    if (PlayAudioMgr::self != nullptr) {
        PlayAudioMgr::self->InitAudio();
    }
    // Set ahead of the event, so a handler that asks whether the step is over gets the right
    // answer.
    mFinished = true;
    if (Zudad::EntityManager::self != nullptr) {
        SceneObjectParts::PostToEntityManager(EVENT_RESOURCE_UPDATE_FINISHED, nullptr);
    }
}

void ResourceUpdateManager::Update(float dt) {
    (void)dt;
    if (ResourceUpdateServiceCTS::self != nullptr) {
        // Runs before the state is looked at, so a result delivered here is acted on in the same
        // tick.
        ResourceUpdateServiceCTS::self->ProcessCompletions();
    }
    if (mState == kStateFinished) {
        // The player sees progress only for an offer shown on the page. The value is capped at 1,
        // so the bar cannot run past its end.
        EndOfStep();
    } else if (mState == kStateDownloading && !IsSilentOffer()) {
        if (UpdateGUIComp* page = GetPage()) {
            page->Notify(std::min(1.0f, ResourceUpdateServiceCTS::GetInstance()->GetUpdateProgress()));
        }
    }
}

} // namespace HalvornGame
