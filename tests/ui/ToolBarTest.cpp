/*
 * Tests the parts a tool bar is made of: captions without accelerator markers, accessible names,
 * the look and glyphs of TSpeedButton, and the strip that buildToolBar() puts above a form's
 * content. Sizes, positions and colours are compared exactly, so a change of layout has to be made
 * here as well. The tests use plain Qt widgets and need no application fixture.
 */
#include "platform/ui/Accessibility.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/ToolBarTemplate.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(AccessibilityTest, CaptionLosesItsAcceleratorMarkers)
{
    // A single marker is removed, a doubled one leaves one literal '&', and one at the very end is
    // dropped.
    const std::pair<QString, QString> cases[] = {
        {"&Sair", "Sair"}, {"Gr&ava", "Grava"}, {"P && D", "P & D"}, {"Fim&", "Fim"}, {"", ""}};
    for (const auto& [caption, expected] : cases)
        EXPECT_EQ(ui::stripAccelerator(caption), expected) << caption.toStdString();
}

TEST(AccessibilityTest, EditIsNamedByItsLabel)
{
    QWidget form;
    auto* label = new QLabel(QStringLiteral("&Descrição"), &form);
    auto* edit = new QLineEdit(&form);
    // One call does both: it makes the edit the label's buddy, so that the accelerator leads to
    // it, and names the edit for screen readers.
    ui::setBuddyLabel(label, edit);
    EXPECT_EQ(label->buddy(), edit);
    EXPECT_EQ(edit->accessibleName(), QStringLiteral("Descrição"));
}

TEST(SpeedButtonTest, HasTheFrameworkLook)
{
    TSpeedButton button(QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
    EXPECT_EQ(button.objectName(), QStringLiteral("B_Sair"));
    EXPECT_EQ(button.size(), QSize(65, 26));
    EXPECT_TRUE(button.autoRaise());
    EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(button.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(button.font().pointSize(), 8);
    EXPECT_TRUE(button.font().bold());
    EXPECT_EQ(button.palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 128));
    // The visible text keeps its marker, which Qt needs for the shortcut; only the accessible name
    // loses it.
    EXPECT_EQ(button.text(), QStringLiteral("&Sair"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Sair"));

    // A new caption has to renew the accessible name too, or a screen reader would go on reading
    // the old one.
    button.SetCaption(QStringLiteral("&Novo"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Novo"));
}

TEST(SpeedButtonTest, HintIsATooltipOnlyWhileShown)
{
    TSpeedButton button;
    // The hint is stored apart from the tooltip, so hiding it empties the tooltip but loses no
    // text.
    button.SetHint(QStringLiteral("Fechar a tela"));
    EXPECT_TRUE(button.toolTip().isEmpty());
    button.SetShowHint(true);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Fechar a tela"));
    button.SetShowHint(false);
    EXPECT_TRUE(button.toolTip().isEmpty());
    EXPECT_EQ(button.Hint(), QStringLiteral("Fechar a tela"));
}

TEST(SpeedButtonTest, GlyphsAreDistinctAndHaveADisabledState)
{
    using ui::Glyph;
    QSet<QByteArray> seen;
    // The list is written by hand: a new glyph is covered only once it is added here.
    for (Glyph glyph : {Glyph::New, Glyph::Change, Glyph::Delete, Glyph::Save, Glyph::Exit,
                        Glyph::Print, Glyph::Locate, Glyph::Filter}) {
        TSpeedButton button;
        button.SetGlyph(glyph);
        const QImage normal = button.Glyph(true).toImage();
        const QImage disabled = button.Glyph(false).toImage();
        ASSERT_FALSE(normal.isNull());
        EXPECT_NE(normal, disabled);
        // Copies the pixels, because the image ends with this turn of the loop while the set keeps
        // its entries to compare later glyphs.
        const QByteArray bits(reinterpret_cast<const char*>(normal.constBits()),
                              normal.sizeInBytes());
        EXPECT_FALSE(seen.contains(bits)) << static_cast<int>(glyph);
        seen.insert(bits);
    }
}

TEST(ToolBarTemplateTest, BuildsTheStripAboveTheContent)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    // Without margins the strip starts at 0,0 and is as wide as the form, which the geometry
    // checks count on.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QLineEdit(&form);
    layout->addWidget(content);
    form.resize(398, 210);

    // Built after the content is in the layout, so index 0 below shows that the strip is put in
    // front and not appended.
    ui::ToolBarTemplate t = ui::buildToolBar(&form);
    auto* novo = t.AddButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), ui::Glyph::New,
                             QStringLiteral("Novo registro"));
    form.show();

    EXPECT_EQ(layout->indexOf(t.Panel_ToolBar), 0);
    EXPECT_EQ(layout->indexOf(content), 1);
    EXPECT_EQ(form.findChild<QFrame*>(QStringLiteral("Panel_ToolBar")), t.Panel_ToolBar);
    EXPECT_EQ(t.Panel_TopToolBar->parentWidget(), t.Panel_ToolBar);
    EXPECT_EQ(t.ToolBar1->parentWidget(), t.Panel_ToolBar);
    EXPECT_EQ(t.Panel_Separator_1->parentWidget(), t.ToolBar1);
    EXPECT_EQ(t.Bevel_Panel->parentWidget(), t.Panel_ToolBar);
    EXPECT_EQ(t.ToolBar1->objectName(), QStringLiteral("ToolBar1"));
    EXPECT_EQ(t.Bevel_Panel->objectName(), QStringLiteral("Bevel_Panel"));

    // Of the 37 rows the top panel takes 0 to 4 and ToolBar1 5 to 34. The bevel takes the last
    // three, 34 to 36, and so overlaps the bar by one row.
    EXPECT_EQ(t.Panel_ToolBar->geometry(), QRect(0, 0, 398, 37));
    EXPECT_EQ(t.Panel_TopToolBar->geometry(), QRect(0, 0, 398, 5));
    EXPECT_EQ(t.ToolBar1->geometry(), QRect(0, 5, 398, 30));
    EXPECT_EQ(t.Bevel_Panel->geometry(), QRect(0, 34, 398, 3));
    EXPECT_EQ(t.Panel_Separator_1->size(), QSize(1, 26));
    // A braced list needs one element type, hence the casts from the different widget classes.
    for (QWidget* white :
         {static_cast<QWidget*>(t.Panel_ToolBar), static_cast<QWidget*>(t.Panel_TopToolBar),
          static_cast<QWidget*>(t.ToolBar1)})
        EXPECT_EQ(white->palette().color(QPalette::Window), QColor(Qt::white))
            << white->objectName().toStdString();

    EXPECT_EQ(novo->parentWidget(), t.ToolBar1);
    EXPECT_EQ(novo->size(), QSize(65, 26));
    EXPECT_EQ(novo->toolTip(), QStringLiteral("Novo registro"));
    EXPECT_LT(t.Panel_Separator_1->geometry().left(), novo->geometry().left());

    form.resize(600, 210);
    // Delivers the pending layout work, so that the bar's new width can be read.
    QCoreApplication::processEvents();
    EXPECT_EQ(t.ToolBar1->width(), 600) << "the strip spans the form";
}
