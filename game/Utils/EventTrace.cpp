#include "EventTrace.h"

#include <cstdio>

#include "Entity.h"
#include "Event.h"

namespace HalvornGame {

namespace {

struct TraceState {
    FILE* file = nullptr;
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

} // namespace

bool EventTrace::StartFile(const std::string& path) {
    Stop();
    FILE* file = fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    TraceState& state = State();
    state.file = file;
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
        fclose(state.file);
        state.file = nullptr;
    }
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
        fflush(state.file);
    }
    state.frame = frame;
}

std::vector<std::string> EventTrace::CapturedLines() {
    return State().lines;
}

} // namespace HalvornGame
