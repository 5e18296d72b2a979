#pragma once

#include "NPMatrix4x4.h"
#include "NPNode.h"
#include "NPVector3.h"

/// A camera node: a view matrix that looks from its final translation at a target point, and a
/// projection matrix. The engine draws with one camera, `sDefault2DCamera`, whose projection the
/// render resolution sets.
class NPCamera : public NPNode {
public:
    NP_DECLARE_RTTI

    static NPCamera* sDefault2DCamera;
    /// Creates the default 2D camera when there is none.
    static void Init();
    /// Deletes the default 2D camera.
    static void ShutDown();

    NPCamera();
    ~NPCamera() override;

    /// NPNode::Update, then the view matrix from the final translation, target and up vector.
    void Update(float seconds) override;

    const NPVector3& GetTarget() const { return mTarget; }
    void SetTarget(const NPVector3& target) { mTarget = target; }
    const NPVector3& GetUp() const { return mUp; }
    void SetUp(const NPVector3& up) { mUp = up; }
    const NPMatrix4x4& GetViewMatrix() const { return mView; }
    void SetViewMatrix(const NPMatrix4x4& view) { mView = view; }
    const NPMatrix4x4& GetProjectionMatrix() const { return mProjection; }
    void SetProjectionMatrix(const NPMatrix4x4& projection) { mProjection = projection; }
    NPMatrix4x4& GetProjectionMatrix() { return mProjection; }

protected:
    NPVector3 mTarget;
    NPVector3 mUp;
    NPMatrix4x4 mView;
    NPMatrix4x4 mProjection;
};
