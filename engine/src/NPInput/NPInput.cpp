/*
 * Starts and ends the touch manager first, then calls the matching GUI hook if set; storing the
 * hooks does not call them.
 */
#include "NPInput.h"

#include "NPTouchManager.h"

void NPInput::Init() {
    NPTouchManager::Init();
    if (sGUITouchInit != nullptr) {
        sGUITouchInit();
    }
}

void NPInput::ShutDown() {
    NPTouchManager::ShutDown();
    if (sGUITouchShutDown != nullptr) {
        sGUITouchShutDown();
    }
}

void NPInput::SetGUITouchProc(void (*init)(), int (*shutDown)()) {
    sGUITouchInit = init;
    sGUITouchShutDown = shutDown;
}
