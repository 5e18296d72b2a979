#pragma once

#include <vector>

#include "NPColor.h"
#include "NPGUIActorKeyCtrlBase.h"
#include "NPGUIUnit.h"
#include "NPVector2.h"
#include "NPVector3.h"

class NPGUIActorKeyData;

/// The key-frame player every control owns: animates the control's position, colour, alpha,
/// scale and angle. It writes a property, and so triggers relayout or redraw, only when the value
/// changed.
class NPGUIActorKeyCtrlMove : public NPGUIActorKeyCtrlBase {
public:
    explicit NPGUIActorKeyCtrlMove(NPGUIControl* control);
    ~NPGUIActorKeyCtrlMove() override;

    /// The base's ClearKeys, and every value list emptied.
    void ClearKeys() override;
    /// Applies, in this order and for each list that is not empty: position (an aligned axis
    /// keeps the control's own units), colour, alpha, scale, angle.
    void UpdateControl() override;

    /// Copies both flags and all six lists (replacing what was there); does not start.
    void SetActorKeyVec(const NPGUIActorKeyData& data);

    /// Room in every key list for data's keys, so that a later SetActorKeyVec of data (or of
    /// smaller data) keeps the lists where they are.
    void ReserveKeys(const NPGUIActorKeyData& data);
    const std::vector<NPGUIUnitVec2>& GetTrans() const { return mTrans; }
    const std::vector<NPVector2>& GetScale() const { return mScale; }
    const std::vector<float>& GetAlpha() const { return mAlpha; }
    const std::vector<NPColor>& GetColor() const { return mColor; }
    const std::vector<NPVector3>& GetAngle() const { return mAngle; }

private:
    std::vector<NPGUIUnitVec2> mTrans;
    std::vector<NPVector2> mScale;
    std::vector<float> mAlpha;
    std::vector<NPColor> mColor;
    std::vector<NPVector3> mAngle;
};
