/*
 * Carries one texture load through its stages: OnTaskInit takes a snapshot of the texture,
 * OnTaskExec decodes from that snapshot, and OnTaskDone or OnTaskQuit disposes of the result.
 */
#include "NPAsyncTextureLoadTask.h"

#include "NPSourceTexture.h"

NPAsyncTextureLoadTask::NPAsyncTextureLoadTask(NPSourceTexture* texture)
    : mTexture(texture), mCoef(0), mTextureHadPixels(0) {}

NPAsyncTextureLoadTask::~NPAsyncTextureLoadTask() = default;

void NPAsyncTextureLoadTask::OnTaskInit() {
    NPAsyncTask::OnTaskInit();
    mResult.reset();
    mCoef = static_cast<uint16_t>(NPSourceTexture::GlobalCoef());
    if (mTexture != nullptr) {
        mPath = mTexture->GetPath();
        mTextureHadPixels = mTexture->GetPixelBuffer() != nullptr ? 1 : 0;
    } else {
        mPath.clear();
        // Without a texture there is no file to decode; the set flag makes OnTaskExec return at
        // once.
        mTextureHadPixels = 1;
    }
}

void NPAsyncTextureLoadTask::OnTaskExec() {
    if (mTextureHadPixels != 0) {
        return;
    }
    mResult = NPSourceTexture::DecodeFile(mPath, mCoef);
}

void NPAsyncTextureLoadTask::OnTaskDone() {
    // Moving the result out first empties the task, and an image nobody takes is freed on return.
    std::unique_ptr<NPPixelBuffer> result = std::move(mResult);
    // No result from a task that did not decode is no failure of the file.
    if (mTexture != nullptr && (result || mTextureHadPixels == 0)) {
        mTexture->AcceptPixels(std::move(result));
    }
}

void NPAsyncTextureLoadTask::OnTaskQuit() {
    mResult.reset();
}
