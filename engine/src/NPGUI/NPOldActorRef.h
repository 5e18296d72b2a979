#pragma once

#include <cstddef>
#include <cstdint>

/// An animation record of the older layout scheme (a control keeps one each for show, hide, press
/// and release). Convert turns a record whose actor file and actor are both set into the current
/// form; no loader fills one any more.
struct NPOldActorRef {
    /// Play the actor as a fire animation; any other kind copies its key frames.
    static constexpr uint8_t kKindFire = 1;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    uint32_t actorFileID = kNone;
    uint32_t actorID = kNone;
    uint8_t kind = 0;
    /// Which of the actor's keyed properties a key-frame copy takes (non-zero: taken), by the
    /// indexes below; the fourth flag names nothing a control's key frames hold.
    static constexpr size_t kFlagAlpha = 0;
    static constexpr size_t kFlagColor = 1;
    static constexpr size_t kFlagPosition = 2;
    uint8_t propertyFlags[4] = {};
    /// The control's DrawFrame while the converted fire animation plays.
    bool drawFrame = false;

    bool IsSet() const { return actorFileID != kNone && actorID != kNone; }
};
