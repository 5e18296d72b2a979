#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QAndAGUIDesign.h"

class NPGUILabel;

namespace HalvornGame {

// The questions-and-answers page: one row per question and answer of the help table, built once
// when the page loads, each row as tall as its answer needs. The hall opens it scrolled to one
// entry.
class QAndAGUIImpl : public ::QAndAGUIDesign {
public:
    NP_DECLARE_RTTI

    // The space between two rows, in pixels.
    static constexpr float kRowGap = 10.0f;

    ~QAndAGUIImpl() override;

    // The design's binding, then the rows from the help table.
    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // Replaces the list's rows by one per pair of texts (question, then answer); a last text
    // without its answer is left out. An empty list keeps the page as laid out.
    void BuildRows(const std::vector<std::string>& texts);
    // Scrolls the list so that row n starts the view, or to the list's end when that comes first.
    void SetTextScrollValue(int32_t n);

    // The rows built, in list order (owned by the list).
    const std::vector<NPGUIControl*>& GetRows() const { return mRows; }

private:
    // The height the label's text needs at the label's width and font (a question or an answer);
    // the laid-out height when there is no font renderer.
    static float TextHeight(NPGUILabel* label);

    std::vector<NPGUIControl*> mRows;
    // A detached copy of the laid-out model row: the rows are built from it when the panel
    // template is missing.
    std::unique_ptr<NPGUIControl> mRowModel;
};

} // namespace HalvornGame
