/*
 * Passes the run's events on to a scrolling CycleBG. OnCreate reads the settings and ends with the
 * virtual CreateBG, where a subclass builds the backdrop and sets mCycleBG; this class builds
 * none, so the pointer stays null and the handlers check it before use. OnEvent then maps each
 * event id to one call on the backdrop, while OnStart and StopRollBG control its pause.
 */
#include "BaseBGVisualComp.h"

#include "ComponentSettings.h"
#include "CycleBG.h"
#include "EntityEvent.h"
#include "Event.h"
#include "ScreenSpaceVisual.h"

namespace HalvornGame {

const Zudad::RTTI BaseBGVisualComp::TYPE("BaseBGVisualComp", &NuboVisualComponent::TYPE);

namespace {

// T is deduced from the fallback, so the sender's payload must be of the type that the getter
// passed as fallback returns.
template <class T> T Payload(const Zudad::Event& event, T fallback) {
    return event.mData != nullptr ? *static_cast<const T*>(event.mData) : fallback;
}

} // namespace

BaseBGVisualComp::BaseBGVisualComp() = default;

BaseBGVisualComp::~BaseBGVisualComp() = default;

const Zudad::RTTI* BaseBGVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* BaseBGVisualComp::Clone() const {
    return new BaseBGVisualComp();
}

void BaseBGVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    Zudad::ComponentSettings::ParseFloats(Zudad::ComponentSettings::JsonText(description, "SpeedProportion"),
                                          &mSpeedProportion, 1);
    const char* path = Zudad::ComponentSettings::JsonText(description, "BackgroundPath");
    // A std::string must not be built from a null pointer, so a missing path becomes an empty one.
    mBackgroundPath = path != nullptr ? path : "";
    // Comes last, since the override receives the path read just above.
    CreateBG(mBackgroundPath, CycleBG::CurrentAlternation().BGFileName);
}

void BaseBGVisualComp::OnDestroy() {
    // The node and the backdrop under it go now.
    mCycleBG = nullptr;
    NuboVisualComponent::OnDestroy();
}

void BaseBGVisualComp::CreateBG(const std::string& path, const std::string& file) {
    (void)path;
    (void)file;
}

void BaseBGVisualComp::OnStart() {
    if (mCycleBG != nullptr) {
        mCycleBG->SetPaused(false);
    }
}

void BaseBGVisualComp::StopRollBG(bool stop) {
    if (mCycleBG != nullptr) {
        mCycleBG->SetPaused(stop);
    }
}

void BaseBGVisualComp::OnEvent(Zudad::Event* event) {
    // Transform events are dropped before the base can see them.
    if (event == nullptr || IsEntityTransformEvent(*event)) {
        return;
    }
    NuboVisualComponent::OnEvent(event);
    // The base has already had the event at this point, with or without a backdrop.
    if (event->mCategory != EVENT_CATEGORY_ENTITY || mCycleBG == nullptr) {
        return;
    }
    switch (event->mId) {
        case EVENT_RUN_RETRIED:
            mCycleBG->ResetData();
            break;
        case kEventSetSpeed:
            // An event without a payload sets the present speed again, which changes no value.
            mCycleBG->SetSpeed(Payload(*event, mCycleBG->GetSpeed()));
            break;
        case kEventSetSpeedCoeff:
            mCycleBG->SetSpeedCoeff(Payload(*event, mCycleBG->GetCoefficient()));
            break;
        case kEventMilestone:
            mCycleBG->SetFlashAppear(true);
            break;
        case EVENT_FRAME_RATE_LIGHTER_EFFECTS:
            // The sender reads a 0 left in the payload as "nothing became lighter".
            if (event->mData != nullptr) {
                *static_cast<int32_t*>(event->mData) = mCycleBG->AdaptaLowDevice();
            }
            break;
        case kEventEnterBonus:
            mCycleBG->EnterBonus();
            break;
        case kEventExitBonus:
            mCycleBG->ExistBonus();
            break;
        case EVENT_SECTION_CHANGED:
            mCycleBG->ChangeBackground();
            break;
        case kEventEnterBlackHole:
            mCycleBG->EnterBlackHole();
            break;
        case kEventExitBlackHole:
            mCycleBG->ExistBlackHode();
            break;
        default:
            break;
    }
}

} // namespace HalvornGame
