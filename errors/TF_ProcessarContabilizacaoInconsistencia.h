#pragma once

#include "framework/C_Form5.h"

#include <QString>
#include <memory>

class QAction;
class TDataSource;
class TQuery;
class TcxGrid;
class TcxGridDBTableView;
class TSpeedButton;

namespace report {
class DataSetCursor;
class Report;
} // namespace report

// The inconsistencies that a failed online accounting recorded for the session, in a grid and as
// a printed report headed by the current company and the period.
//
// The rows are read when the form is built: a failure there makes the construction throw.
// FormCreate fills the header texts; a failure of its queries goes to the application's exception
// route and leaves the texts from the failed step on empty.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // The company and period lines of the report header.
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    TQuery* Q_Inconsistencia = nullptr;
    TDataSource* DS_Inconsistencia = nullptr;
    QAction* ToolButton1 = nullptr; // divider before B_Imprime
    TSpeedButton* B_Imprime = nullptr;
    TcxGrid* cxGrid1 = nullptr;
    TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    // The printed report and its pipeline over DS_Inconsistencia.
    report::Report* Relatorio = nullptr;
    report::DataSetCursor* Q_Relatorio = nullptr;

    void FormCreate() override;
    // Copies the header texts into the report before it prints.
    void RelatorioBeforePrint(report::Report& sender, bool& printIt);
    // Prints on the printer (through the print dialog).
    void B_ImprimeClick();
    // The same report into a PDF file, without dialogs; false when the run was cancelled.
    bool ImprimePdf(const QString& path);
    // The same report in the print preview.
    bool Visualiza();

    void retranslateUi() override;

private:
    void BuildReport();
    bool Run();

    std::unique_ptr<TQuery> m_query;
    std::unique_ptr<report::DataSetCursor> m_pipeline;
    std::unique_ptr<report::Report> m_report;
};
