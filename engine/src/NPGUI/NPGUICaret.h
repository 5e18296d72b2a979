#pragma once

#include "NPObjectRef.h"
#include "NPRect.h"

/// The blinking caret of the edit boxes: a filled rectangle in absolute screen pixels, shown and
/// hidden in turn every half second.
class NPGUICaret : public NPObjectRef {
public:
    /// How long the caret stays shown, then hidden, in seconds.
    static constexpr float kBlinkSeconds = 0.5f;

    NPGUICaret() = default;
    ~NPGUICaret() override;
    NPGUICaret(const NPGUICaret&) = delete;
    NPGUICaret& operator=(const NPGUICaret&) = delete;

    /// Stores the rectangle (absolute screen pixels).
    void SetCaretRT(const NPRect& rect) { mCaretRT = rect; }
    const NPRect& GetCaretRT() const { return mCaretRT; }
    /// Shows the caret at once and starts a new blink period.
    void Reset();
    /// Flips the shown flag once a period has passed; the excess over the period is dropped.
    void Update(float seconds);
    /// Fills the rectangle in blue while shown.
    void Render();
    bool IsShown() const { return mShown; }

private:
    NPRect mCaretRT;
    bool mShown = true;
    float mBlinkTime = 0.0f;
};
