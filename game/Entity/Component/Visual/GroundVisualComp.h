#pragma once

#include <cstdint>

#include "NuboVisualComponent.h"

class NP2DSFrameRef;

namespace HalvornGame {

class MultiFrameRef;

// A run of floor of any width: left corner, repeated middle pieces and right corner, in the look
// of the run's game style (or the common look, or a floor of clouds). The pieces carry the global
// scale themselves, so the entity stays unscaled; the course streamer sets the kind, the joint
// with the previous ground and the width.
class GroundVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    enum Kind : int32_t {
        kKindThemed = 0,
        kKindCloudFloor = 1,
        kKindCommon = 2,
    };
    // The bounding box reaches this far down: a ground is a pillar to the bottom of the world.
    static constexpr float kDepth = 1500.0f;

    GroundVisualComp();
    ~GroundVisualComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // "Layer", the themed frame file ("ResPath" with "SeaResFile" or the style's key) and
    // "CommonResFile"; a root node with left corner, right corner and the two middle pieces.
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;

    // Bounding (0, 0, width, kDepth) and a new layout.
    void SetWidth(float width);
    // The next ground joins this one: its middle covers where this corner would be.
    void SetRightCornerHide();
    // The kind and the joint take effect at the next SetWidth (or GenerateNodes).
    // This ground continues the previous one without a gap: no left corner of its own.
    void SetLeftJoined(bool joined) { mLeftJoined = joined ? 1 : 0; }
    void SetKind(int32_t kind) { mKind = kind; }
    // Lays the corners and middle pieces out over the width.
    void GenerateNodes();

    float GetWidth() const { return mWidth; }
    int32_t GetKind() const { return mKind; }
    bool IsLeftJoined() const { return mLeftJoined != 0; }
    // The pieces, owned by the root node; null before OnCreate.
    NP2DSFrameRef* GetLeftCorner() const { return mLeftCorner; }
    NP2DSFrameRef* GetRightCorner() const { return mRightCorner; }
    // index 0: middle piece 1, 1: middle piece 2.
    MultiFrameRef* GetMiddle(int index) const { return index == 0 ? mMiddle1 : mMiddle2; }
    uint32_t GetThemedFile() const { return mThemedFile; }
    uint32_t GetCommonFile() const { return mCommonFile; }

    // The corner insets in design pixels of a style (0..3; others count as 0) and look.
    static float LeftInset(int32_t style, bool snow);
    static float RightInset(int32_t style, bool snow);

private:
    void LayOutCloudFloor(float scale);
    void LayOutFloor(float scale);
    // Whether this ground takes the church style's seasonal snow look.
    bool IsSnowLook(int32_t style) const;

    float mWidth = 0.0f;
    NP2DSFrameRef* mLeftCorner = nullptr;  // not owned: a child of the root node
    NP2DSFrameRef* mRightCorner = nullptr; // not owned
    MultiFrameRef* mMiddle1 = nullptr;     // not owned
    MultiFrameRef* mMiddle2 = nullptr;     // not owned
    int32_t mKind = kKindThemed;
    uint8_t mLeftJoined = 0;
    uint32_t mThemedFile = kNoFile;
    uint32_t mCommonFile = kNoFile;
};

} // namespace HalvornGame
