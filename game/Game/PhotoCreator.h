#pragma once

#include <memory>

#include "DataContainer.h"
#include "NPObjectRef.h"

class NPRect;
class NPRenderPostProcessing;

namespace HalvornGame {

// Renders the 2D scene once more into an off-screen target and keeps a rectangle of it as JPEG
// bytes, the photo the share calls send. Main (render) thread only.
class PhotoCreator : public NPObjectRef {
public:
    static PhotoCreator* self;

    // Created once by the framework's start-up; deleted (with its target) at shut-down.
    static void Init();
    static void ShutDown();

    // Drawing goes to the off-screen target, upside down so that it reads back top row first.
    void Begin();
    // Draws what is pending, reads rect (screen pixels, top-down) back and encodes it.
    void End(const NPRect& rect);

    // The JPEG bytes of the last capture.
    DataContainer& GetPhoto() { return mPhoto; }
    float GetScale() const { return mScale; }

private:
    PhotoCreator();
    ~PhotoCreator() override;
    // (further members as the implementation needs)
    DataContainer mPhoto{0, 10240};
    float mScale = 1.0f;
};

} // namespace HalvornGame
