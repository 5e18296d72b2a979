#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "NPVector2.h"

class NPFontDraw;
class NPFontInfo;
class NPGUIControl;
class NPGUILabel;
class NPGUILabelCondition;
class NPGUIPictureCondition;
class NPGUIListBoxAdvItem;
class NPGUIListBoxBase;
class NPGUIListBoxCol;

namespace HalvornGame {

/// GUI helpers shared by the game's pages: texts cut to a width with an ellipsis, list box
/// look-ups and scrolling, font sizes of the design screen in real pixels, glyph warm-up and
/// absolute positions.
class GUIUtils {
public:
    /// The pixel width of a text in a font (NPFontImpl::MearsureSizeW unless replaced).
    using TextMeasure = std::function<int32_t(const std::wstring&, const NPFontInfo&, const NPFontDraw&)>;

    /// The pixel width of text as one line, measured as TrimString measures.
    static int32_t MeasureText(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw);
    /// text when its width (times scale) fits maxWidth, and width then is that width; otherwise
    /// the longest prefix that fits together with "..." followed by "...", with width the width of
    /// both. When even "..." is too wide the result is "..." and width is left as it was.
    static std::wstring TrimString(const std::wstring& text, float maxWidth, const NPFontInfo& font,
                                   const NPFontDraw& draw, float& width, float scale);
    /// Shows utf8 in label, cut with an ellipsis to the label's width; the label is told of the
    /// change only when its text changes.
    static void SetTrimLabelWithDot(NPGUILabel* label, const std::string& utf8);
    /// Shows utf8 in label whole, the label drawn smaller (scaled about its origin, never below
    /// half its size) when the text is wider than the label: for figures, which an ellipsis would
    /// falsify. A text that fits draws at the label's own size again.
    static void SetFittedLabel(NPGUILabel* label, const std::string& utf8);
    /// A condition label shows its entries' texts, not its own: utf8 (cut with dots to the label's
    /// width when trim is set) goes into entry condition, which is then shown. Nothing for a null
    /// label; an entry the label lacks is only selected.
    static void SetConditionText(NPGUILabelCondition* label, uint32_t condition, const std::string& utf8,
                                 bool trim);
    /// Sets the control's visible flag directly (no animation); nothing for a null control. For
    /// pages and rows whose controls the layout may leave out.
    static void SetVisible(NPGUIControl* control, bool visible);
    /// Shows utf8 in label as it is; nothing for a null label.
    static void SetLabelText(NPGUILabel* label, const std::string& utf8);
    /// Selects entry index of a picture condition and of the condition labels among its children:
    /// pictures carry no words, the labels laid over them say them in the player's language.
    static void SetPictureIndex(NPGUIPictureCondition* picture, uint32_t index);
    /// The live item of the list whose user text is text, the one showing the lowest entry when
    /// several do; null when none does. Only entries in view have items.
    static NPGUIListBoxAdvItem* GetItemByUserText(NPGUIListBoxBase* list, const std::string& text);
    /// Stops the list's vertical scrolling and scrolls it so that entry index starts the view, or
    /// to the end of the list when that is nearer, never before the start.
    static void ScrollToItem(NPGUIListBoxBase* list, int index);
    /// Shows upHint while the list can scroll back and downHint while it can scroll on; hides both
    /// when it cannot scroll. Either hint may be null.
    static void UpdateScrollHint(NPGUIListBoxCol* list, NPGUIControl* upHint, NPGUIControl* downHint);
    /// A font size given for a 640-pixel-high screen, in pixels of the current screen.
    static int GetRealFontSize(long size);
    /// Measures the text of every label below control (depth first, in child order), which loads
    /// its glyphs into the font cache before the page first draws.
    static void InitChildrenCtrlFont(NPGUIControl* control);
    /// The sprite frame files that the controls below and including control draw from (back
    /// frames, button down frames, picture condition entries, and the rows a list makes from its
    /// item template), each once, in the order first met.
    static std::vector<uint32_t> GetFrameFiles(const NPGUIControl* control);
    /// Reads the first file of files that is not loaded yet, dropping it and every loaded file
    /// before it from the front (a file that fails is not asked for again): a page calls it once a
    /// frame while it is hidden, so that its first frame on screen finds its pictures decoded.
    /// True when a file was read; false, and files empty, once nothing is left to read.
    static bool LoadNextFrameFile(std::vector<uint32_t>& files);
    /// The control's position on the desktop in real pixels: its own plus all its ancestors', each
    /// moved by its view offset (a page centred on a screen of another shape is moved that way).
    static NPVector2 GetAbsRenderRealPT(NPGUIControl* control);
    /// The position, in the pixels of the control's own RenderPT, that puts it at a desktop point.
    static NPVector2 DesktopToRenderRealPT(NPGUIControl* control, const NPVector2& desktopPoint);

    /// Replaces the measurement (tests); an empty function restores the font renderer's.
    static void SetTextMeasureForTesting(TextMeasure measure);
};

} // namespace HalvornGame
