// Drawing of a control: the per-frame update, the retained render pools and their replay, the back
// rectangle and back frames, colour inheritance and the perspective of turned controls.

#include <algorithm>

#include "NP2DSFrame.h"
#include "NP2DSRenderStep.h"
#include "NP2DSRenderUtil.h"
#include "NPCamera.h"
#include "NPConfig.h"
#include "NPGUIActorRef.h"
#include "NPGUIControl.h"
#include "NPMathWrap.h"
#include "NPRender.h"

namespace {

// A turned control is drawn in a perspective whose screen plane lies at this depth (the pools
// move their turned vertices there) and whose far plane lies twice as deep.
constexpr float kPerspectiveNear = 2048.0f;
constexpr float kPerspectiveFar = 4096.0f;
// The projection every control is drawn with when none of them is turned.
constexpr float kOrthoNear = 0.0f;
constexpr float kOrthoFar = 1000.0f;

NPColor Modulate(const NPColor& a, const NPColor& b) {
    return NPColor(a.R * b.R, a.G * b.G, a.B * b.B, a.A * b.A);
}

void SetClipping(NP2DSRenderUtil* util, bool on, const NPRect& rect) {
    if (util != nullptr) {
        util->SetCliped(on);
        util->SetClipRT(rect);
    }
}

// Flushes what is batched so far and sets the camera's projection; the projection of a flush is
// the one in force when it runs, so the switch must come after the flush.
void SwitchProjection(bool perspective, const NPVector2& pivot) {
    if (NP2DSRenderStep* step = NP2DSRenderStep::sInstance) {
        step->RenderImmediate();
        step->SetZTest(!perspective);
    }
    NPRender* render = NPRender::sInstance;
    NPCamera* camera = render != nullptr ? render->GetCamera() : nullptr;
    if (camera == nullptr) {
        return;
    }
    const auto w = static_cast<float>(render->GetResolutionW());
    const auto h = static_cast<float>(render->GetResolutionH());
    if (perspective) {
        camera->GetProjectionMatrix().Persp2D(w, h, kPerspectiveNear, kPerspectiveFar, pivot.x, pivot.y);
    } else {
        camera->GetProjectionMatrix().Ortho2D(w, h, kOrthoNear, kOrthoFar);
    }
}

} // namespace

// ---- Frame ---------------------------------------------------------------------------------------

void NPGUIControl::Update(float seconds) {
    if (!mVisible) {
        return;
    }
    // The key-frame animations, then the fire animations.
    UpdateAnims(seconds);
    if (mRelayout) {
        UpdateInvalid();
        mRelayout = false;
    }
    UpdateSelf(seconds);

    // Children added during the loop wait for the next frame; a child removed during it is
    // skipped. The copy is swapped out so that a nested Update of this control cannot reuse it.
    ChildList list;
    list.swap(mUpdateList);
    list.assign(mChildren.begin(), mChildren.end());
    for (size_t i = 0; i < list.size(); ++i) {
        NPGUIControl* child = list[i];
        const bool stillChild = (i < mChildren.size() && mChildren[i] == child) ||
                                std::find(mChildren.begin(), mChildren.end(), child) != mChildren.end();
        if (stillChild && child->mVisible) {
            child->Update(seconds);
        }
    }
    list.clear();
    mUpdateList.swap(list);
}

void NPGUIControl::Render() {
    if (!mVisible) {
        return;
    }
    const NPVector3 angle = GetRenderRealAngle();
    const NPVector2 pivot = GetRenderViewPivot();
    const bool turned = mAngle != NPVector3::Zero;
    if (turned) {
        SwitchProjection(true, pivot);
    }

    const bool redraw = mRedraw;
    mRedraw = false;
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    const NPRect clip = GetClipedRealRTAbs();
    SetClipping(util, mAcceptClip, clip);
    if (redraw) {
        // Drawing hooks and their event handlers record into the pool set as the target.
        static constexpr struct {
            RenderPoolKind pool;
            void (NPGUIControl::*hook)();
            uint32_t event;
        } kSteps[kPoolCount] = {
            {kPoolBack, &NPGUIControl::RenderBack, NPGUIEventType::RenderBack},
            {kPoolFore, &NPGUIControl::RenderFore, NPGUIEventType::RenderFore},
            {kPoolTail, &NPGUIControl::RenderTail, NPGUIEventType::RenderTail},
        };
        for (NP2DSRenderPool& pool : mRenderPools) {
            pool.DelElement();
        }
        for (const auto& step : kSteps) {
            if (util != nullptr) {
                util->SetRenderPool(&mRenderPools[step.pool]);
            }
            (this->*step.hook)();
            RaiseEvent(step.event);
        }
        for (NP2DSRenderPool& pool : mRenderPools) {
            pool.SetElementAngle(angle, pivot);
        }
    }
    SetClipping(util, false, clip);
    if (util != nullptr) {
        util->SetRenderPool(nullptr);
    }

    mRenderPools[kPoolBack].AddElementToMgr();
    SetClipping(util, mFireAnimClip, clip);
    RenderAnim();
    SetClipping(util, false, clip);
    mRenderPools[kPoolFore].AddElementToMgr();
    RenderList();
    mRenderPools[kPoolTail].AddElementToMgr();

    // Drawing that waited for a texture left its pool invalid: record again next frame.
    for (const NP2DSRenderPool& pool : mRenderPools) {
        if (pool.WasInvalid()) {
            mRedraw = true;
        }
    }
    if (turned) {
        SwitchProjection(false, pivot);
    }
}

// ---- Drawing hooks ---------------------------------------------------------------------------------

NPRect NPGUIControl::GetBackRect() const {
    const NPVector2 size = GetRenderRealSZ();
    const int32_t w = NPMathWrap::TruncToInt32(size.x);
    const int32_t h = NPMathWrap::TruncToInt32(size.y);
    return mDrawInner ? NPRect(mClientPD.left, mClientPD.top, w - mClientPD.right, h - mClientPD.bottom)
                      : NPRect(0, 0, w, h);
}

void NPGUIControl::RenderBack() {
    const NPRect back = GetBackRect();
    if (mDrawColor) {
        DrawColor(back, NPColor::White);
    }
    if (mDrawFrame) {
        for (const NPGUIFrameRefWrap& frame : mBackFrames) {
            DrawFrame(back, frame.GetColor(), frame.GetFrameRef(), mDrawAlign);
        }
    }
}

void NPGUIControl::RenderList() {
    // Back to front: the front of the list is hit first, so it is drawn last, on top.
    for (size_t i = mChildren.size(); i > 0; --i) {
        NPGUIControl* child = mChildren[i - 1];
        if (!child->mVisible) {
            continue;
        }
        const NPRect r = child->GetClipedRealRTAbs().GetIntersection(child->GetRenderRealRTAbs());
        if (r.left < r.right && r.top < r.bottom) {
            child->Render();
        }
    }
}

// ---- Drawing operations -----------------------------------------------------------------------------

NPMatrix4x4 NPGUIControl::GetRenderMatrix() const {
    const NPVector2& scale = GetRenderRealScale();
    const NPVector2& abs = GetRenderRealPTAbs();
    NPMatrix4x4 m;
    m.m[0] = scale.x;
    m.m[5] = scale.y;
    m.m[12] = abs.x;
    m.m[13] = abs.y;
    return m;
}

void NPGUIControl::DrawColor(const NPRect& rect, const NPColor& color) {
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    if (util == nullptr) {
        return;
    }
    util->DrawRect(NPVector2(static_cast<float>(rect.left), static_cast<float>(rect.top)),
                   NPVector2(static_cast<float>(rect.right), static_cast<float>(rect.bottom)),
                   GetRenderMatrix(), Modulate(color, GetRenderRealColor()));
}

void NPGUIControl::DrawFrame(const NPRect& rect, const NPColor& color, const NPGUIFrameRef& frame,
                             uint32_t align) {
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    NP2DSFrame* f = frame.GetFrame();
    if (util == nullptr || f == nullptr) {
        return;
    }
    const NPColor c = Modulate(color, GetRenderRealColor());
    const uint32_t tinted = c == NPColor::White ? 0 : 1;
    const NPMatrix4x4 m = GetRenderMatrix();
    if (f->GetAcceptScale()) {
        util->DrawFrameStrench(f, rect, m, c, tinted, 0, 0, 0);
        return;
    }
    NPMatrix4x4 local;
    local.m[12] = static_cast<float>(rect.left);
    local.m[13] = static_cast<float>(rect.top);
    const NPRect& b = f->GetBounding();
    const int32_t rw = rect.right - rect.left;
    const int32_t rh = rect.bottom - rect.top;
    const int32_t bw = b.right - b.left;
    const int32_t bh = b.bottom - b.top;
    // The origin is what lands on the rectangle; the bounding rectangle gives only the size to
    // stretch or centre. Content is laid out for this: a frame whose pictures lie left of or above
    // its origin spills out of its rectangle by as much.
    if (align == 0 && bw > 0 && bh > 0) { // an empty frame has no size to stretch
        local.m[0] = static_cast<float>(rw) / static_cast<float>(bw);
        local.m[5] = static_cast<float>(rh) / static_cast<float>(bh);
    } else if (align == 1) {
        local.m[12] += static_cast<float>((rw - bw) / 2);
        local.m[13] += static_cast<float>((rh - bh) / 2);
    }
    const NPMatrix4x4 placed = m * local;
    const uint32_t filtered = placed.m[0] != 1.0f || placed.m[5] != 1.0f ? 1 : 0;
    util->DrawFrame(f, placed, c, tinted, filtered, 0, 0);
}

// ---- Back frames -----------------------------------------------------------------------------------

void NPGUIControl::AddBackFrame(const NPGUIFrameRefWrap& frame) {
    mBackFrames.push_back(frame);
    Redraw();
}

void NPGUIControl::SetBackFrame(const NPGUIFrameRef& frame) {
    mBackFrames.assign(1, NPGUIFrameRefWrap(frame, NPColor::White));
    Redraw();
}

void NPGUIControl::DelBackFrameAll() {
    mBackFrames.clear();
    Redraw();
}

const NPGUIFrameRef& NPGUIControl::GetBackFrame() const {
    return mBackFrames.empty() ? NPGUIFrameRef::Invalid : mBackFrames.front().GetFrameRef();
}

// ---- Colour ----------------------------------------------------------------------------------------

const NPColor& NPGUIControl::GetRenderRealColor() const {
    if (mCache.realColorStale) {
        // Tint and opacity multiply down the tree, so a disabled control greys its subtree; the
        // tint's own alpha channel is not used.
        NPColor c =
            mEnable ? NPColor(mColor.R, mColor.G, mColor.B, mAlpha) : NPColor(0.5f, 0.5f, 0.5f, mAlpha);
        if (mParent != nullptr) {
            c = Modulate(c, mParent->GetRenderRealColor());
        }
        mCache.realColor = c;
        mCache.realColorStale = false;
    }
    return mCache.realColor;
}
