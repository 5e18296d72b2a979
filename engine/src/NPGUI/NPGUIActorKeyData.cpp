/*
 * Converts animation key data to and from its plain field form and compares it. Both directions
 * cover the two flags and six lists, so a property added to one must be added to the other and to
 * the comparison.
 */
#include "NPGUIActorKeyData.h"

const NPGUIActorKeyData NPGUIActorKeyData::Zero{};

NPGUIActorKeyDataFields NPGUIActorKeyData::ToFields() const {
    NPGUIActorKeyDataFields f;
    f.soft = mSoft;
    f.loop = mLoop;
    f.frame = mFrames;
    f.trans.reserve(mTrans.size());
    for (const NPGUIUnitVec2& t : mTrans) {
        f.trans.push_back(t.ToFields());
    }
    f.color = mColor;
    f.scale = mScale;
    f.alpha = mAlpha;
    f.angle = mAngle;
    return f;
}

// List lengths are taken as they come; the player later skips a list that does not match the
// frames.
void NPGUIActorKeyData::FromFields(const NPGUIActorKeyDataFields& fields) {
    mSoft = fields.soft;
    mLoop = fields.loop;
    mFrames = fields.frame;
    // Positions are appended one by one, so the old ones must go first; the other lists are
    // replaced by assignment.
    mTrans.clear();
    mTrans.reserve(fields.trans.size());
    for (const NPGUIUnitVec2Fields& t : fields.trans) {
        mTrans.push_back(NPGUIUnitVec2::FromFields(t));
    }
    mColor = fields.color;
    mScale = fields.scale;
    mAlpha = fields.alpha;
    mAngle = fields.angle;
}

bool NPGUIActorKeyData::operator==(const NPGUIActorKeyData& o) const {
    return mSoft == o.mSoft && mLoop == o.mLoop && mFrames == o.mFrames && mTrans == o.mTrans &&
           mScale == o.mScale && mAlpha == o.mAlpha && mColor == o.mColor && mAngle == o.mAngle;
}
