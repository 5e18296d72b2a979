/*
 * Forwards start and shutdown straight to NPFontImpl, holding no state itself.
 */
#include "NPFTDraw.h"

#include "NPFontImpl.h"

void NPFTDraw::Init() {
    NPFontImpl::Init();
}

void NPFTDraw::ShutDown() {
    NPFontImpl::ShutDown();
}
