/*
 * Keeps an edit caret blinking: Update adds up time and flips the shown flag, Render fills the
 * stored rectangle only while that flag is set, and Reset starts the cycle over.
 */
#include "NPGUICaret.h"

#include "NP2DSRenderUtil.h"
#include "NPColor.h"
#include "NPMatrix4x4.h"
#include "NPVector2.h"

NPGUICaret::~NPGUICaret() = default;

void NPGUICaret::Reset() {
    mShown = true;
    mBlinkTime = 0.0f;
}

void NPGUICaret::Update(float seconds) {
    mBlinkTime += seconds;
    // The test is strict, and one long step flips the flag once, however many periods it spans.
    if (mBlinkTime > kBlinkSeconds) {
        mShown = !mShown;
        mBlinkTime = 0.0f;
    }
}

void NPGUICaret::Render() {
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    if (!mShown || util == nullptr) {
        return;
    }
    util->DrawRect(NPVector2(static_cast<float>(mCaretRT.left), static_cast<float>(mCaretRT.top)),
                   NPVector2(static_cast<float>(mCaretRT.right), static_cast<float>(mCaretRT.bottom)),
                   NPMatrix4x4::Identity, NPColor::Blue);
}
