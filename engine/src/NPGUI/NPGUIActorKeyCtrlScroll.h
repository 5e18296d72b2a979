#pragma once

#include <cstdint>
#include <vector>

#include "NPGUIActorKeyCtrlBase.h"

class NPGUIScrollable;

/// The key-frame player of one scroll axis of a scrollable: a scroll value and a scroll-bar alpha
/// per key. The owner fills the lists directly (there is no loader). The value always follows the
/// ease-out sine and is handed to the scrollable on every step; the alpha is linear and written only
/// when it changed.
class NPGUIActorKeyCtrlScroll : public NPGUIActorKeyCtrlBase {
public:
    /// control: the scrollable animated, not owned; any other control leaves the controller inert.
    explicit NPGUIActorKeyCtrlScroll(NPGUIControl* control);
    ~NPGUIActorKeyCtrlScroll() override;

    /// The base's Clear, and both value lists emptied.
    void ClearKeys() override;

    /// Null when the control is no scrollable.
    NPGUIScrollable* GetScrollable() const { return mScrollable; }
    std::vector<int32_t>& GetValues() { return mValues; }
    const std::vector<int32_t>& GetValues() const { return mValues; }
    std::vector<float>& GetAlphas() { return mAlphas; }
    const std::vector<float>& GetAlphas() const { return mAlphas; }

protected:
    /// Applies the values at the current frame to one axis of the scrollable.
    void ApplyAxis(bool vertical);

private:
    NPGUIScrollable* mScrollable; // not owned
    std::vector<int32_t> mValues;
    std::vector<float> mAlphas;
};
