#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace HalvornGame {

// While on, every event an entity takes is one line "frame category/id template": the frame the
// trace was last told, the event and the receiving entity's template name ("-" for none). Entity
// events (category 10) count once per entity; the run-control and page events (categories 5 and
// 9) that the AI and GUI managers hand to their components count once per component, under its
// entity. Lines go to a file (--trace-events) or are collected in memory (tests). Off costs
// nothing but the framework's one test per delivery.
class EventTrace {
public:
    // Starts writing to a new file at path, which replaces a file or link there (never written
    // through); false, with a log line, and the trace stays off, when it cannot be made or the path
    // holds anything else (a folder, a FIFO, a device). A write that fails later ends the file's
    // trace with a log line.
    static bool StartFile(const std::string& path);
    // Starts collecting lines in memory.
    static void StartCapture();
    // Ends the trace, closing the file; the captured lines stay readable until the next start.
    static void Stop();
    static bool IsOn();

    // The frame written on the following lines; a file is flushed at each new frame, so a crash
    // loses at most the frame it happened in.
    static void SetFrame(uint64_t frame);
    static std::vector<std::string> CapturedLines();
};

} // namespace HalvornGame
