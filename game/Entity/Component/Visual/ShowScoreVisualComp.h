#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "NPFontDraw.h"
#include "NPFontInfo.h"
#include "NPNode.h"
#include "NPVector2.h"
#include "NuboVisualComponent.h"
#include "ScoreData.h"

#include "NP2DSFrameRef.h"

namespace HalvornGame {

// One score pop-up: "+points" (and "*multiplier" beside it when the points were multiplied) that
// drifts up and right from where it appeared on screen and vanishes after kLifetime seconds.
class ShowScoreNode : public NPNode {
public:
    static const NPFontInfo FONTINF_MULTIPE;
    static constexpr float kLifetime = 0.8f;
    // Pixels per second, both right and up.
    static constexpr float kDriftSpeed = 30.0f;
    static constexpr size_t kTextCapacity = 48;

    ShowScoreNode();
    ~ShowScoreNode() override;

    void Update(float seconds) override;
    void Render() override;

    // Shows the award at its world position turned to a screen position once, now.
    void DrawFont(const ScoreData& data);
    void InitDrawFont(const NPFontInfo& font, const NPFontDraw& draw, const NPVector2& scale);
    void SetActive(bool active) { mActive = active; }

    bool IsActive() const { return mActive; }
    const ScoreData& GetScoreData() const { return mData; }
    const NPVector2& GetScreenPos() const { return mPos; }
    const NPVector2& GetScoreScale() const { return mScoreScale; }
    float GetElapsed() const { return mElapsed; }
    int32_t GetScoreWidth() const { return mScoreWidth; }
    // The screen rectangle the texts take where they appeared, in pixels.
    float GetDrawnWidth() const { return mDrawnWidth; }
    float GetLineHeight() const { return mLineHeight; }
    // Whether the two pop-ups' texts cover a common pixel.
    bool Overlaps(const ShowScoreNode& other) const;
    // Moves the pop-up up to stand just above the other one.
    void StandAbove(const ShowScoreNode& other) { mPos.y = other.mPos.y - mLineHeight; }
    // The texts as drawn; the multiplier text is empty when the points were not multiplied.
    const std::wstring& GetScoreText() const { return mScoreText; }
    const std::wstring& GetMultipleText() const { return mMultipleText; }

private:
    bool mActive = false;
    ScoreData mData;
    NPVector2 mPos;
    NPVector2 mScoreScale;
    NPVector2 mMultipleScale;
    float mElapsed = 0.0f;
    int32_t mScoreWidth = 0;
    float mDrawnWidth = 0.0f;
    float mLineHeight = 0.0f;
    NPFontInfo mFontInfo;
    NPFontDraw mFontDraw;
    float mGlobalScale = 1.0f;
    // Built when the pop-up appears, so drawing a frame builds no text.
    std::wstring mScoreText;
    std::wstring mMultipleText;
};

// The score pop-ups of a run: a pool of ShowScoreNode under one empty frame node (its render
// object). 10/168 shows an award in the first free node, adding a node when all are in use;
// 10/91 hides them all.
class ShowScoreVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr size_t kPoolSize = 20;

    ShowScoreVisualComp();
    ~ShowScoreVisualComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    void OnCreate(Json::Value* description) override;

    void OnShowScore(const ScoreData& data);

    const std::vector<ShowScoreNode*>& GetNodes() const { return mNodes; }

private:
    // The nodes go with the frame node once the base has released it (OnDestroy).
    bool HasPool() const { return mFrame != nullptr && mNode == static_cast<NP2DSTransRef*>(mFrame); }

    NP2DSFrameRef* mFrame = nullptr;   // the component's node
    std::vector<ShowScoreNode*> mNodes; // children of mFrame, which owns them
};

} // namespace HalvornGame
