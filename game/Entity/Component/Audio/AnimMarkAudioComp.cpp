/*
 * OnCreate reads the mark's name and the sound's id from the template, and OnEvent compares each
 * reported mark with that name. OnCreate therefore has to run before a mark can be heard.
 */
#include "AnimMarkAudioComp.h"

#include "ComponentSettings.h"
#include "EntityEvent.h"
#include "Event.h"
#include "r3aLog.h"

namespace HalvornGame {

const Zudad::RTTI AnimMarkAudioComp::TYPE{"AnimMarkAudioComp", &HalvornAudioComp::TYPE};

void AnimMarkAudioComp::OnCreate(Json::Value* description) {
    const char* mark = Zudad::ComponentSettings::JsonText(description, "Mark");
    mMark = mark != nullptr ? mark : "";
    int32_t sound = kNoSound;
    Zudad::ComponentSettings::ParseInts(Zudad::ComponentSettings::JsonText(description, "Sound"), &sound, 1);
    // Event ids are never negative.
    mSound = sound >= 0 ? sound : kNoSound;
    if (mMark.empty() || mSound == kNoSound) {
        r3aLog("AnimMarkAudioComp: a template gives no \"Mark\" or no valid \"Sound\"; it stays silent");
    }
}

void AnimMarkAudioComp::OnEvent(Zudad::Event* event) {
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY || event->mId != EVENT_ANIMATION_MARK ||
        event->mData == nullptr || mSound == kNoSound) {
        return;
    }
    // The payload is read as a std::string, so the sender of EVENT_ANIMATION_MARK must pass a
    // pointer to one. The match is exact, including case.
    if (*static_cast<const std::string*>(event->mData) == mMark) {
        PlayAudioByEvent(mSound, false);
    }
}

} // namespace HalvornGame
