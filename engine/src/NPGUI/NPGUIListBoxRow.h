#pragma once

#include <cstdint>

#include "NPGUIListBoxBase.h"
#include "NPGUITemplate.h"

/// A list box laid out in columns left to right, RowCount items to a column, scrolling horizontally.
class NPGUIListBoxRow : public NPGUIListBoxBase {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIListBoxRow(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIListBoxRow() override;

    uint32_t GetRowCount() const { return GetLineCount(); }
    void SetRowCount(uint32_t count) { SetLineCount(count); }
};
