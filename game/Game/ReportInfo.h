#pragma once

#include <cstdint>
#include <vector>

#include "ReportElement.h"

class NPBinaryStream;

namespace HalvornGame {

// The daily report of news among the player's friends, kept on the device in "ReportInfo" so that
// it is shown once, even across restarts.
class ReportInfo {
public:
    static constexpr const char* FILE_NAME = "ReportInfo";
    static constexpr const char* VERSION = "1.0";
    static constexpr uint32_t kBufferSize = 4096;

    // True once the current report was shown; a new report from the server clears it.
    bool shown = true;
    std::vector<ReportElement> elements;

    // Writes the version and the report; a report too large for the file keeps as many whole
    // elements as fit. False when the file could not be written.
    bool Save() const;
    // Reads the file over this report when it opened and holds version "1.0"; a file of another
    // version or a damaged one leaves the report as it was. True when the file opened.
    bool Load();
    // Forgets the report, in memory and on the device (a new account must not see it).
    void Clear();

    // The file's content, version first: what Save writes and Load reads.
    bool Write(NPBinaryStream* stream) const;
    // False, with this report unchanged, unless the whole content was there and well formed.
    bool Read(NPBinaryStream* stream);
};

} // namespace HalvornGame
