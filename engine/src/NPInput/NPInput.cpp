#include "NPInput.h"

#include "NPTouchManager.h"

void NPInput::Init() {
    NPTouchManager::Init();
}

void NPInput::ShutDown() {
    NPTouchManager::ShutDown();
}
