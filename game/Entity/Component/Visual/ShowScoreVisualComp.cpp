#include "ShowScoreVisualComp.h"

#include <algorithm>
#include <cwchar>

#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "NP2DSFrameRef.h"
#include "NPFontImpl.h"
#include "NuboVisualManager.h"

namespace HalvornGame {

const NPFontInfo ShowScoreNode::FONTINF_MULTIPE(12, 16, 0, 1);

ShowScoreNode::ShowScoreNode()
    : mFontInfo(ScoreData::DefScorefontInfo), mFontDraw(ScoreData::DefScorefontDraw),
      mGlobalScale(GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f) {
    mMultipleScale = NPVector2(mGlobalScale, mGlobalScale);
    // Room for any score and multiplier, so that showing a pop-up allocates nothing.
    mScoreText.reserve(kTextCapacity);
    mMultipleText.reserve(kTextCapacity);
}

ShowScoreNode::~ShowScoreNode() = default;

void ShowScoreNode::Update(float seconds) {
    NPNode::Update(seconds);
    if (!mActive) {
        return;
    }
    mPos.x += kDriftSpeed * seconds;
    mPos.y -= kDriftSpeed * seconds;
    mElapsed += seconds;
    if (mElapsed > kLifetime) {
        mActive = false;
    }
}

void ShowScoreNode::Render() {
    if (!mActive || NPFontImpl::sInstance == nullptr) {
        return;
    }
    NPFontImpl::sInstance->DrawTextScale(mScoreText, mFontInfo, mFontDraw, mPos, mScoreScale);
    if (!mMultipleText.empty()) {
        const NPVector2 at(mPos.x + 2.0f * static_cast<float>(mScoreWidth), mPos.y);
        NPFontImpl::sInstance->DrawTextScale(mMultipleText, FONTINF_MULTIPE, mFontDraw, at, mMultipleScale);
    }
}

void ShowScoreNode::DrawFont(const ScoreData& data) {
    mData = data;
    const Zudad::Vec2D<float> view =
        NuboVisualManager::self != nullptr ? NuboVisualManager::self->GetCameraOffset() : Zudad::Vec2D<float>();
    mPos = NPVector2(data.position.x - view.x, data.position.y - view.y);
    InitDrawFont(data.fontInfo, data.fontDraw, data.fontScale);
}

void ShowScoreNode::InitDrawFont(const NPFontInfo& font, const NPFontDraw& draw, const NPVector2& scale) {
    mActive = true;
    mFontInfo = font;
    mFontDraw = draw;
    mScoreScale = scale * mGlobalScale;
    mElapsed = 0.0f;
    wchar_t text[kTextCapacity];
    std::swprintf(text, kTextCapacity, L"+%u", static_cast<unsigned>(mData.score));
    mScoreText.assign(text);
    mMultipleText.clear();
    if (mData.factor > 1.0f) {
        // %g is how a default stream writes a float: 1.5 gives *1.5, 2 gives *2.
        std::swprintf(text, kTextCapacity, L"*%g", static_cast<double>(mData.factor));
        mMultipleText.assign(text);
    }
    const int32_t width =
        NPFontImpl::sInstance != nullptr ? NPFontImpl::sInstance->MearsureSizeW(mScoreText, mFontInfo, mFontDraw) : 0;
    mScoreWidth = static_cast<int32_t>(static_cast<float>(width) * mGlobalScale);
    // The score's font is an art font, whose size is its glyphs' height in pixels; without a font
    // to measure, a glyph is taken as wide as 0.6 of that height.
    mLineHeight = static_cast<float>(mFontInfo.mSize) * mScoreScale.y;
    const auto drawn = [this](const std::wstring& text, const NPFontInfo& font, float scale) {
        const float measured = NPFontImpl::sInstance != nullptr
                                   ? static_cast<float>(NPFontImpl::sInstance->MearsureSizeW(text, font, mFontDraw))
                                   : 0.6f * static_cast<float>(font.mSize) * static_cast<float>(text.size());
        return measured * scale;
    };
    mDrawnWidth = drawn(mScoreText, mFontInfo, mScoreScale.x);
    if (!mMultipleText.empty()) {
        mDrawnWidth = std::max(mDrawnWidth, 2.0f * static_cast<float>(mScoreWidth) +
                                                drawn(mMultipleText, FONTINF_MULTIPE, mMultipleScale.x));
        // The multiplier's font stands taller than the scaled score beside it, from the same top.
        mLineHeight = std::max(mLineHeight, static_cast<float>(FONTINF_MULTIPE.mSize) * mMultipleScale.y);
    }
}

bool ShowScoreNode::Overlaps(const ShowScoreNode& other) const {
    return mPos.x < other.mPos.x + other.mDrawnWidth && other.mPos.x < mPos.x + mDrawnWidth &&
           mPos.y < other.mPos.y + other.mLineHeight && other.mPos.y < mPos.y + mLineHeight;
}

const Zudad::RTTI ShowScoreVisualComp::TYPE{"ShowScoreVisualComp", &NuboVisualComponent::TYPE};

ShowScoreVisualComp::ShowScoreVisualComp() = default;

// The nodes go with the frame node, which the base deletes.
ShowScoreVisualComp::~ShowScoreVisualComp() = default;

const Zudad::RTTI* ShowScoreVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* ShowScoreVisualComp::Clone() const {
    return new ShowScoreVisualComp();
}

void ShowScoreVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    ReleaseNode();
    mFrame = new NP2DSFrameRef(nullptr);
    mNode = mFrame;
    mNodes.clear();
    mNodes.reserve(kPoolSize);
    for (size_t i = 0; i < kPoolSize; ++i) {
        auto* node = new ShowScoreNode();
        mFrame->AddChild(node);
        mNodes.push_back(node);
    }
}

void ShowScoreVisualComp::OnEvent(Zudad::Event* event) {
    NuboVisualComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
        case EVENT_RUN_RETRIED:
            if (!HasPool()) {
                break;
            }
            for (ShowScoreNode* node : mNodes) {
                node->SetActive(false);
            }
            break;
        case EVENT_SCORE_AWARDED:
            if (event->mData != nullptr) {
                const ScoreData data = *static_cast<const ScoreData*>(event->mData);
                OnShowScore(data);
            }
            break;
        default:
            break;
    }
}

void ShowScoreVisualComp::OnShowScore(const ScoreData& data) {
    if (!HasPool()) {
        return;
    }
    ShowScoreNode* free = nullptr;
    for (ShowScoreNode* node : mNodes) {
        if (!node->IsActive()) {
            free = node;
            break;
        }
    }
    if (free == nullptr) {
        // More pop-ups at once than the pool holds: the pool grows for the rest of its life.
        free = new ShowScoreNode();
        mFrame->AddChild(free);
        mNodes.push_back(free);
    }
    free->DrawFont(data);
    // Awards close together (a row of coins, a bonus level's showers) would write their figures
    // over each other: a new pop-up stands above every one it would cover. All drift alike, so
    // pop-ups apart when they appear stay apart; each move is upward past one pop-up, so each
    // pop-up moves it at most once.
    for (bool moved = true; moved;) {
        moved = false;
        for (const ShowScoreNode* node : mNodes) {
            if (node != free && node->IsActive() && node->Overlaps(*free)) {
                free->StandAbove(*node);
                moved = true;
            }
        }
    }
}

} // namespace HalvornGame
