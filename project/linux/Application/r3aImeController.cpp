/*
 * Turns typed text and editing keys into changes of one UTF-32 buffer with a selection, and copies
 * the outcome to the GUI's manager. An input begins in StartInput, which fills the buffer through
 * CallKeyBoard, and ends in HideKeyBoard, reached by the return key or EndedInput; mEditing marks
 * the time between, and typing outside it is refused. Insertions and deletions go through
 * ReplaceSelection, which checks the length limit before it touches the buffer and then sends text
 * and caret. Keys that only move the caret send the caret alone.
 */
#include "r3aImeController.h"

#include "NPGUIImeManager.h"

#include <SDL.h>

#include <cctype>

namespace {

// Six-per-em space: input methods put it between syllables of text still being composed; the
// GUI never sees it.
constexpr char32_t kSixPerEmSpace = 0x2006;

// What a numbers-and-punctuation keyboard can type.
bool IsNumberOrPunctuation(char32_t c) {
    // The range test must come first: isdigit and ispunct are defined only for unsigned char
    // values and EOF, so a larger code point would be undefined behaviour. A space is neither
    // digit nor punctuation and is refused.
    return c < 0x80 && (std::isdigit(static_cast<int>(c)) != 0 || std::ispunct(static_cast<int>(c)) != 0);
}

// The length limit counts what the phone's text counted: UTF-16 units, two for a character
// beyond the Basic Multilingual Plane.
size_t Utf16Length(const std::u32string& text, size_t from, size_t count) {
    size_t units = 0;
    for (size_t i = from; i < from + count && i < text.size(); ++i) {
        units += text[i] > 0xFFFF ? 2 : 1;
    }
    return units;
}

// 0xD800 to 0xDFFF are halves of UTF-16 pairs and stand for no character on their own.
bool IsValidCodePoint(uint32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    // Both must end together: "Del" against "Delete" leaves the loop at i = 3 with 'e' still to
    // come, so it does not match.
    return i == a.size() && b[i] == '\0';
}

} // namespace

r3aImeController* r3aImeController::sharedInstance() {
    static r3aImeController controller;
    return &controller;
}

r3aImeController::~r3aImeController() {
    Unregister();
}

void r3aImeController::Register() {
    r3a::SetImeHandler(this);
}

void r3aImeController::Unregister() {
    // Clearing only its own registration keeps a controller that is destroyed late from removing
    // another one's.
    if (r3a::GetImeHandler() == this) {
        r3a::SetImeHandler(nullptr);
    }
}

void r3aImeController::StartInput(const std::wstring& text, int32_t maxLength, bool password, bool numberOnly,
                                  uint32_t caret) {
    mInputedStr = text;
    mMaxLength = maxLength;
    mPassword = password;
    mNumberOnly = numberOnly;
    // While an input is under way CallKeyBoard returns at once, so this call is what moves the
    // caret. On a fresh start it clamps against the old buffer, and CallKeyBoard applies
    // mCaretIndex again once the new text is in.
    SetCaretIndex(caret);
    CallKeyBoard();
}

void r3aImeController::EndedInput() {
    HideKeyBoard();
}

void r3aImeController::SetCaretIndex(uint32_t index) {
    mCaretIndex = index;
    SetSelection(index, 0);
}

// Counts are in code points. With 5 characters, start 3 and count 10 become 3 and 2, and start 9
// becomes 5 and 0. Comparing count with what is left after the start avoids the overflow that
// start + count could have.
void r3aImeController::SetSelection(uint32_t start, uint32_t count) {
    uint32_t length = static_cast<uint32_t>(mText.size());
    mSelStart = start > length ? length : start;
    mSelLength = count > length - mSelStart ? length - mSelStart : count;
}

void r3aImeController::CallKeyBoard() {
    if (mEditing) {
        return;
    }
    mEditing = true;
    mText.clear();
    for (wchar_t c : mInputedStr) {
        // wchar_t is 32 bits wide on Linux, so each element is a whole code point and needs no
        // pairing.
        if (IsValidCodePoint(static_cast<uint32_t>(c))) {
            mText.push_back(static_cast<char32_t>(c));
        }
    }
    if (!mText.empty() && mText.back() == U'\n') {
        mText.pop_back();
    }
    SetSelection(mCaretIndex, 0);
    if (mSystemTextInput) {
        SDL_StartTextInput();
    }
}

void r3aImeController::HideKeyBoard() {
    if (!mEditing) {
        return;
    }
    // Cleared before the manager is called, so that a call leading back here returns at once and
    // the detach happens once.
    mEditing = false;
    if (mSystemTextInput) {
        SDL_StopTextInput();
    }
    // Must come before the buffer is cleared, or the GUI would be left with an empty text.
    SetImeText();
    // Typed text (perhaps a password) is not kept once the GUI has it.
    mText.clear();
    mInputedStr.clear();
    mSelStart = 0;
    mSelLength = 0;
    if (NPGUIImeManager* manager = NPGUIImeManager::sInstance) {
        manager->DetachWithIME(nullptr);
    }
}

bool r3aImeController::InsertText(const std::u32string& text) {
    if (!mEditing || text.empty()) {
        return false;
    }
    if (text == U"\n" || text == U"\r") {
        return PressKey(ImeEditKey::Return);
    }
    if (mNumberOnly) {
        // One unfit character refuses the whole insertion: "12a" adds nothing, not "12".
        for (char32_t c : text) {
            if (!IsNumberOrPunctuation(c)) {
                return false;
            }
        }
    }
    return ReplaceSelection(text);
}

bool r3aImeController::InsertUtf8(const std::string& utf8) {
    return InsertText(DecodeUtf8(utf8));
}

bool r3aImeController::PressKey(ImeEditKey key) {
    if (!mEditing) {
        return false;
    }
    uint32_t length = static_cast<uint32_t>(mText.size());
    switch (key) {
        case ImeEditKey::Return:
            // Ends the input; a line feed never reaches the text.
            HideKeyBoard();
            return true;
        case ImeEditKey::Backspace:
            // Without a selection the character before the caret is selected first and then
            // replaced by nothing: in "abc" with the caret at 3, the selection becomes (2, 1) and
            // "c" goes. At the start of the text the key counts as handled though nothing changes.
            if (mSelLength == 0) {
                if (mSelStart == 0) {
                    return true;
                }
                SetSelection(mSelStart - 1, 1);
            }
            ReplaceSelection(U"");
            return true;
        case ImeEditKey::Delete:
            if (mSelLength == 0) {
                if (mSelStart >= length) {
                    return true;
                }
                SetSelection(mSelStart, 1);
            }
            ReplaceSelection(U"");
            return true;
        case ImeEditKey::Left:
            // With a selection, Left goes to its start and Right to its end, without a further
            // step.
            SetSelection(mSelLength > 0 ? mSelStart : (mSelStart > 0 ? mSelStart - 1 : 0), 0);
            break;
        case ImeEditKey::Right:
            // At the end of the text mSelStart + 1 is one too many; SetSelection clamps it.
            SetSelection(mSelLength > 0 ? mSelStart + mSelLength : mSelStart + 1, 0);
            break;
        case ImeEditKey::Home:
            SetSelection(0, 0);
            break;
        case ImeEditKey::End:
            SetSelection(length, 0);
            break;
    }
    // Only the caret moved: the GUI's text (and its enter event) stays as it is.
    SendCaret();
    return true;
}

std::optional<ImeEditKey> r3aImeController::KeyFromName(const std::string& name) {
    struct Entry {
        const char* name;
        ImeEditKey key;
    };
    static const Entry kKeys[] = {
        {"Return", ImeEditKey::Return}, {"Backspace", ImeEditKey::Backspace}, {"Delete", ImeEditKey::Delete},
        {"Left", ImeEditKey::Left},     {"Right", ImeEditKey::Right},         {"Home", ImeEditKey::Home},
        {"End", ImeEditKey::End},
    };
    for (const Entry& entry : kKeys) {
        if (EqualsIgnoringCase(name, entry.name)) {
            return entry.key;
        }
    }
    return std::nullopt;
}

// With a limit of 4, text "abcd" and "d" selected, "xy" gives 4 - 1 + 2 = 5 units and is refused,
// while "x" replaces one unit by one and passes.
bool r3aImeController::ShouldChange(size_t replacedLength, const std::u32string& replacement) const {
    const size_t replaced = Utf16Length(mText, mSelStart, replacedLength);
    const size_t added = Utf16Length(replacement, 0, replacement.size());
    // A change that does not lengthen the text is always allowed, so that a text handed over
    // longer than the limit can still be shortened.
    if (added <= replaced) {
        return true;
    }
    size_t resulting = Utf16Length(mText, 0, mText.size()) - replaced + added;
    // A limit of 0 or less refuses every lengthening; it does not mean unlimited.
    return mMaxLength > 0 && resulting <= static_cast<size_t>(mMaxLength);
}

bool r3aImeController::ReplaceSelection(const std::u32string& replacement) {
    if (!ShouldChange(mSelLength, replacement)) {
        return false;
    }
    mText.replace(mSelStart, mSelLength, replacement);
    // The caret ends up behind the inserted text, counted in code points, unlike the limit's
    // UTF-16 units.
    mSelStart += static_cast<uint32_t>(replacement.size());
    mSelLength = 0;
    TextChanged();
    return true;
}

void r3aImeController::TextChanged() {
    // The text goes first, so that the caret index refers to a text the manager already has.
    SetImeText();
    SendCaret();
}

void r3aImeController::SetImeText() {
    NPGUIImeManager* manager = NPGUIImeManager::sInstance;
    if (manager == nullptr) {
        return;
    }
    std::wstring text;
    text.reserve(mText.size());
    for (char32_t c : mText) {
        if (c != kSixPerEmSpace) {
            text.push_back(static_cast<wchar_t>(c));
        }
    }
    manager->SetText(text);
}

void r3aImeController::SendCaret() {
    NPGUIImeManager* manager = NPGUIImeManager::sInstance;
    if (manager == nullptr || !mEditing) {
        return;
    }
    // The GUI's text has no six-per-em spaces, so the caret counts only what it has.
    uint32_t index = 0;
    // For "n", a six-per-em space and "i" with the caret at 3, the index sent is 2.
    for (uint32_t i = 0; i < mSelStart && i < mText.size(); ++i) {
        if (mText[i] != kSixPerEmSpace) {
            ++index;
        }
    }
    manager->SetCaretIndex(index);
}

std::u32string r3aImeController::DecodeUtf8(const std::string& utf8) {
    std::u32string out;
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        uint8_t lead = static_cast<uint8_t>(utf8[i]);
        size_t extra = 0;
        uint32_t c = 0;
        // The smallest value that needs this many bytes. C0 AF decodes to 0x2F, below 0x80, so it
        // is an overlong form and is dropped.
        uint32_t min = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
            min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
            min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
            min = 0x10000;
        } else {
            // A stray continuation byte or an impossible lead byte is skipped alone.
            ++i;
            continue;
        }
        // Each continuation byte adds six bits: E4 BD A0 gives 0x4, then 0x13D, then 0x4F60.
        size_t j = 1;
        for (; j <= extra && i + j < n; ++j) {
            uint8_t next = static_cast<uint8_t>(utf8[i + j]);
            if ((next & 0xC0) != 0x80) {
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // The loop stopped early, at a wrong byte or the end of the input. For E4 41, j is 1, so
        // only E4 is skipped and 'A' is decoded next.
        if (j <= extra) {
            // Cut short: drop what was read and go on at the byte that broke the sequence.
            i += j;
            continue;
        }
        i += extra + 1;
        if (c >= min && IsValidCodePoint(c)) {
            out.push_back(static_cast<char32_t>(c));
        }
    }
    return out;
}
