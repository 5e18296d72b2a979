#pragma once

#include "NPBase.h"
#include "NPMatrix4x4.h"
#include "NPQuaternion.h"
#include "NPVector3.h"

/// Scale, rotation and translation with a cached matrix T * R * S, rebuilt only after a change.
class NPTransform : public NPBase {
public:
    /// Scale (1, 1, 1), identity rotation, no translation.
    NPTransform();
    NPTransform(const NPVector3& scale, const NPQuaternion& rotation, const NPVector3& translation);

    const NPVector3& GetScale() const { return mScale; }
    const NPQuaternion& GetRotation() const { return mRotation; }
    const NPVector3& GetTranslation() const { return mTranslation; }
    /// Setting a value equal to the current one keeps the cached matrix.
    void SetScale(const NPVector3& scale);
    void SetRotation(const NPQuaternion& rotation);
    void SetTranslation(const NPVector3& translation);

    /// The matrix, rebuilt first when a component changed.
    const NPMatrix4x4& GetMatrix() const;
    bool IsDirty() const { return mDirty; }

private:
    NPVector3 mScale;
    NPQuaternion mRotation;
    NPVector3 mTranslation;
    mutable NPMatrix4x4 mMatrix;
    mutable bool mDirty;
};
