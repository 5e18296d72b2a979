/*
 * Shows a fraction as a bar and animates changes to it. SetProgress stores the target in
 * mProgress, UpdateSelf moves mCurrent toward it one step per update, and RenderBack draws both
 * fractions through RenderProgress. The mode bits steer all three stages: the direction of the
 * walk, the axis, and whether the bar fills or slides. ProgressRect holds the geometry, which
 * either clips the frames or becomes the rectangle they are drawn into.
 */
#include "NPGUIProgressBar.h"

#include <algorithm>

#include "NPBinHelper.h"
#include "NPGUIClipScope.h"
#include "NPGUIKey.h"
#include "NPMathWrap.h"
#include "NPRect.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUIProgressBar, NPGUILabel)
NP_IMPLEMENT_GUI_FACTORY(NPGUIProgressBar)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIProgressBar)

NPGUIProgressBar::NPGUIProgressBar(NPGUIWindow* ownerWindow) : NPGUILabel(ownerWindow) {}

NPGUIProgressBar::~NPGUIProgressBar() = default;

void NPGUIProgressBar::SetType(uint8_t type) {
    if (mType != type) {
        mType = type;
        Redraw();
    }
}

void NPGUIProgressBar::SetMode(uint8_t mode) {
    if (mMode != mode) {
        mMode = mode;
        Redraw();
    }
}

// ---- The walk ------------------------------------------------------------------------------------

void NPGUIProgressBar::SetProgress(float fraction) {
    if (fraction == mProgress) {
        return;
    }
    mProgress = fraction;
    Redraw();
    if (mMode <= kLastMode) {
        // The walk runs only in the mode's direction; a move against it shows at once.
        if (Falls(mMode) ? mCurrent < mProgress : mProgress < mCurrent) {
            // In the default falling mode, going from 0 to 0.8 moves the current fraction to 0.8
            // at once, while going on to 0.5 leaves it at 0.8 for UpdateSelf to walk down. After
            // such a jump the two are equal, so no ProgressDone follows.
            mCurrent = mProgress;
        }
    }
    // Raised last, so a handler that reads the bar sees both fractions already settled.
    RaiseEvent(NPGUIEventType::ProgressChanged);
}

void NPGUIProgressBar::UpdateSelf(float seconds) {
    NPGUILabel::UpdateSelf(seconds);
    if (mMode > kLastMode) {
        return;
    }
    if (Falls(mMode)) {
        if (!(mCurrent > mProgress)) {
            return;
        }
        // The max stops the walk on the target itself: from 0.8 to 0.5 with a speed of 0.2, the
        // steps are about 0.6 and then exactly 0.5. This makes the equality test below dependable
        // despite float rounding. The speed must be positive for the walk to arrive.
        mCurrent = std::max(mCurrent - mSpeed, mProgress);
    } else {
        if (!(mCurrent < mProgress)) {
            return;
        }
        mCurrent = std::min(mCurrent + mSpeed, mProgress);
    }
    Redraw();
    if (mCurrent == mProgress) {
        RaiseEvent(NPGUIEventType::ProgressDone);
    }
}

// ---- Drawing -------------------------------------------------------------------------------------

NPRect NPGUIProgressBar::ProgressRect(uint8_t mode, const NPRect& rect, float fraction) {
    NPRect r = rect;
    const bool vertical = (mode & 4u) != 0;
    const bool moves = (mode & 1u) != 0;
    int32_t& nearEdge = vertical ? r.top : r.left;
    int32_t& farEdge = vertical ? r.bottom : r.right;
    const auto extent = static_cast<float>(farEdge - nearEdge);
    if (moves) {
        // The bar keeps its full length and slides in from the far side: for edges 10 and 110 at
        // 0.25, the shift is 75 and the edges become 85 and 185.
        const int32_t shift = NPMathWrap::TruncToInt32(extent * (1.0f - fraction));
        nearEdge += shift;
        farEdge += shift;
    } else {
        // The near edge stays fixed: for edges 10 and 110 at 0.25, the far edge becomes 35. The
        // fraction is not clamped, so a value above 1 reaches past the rectangle.
        farEdge = nearEdge + NPMathWrap::TruncToInt32(extent * fraction);
    }
    return r;
}

void NPGUIProgressBar::RenderBack() {
    if (GetBackFrameList().empty() || mMode > kLastMode) {
        return;
    }
    const float low = std::min(mCurrent, mProgress);
    const float high = std::max(mCurrent, mProgress);
    // A filling bar shows the longer fraction behind the shorter; a moving one the other way round.
    if ((mMode & 1u) == 0) {
        // With a current fraction of 0.8 and a target of 0.5, the bar is drawn to 0.8 at half
        // opacity and then to 0.5 at full opacity, leaving the translucent band between them.
        RenderProgress(high, 0.5f);
        RenderProgress(low, 1.0f);
    } else {
        RenderProgress(low, 0.5f);
        RenderProgress(high, 1.0f);
    }
}

void NPGUIProgressBar::RenderProgress(float fraction, float alpha) {
    if (mMode > kLastMode || (mType != kTypeClip && mType != kTypeStretch)) {
        return;
    }
    const NPVector2 size = GetRenderRealSZ();
    const int32_t w = NPMathWrap::TruncToInt32(size.x);
    const int32_t h = NPMathWrap::TruncToInt32(size.y);
    const NPRect own(0, 0, w, h);
    const auto drawAll = [this, alpha](const NPRect& rect) {
        for (const NPGUIFrameRefWrap& frame : GetBackFrameList()) {
            // A copy, so the alpha factor does not build up in the stored frame colour from one
            // draw to the next.
            NPColor color = frame.GetColor();
            color.A *= alpha;
            DrawFrame(rect, color, frame.GetFrameRef(), 0);
        }
    };
    if (mType == kTypeStretch) {
        drawAll(ProgressRect(mMode, own, fraction));
        return;
    }
    // The clip is in absolute coordinates, while the frames are drawn at full size in the
    // control's own. Intersecting with the control's visible rectangle keeps the bar from showing
    // where the control itself is clipped. The scope needs a name so that it lasts through the
    // draw below.
    const NPGUIClipScope clip(
        ProgressRect(mMode, GetRenderRealRTAbs(), fraction).GetIntersection(GetClipedRealRTAbs()));
    drawAll(own);
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUIProgressBar::LoadXmlProperty(TiXmlNode* node) {
    NPGUILabel::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ImportValue(node, NPGUIKey::Type.c_str(), mType);
    ImportValue(node, NPGUIKey::Mode.c_str(), mMode);
    ImportValue(node, NPGUIKey::Speed.c_str(), mSpeed);
    // Written straight to the member, so loading raises no ProgressChanged and leaves mCurrent as
    // it was.
    ImportValue(node, NPGUIKey::Progress.c_str(), mProgress);
}

void NPGUIProgressBar::SaveXmlProperty(TiXmlNode* node) {
    NPGUILabel::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ExportValue(node, NPGUIKey::Type.c_str(), mType);
    ExportValue(node, NPGUIKey::Mode.c_str(), mMode);
    ExportValue(node, NPGUIKey::Speed.c_str(), mSpeed);
    ExportValue(node, NPGUIKey::Progress.c_str(), mProgress);
}

bool NPGUIProgressBar::LoadBinProperty(NPStream* stream) {
    if (!NPGUILabel::LoadBinProperty(stream)) {
        return false;
    }
    if (GetTemplateLink()) {
        return true;
    }
    using namespace NPBinHelper;
    // The order matches SaveBinProperty. The first failed read stops the rest, but fields read
    // before it keep their new values.
    bool ok = ImportValue(stream, mType);
    ok = ok && ImportValue(stream, mMode);
    ok = ok && ImportValue(stream, mSpeed);
    ok = ok && ImportValue(stream, mProgress);
    return ok;
}

void NPGUIProgressBar::SaveBinProperty(NPStream* stream) {
    NPGUILabel::SaveBinProperty(stream);
    if (GetTemplateLink()) {
        return;
    }
    using namespace NPBinHelper;
    ExportValue(stream, mType);
    ExportValue(stream, mMode);
    ExportValue(stream, mSpeed);
    ExportValue(stream, mProgress);
}

void NPGUIProgressBar::CloningProperty(NPGUIControl* source) {
    NPGUILabel::CloningProperty(source);
    const auto* bar = NPDynamicCast<NPGUIProgressBar>(source);
    if (bar == nullptr || bar == this) {
        return;
    }
    mType = bar->mType;
    mMode = bar->mMode;
    mSpeed = bar->mSpeed;
}
