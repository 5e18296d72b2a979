#pragma once

#include <cstdint>

namespace HalvornGame {

// The render rectangle the application shell reports, in pixels.
class DeviceAdaptor {
public:
    DeviceAdaptor();
    virtual ~DeviceAdaptor();

    // left = x, top = y, right = x + width, bottom = y + height.
    void SetDeviceRenderRect(int x, int y, int width, int height);

    int32_t GetLeft() const { return mLeft; }
    int32_t GetTop() const { return mTop; }
    int32_t GetRight() const { return mRight; }
    int32_t GetBottom() const { return mBottom; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }

private:
    int32_t mLeft = 0;
    int32_t mTop = 0;
    int32_t mRight = 960;
    int32_t mBottom = 640;
    int32_t mWidth = 960;
    int32_t mHeight = 640;
};

} // namespace HalvornGame
