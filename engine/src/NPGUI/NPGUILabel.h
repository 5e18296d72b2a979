#pragma once

#include <cstdint>
#include <string>

#include "NPFontDraw.h"
#include "NPFontInfo.h"
#include "NPGUIControl.h"
#include "NPGUITemplate.h"
#include "NPGUIUnit.h"

class NPRect;

/// The text control: one wide text drawn in the client area with a font selection, drawing
/// settings and an alignment code. The text is set by the application or resolved from a key
/// through the language table (on Retext, which loading runs). Every text-showing control derives
/// from it and restyles its text through GetRealFontInfo and GetRealFontDraw.
class NPGUILabel : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// Alignment codes are row x 3 + column (rows top, middle, bottom; columns left, centre,
    /// right); codes above kAlignBottomRight place the text like kAlignTopLeft.
    static constexpr uint8_t kAlignTopLeft = 0;
    static constexpr uint8_t kAlignCenter = 4;
    static constexpr uint8_t kAlignBottomRight = 8;
    /// The DrawFlag bit that asks for a stroked outline of StrokeWidth.
    static constexpr uint32_t kFlagStroke = 2u;

    explicit NPGUILabel(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUILabel() override;

    // ---- Text -----------------------------------------------------------------------------------
    /// Sets the text from UTF-8. A different text clears the key and calls OnTextChanged; the text
    /// already shown changes nothing (the key stays).
    void SetTextA(const std::string& text);
    /// SetTextA without the conversion.
    void SetText(const std::wstring& text);
    /// The text as UTF-8 (characters above U+FFFF dropped).
    std::string GetTextA() const;
    const std::wstring& GetText() const { return mText; }
    const std::string& GetTextKey() const { return mTextKey; }
    /// Stores the key; Retext resolves it.
    void SetTextKey(const std::string& key) { mTextKey = key; }

    // ---- Look -----------------------------------------------------------------------------------
    /// Setters store the value and redraw when it changed.
    bool GetTextSL() const { return mTextSL; }
    void SetTextSL(bool singleLine);
    uint8_t GetTextAlign() const { return mTextAlign; }
    void SetTextAlign(uint8_t align);
    const NPFontDraw& GetTextBackDraw() const { return mTextBackDraw; }
    void SetTextBackDraw(const NPFontDraw& draw);
    const NPFontInfo& GetTextFontInfo() const { return mTextFontInfo; }
    void SetTextFontInfo(const NPFontInfo& font);
    const NPGUIUnit& GetTextFontUnit() const { return mTextFontUnit; }
    void SetTextFontUnit(const NPGUIUnit& unit);

    // ---- Control operations -------------------------------------------------------------------
    /// With a key: the text becomes the key's text in the language table (empty when the table or
    /// the key is missing) and the label redraws. No OnTextChanged. Without a key nothing happens.
    void Retext() override;
    /// The control's conversion, then the font unit again from the font selection's size.
    void Convert() override;
    /// Draws the text into the client rectangle; nothing for an empty text.
    void RenderFore() override;

    // ---- Properties: after the control's, the text and key, then (unless the label links a
    // template, whose look it keeps) line mode, alignment, drawing settings, font and font unit ----
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    /// The control's copy, then every label field of source (a label or derived from one).
    void CloningProperty(NPGUIControl* source) override;

    // ---- Operations the text controls override --------------------------------------------------
    /// The font selection drawn with: size from the font unit at the current screen, outline
    /// StrokeWidth when DrawFlag asks for a stroke (else 0).
    virtual NPFontInfo GetRealFontInfo() const;
    /// The drawing settings with the three colours multiplied by the control's render colour.
    virtual NPFontDraw GetRealFontDraw() const;
    /// A text set from code changed; the label redraws.
    virtual void OnTextChanged(NPGUIEventArgs& args);

    /// Draws text in rect (control coordinates) with the label's real font, settings, alignment
    /// and line mode.
    void DrawText(const std::wstring& text, const NPRect& rect);
    /// Draws text aligned in rect (control coordinates), placed at the control's absolute position
    /// and scaled by its render scale; its angle reaches the text through the render pools.
    void DrawText(const std::wstring& text, const NPRect& rect, const NPFontInfo& font,
                  const NPFontDraw& draw, uint8_t align, bool singleLine);

protected:
    /// GetRealFontInfo and GetRealFontDraw starting from other drawing settings (a pressed look).
    NPFontInfo RealFontInfoFrom(const NPFontDraw& draw) const;
    NPFontDraw RealFontDrawFrom(const NPFontDraw& draw) const;
    /// The padded client area in the control's own pixels, where the text is laid out.
    NPRect ClientRect() const;
    /// The font unit that draws the selection's size on the design desktop: k = size / desktop height.
    static NPGUIUnit FontUnitOf(const NPFontInfo& font);
    /// The text a layout file keeps for this control: its text, unless it must not be written.
    virtual const std::wstring& SavedText() const { return mText; }

private:
    void Initialize();

    std::wstring mText;
    // SetTextA decodes here: a display that sets the same or a new number every frame then
    // allocates nothing once the buffer has grown.
    std::wstring mTextDecoded;
    bool mTextSL = true;
    std::string mTextKey;
    uint8_t mTextAlign = kAlignTopLeft;
    NPFontDraw mTextBackDraw;
    NPFontInfo mTextFontInfo;
    NPGUIUnit mTextFontUnit;
};
