// Feeds arbitrary bytes as the language table (it can arrive through the update folder) in both
// its forms, read through the file layer: the text form and the binary twin. Whatever the bytes,
// reading must stay inside them, and the table that results must come back unchanged from its
// own binary form.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzBundle.h"
#include "NP2DSFileIO.h"
#include "NPBinaryStream.h"
#include "NPConfig.h"
#include "NPGUILanguage.h"

namespace {

constexpr const char* kTextName = "Language.csv";
constexpr const char* kBinName = "Language.csv.bin";

void CheckRoundTrip(const NPGUILanguage& table) {
    NP2DSFileIO::ByteSink sink;
    if (!table.ExportBin(&sink)) {
        std::abort();
    }
    std::string bytes = sink.Bytes();
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.data());
    NPGUILanguage copy;
    if (!copy.ImportBin(&stream) || stream.Remaining() != 0 ||
        copy.GetLines().size() != table.GetLines().size()) {
        std::abort();
    }
    for (const auto& [key, line] : table.GetLines()) {
        const auto it = copy.GetLines().find(key);
        // Texts read are already what UTF-8 decoding gives, so their trip through UTF-8 is exact.
        if (it == copy.GetLines().end() || it->second.number != line.number ||
            it->second.texts != line.texts) {
            std::abort();
        }
        for (uint16_t column = 0; column <= line.texts.size(); ++column) {
            NPConfig::mGlobalLang = column;
            (void)table.GetText(key);
            (void)copy.GetText(key);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Bundle();
    fuzzsupport::WriteFile(kTextName, data, size);
    fuzzsupport::WriteFile(kBinName, data, size);

    NPGUILanguage text;
    text.LoadCSV(kTextName);
    CheckRoundTrip(text);

    NPGUILanguage binary;
    binary.LoadBin(kBinName);
    CheckRoundTrip(binary);
    return 0;
}
