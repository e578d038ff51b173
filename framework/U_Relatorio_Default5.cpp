/*
 * Builds the page header and footer that listings share, and fetches the company's logo only when
 * printing starts. The constructor creates every item and keeps pointers to them, through which a
 * derived layout can adjust them. Both before-print events lead to CarregaLogotipo, where
 * QRImage1Tag lets only the first one load.
 */
#include "framework/U_Relatorio_Default5.h"

#include "platform/report/Units.h"
#include "session/RotinasBanco.h"

#include <QPainter>

using namespace report;

namespace {

// Sets the real pixel bounds over the zeros given to the Add calls and returns the same item, so
// creating and placing fit in one expression.
template <class T> T& placed(T& item, double left, double top, double width, double height)
{
    item.SetBoundsPx(left, top, width, height);
    return item;
}

// A footer or header label: "Arial" 10 pt on white.
void onWhite(TextItem& item, double points = 10)
{
    item.SetFont(QStringLiteral("Arial"), points);
    item.SetBackground(Qt::white);
}

} // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5()
{
    SetPageSize(QPageSize(QPageSize::A4));
    SetOrientation(QPageLayout::Portrait);
    SetMarginsMm(10, 10, 10, 10);
    SetPreviewCaption(QStringLiteral("Visualização"));

    QRBand2 = &PageHeader();
    QRBand2->SetName(QStringLiteral("QRBand2"));
    QRBand2->SetHeightPx(56);
    QRBand2->SetPrintOn(BandPages::EveryPage);
    // Stretch ignores proportions: the 153 x 74 default picture is drawn into a box of 145 x 47.
    QRImage1 = &QRBand2->AddImage(QStringLiteral("QRImage1"), DefaultLogo(), 0, 0, 0, 0,
                                  ImageFit::Stretch);
    placed(*QRImage1, 4, 2, 145, 47);
    // The box ends at 561 + 157 = 718 pixels, the 190 mm between the margins of a portrait A4
    // page; the page number ends there too (672 + 46).
    QRLabel1 = &placed(
        QRBand2->AddLabel(QStringLiteral("QRLabel1"), QStringLiteral("Título do Relatório"), 0, 0),
        561, 26, 157, 23);
    onWhite(*QRLabel1, 14);
    QRLabel1->SetAlignment(Qt::AlignRight);
    QRLabel1->SetAlignToBand(true);
    QRShape2 = &QRBand2->AddLine(QStringLiteral("QRShape2"), 0, units::PxToMm(49));

    QRBand4 = &PageFooter();
    QRBand4->SetName(QStringLiteral("QRBand4"));
    QRBand4->SetHeightPx(33);
    QRBand4->SetPrintOn(BandPages::EveryPage);
    ShapeRodape = &QRBand4->AddLine(QStringLiteral("ShapeRodape"), 0, units::PxToMm(4));
    QRLabel4 = &placed(QRBand4->AddLabel(QStringLiteral("QRLabel4"),
                                         QStringLiteral(" VALMO - Sistemas Corporativos"), 0, 0),
                       0, 8, 189, 17);
    QRLabel4->SetAlignToBand(true);
    QRLabel5 =
        &placed(QRBand4->AddLabel(QStringLiteral("QRLabel5"), QStringLiteral("Emissão:"), 0, 0),
                388, 8, 56, 17);
    QRSysData1 =
        &placed(QRBand4->AddSysData(QStringLiteral("QRSysData1"), SysDataKind::DateTime, 0, 0), 446,
                8, 68, 17);
    // The date and time are wider than their design box: the box grows to the right.
    QRSysData1->SetAutoSize(true);
    QRLabel6 =
        &placed(QRBand4->AddLabel(QStringLiteral("QRLabel6"), QStringLiteral("Página:"), 0, 0), 624,
                8, 45, 17);
    QRSysData2 =
        &placed(QRBand4->AddSysData(QStringLiteral("QRSysData2"), SysDataKind::PageNumber, 0, 0),
                672, 8, 46, 17);
    QRSysData2->SetAlignment(Qt::AlignRight);
    QRSysData2->SetAlignToBand(true);
    // The casts give labels and system data one common type, which the braced list needs.
    for (TextItem* item : {static_cast<TextItem*>(QRLabel4), static_cast<TextItem*>(QRLabel5),
                           static_cast<TextItem*>(QRSysData1), static_cast<TextItem*>(QRLabel6),
                           static_cast<TextItem*>(QRSysData2)})
        onWhite(*item);

    // The handlers leave printIt as it was, so they never hold back the report or the band. They
    // capture this, so they are tied to this very object.
    SetBeforePrint([this](Report&, bool& printIt) { QuickRepBeforePrint(printIt); });
    QRBand2->SetBeforePrint([this](Band&, bool& printIt) { QRBand2BeforePrint(printIt); });
}

TF_Relatorio_Default5::~TF_Relatorio_Default5() = default;

void TF_Relatorio_Default5::QuickRepBeforePrint(bool& PrintReport)
{
    CarregaLogotipo();
}

void TF_Relatorio_Default5::QRBand2BeforePrint(bool& PrintBand)
{
    CarregaLogotipo();
}

void TF_Relatorio_Default5::CarregaLogotipo()
{
    // A disabled picture returns before the tag is set, so enabling it later still allows the
    // load.
    if (!QRImage1->Enabled() || QRImage1Tag != 0)
        return;
    // Set before the attempt, so a failed load is not repeated for each page header.
    QRImage1Tag = 1;
    try {
        const std::unique_ptr<QImage> logo = LogotipoEmpresa();
        // The copy outlives the pointer, which is released at the end of the block. No logo clears
        // the default picture, while an exception from LogotipoEmpresa leaves it in place.
        QRImage1->SetImage(logo ? logo->copy() : QImage());
    } catch (...) {
        // No logo is no reason to stop the print.
    }
}

QImage TF_Relatorio_Default5::DefaultLogo()
{
    QImage image(153, 74, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before any drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(0, 0, 128));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("VALMO"));
    return image;
}
