#include "NPCamera.h"

// The record names NPRenderObject as parent, one level above the class's base: code that walks
// type records sees a camera as a plain render object.
const NPRTTI NPCamera::sRTTI("NPCamera", &NPRenderObject::sRTTI);

NPCamera* NPCamera::sDefault2DCamera = nullptr;

void NPCamera::Init() {
    if (sDefault2DCamera == nullptr) {
        sDefault2DCamera = new NPCamera();
    }
}

void NPCamera::ShutDown() {
    delete sDefault2DCamera;
    sDefault2DCamera = nullptr;
}

NPCamera::NPCamera() : mTarget(0.0f, 0.0f, -1.0f), mUp(0.0f, 1.0f, 0.0f) {}

NPCamera::~NPCamera() = default;

void NPCamera::Update(float seconds) {
    NPNode::Update(seconds);
    const NPVector3 eye(mFinalMatrix.m[12], mFinalMatrix.m[13], mFinalMatrix.m[14]);
    mView.LookAt(eye, mTarget, mUp);
}
