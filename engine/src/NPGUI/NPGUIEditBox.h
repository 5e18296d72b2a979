#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NPFontDraw.h"
#include "NPGUICaret.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"

class NPRect;

/// The single-line text input. The box does not edit text itself: a touch hands its text, limits
/// and caret to the keyboard bridge (NPGUIImeManager), and every change comes back as the whole
/// new text and a caret index. It draws the visible part of the text (or a hint while empty),
/// masks passwords with asterisks, scrolls horizontally to keep the caret in view, blinks a caret
/// while focused and highlights a range dragged over.
class NPGUIEditBox : public NPGUILabel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// Width of the single-line caret in pixels.
    static constexpr int32_t kCaretWidth = 3;
    /// The character every password character is drawn and measured as.
    static constexpr wchar_t kMaskChar = L'*';

    explicit NPGUIEditBox(NPGUIWindow* ownerWindow = nullptr);
    /// A box destroyed while the keyboard types into it is detached first, so the bridge never
    /// calls into it afterwards.
    ~NPGUIEditBox() override;
    NPGUIEditBox(const NPGUIEditBox&) = delete;
    NPGUIEditBox& operator=(const NPGUIEditBox&) = delete;

    // ---- Settings --------------------------------------------------------------------------------
    /// The longest text the keyboard accepts, in UTF-16 units; the box never cuts text itself.
    uint32_t GetMaxLength() const { return mMaxLength; }
    void SetMaxLength(uint32_t maxLength) { mMaxLength = maxLength; }
    bool IsPassword() const { return mPassword; }
    void SetPassword(bool password);
    /// Stored, saved and cloned only.
    bool IsReadOnly() const { return mReadOnly; }
    void SetReadOnly(bool readOnly) { mReadOnly = readOnly; }
    bool IsNumberOnly() const { return mNumberOnly; }
    void SetNumberOnly(bool numberOnly) { mNumberOnly = numberOnly; }
    const std::wstring& GetHintText() const { return mHintText; }
    void SetHintText(const std::wstring& hint);
    const NPFontDraw& GetHintTextDraw() const { return mHintTextDraw; }
    void SetHintTextDraw(const NPFontDraw& draw);

    // ---- Caret, scrolling and selection ----------------------------------------------------------
    /// The caret stands before this character (0 to the text length).
    uint32_t GetCaretIndex() const { return mCaretIndex; }
    /// Stores the index limited to the text length; SetCaretVisible and SetCaretRT show it.
    void SetCaretIndex(uint32_t index);
    uint32_t GetFirstShowIndex() const { return mFirstShowIndex; }
    uint32_t GetSelStart() const { return mSelStart; }
    uint32_t GetSelEnd() const { return mSelEnd; }
    bool HasSelection() const { return mSelStart != mSelEnd; }
    NPGUICaret* GetCaret() const { return mCaret.get(); }

    /// How many characters from the first shown index fit into the inner width.
    uint32_t GetShowCount() const;
    /// Scrolls so that the caret index is in view, then redraws.
    virtual void SetCaretVisible();
    /// Recomputes the caret rectangle (absolute pixels) and hands it to the caret.
    virtual void SetCaretRT();
    /// The character index nearest to a point in the control's local pixels; 0 for no text.
    virtual uint32_t GetTextIndexByPosition(const NPVector2& point) const;
    /// The index under pixel offset x in text, measured masked for passwords.
    uint32_t GetCharIndex(const std::wstring& text, int32_t x) const;
    /// The width of text, measured masked for passwords.
    int32_t GetTextWidth(const std::wstring& text) const;
    /// True when text from the keyboard is what the box already holds.
    virtual bool IsSameText(const std::wstring& typed) const { return typed == GetText(); }
    /// The text as drawn and measured: every character an asterisk for a password box.
    std::wstring GetDisplayText(const std::wstring& text) const;

    // ---- Label and control operations ------------------------------------------------------------
    /// The label's, starting from the hint drawing while the text is empty.
    NPFontInfo GetRealFontInfo() const override;
    NPFontDraw GetRealFontDraw() const override;
    /// Selection cleared, caret kept inside the text, redraw, then EditBoxTextChanged.
    void OnTextChanged(NPGUIEventArgs& args) override;
    void OnMouseDown(NPGUIEventArgs& args) override;
    void OnMouseDrag(NPGUIEventArgs& args) override;
    void OnLostFocus(NPGUIEventArgs& args) override;
    void Update(float seconds) override;
    /// The control, then the caret while focused and drawn unscaled and unturned.
    void Render() override;
    /// The selection highlight, then the visible text (or the hint).
    void RenderFore() override;

    // ---- Properties: after the label's, skipped when linked to a template -------------------------
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;

protected:
    /// A password box never writes what was typed into a layout file: saving a page that holds
    /// one must not leave the password on disk.
    const std::wstring& SavedText() const override;
    /// The inner rectangle on the screen, within the control's clipped rectangle.
    NPRect GetInnerClipRect() const;
    /// The text length as a caret index.
    uint32_t TextLength() const { return static_cast<uint32_t>(GetText().size()); }
    /// The selection (anchor to caret) after the caret moved under a drag.
    void SelectFromAnchor();
    void SetSelection(uint32_t start, uint32_t end);
    void StoreCaretIndex(uint32_t index) { mCaretIndex = index; }
    uint32_t GetDragAnchor() const { return mDragAnchor; }

private:
    uint32_t mMaxLength = 1024;
    bool mPassword = false;
    bool mReadOnly = false;
    bool mNumberOnly = false;
    std::wstring mHintText;
    NPFontDraw mHintTextDraw;
    uint32_t mSelStart = 0;
    uint32_t mSelEnd = 0;
    std::unique_ptr<NPGUICaret> mCaret = std::make_unique<NPGUICaret>();
    uint32_t mCaretIndex = 0;
    uint32_t mFirstShowIndex = 0;
    uint32_t mDragAnchor = 0;
};
