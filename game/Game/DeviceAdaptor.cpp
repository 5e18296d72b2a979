/*
 * Stores the render rectangle as edges and size together; x 10 with width 300 gives right 310.
 */
#include "DeviceAdaptor.h"

namespace HalvornGame {

DeviceAdaptor::DeviceAdaptor() = default;

DeviceAdaptor::~DeviceAdaptor() = default;

void DeviceAdaptor::SetDeviceRenderRect(int x, int y, int width, int height) {
    mLeft = x;
    mTop = y;
    mRight = x + width;
    mBottom = y + height;
    mWidth = width;
    mHeight = height;
}

} // namespace HalvornGame
