#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The text renderer's measuring and line breaking, apart from glyphs: given the width of each
/// character's glyph and the spacing after each character, it measures a line, finds words and
/// breaks a text into lines. The renderer feeds it glyph advances; tests feed it tables.
///
/// Characters below 32 are control characters: measuring skips them, words carry them at width 0,
/// and the newline ends a line.
class NPFontLayout {
public:
    /// Width in pixels of the glyph of a character.
    using WidthFn = std::function<int32_t(wchar_t)>;

    /// One line of a wrapped text: characters [begin, end) of the text (a newline that ends it is
    /// not included). ended: the line was closed by a newline or a break, so the next line starts
    /// one line step lower; the last line of a text that ends inside a line is not ended.
    struct Line {
        size_t begin = 0;
        size_t end = 0;
        bool ended = false;
        bool operator==(const Line& o) const { return begin == o.begin && end == o.end && ended == o.ended; }
    };

    NPFontLayout(WidthFn width, int32_t spacing) : mWidth(std::move(width)), mSpacing(spacing) {}

    int32_t Spacing() const { return mSpacing; }

    /// Width of the text as one line: glyph widths of the characters from 32 up, plus the spacing
    /// after each of them except a character at the last index of the text.
    int32_t MeasureWidth(const std::wstring& text) const;
    /// Index of the character under pixel offset x of a one-line text: 0 for a negative x; past the
    /// end the number of characters counted. Newlines are neither measured nor counted.
    uint32_t CharIndex(const std::wstring& text, int32_t x) const;
    /// The first word from begin that fits into maxWidth: its width is returned and its end stored
    /// in end (end == begin for none). A space is a word of its own; a word wider than maxWidth is
    /// cut after the last character that fits.
    int32_t WordInfo(const std::wstring& text, size_t begin, int32_t maxWidth, size_t& end) const;
    /// The leading whole words of the text that fit into one line of maxWidth; a newline met first
    /// is kept and ends the result. A first word wider than the line is cut where it fits, after
    /// its last '/' or '.' when it has one there (see AddressCut).
    std::wstring WidthText(const std::wstring& text, int32_t maxWidth) const;
    /// Breaks the text into lines of maxWidth. firstLineWidth is the room the first line has
    /// already used (a text continued after other content). Words are measured against the whole
    /// width; the spaces where a line breaks are dropped, so no wrapped line begins with one. A run
    /// without spaces (a Chinese sentence, a word wider than the line) that is cut by the width
    /// gives the next line no closing mark (。，！ and the like) at its start and no lone character
    /// at the run's end: the cut moves back, as far as the cut line keeps one character; a run
    /// holding '/' or '.' (a web address) is cut after the last of them that fits. The
    /// layout stops at a character too wide for an empty line; what came before it is kept.
    std::vector<Line> Wrap(const std::wstring& text, int32_t maxWidth, int32_t firstLineWidth = 0) const;

    /// Where a run from begin, cut by the width at cut, is cut instead (see Wrap): cut itself
    /// when the next line starts with two letters of the run, or with a space, a control character
    /// or nothing; never before begin + 1.
    static size_t BackOffCut(const std::wstring& text, size_t begin, size_t cut);
    /// Where a run cut by the width is cut (see Wrap): after the run's last '/' or '.' before cut
    /// when the next line then starts with two characters of the run, the first neither a mark
    /// nor a closing mark (so a web address breaks between its parts); else as BackOffCut.
    static size_t AddressCut(const std::wstring& text, size_t begin, size_t cut);

private:
    WidthFn mWidth;
    int32_t mSpacing = 0;
};
