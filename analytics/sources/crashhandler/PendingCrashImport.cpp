#include "PendingCrashImport.h"

#include <algorithm>
#include <optional>

#include "CrashHandler.h"
#include "CrashReportData.h"
#include "LixBugReport.h"
#include "PendingCrashFile.h"
#include "r3aLog.h"

namespace {

std::optional<std::string> EntryField(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// The crash text as the record's log keeps it: the lines that frame it in the pending file (which
// tell a finished text from a cut one there) are not part of what is reported.
std::string ReportedText(const std::string& text) {
    std::string start = std::string(LixBugReport::kStartMark) + "\n";
    std::string end = std::string(LixBugReport::kEndMark) + "\n";
    size_t from = text.compare(0, start.size(), start) == 0 ? start.size() : 0;
    size_t to = text.size();
    if (to - from >= end.size() && text.compare(to - end.size(), end.size(), end) == 0) {
        to -= end.size();
    }
    return text.substr(from, to - from);
}

} // namespace

CrashReportData PendingCrashImport::crashData(const PendingCrash& entry, int64_t fallbackTimeMs) {
    CrashReportData data;
    data.time = entry.timeMs > 0 ? entry.timeMs : fallbackTimeMs;
    data.type = EntryField(entry.type);
    data.error = EntryField(entry.error);
    data.address = EntryField(entry.address);
    if (entry.thread >= 0) {
        data.thread = std::to_string(entry.thread);
    }
    data.errorStack = EntryField(entry.errorStack);
    data.addresses = EntryField(entry.addresses);
    if (!entry.crashStackShortNames.empty()) {
        data.crashStackShortNames = entry.crashStackShortNames;
    }
    if (!entry.app.name.empty()) {
        data.setAppInfo(entry.app.name, entry.app.arch, entry.app.uuid);
    }
    for (const PendingCrashImage& bin : entry.bins) {
        data.addCrashBinInfo(bin.name, bin.arch, bin.uuid);
    }
    // The device as it was at the crash, not as it is now that the record is made.
    data.cpu = entry.cpu;
    data.battery = entry.battery;
    data.freeMem = static_cast<float>(entry.freeMem);
    data.freeStoreage = static_cast<float>(entry.freeStorage);
    // The capture reads no second storage.
    data.freesdcard = -1.0f;
    data.runStateCaptured = true;
    data.crashlog = EntryField(ReportedText(entry.crashText));
    return data;
}

PendingCrashImport::Outcome PendingCrashImport::importEntries(const std::vector<PendingCrash>& entries,
                                                              CrashHandler& handler, int64_t fallbackTimeMs) {
    Outcome outcome;
    while (outcome.taken < entries.size()) {
        // One dying process's entries: each later one entered the capture again.
        const size_t first = outcome.taken;
        size_t end = first + 1;
        while (end < entries.size() && entries[end].handlerEntries > entries[end - 1].handlerEntries) {
            ++end;
        }
        size_t stored = 0;
        for (size_t i = first; i < end; ++i) {
            const CrashReportData data = crashData(entries[i], fallbackTimeMs);
            // Stored before, by a start that stopped before the file lost the entry.
            if (handler.holdsCrash(data)) {
                continue;
            }
            const CrashHandler::StoreResult result = handler.storeCrash(data);
            if (result == CrashHandler::StoreResult::kFailed) {
                r3aLog("ERROR: pending crashes wait: the record store did not take one");
                return outcome;
            }
            stored += result == CrashHandler::StoreResult::kStored ? 1 : 0;
        }
        // Counted once the whole process's entries leave the file, so that a later start that
        // takes them does not count them again.
        for (size_t i = first; i < end; ++i) {
            const PendingCrash& entry = entries[i];
            const int32_t entered = std::max<int32_t>(entry.handlerEntries, 1);
            handler.countHandlerEntry(entered);
            // A writer that never reached its end mark failed: when the dying process did not come
            // back into the capture to tell of it, that failure is counted here. From the third
            // entry on the capture writes its start mark alone, by design: that mark is the whole
            // count.
            const bool reentered = i + 1 < end && entries[i + 1].handlerEntries > entered;
            if (!entry.complete && !reentered && entered < 3) {
                handler.countHandlerEntry(entered + 1);
            }
        }
        outcome.stored += stored;
        outcome.taken = end;
    }
    return outcome;
}
