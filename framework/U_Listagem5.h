#pragma once

#include "framework/U_Relatorio_Default5.h"

class TDBGrid;
class TDataSet;
class TcxGridDBBandedTableView;
class TcxGridDBTableView;

// The listing of a grid: the default layout with a column header band (grey) and a detail band
// built at run time from the grid's columns, one line per row of the grid's dataset.
//
// Columns are placed left to right, the first at 1 pixel and each next one 10 pixels after the
// previous, with the grid's titles and widths. Numbers are right-aligned, and from the two views
// also text and dates. The first column that does not fit turns the page to landscape (once) and
// moves the footer's date and page labels 328 pixels to the right; a column that does not fit
// even then is left out, and the next one takes its place.
//
// How a browse form prints its grid (the report lives for one print):
//
//   auto listing = std::make_unique<TF_Listagem5>();
//   F_Listagem5 = listing.get();
//   listing->CriaRelatorio(Grid);                 // or cxGridTV, or cxGridBandTV
//   listing->QRLabel1->SetText(tr("Listagem ") + Caption());
//   listing->Preview(this);                       // caption "Visualização"
//   F_Listagem5 = nullptr;                         // freed with `listing` on every path
class TF_Listagem5 : public TF_Relatorio_Default5
{
public:
    TF_Listagem5();
    ~TF_Listagem5();

    report::Band* ColumnHeaderBand1;
    report::Band* DetailBand1;

    // A classic grid: every column of its list, hidden ones too; numbers right-aligned.
    void CriaRelatorio(TDBGrid* Grid);
    // A table view: every column; numbers, text and dates right-aligned.
    void CriaRelatorio(TcxGridDBTableView* cxGridTV);
    // A banded view: its visible columns only; alignment as a table view.
    void CriaRelatorio(TcxGridDBBandedTableView* cxGridBDTV);

    // The dataset the report lists (none until CriaRelatorio found one).
    TDataSet* DataSet() const { return m_dataSet; }
    // Whether a column turned the page to landscape.
    bool Landscape() const { return m_landscape; }

private:
    struct Coluna
    {
        QString caption;
        QString fieldName;
        int width = 0;
    };
    void bind(TDataSet* dataSet);
    void listView(TcxGridDBTableView* view, bool visibleOnly);
    void addColumns(const QList<Coluna>& columns, bool viewAlignment);
    void addColumn(const Coluna& column, bool viewAlignment);
    double bandWidthPx() const;
    int rightmostPx() const;

    TDataSet* m_dataSet = nullptr;
    bool m_landscape = false;
    int m_columnCount = 0;
};

// The listing being printed, while a browse form prints one.
extern TF_Listagem5* F_Listagem5;
