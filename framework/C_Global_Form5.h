#pragma once

#include "platform/ui/TForm.h"
#include "platform/ui/ToolBarTemplate.h"

class QAction;
class QFrame;
class QToolBar;
class QVBoxLayout;
class TSpeedButton;

namespace framework {
// The action that holds `button` on `toolBar`, or null when the button is not on it.
QAction* toolBarAction(const QToolBar* toolBar, const QWidget* button);
} // namespace framework

// The bare layout of the simple screens: the white toolbar strip across the top of a fixed-size
// window. Content goes into ClientLayout() under the strip.
class TF_Global_Form5 : public TForm
{
    Q_OBJECT
public:
    enum TFormBorderStyle
    {
        bsSingle,
        bsSizeable
    };

    static constexpr int kClientWidth = 398;
    static constexpr int kClientHeight = 210;

    explicit TF_Global_Form5(QWidget* parent = nullptr);

    DeferredControl<QFrame> Panel_ToolBar{this};
    DeferredControl<QFrame> Panel_TopToolBar{this};
    DeferredControl<QToolBar> ToolBar1{this};
    DeferredControl<QFrame> Panel_Separator_1{this};
    DeferredControl<ui::TBevel> Bevel_Panel{this};

    // Single: the window keeps its size (changing the client size keeps it fixed); sizeable: the
    // user may resize it.
    void SetBorderStyle(TFormBorderStyle style);
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    // Client size that also holds for a single border.
    void SetClientSize(int width, int height);

    // The form's font colour (the colour of its texts and of the controls' texts).
    void SetFontColor(const QColor& color);
    QColor FontColor() const;

    // The vertical layout whose first item is the toolbar strip.
    QVBoxLayout* ClientLayout() const;

    void retranslateUi() override;

protected:
    // A derived dialog that builds its controls on first need, the toolbar strip included.
    struct DeferControls
    {
    };
    TF_Global_Form5(DeferControls, QWidget* parent);
    void buildControls() override;

    // Appends a button to ToolBar1 after the ones already there.
    TSpeedButton* AddToolButton(TSpeedButton* button) { return m_toolBar.AddButton(button); }
    TSpeedButton* AddToolButton(const QString& objectName, const QString& caption, ui::Glyph glyph,
                                const QString& hint = {}, bool showHint = true)
    {
        return m_toolBar.AddButton(objectName, caption, glyph, hint, showHint);
    }
    // Shows or hides a button of ToolBar1; the tool bar closes the gap.
    void SetToolButtonVisible(TSpeedButton* button, bool visible);

private:
    void setUp(bool deferred);
    void buildToolStrip();

    ui::ToolBarTemplate m_toolBar;
    TFormBorderStyle m_borderStyle = bsSingle;
};
