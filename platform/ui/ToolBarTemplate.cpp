/*
 * Builds the white strip and appends buttons and gaps to its tool bar. buildToolBar creates the
 * parts as Qt children, records them in the strip's own ToolBarTemplate and returns a copy of it,
 * so a template holds plain pointers and owns nothing. The strip uses its copy to place the parts
 * again at each resize, while AddButton and AddSpacer work through ToolBar1 from whichever copy
 * they are called on.
 */
#include "platform/ui/ToolBarTemplate.h"

#include "platform/ui/TSpeedButton.h"

#include <QBoxLayout>
#include <QPainter>
#include <QToolBar>

namespace ui {
namespace {

void makeWhite(QWidget* widget)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Button, Qt::white);
    widget->setPalette(pal);
    // Without this a child widget leaves its background to its parent and the white Window colour
    // would not be painted.
    widget->setAutoFillBackground(true);
}

QFrame* whitePanel(const QString& name, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    makeWhite(panel);
    return panel;
}

// Keeps the strip's parts where the template puts them as the strip changes width.
class ToolBarPanel : public QFrame
{
public:
    using QFrame::QFrame;
    // resizeEvent uses these pointers unchecked, so they must be set before the first resize
    // event; buildToolBar fills them while the strip is still hidden.
    ToolBarTemplate parts;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QFrame::resizeEvent(event);
        // At height 37 the spacer covers rows 0 to 4, the tool bar rows 5 to 34 and the bevel rows
        // 34 to 36, so bevel and tool bar share row 34.
        const int w = width();
        parts.Panel_TopToolBar->setGeometry(0, 0, w, ToolBarTemplate::kTopSpacerHeight);
        parts.ToolBar1->setGeometry(0, ToolBarTemplate::kToolBarTop, w,
                                    ToolBarTemplate::kToolBarHeight);
        parts.Bevel_Panel->setGeometry(0, height() - ToolBarTemplate::kBevelHeight, w,
                                       ToolBarTemplate::kBevelHeight);
    }
};

} // namespace

TBevel::TBevel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Clicks on the bevel pass to what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // At a height of 3 the dark line falls on row 1 and the light one on row 2, the last.
    const int y = height() - 2;
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(0, y, width() - 1, y);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(0, y + 1, width() - 1, y + 1);
}

ToolBarTemplate buildToolBar(QWidget* parent)
{
    auto* strip = new ToolBarPanel(parent);
    strip->setObjectName(QStringLiteral("Panel_ToolBar"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFixedHeight(ToolBarTemplate::kPanelHeight);
    makeWhite(strip);

    // A reference, so the assignments below fill the strip's own copy.
    ToolBarTemplate& t = strip->parts;
    t.Panel_ToolBar = strip;
    t.Panel_TopToolBar = whitePanel(QStringLiteral("Panel_TopToolBar"), strip);

    t.ToolBar1 = new QToolBar(strip);
    t.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    t.ToolBar1->setMovable(false);
    t.ToolBar1->setFloatable(false);
    t.ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    t.ToolBar1->setIconSize(QSize(12, 12));
    t.ToolBar1->setContentsMargins(0, 0, 0, 0);
    t.ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    t.ToolBar1->layout()->setSpacing(0);
    t.ToolBar1->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { background: white; border: 0; "
                                             "spacing: 0; padding: 0; }"));
    makeWhite(t.ToolBar1);

    t.Panel_Separator_1 = whitePanel(QStringLiteral("Panel_Separator_1"), t.ToolBar1);
    t.Panel_Separator_1->setFixedSize(1, ToolBarTemplate::kButtonHeight);
    t.ToolBar1->addWidget(t.Panel_Separator_1);

    t.Bevel_Panel = new TBevel(strip);
    t.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    // Keeps the bevel above ToolBar1 where the two overlap.
    t.Bevel_Panel->raise();

    strip->resize(parent ? parent->width() : 0, ToolBarTemplate::kPanelHeight);

    // The cast gives null for a layout that is not a box layout, such as a grid; the strip then
    // stays a plain child with the size set above.
    auto* layout = qobject_cast<QBoxLayout*>(parent ? parent->layout() : nullptr);
    if (parent && !parent->layout()) {
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    if (layout)
        layout->insertWidget(0, strip, 0, Qt::AlignTop);
    return t;
}

QFrame* ToolBarTemplate::AddSpacer(const QString& objectName, int width, bool divider)
{
    auto* spacer = new QFrame(ToolBar1);
    spacer->setObjectName(objectName);
    spacer->setFixedSize(width, kButtonHeight);
    // A VLine frame draws its line in the middle of the spacer's width; without a divider the gap
    // stays empty.
    spacer->setFrameShape(divider ? QFrame::VLine : QFrame::NoFrame);
    spacer->setFrameShadow(QFrame::Sunken);
    ToolBar1->addWidget(spacer);
    return spacer;
}

TSpeedButton* ToolBarTemplate::AddButton(TSpeedButton* button)
{
    // The tool bar takes ownership of the button, also of one made by the caller.
    ToolBar1->addWidget(button);
    return button;
}

TSpeedButton* ToolBarTemplate::AddButton(const QString& objectName, const QString& caption,
                                         Glyph glyph, const QString& hint, bool showHint)
{
    auto* button = new TSpeedButton(objectName, caption, ToolBar1);
    button->SetGlyph(glyph);
    // The hint is passed even when showHint is false, as it also serves as the accessible
    // description.
    button->SetHint(hint);
    button->SetShowHint(showHint);
    return AddButton(button);
}

} // namespace ui
