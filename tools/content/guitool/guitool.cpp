// guitool: the content build step of the GUI files.
//
//   guitool CONTENT_DIR     in the content folder (already holding the copied assets): writes the
//                           language table's binary twin "Language.csv.bin" beside "Language.csv"
//                           in the folder named by the configuration's "LanguagePath", with the
//                           engine's own reader and writer.
//
// The twin lists its lines in key order, so the same table always gives the same bytes.

#include <cstdio>
#include <string>

#include "../common/EngineContentTool.h"
#include "NPConfig.h"
#include "NPGUILanguage.h"

namespace {

bool WriteLanguageTwin() {
    const std::string source = NPConfig::mGUILanguagePath + NPGUILanguage::kFileName;
    const std::string twin = source + NPGUILanguage::kBinSuffix;
    NPGUILanguage table;
    if (!table.LoadCSV(source)) {
        std::fprintf(stderr, "guitool: %s could not be read\n", source.c_str());
        return false;
    }
    if (!table.SaveBin(twin)) {
        std::fprintf(stderr, "guitool: %s could not be written\n", twin.c_str());
        return false;
    }
    std::printf("guitool: %zu language lines in %s\n", table.GetLines().size(), twin.c_str());
    return true;
}

bool Build(const std::string& /*contentDir*/) {
    return WriteLanguageTwin();
}

} // namespace

int main(int argc, char** argv) {
    return content::RunOnContentFolder(argc, argv, "guitool", "usage: guitool CONTENT_DIR\n", &Build);
}
