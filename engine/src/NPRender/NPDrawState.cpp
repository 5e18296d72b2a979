/*
 * Turns draw states into text lines and back, and keeps a bounded set of distinct states. ToLine
 * writes the form that FromLine reads; ParseList applies FromLine to each line of a text until it
 * has enough states. FromLine accepts a line whole or not at all, leaving number and range checks
 * to ReadNumber and the blend pair to ReadBlend. The set relies on operator== to recognise
 * duplicates.
 */
#include "NPDrawState.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "NPStringUtil.h"

namespace {

// Longer lines are no state of ours; the bound keeps the copy on the stack.
constexpr size_t kMaxLineLength = 160;

// A whole unsigned number in base 10 or (0x...) 16 no larger than limit.
bool ReadNumber(const char* text, uint32_t limit, uint32_t& value) {
    // strtoul would accept a sign or leading space itself, and would turn "-1" into the largest
    // unsigned long.
    if (text[0] == '\0' || text[0] == '-' || text[0] == '+' || text[0] == ' ') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    // Base 0 lets the prefix choose the base, so "0x302" and "770" both give 770.
    const unsigned long parsed = std::strtoul(text, &end, 0);
    // errno catches overflow, and *end catches trailing text such as "12x".
    if (errno != 0 || end == text || *end != '\0' || parsed > limit) {
        return false;
    }
    value = static_cast<uint32_t>(parsed);
    return true;
}

// "SRC/DST" as two GL factors.
bool ReadBlend(const char* text, NPDrawState& state) {
    if (std::strcmp(text, "off") == 0) {
        // Zeroed factors keep blend-off states equal under operator==, which compares these fields
        // even when blending is off.
        state.blend = 0;
        state.blendSrc = 0;
        state.blendDst = 0;
        return true;
    }
    char src[16] = {};
    const char* slash = std::strchr(text, '/');
    // At most 15 characters fit before the slash, so the zero-filled src stays terminated after
    // the copy.
    if (slash == nullptr || static_cast<size_t>(slash - text) >= sizeof(src)) {
        return false;
    }
    std::memcpy(src, text, static_cast<size_t>(slash - text));
    uint32_t srcFactor = 0;
    uint32_t dstFactor = 0;
    if (!ReadNumber(src, 0xFFFF, srcFactor) || !ReadNumber(slash + 1, 0xFFFF, dstFactor)) {
        return false;
    }
    state.blend = 1;
    state.blendSrc = static_cast<uint16_t>(srcFactor);
    state.blendDst = static_cast<uint16_t>(dstFactor);
    return true;
}

} // namespace

// The objects are compared as raw bytes, so any padding would count as well as the fields.
bool NPDrawState::operator==(const NPDrawState& other) const {
    return std::memcmp(this, &other, sizeof(NPDrawState)) == 0;
}

std::string NPDrawState::ToLine() const {
    char blendText[32];
    if (blend != 0) {
        // Factors 770 and 771 come out as "0x0302/0x0303".
        std::snprintf(blendText, sizeof(blendText), "0x%04x/0x%04x", blendSrc, blendDst);
    } else {
        std::snprintf(blendText, sizeof(blendText), "off");
    }
    char line[kMaxLineLength];
    std::snprintf(line, sizeof(line), "%s mode=%u depth=%u blend=%s format=%u mipmaps=%u filter=%u wrap=%u%s",
                  primitive == Lines ? "lines" : "triangles", texMode, depthTest, blendText, format, mipmaps,
                  filter, wrap, offscreen != 0 ? " offscreen" : "");
    return line;
}

bool NPDrawState::FromLine(const char* line, size_t length, NPDrawState& state) {
    // The longest accepted line is 159 characters, which leaves room for the terminating zero.
    if (line == nullptr || length == 0 || length >= kMaxLineLength) {
        return false;
    }
    char copy[kMaxLineLength];
    std::memcpy(copy, line, length);
    copy[length] = '\0';
    // A zero inside the line would end the tokens early and let the text behind it pass unchecked.
    if (std::memchr(copy, '\0', length) != nullptr) {
        return false;
    }
    // Parsing into a local leaves the caller's state untouched when a later token is refused.
    NPDrawState parsed;
    // Each field once, all of them: a line that misses one says nothing reliable.
    enum Field { kMode, kDepth, kBlend, kFormat, kMipmaps, kFilter, kWrap, kFieldCount };
    bool seen[kFieldCount] = {};
    bool first = true;
    char* save = nullptr;
    // strtok_r writes zeros into the text, hence the copy. Counting "\r" as a separator accepts
    // lines with Windows endings.
    for (char* token = strtok_r(copy, " \t\r", &save); token != nullptr;
         token = strtok_r(nullptr, " \t\r", &save)) {
        if (first) {
            first = false;
            if (std::strcmp(token, "lines") == 0) {
                parsed.primitive = Lines;
            } else if (std::strcmp(token, "triangles") == 0) {
                parsed.primitive = Triangles;
            } else {
                return false;
            }
            continue;
        }
        // This word is optional, so it has no entry in seen; its own flag catches a repeat.
        if (std::strcmp(token, "offscreen") == 0) {
            if (parsed.offscreen != 0) {
                return false;
            }
            parsed.offscreen = 1;
            continue;
        }
        char* equals = std::strchr(token, '=');
        if (equals == nullptr) {
            return false;
        }
        *equals = '\0';
        const char* value = equals + 1;
        static const struct {
            const char* name;
            Field field;
            uint32_t limit;
        } kFields[] = {
            {"mode", kMode, 255},        {"depth", kDepth, 1},     {"blend", kBlend, 0},
            {"format", kFormat, 0xFFFF}, {"mipmaps", kMipmaps, 1}, {"filter", kFilter, 255},
            {"wrap", kWrap, 255},
        };
        bool known = false;
        for (const auto& field : kFields) {
            if (std::strcmp(token, field.name) != 0) {
                continue;
            }
            known = true;
            if (seen[field.field]) {
                return false;
            }
            seen[field.field] = true;
            uint32_t number = 0;
            // Blend is a pair or "off", not one number, so its table limit is not consulted.
            if (field.field == kBlend) {
                if (!ReadBlend(value, parsed)) {
                    return false;
                }
                break;
            }
            if (!ReadNumber(value, field.limit, number)) {
                return false;
            }
            // The limits in the table match the field widths, so these casts lose nothing.
            switch (field.field) {
                case kMode:
                    parsed.texMode = static_cast<uint8_t>(number);
                    break;
                case kDepth:
                    parsed.depthTest = static_cast<uint8_t>(number);
                    break;
                case kFormat:
                    parsed.format = static_cast<uint16_t>(number);
                    break;
                case kMipmaps:
                    parsed.mipmaps = static_cast<uint8_t>(number);
                    break;
                case kFilter:
                    parsed.filter = static_cast<uint8_t>(number);
                    break;
                case kWrap:
                    parsed.wrap = static_cast<uint8_t>(number);
                    break;
                default:
                    break;
            }
            break;
        }
        if (!known) {
            return false;
        }
    }
    for (bool field : seen) {
        if (!field) {
            return false;
        }
    }
    state = parsed;
    return true;
}

std::vector<NPDrawState> NPDrawState::ParseList(const std::string& text, size_t maxStates,
                                                uint32_t* rejected) {
    std::vector<NPDrawState> states;
    uint32_t bad = 0;
    for (const std::string& line : NPStringUtil::ListLines(text)) {
        // Only accepted states count towards the limit, and lines after it are not examined. With
        // maxStates 2 and the lines good, bad, good, bad, the result is two states and one
        // rejected.
        if (states.size() >= maxStates) {
            break;
        }
        NPDrawState state;
        if (FromLine(line.data(), line.size(), state)) {
            states.push_back(state);
        } else {
            ++bad;
        }
    }
    if (rejected != nullptr) {
        *rejected = bad;
    }
    return states;
}

bool NPDrawStateSet::Contains(const NPDrawState& state) const {
    for (uint32_t i = 0; i < mCount; ++i) {
        if (mStates[i] == state) {
            return true;
        }
    }
    return false;
}

bool NPDrawStateSet::Insert(const NPDrawState& state) {
    // Duplicates are looked for before the capacity check, so a state already held by a full set
    // does not raise mRefused. False therefore means either known or refused.
    if (Contains(state)) {
        return false;
    }
    if (mCount >= kCapacity) {
        ++mRefused;
        return false;
    }
    mStates[mCount++] = state;
    return true;
}

void NPDrawStateSet::Clear() {
    // Old entries stay in mStates, but Contains looks only below mCount and Insert overwrites
    // them.
    mCount = 0;
    mRefused = 0;
}
