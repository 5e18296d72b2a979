/*
 * Keeps scale, rotation and translation beside a matrix built from them on demand. The setters
 * mark that matrix stale only when a value really differs, and GetMatrix rebuilds it at the next
 * read, so several changes in a row cost one rebuild. A new transform starts stale, because its
 * identity matrix is only a placeholder.
 */
#include "NPTransform.h"

NPTransform::NPTransform()
    : mScale(NPVector3::PositiveOne), mRotation(NPQuaternion::Identity), mTranslation(NPVector3::Zero),
      mMatrix(NPMatrix4x4::Identity), mDirty(true) {}

NPTransform::NPTransform(const NPVector3& scale, const NPQuaternion& rotation, const NPVector3& translation)
    : mScale(scale), mRotation(rotation), mTranslation(translation), mMatrix(NPMatrix4x4::Identity),
      mDirty(true) {}

void NPTransform::SetScale(const NPVector3& scale) {
    if (scale != mScale) {
        mScale = scale;
        mDirty = true;
    }
}

void NPTransform::SetRotation(const NPQuaternion& rotation) {
    if (rotation != mRotation) {
        mRotation = rotation;
        mDirty = true;
    }
}

void NPTransform::SetTranslation(const NPVector3& translation) {
    if (translation != mTranslation) {
        mTranslation = translation;
        mDirty = true;
    }
}

const NPMatrix4x4& NPTransform::GetMatrix() const {
    if (mDirty) {
        // R * S scales the rotation's columns; the translation then goes into the last column.
        mRotation.ToRotationMatrix(mMatrix);
        const float scale[3] = {mScale.x, mScale.y, mScale.z};
        // Multiplying in place works because the rotation has just been written afresh; column 1,
        // for example, is m[4] to m[6] and takes scale.y.
        for (int column = 0; column < 3; ++column) {
            for (int row = 0; row < 3; ++row) {
                mMatrix.m[column * 4 + row] *= scale[column];
            }
        }
        mMatrix.m[12] = mTranslation.x;
        mMatrix.m[13] = mTranslation.y;
        mMatrix.m[14] = mTranslation.z;
        mDirty = false;
    }
    return mMatrix;
}
