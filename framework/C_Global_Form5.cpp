/*
 * Prepares a form's font, colours, size and border and gives it a toolbar strip. Both constructors
 * go through setUp, which either builds the strip at once or defers it until buildControls runs.
 * Either way buildToolStrip makes it and hands the template's widgets to the form's own members.
 */
#include "framework/C_Global_Form5.h"

#include "platform/ui/TSpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : TForm(parent)
{
    setUp(false);
}

TF_Global_Form5::TF_Global_Form5(DeferControls, QWidget* parent) : TForm(parent)
{
    setUp(true);
}

void TF_Global_Form5::setUp(bool deferred)
{
    setObjectName(QStringLiteral("F_Global_Form5"));

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
    SetFontColor(Qt::white);

    if (deferred)
        deferControls();
    else
        buildToolStrip();

    SetPosition(poScreenCenter);
    // m_borderStyle already starts as bsSingle, so this fixes the window at 398 by 210, and
    // SetBorderStyle then keeps that size.
    SetClientSize(kClientWidth, kClientHeight);
    SetBorderStyle(bsSingle);
    retranslateUi();
}

void TF_Global_Form5::buildControls()
{
    TForm::buildControls();
    buildToolStrip();
}

void TF_Global_Form5::buildToolStrip()
{
    m_toolBar = ui::buildToolBar(this);
    Panel_ToolBar = m_toolBar.Panel_ToolBar;
    Panel_TopToolBar = m_toolBar.Panel_TopToolBar;
    ToolBar1 = m_toolBar.ToolBar1;
    Panel_Separator_1 = m_toolBar.Panel_Separator_1;
    Bevel_Panel = m_toolBar.Bevel_Panel;
}

void TF_Global_Form5::retranslateUi()
{
    SetCaption(tr("<Inserir um Título>"));
}

QVBoxLayout* TF_Global_Form5::ClientLayout() const
{
    // The strip makes the layout.
    const_cast<TF_Global_Form5*>(this)->ensureControls();
    return static_cast<QVBoxLayout*>(layout());
}

void TF_Global_Form5::SetBorderStyle(TFormBorderStyle style)
{
    m_borderStyle = style;
    if (style == bsSingle) {
        setFixedSize(size());
        setSizeGripEnabled(false);
    } else {
        // setFixedSize sets both the minimum and the maximum, so both must be lifted before the
        // user can resize.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TF_Global_Form5::SetClientSize(int width, int height)
{
    // With a single border the limits must move together with the size, or the old ones would hold
    // it back.
    if (m_borderStyle == bsSingle)
        setFixedSize(width, height);
    else
        TForm::SetClientSize(width, height);
}

void TF_Global_Form5::SetFontColor(const QColor& color)
{
    // Starts from the current palette so that the background set in setUp survives.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
}

QColor TF_Global_Form5::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

QAction* framework::toolBarAction(const QToolBar* toolBar, const QWidget* button)
{
    for (QAction* action : toolBar->actions())
        if (toolBar->widgetForAction(action) == button)
            return action;
    return nullptr;
}

void TF_Global_Form5::SetToolButtonVisible(TSpeedButton* button, bool visible)
{
    // A tool bar shows its widgets through actions, so visibility is set on the action and not on
    // the button.
    if (QAction* action = framework::toolBarAction(ToolBar1, button))
        action->setVisible(visible);
}
