#include "EventTrace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "Entity.h"
#include "Event.h"
#include "HostPaths.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

struct TraceState {
    FILE* file = nullptr;
    std::string path;
    bool capturing = false;
    uint64_t frame = 0;
    std::vector<std::string> lines;
};

TraceState& State() {
    static TraceState state;
    return state;
}

void Observe(const Zudad::Event& event, const Zudad::Entity& receiver) {
    TraceState& state = State();
    std::string name = receiver.GetTemplateName();
    if (name.empty()) {
        name = "-";
    }
    // Template names come from content files: keep one event a line whatever they hold.
    for (char& c : name) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            c = '?';
        }
    }
    const std::string line = std::to_string(state.frame) + " " + std::to_string(event.mCategory) + "/" +
                             std::to_string(event.mId) + " " + name;
    if (state.file != nullptr) {
        fputs(line.c_str(), state.file);
        fputc('\n', state.file);
    }
    if (state.capturing) {
        state.lines.push_back(line);
    }
}

// A write that failed (a full disk, the file-size limit) ends the file's trace with a log line,
// instead of losing lines without a word.
void CheckWritten(TraceState& state, bool flushed) {
    if (state.file == nullptr || (flushed && ferror(state.file) == 0)) {
        return;
    }
    r3aLog("EventTrace: cannot write %s: %s; the trace ends", state.path.c_str(), strerror(errno));
    Zudad::Entity::SetEventObserver(state.capturing ? &Observe : nullptr);
    fclose(state.file);
    state.file = nullptr;
}

} // namespace

bool EventTrace::StartFile(const std::string& path) {
    Stop();
    // Made as a new file and put in place at once: a link at the path is replaced, never written
    // through, and a FIFO or a device there is refused without waiting for a reader.
    std::string tempPath;
    std::string why;
    const int fd = host::CreateFileBeside(path, "trace", tempPath, &why);
    if (fd < 0) {
        r3aLog("EventTrace: cannot write %s: %s", path.c_str(), why.c_str());
        return false;
    }
    FILE* file = fdopen(fd, "w");
    if (file == nullptr || rename(tempPath.c_str(), path.c_str()) != 0) {
        r3aLog("EventTrace: cannot write %s: %s", path.c_str(), strerror(errno));
        if (file != nullptr) {
            fclose(file);
        } else {
            close(fd);
        }
        unlink(tempPath.c_str());
        return false;
    }
    TraceState& state = State();
    state.file = file;
    state.path = path;
    state.lines.clear();
    Zudad::Entity::SetEventObserver(&Observe);
    return true;
}

void EventTrace::StartCapture() {
    Stop();
    TraceState& state = State();
    state.capturing = true;
    state.lines.clear();
    Zudad::Entity::SetEventObserver(&Observe);
}

void EventTrace::Stop() {
    Zudad::Entity::SetEventObserver(nullptr);
    TraceState& state = State();
    if (state.file != nullptr) {
        CheckWritten(state, fflush(state.file) == 0);
    }
    if (state.file != nullptr && fclose(state.file) != 0) {
        r3aLog("EventTrace: cannot write %s: %s", state.path.c_str(), strerror(errno));
    }
    state.file = nullptr;
    state.capturing = false;
    state.frame = 0;
}

bool EventTrace::IsOn() {
    const TraceState& state = State();
    return state.file != nullptr || state.capturing;
}

void EventTrace::SetFrame(uint64_t frame) {
    TraceState& state = State();
    if (state.file != nullptr && frame != state.frame) {
        CheckWritten(state, fflush(state.file) == 0);
    }
    state.frame = frame;
}

std::vector<std::string> EventTrace::CapturedLines() {
    return State().lines;
}

} // namespace HalvornGame
