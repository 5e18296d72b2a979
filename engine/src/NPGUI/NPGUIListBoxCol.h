#pragma once

#include <cstdint>

#include "NPGUIListBoxBase.h"
#include "NPGUITemplate.h"

/// A list box laid out in rows top to bottom, ColCount items to a row, scrolling vertically.
class NPGUIListBoxCol : public NPGUIListBoxBase {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIListBoxCol(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIListBoxCol() override;

    uint32_t GetColCount() const { return GetLineCount(); }
    void SetColCount(uint32_t count) { SetLineCount(count); }
};
