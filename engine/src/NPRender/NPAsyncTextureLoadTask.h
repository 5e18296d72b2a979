#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NPAsyncTask.h"
#include "NPPixelBuffer.h"

class NPSourceTexture;

/// Decodes a source texture's file on the streaming pool and uploads it on the main thread.
/// The worker reads only what OnTaskInit copied into the task and writes only the task's result;
/// the texture itself is touched on the main thread alone, and only while it is attached.
class NPAsyncTextureLoadTask : public NPAsyncTask {
public:
    /// The texture is not owned.
    explicit NPAsyncTextureLoadTask(NPSourceTexture* texture);
    /// Deletes a result not handed over.
    ~NPAsyncTextureLoadTask() override;

    /// Main thread: clears the flags and the result, copies the path, the global coefficient
    /// and whether the texture already holds pixels.
    void OnTaskInit() override;
    /// Worker thread: decodes the copied path into the result unless the texture held pixels.
    void OnTaskExec() override;
    /// Main thread: hands the result to the texture, which uploads it; a detached texture, or
    /// one that has pixels by now, does not want it and it is freed.
    void OnTaskDone() override;
    /// Main thread: frees the result.
    void OnTaskQuit() override;

    /// Main thread: the texture is going away; nothing is handed to it any more.
    void DetachTexture() { mTexture = nullptr; }

    NPSourceTexture* GetTexture() const { return mTexture; }
    /// Main thread, once done: the decoded image not yet handed over.
    const NPPixelBuffer* GetResult() const { return mResult.get(); }
    const std::string& GetPath() const { return mPath; }

private:
    NPSourceTexture* mTexture; // not owned
    std::unique_ptr<NPPixelBuffer> mResult;
    std::string mPath;
    // Copied on the main thread so that the worker reads nothing another thread may change.
    uint16_t mCoef;
    uint8_t mTextureHadPixels;
};
