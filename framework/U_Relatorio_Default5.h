#pragma once

#include "platform/report/Report.h"

namespace report {
class ImageItem;
class Label;
class LineItem;
class SysData;
} // namespace report

// The default listing layout: A4 portrait, 10 mm margins, "Arial" 10 pt; a page header with the
// company's logo (QRImage1) and the title (QRLabel1, right against the band's edge), a page footer
// with the product line, the issue date and time and the page number. Both bands print on every
// page. Sizes are designed in pixels at 96 dpi.
//
// The logo is loaded once per report, by the before-print events of the report and of the page
// header (QuickRepBeforePrint, QRBand2BeforePrint): LogotipoEmpresa() of the current company, or
// no picture when it has none. A failure there never stops the print.
class TF_Relatorio_Default5 : public report::Report
{
public:
    TF_Relatorio_Default5();
    ~TF_Relatorio_Default5();

    report::Band* QRBand2; // page header
    report::ImageItem* QRImage1;
    report::Label* QRLabel1; // title
    report::LineItem* QRShape2;
    report::Band* QRBand4; // page footer
    report::LineItem* ShapeRodape;
    report::Label* QRLabel4;
    report::Label* QRLabel5;
    report::SysData* QRSysData1; // issue date and time
    report::Label* QRLabel6;
    report::SysData* QRSysData2; // page number

    // The picture's tag: 0 until the logo step has run.
    int QRImage1Tag = 0;

    void QuickRepBeforePrint(bool& PrintReport);
    void QRBand2BeforePrint(bool& PrintBand);

    // The picture shown until the logo replaces it (153 x 74 pixels).
    static QImage DefaultLogo();

protected:
    void CarregaLogotipo();
};
