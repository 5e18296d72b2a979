#include "TextModel.h"

#include "LocalSaveHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace HalvornGame {

const char* const TextModel::TIPS_LIST_PATH = "Config/LoadingTips.csv";

namespace {

// The list ships with the game and is small; a larger file is not a tips list.
constexpr int64_t kMaxListBytes = 256 * 1024;

// Cuts text to at most limit bytes without splitting a UTF-8 sequence.
std::string CutUtf8(const std::string& text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) {
        --end;
    }
    return text.substr(0, end);
}

} // namespace

TextModel::TextModel() {
    Init();
}

TextModel::~TextModel() {
    Finalize();
}

void TextModel::Init() {
    r3aFile* file = r3aFileOpen(TIPS_LIST_PATH, "rb", nullptr);
    if (file == nullptr) {
        r3aLog("No loading tips: %s not found", TIPS_LIST_PATH);
        return;
    }
    const int64_t size = r3aFileGetSize(file);
    if (size <= 0 || size > kMaxListBytes) {
        r3aLog("Loading tips list %s has an unusable size (%lld bytes)", TIPS_LIST_PATH,
               static_cast<long long>(size));
        r3aFileClose(file);
        return;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    const size_t read = r3aFileRead(bytes.data(), 1, bytes.size(), file);
    r3aFileClose(file);
    bytes.resize(read);
    LoadTipsList(bytes);
}

void TextModel::Finalize() {
    m_Tips.clear();
}

uint32_t TextModel::LoadTipsList(const std::string& bytes) {
    m_Tips.clear();
    size_t pos = 0;
    uint32_t lineNumber = 0;
    while (pos < bytes.size() && m_Tips.size() < kMaxTips) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t comma = line.find(',');
        const std::string kindText = line.substr(0, comma);
        char* kindEnd = nullptr;
        errno = 0;
        const unsigned long kind = std::strtoul(kindText.c_str(), &kindEnd, 10);
        if (comma == std::string::npos || kindText.empty() || *kindEnd != '\0' || errno != 0 ||
            kind > 0xFFFFFFFFul) {
            r3aLog("Loading tips line %u skipped: no kind before the text", lineNumber);
            continue;
        }
        TipsText tip;
        tip.id = static_cast<int32_t>(m_Tips.size());
        tip.kind = static_cast<uint32_t>(kind);
        tip.text = CutUtf8(line.substr(comma + 1), kMaxTipBytes);
        const uint32_t index = static_cast<uint32_t>(m_Tips.size());
        m_Tips[index] = tip;
    }
    return GetTipsCount();
}

bool TextModel::IsHidden(uint32_t index) const {
    auto found = m_Tips.find(index);
    return found == m_Tips.end() || found->second.kind == kKindHidden;
}

std::string TextModel::GetTipsText() {
    const int32_t n = static_cast<int32_t>(m_Tips.size());
    if (n == 0) {
        return std::string();
    }
    LocalSaveHelper* options = LocalSaveHelper::self;
    int32_t i = options != nullptr ? options->GetCurTipsTextIndex() : 0;
    // A negative index (a damaged options record) starts over like one past the end.
    if (i > n - 1 || i < 0) {
        i = 0;
    }
    int32_t passed = 0;
    while (IsHidden(static_cast<uint32_t>(i))) {
        if (++passed >= n) {
            return std::string();
        }
        i = i < n - 1 ? i + 1 : 0;
    }
    if (options != nullptr) {
        options->SetNextTipsTextIndex(i, n);
    }
    return m_Tips[static_cast<uint32_t>(i)].text;
}

int32_t TextModel::GetRealPlayedTipsCount(int32_t start, int32_t count) const {
    const int32_t n = static_cast<int32_t>(m_Tips.size());
    if (n == 0 || count <= 0) {
        return count;
    }
    int32_t visible = 0;
    for (const auto& entry : m_Tips) {
        if (entry.second.kind != kKindHidden) {
            ++visible;
        }
    }
    if (visible == 0) {
        return count;
    }
    int32_t pos = start % n;
    if (pos < 0) {
        pos += n;
    }
    // Every whole round from any tip passes all n tips and shows each visible one once, so only
    // the last partial round needs walking (a long showing may count many rounds).
    const int64_t rounds = (static_cast<int64_t>(count) - 1) / visible;
    int32_t rest = static_cast<int32_t>(count - rounds * visible);
    int64_t steps = rounds * n;
    while (rest > 0) {
        pos = pos < n - 1 ? pos + 1 : 0;
        ++steps;
        if (!IsHidden(static_cast<uint32_t>(pos))) {
            --rest;
        }
    }
    // Callers use the steps modulo n; keep that when the count does not fit.
    while (steps > INT32_MAX) {
        steps -= static_cast<int64_t>(n) * ((steps - INT32_MAX) / n + 1);
    }
    return static_cast<int32_t>(steps);
}

} // namespace HalvornGame
