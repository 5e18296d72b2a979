/*
 * Compares a text's drawing settings and copies them, member by member, to and from a plain field
 * record. The comparison and both copies cover the same nine settings, so a new one has to be
 * added in all three places or it is lost in a round trip or ignored by equality.
 */
#include "NPFontDraw.h"

#include "NPBinHelper.h"
#include "NPXmlHelper.h"

const NPFontDraw NPFontDraw::Default;

// Settings without effect count too: with the shadow bit clear, differing shadow widths still make
// two objects unequal.
bool NPFontDraw::operator==(const NPFontDraw& o) const {
    return mDrawFlag == o.mDrawFlag && mHorzGrap == o.mHorzGrap && mVertGrap == o.mVertGrap &&
           mNormalColor == o.mNormalColor && mShadowColor == o.mShadowColor &&
           mStrokeColor == o.mStrokeColor && mShadowOrien == o.mShadowOrien &&
           mShadowWidth == o.mShadowWidth && mStrokeWidth == o.mStrokeWidth;
}

NPFontDrawFields NPFontDraw::ToFields() const {
    NPFontDrawFields fields;
    fields.drawFlag = mDrawFlag;
    fields.horzGrap = mHorzGrap;
    fields.vertGrap = mVertGrap;
    fields.shadowOrien = mShadowOrien;
    fields.shadowWidth = mShadowWidth;
    fields.strokeWidth = mStrokeWidth;
    fields.normalColor = mNormalColor;
    fields.shadowColor = mShadowColor;
    fields.strokeColor = mStrokeColor;
    return fields;
}

void NPFontDraw::FromFields(const NPFontDrawFields& fields) {
    mDrawFlag = fields.drawFlag;
    mHorzGrap = fields.horzGrap;
    mVertGrap = fields.vertGrap;
    mShadowOrien = fields.shadowOrien;
    mShadowWidth = fields.shadowWidth;
    mStrokeWidth = fields.strokeWidth;
    mNormalColor = fields.normalColor;
    mShadowColor = fields.shadowColor;
    mStrokeColor = fields.strokeColor;
}

