// Feeds arbitrary bytes as a layout (it can arrive through the update folder) in both its forms,
// read through the file layer: the binary twin and the XML file. Whatever the bytes, reading must
// stay inside them, and a window that loads must come back unchanged from its own binary form:
// the readers mirror the writers exactly.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzBundle.h"
#include "NP2DSFileIO.h"
#include "NPBinaryStream.h"
#include "NPGUIControlFactory.h"
#include "NPGUIWindow.h"

namespace {

constexpr const char* kXmlName = "Layout.npLayout";
constexpr const char* kBinName = "Layout.npLayout.bin";

std::string SaveTree(NPGUIWindow& window) {
    NP2DSFileIO::ByteSink sink;
    window.SaveBinProperty(&sink);
    window.SaveBinChildren(&sink);
    return sink.Bytes();
}

void CheckRoundTrip(NPGUIWindow& window) {
    std::string bytes = SaveTree(window);
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.data());
    NPGUIWindow copy;
    if (!copy.LoadBinProperty(&stream) || !copy.LoadBinChildren(&stream) || stream.Remaining() != 0 ||
        SaveTree(copy) != bytes) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        NPGUIControlFactory::RegisterAll();
        return true;
    }();
    (void)registered;
    fuzzsupport::Bundle();
    fuzzsupport::WriteFile(kXmlName, data, size);
    fuzzsupport::WriteFile(kBinName, data, size);

    NPGUIWindow binary;
    if (binary.LoadBinFile(kBinName)) {
        CheckRoundTrip(binary);
    }
    NPGUIWindow xml;
    if (xml.LoadXmlFile(kXmlName)) {
        CheckRoundTrip(xml);
    }
    return 0;
}
