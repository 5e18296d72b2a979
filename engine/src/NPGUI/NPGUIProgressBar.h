#pragma once

#include <cstdint>

#include "NPGUILabel.h"

class NPRect;

/// A label whose back frames draw as a bar filled to a fraction. The application sets the target
/// fraction; the current one walks toward it by a fixed step per frame, only in the direction the
/// mode gives (a move against it is shown at once). Both are drawn, one at half opacity, so the
/// distance still to go shows as a translucent band. ProgressChanged is raised when the target
/// changes, ProgressDone on the update at which the walk arrives.
class NPGUIProgressBar : public NPGUILabel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// Type: the frames cut to the fraction, or squeezed into it; other values draw no bar.
    static constexpr uint8_t kTypeClip = 0;
    static constexpr uint8_t kTypeStretch = 1;
    /// Modes 0 to 7: bit 0 moves the whole bar in instead of filling, bit 1 walks the current
    /// fraction down instead of up, bit 2 works vertically. Higher modes draw and walk nothing.
    static constexpr uint8_t kLastMode = 7;

    explicit NPGUIProgressBar(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIProgressBar() override;

    /// Sets the target; nothing for the current target. Raises ProgressChanged.
    void SetProgress(float fraction);
    /// Draws the bar at the fraction with the frames' opacity multiplied by alpha.
    void RenderProgress(float fraction, float alpha);

    float GetProgress() const { return mProgress; }
    /// The fraction on its way to the target.
    float GetCurrent() const { return mCurrent; }
    uint8_t GetType() const { return mType; }
    void SetType(uint8_t type);
    uint8_t GetMode() const { return mMode; }
    void SetMode(uint8_t mode);
    float GetSpeed() const { return mSpeed; }
    void SetSpeed(float speed) { mSpeed = speed; }

    /// The rectangle that shows fraction of rect in a mode (0 to kLastMode).
    static NPRect ProgressRect(uint8_t mode, const NPRect& rect, float fraction);

    // ---- Properties: after the label's, unless a template is linked: Type, Mode, Speed and the
    // target ("Progress"). The current fraction is never stored. ----------------------------------
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    /// The label's copy, then type, mode and speed; the fractions stay this bar's.
    void CloningProperty(NPGUIControl* source) override;

    /// One step of the walk per frame, whatever the frame time.
    void UpdateSelf(float seconds) override;
    /// Both fractions, the farther one translucent; no colour fill and no plain back frames.
    void RenderBack() override;

private:
    static bool Falls(uint8_t mode) { return (mode & 2u) != 0; }

    uint8_t mType = kTypeClip;
    uint8_t mMode = 2;
    float mSpeed = 1.0f;
    float mProgress = 0.0f;
    float mCurrent = 0.0f;
};
