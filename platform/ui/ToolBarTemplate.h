#pragma once

#include "platform/ui/Glyphs.h"

#include <QFrame>

class QToolBar;
class TSpeedButton;

namespace ui {

// A bevel drawn as a single lowered line along its bottom edge.
class TBevel : public QFrame
{
    Q_OBJECT
public:
    explicit TBevel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The white toolbar strip across the top of a screen. Sizes in pixels at 96 dpi.
struct ToolBarTemplate
{
    static constexpr int kPanelHeight = 37;
    static constexpr int kTopSpacerHeight = 5;
    static constexpr int kToolBarTop = 5;
    static constexpr int kToolBarHeight = 30;
    static constexpr int kButtonHeight = 26;
    static constexpr int kButtonWidth = 70;
    static constexpr int kBevelHeight = 3;

    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QFrame* Panel_Separator_1 = nullptr;
    TBevel* Bevel_Panel = nullptr;

    // Appends a button to ToolBar1 (after the ones already there).
    TSpeedButton* AddButton(TSpeedButton* button);
    // Makes and appends a speed button with the framework's look.
    TSpeedButton* AddButton(const QString& objectName, const QString& caption, Glyph glyph,
                            const QString& hint = {}, bool showHint = true);
    // Appends a gap of `width` pixels between buttons; a divider draws a thin sunken line in its
    // middle.
    QFrame* AddSpacer(const QString& objectName, int width, bool divider);
};

// Builds the strip at the top of the parent: inserted first into the parent's vertical layout
// (whose margins then frame it too), or into a new one without margins or spacing when the parent
// has none.
ToolBarTemplate buildToolBar(QWidget* parent);

} // namespace ui
