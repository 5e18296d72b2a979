#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace shell {

enum class ScriptVerb {
    TouchDown,
    TouchMove,
    TouchUp,
    ResignActive,
    BecomeActive,
    Text,
    Key,
    OpenUrl,
    Screenshot,
    // Every texture is marked as made again, as after a lost GL context; this platform never
    // loses its context, so only scripts exercise the restore paths.
    GlChanged,
    // An event without payload posted to the game: category 10 to the entity manager, category 5
    // to the AI manager (for tests and content debugging: a forced fever, a black-hole entry).
    Post,
    // A left mouse click at window point (x, y), through the window system's event queue as a
    // real one arrives: what a player does to come back to the game. With a control's name
    // instead (text), a tap on the centre of the first shown GUI control of that name, front
    // to back, as the line is due: scripts then follow layouts that move.
    Click,
    // The run under way ends at once as a fall off the screen would: the runner dies, and the
    // revive offer and the settlement follow as after any death. Scripts that only need a run to
    // be over use it instead of waiting for the runner to die.
    EndRun,
    // From the next loop step on, the virtual clock of --fixed-step advances id milliseconds per
    // step: scripts that wait for the clock (a time-out, a timer's minute) take fewer steps to it.
    Step,
    // The loop stops where it is, the last frame left on the screen, until the file named by text
    // exists: a test outside reads the window's picture meanwhile, then lets the game go on.
    Hold,
    Quit,
};

// The categories post accepts, and the largest event id.
constexpr uint32_t kPostEntityCategory = 10;
constexpr uint32_t kPostAICategory = 5;
constexpr uint32_t kMaxPostId = 65535;

// One line of an input script: delivered before the loop step numbered frame (the first step
// after launch is frame 0).
struct ScriptEvent {
    uint64_t frame = 0;
    ScriptVerb verb = ScriptVerb::Quit;
    uint32_t id = 0;       // touches: non-zero identity; post: the event id; step: milliseconds
    uint32_t category = 0; // post: 5 or 10
    float x = 0.0f;        // touches: render pixels; click: window points
    float y = 0.0f;
    std::string text; // text, key, open-url, screenshot, hold, click by name
    int line = 0;     // where it came from, for messages
};

struct ScriptParse {
    std::vector<ScriptEvent> events;
    std::string error; // "FILE:LINE: problem"; empty when the script is good
};

// Scripts larger than this are refused rather than read into memory.
constexpr size_t kMaxScriptBytes = 16u << 20;

// How much of a script's text a message quotes: longer pieces are cut, "..." marking the cut.
constexpr size_t kMaxQuotedChars = 80;

// Script text made safe to show in a message: every byte outside printable ASCII (control
// characters, which could steer a terminal, and the bytes of other characters) becomes \xNN, and
// text longer than maxChars keeps its first maxChars characters followed by "...".
std::string PrintableText(const std::string& text, size_t maxChars = kMaxQuotedChars);

// Parses a script's text. name is the file name used in messages. Events keep the file's order;
// frames may repeat but never go backwards.
ScriptParse ParseScript(const std::string& text, const std::string& name);
// Reads and parses a script file; a missing, unreadable or oversized file is an error too.
ScriptParse LoadScript(const std::string& path);

// Walks a parsed script frame by frame.
class ScriptCursor {
public:
    explicit ScriptCursor(std::vector<ScriptEvent> events) : mEvents(std::move(events)) {}
    // The next event due at or before frame, or null once every such event was taken.
    const ScriptEvent* Next(uint64_t frame);
    bool Finished() const { return mNext >= mEvents.size(); }
    bool Wants(ScriptVerb verb) const;
    // Whether an event of one of verbs is still to be taken at or before lastFrame.
    bool Upcoming(uint64_t lastFrame, std::initializer_list<ScriptVerb> verbs) const;

private:
    std::vector<ScriptEvent> mEvents;
    size_t mNext = 0;
};

} // namespace shell
