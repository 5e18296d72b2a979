/*
 * Holds the device class and derives the render sizes from it. SetDeviceClass stores a choice,
 * GetDeviceType turns it into the cached class, and the size and rectangle getters go through that
 * cache. FitRenderRect depends on none of this state and works only from its arguments.
 */
#include "DeviceType.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultDeviceClass = 2;

// 0 until computed; the class chosen by the command line waits in sConfiguredClass.
int sDeviceType = 0;
int sConfiguredClass = kDefaultDeviceClass;

} // namespace

DeviceSize DeviceClassPixels(int deviceClass) {
    switch (deviceClass) {
        case 1:
            return {480.0f, 320.0f};
        case 2:
            return {960.0f, 640.0f};
        case 3:
            return {1024.0f, 768.0f};
        case 4:
            return {2048.0f, 1536.0f};
        case 5:
            return {1136.0f, 640.0f};
        default:
            return {};
    }
}

void SetDeviceClass(int deviceClass) {
    if (deviceClass < 1 || deviceClass > 5) {
        return;
    }
    sConfiguredClass = deviceClass;
    sDeviceType = 0;
}

int GetDeviceType() {
    if (sDeviceType == 0) {
        sDeviceType = sConfiguredClass;
    }
    return sDeviceType;
}

DeviceSize GetScreenSizeInPixels() {
    return DeviceClassPixels(GetDeviceType());
}

DeviceRect GetRenderRectInPixels() {
    DeviceSize size = GetScreenSizeInPixels();
    return {0.0f, 0.0f, size.width, size.height};
}

// The smaller of the two ratios decides the scale, so neither side overflows the surface. For
// 960x640 on 1920x1080 the ratios are 2 and 1.6875; the picture becomes 1620x1080 at x = (1920 -
// 1620) / 2 = 150, y = 0.
DeviceRect FitRenderRect(DeviceSize surface, DeviceSize render) {
    if (surface.width <= 0.0f || surface.height <= 0.0f || render.width <= 0.0f || render.height <= 0.0f) {
        return {0.0f, 0.0f, render.width, render.height};
    }
    const float scale = std::min(surface.width / render.width, surface.height / render.height);
    const float width = std::floor(render.width * scale);
    const float height = std::floor(render.height * scale);
    return {std::floor((surface.width - width) / 2.0f), std::floor((surface.height - height) / 2.0f), width,
            height};
}

DevicePoint ToGamePoint(DevicePoint point) {
    GetDeviceType();
    return point;
}

// The scale must not be zero, as it divides every field.
DeviceRect ToViewRectInPoints(DeviceRect rect, float scale) {
    return {rect.x / scale, rect.y / scale, rect.width / scale, rect.height / scale};
}
