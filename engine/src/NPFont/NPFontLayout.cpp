#include "NPFontLayout.h"

namespace {
constexpr wchar_t kNewline = L'\n';
constexpr wchar_t kSpace = L' ';

bool IsControlChar(wchar_t c) {
    return static_cast<uint32_t>(c) < 32u;
}

// Marks that close what stands before them: a line never begins with one.
bool IsClosingMark(wchar_t c) {
    static constexpr wchar_t kClosing[] = L"\u3002\uFF0C\u3001\uFF0E\uFF01\uFF1F\uFF1B\uFF1A\uFF09\u300D"
                                          L"\u300F\u3011\u300B\u3009\u3015\uFF5D\u201D\u2019\u2026\u00B7"
                                          L"\u30FB,.!?;:)]}%";
    for (const wchar_t* m = kClosing; *m != 0; ++m) {
        if (*m == c) {
            return true;
        }
    }
    return false;
}

// Where the run of characters from pos ends: at a space, a control character or the text's end.
size_t RunEnd(const std::wstring& text, size_t pos) {
    while (pos < text.size() && text[pos] != kSpace && !IsControlChar(text[pos])) {
        ++pos;
    }
    return pos;
}
} // namespace

size_t NPFontLayout::BackOffCut(const std::wstring& text, size_t begin, size_t cut) {
    // Only a run cut by the width (not ended by a space, a newline or the text) is looked at.
    if (cut >= text.size() || text[cut] == kSpace || IsControlChar(text[cut])) {
        return cut;
    }
    const size_t runEnd = RunEnd(text, cut);
    while (cut - begin > 1) {
        size_t letters = 0; // what the next line would hold of the run, closing marks aside
        for (size_t i = cut; i < runEnd; ++i) {
            letters += IsClosingMark(text[i]) ? 0 : 1;
        }
        if (!IsClosingMark(text[cut]) && letters >= 2) {
            break;
        }
        --cut;
    }
    return cut;
}

// Where a run from begin, cut by the width at cut, breaks after its last '/' or '.' (a web address
// reads best broken between its parts), or npos when it holds none to break after: the next line
// must not start with another mark ("https:/" + "/...") nor take a lone character along.
static size_t FontLayoutMarkCut(const std::wstring& text, size_t begin, size_t cut) {
    if (cut >= text.size() || text[cut] == kSpace || IsControlChar(text[cut])) {
        return std::wstring::npos;
    }
    const auto isMark = [](wchar_t c) { return c == L'/' || c == L'.'; };
    const size_t runEnd = RunEnd(text, cut);
    for (size_t after = cut; after > begin + 1; --after) {
        if (isMark(text[after - 1]) && !isMark(text[after]) && !IsClosingMark(text[after]) &&
            runEnd - after >= 2) {
            return after;
        }
    }
    return std::wstring::npos;
}

size_t NPFontLayout::AddressCut(const std::wstring& text, size_t begin, size_t cut) {
    const size_t marked = FontLayoutMarkCut(text, begin, cut);
    return marked != std::wstring::npos ? marked : BackOffCut(text, begin, cut);
}

int32_t NPFontLayout::MeasureWidth(const std::wstring& text) const {
    int32_t width = 0;
    const size_t last = text.empty() ? 0 : text.size() - 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsControlChar(text[i])) {
            continue;
        }
        width += mWidth(text[i]);
        if (i != last) {
            width += mSpacing;
        }
    }
    return width;
}

uint32_t NPFontLayout::CharIndex(const std::wstring& text, int32_t x) const {
    if (x < 0) {
        return 0;
    }
    int32_t sum = 0;
    uint32_t count = 0;
    for (wchar_t c : text) {
        if (c == kNewline) {
            continue;
        }
        const int32_t step = mSpacing + mWidth(c);
        if (x >= sum && x < sum + step) {
            return count;
        }
        sum += step;
        ++count;
    }
    return count;
}

int32_t NPFontLayout::WordInfo(const std::wstring& text, size_t begin, int32_t maxWidth, size_t& end) const {
    int32_t width = 0;
    size_t pos = begin;
    for (; pos < text.size(); ++pos) {
        const wchar_t c = text[pos];
        if (IsControlChar(c)) {
            if (pos != begin) {
                break;
            }
            continue; // a leading control character joins the word at no width
        }
        const int32_t candidate = width + mSpacing + mWidth(c);
        if (c == kSpace) {
            if (pos == begin && candidate <= maxWidth) {
                width = candidate;
                ++pos;
            }
            break;
        }
        if (maxWidth < candidate) {
            break;
        }
        width = candidate;
    }
    end = pos;
    return width;
}

std::wstring NPFontLayout::WidthText(const std::wstring& text, int32_t maxWidth) const {
    std::wstring result;
    int32_t consumed = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == kNewline) {
            result += kNewline;
            break;
        }
        size_t end = pos;
        int32_t width = WordInfo(text, pos, maxWidth, end);
        // A web address cut by the width keeps its cut part whole, as Wrap does.
        const size_t marked = consumed == 0 && end > pos ? FontLayoutMarkCut(text, pos, end) : std::wstring::npos;
        for (; marked != std::wstring::npos && end > marked;) {
            --end;
            width -= mSpacing + mWidth(text[end]);
        }
        if (end == pos || consumed + width - mSpacing > maxWidth) {
            break;
        }
        result.append(text, pos, end - pos);
        consumed += width;
        pos = end;
    }
    return result;
}

std::vector<NPFontLayout::Line> NPFontLayout::Wrap(const std::wstring& text, int32_t maxWidth,
                                                   int32_t firstLineWidth) const {
    std::vector<Line> lines;
    Line line;
    int32_t lineWidth = firstLineWidth;
    size_t pos = 0;
    auto endLine = [&](size_t next) {
        line.end = pos;
        line.ended = true;
        lines.push_back(line);
        line = Line();
        line.begin = next;
        lineWidth = 0;
    };
    while (pos < text.size()) {
        if (text[pos] == kNewline) {
            endLine(pos + 1);
            ++pos;
            continue;
        }
        size_t end = pos;
        int32_t width = WordInfo(text, pos, maxWidth, end);
        if (end == pos) {
            break; // not even one character fits the whole width
        }
        // A run cut by the width hands the next line enough of itself to stand with.
        for (const size_t kept = AddressCut(text, pos, end); end > kept;) {
            --end;
            width -= mSpacing + mWidth(text[end]);
        }
        if (lineWidth + width - mSpacing > maxWidth) {
            // A line already holding text (or the room used before a continued text) breaks
            // before the word; a word that overflows an empty line ends the layout.
            if (pos == line.begin && lineWidth <= 0) {
                break;
            }
            endLine(pos);
            // The spaces at a break belong to neither line: the next one starts at its word.
            while (pos < text.size() && text[pos] == kSpace) {
                ++pos;
            }
            line.begin = pos;
            continue;
        }
        pos = end;
        lineWidth += width;
    }
    if (pos > line.begin) {
        line.end = pos;
        line.ended = false;
        lines.push_back(line);
    }
    return lines;
}
