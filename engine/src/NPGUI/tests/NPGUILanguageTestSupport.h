#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../../NP2DSprite/tests/NP2DSSpriteFixture.h"
#include "NPBinaryStream.h"
#include "NPGUILanguage.h"

namespace npgui_test {

/// Makes the language table that controls ask a one-line table, read from its binary form:
/// K (number 7) is "Hello" in column 0 and "Bonjour" in column 1. NPGUILanguage::ShutDown ends it.
inline void InstallHelloTable() {
    std::string bytes = spritetest::Bytes().U32(1).Str("K").U32(7).U32(2).Str("Hello").Str("Bonjour").s;
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.data());
    auto* table = new NPGUILanguage();
    ASSERT_TRUE(table->ImportBin(&stream));
    NPGUILanguage::ShutDown();
    NPGUILanguage::sInstance = table;
}

} // namespace npgui_test
