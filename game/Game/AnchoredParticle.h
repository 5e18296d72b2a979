#pragma once

#include <memory>
#include <string>

class NPGUIControl;
class NPParticleSFX;

namespace HalvornGame {

// One particle effect played behind a page's anchor control: placed on the anchor at twice the
// game's visual scale and drawn from the anchor's background pass, so it sits in the page's own
// draw order. A page owns one and forwards its frame, hide and background events.
class AnchoredParticle {
public:
    AnchoredParticle();
    ~AnchoredParticle();
    AnchoredParticle(const AnchoredParticle&) = delete;
    AnchoredParticle& operator=(const AnchoredParticle&) = delete;

    // Replaces the current effect with one loaded from the file, placed on the anchor and
    // started; with no anchor bound the effect runs but is never drawn.
    void Spawn(const std::string& file);
    // Loads the effect that a later spawn of the same file then takes as it is, so that the frame
    // the effect starts on neither reads the file nor decodes its texture.
    void Prepare(const std::string& file);
    bool HasPrepared(const std::string& file) const { return mPrepared != nullptr && mPreparedFile == file; }
    void Update(float seconds);
    // Drops the effect and the prepared one; nothing is drawn until the next spawn.
    void Clear();
    // The background pass of sender: the effect is drawn when sender is the anchor, and the anchor
    // asked to draw again, so that the effect moves on every frame.
    void RenderBack(const NPGUIControl* sender);

    NPParticleSFX* GetEffect() const { return mEffect.get(); }
    bool IsRunning() const { return mRunning; }
    NPGUIControl* GetAnchor() const { return mAnchor; }
    // Not owned.
    void SetAnchor(NPGUIControl* anchor) { mAnchor = anchor; }

private:
    bool mRunning = false;
    std::unique_ptr<NPParticleSFX> mEffect;
    std::unique_ptr<NPParticleSFX> mPrepared;
    std::string mPreparedFile;
    NPGUIControl* mAnchor = nullptr;
};

} // namespace HalvornGame
