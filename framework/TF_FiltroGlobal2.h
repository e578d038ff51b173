#pragma once

#include "platform/core/Variant.h"
#include "platform/ui/TForm.h"

#include <QStringList>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class TDBCtrlGrid;
class TDBNavigator;
class TDataSource;
class TField;
class TQuery;
class TSpeedButton;
class TUpdateSQL;

// The criteria filter: the user lists criteria (connector, column, operator, one or two values)
// and on OK they become the WHERE part of the filtered query's statement, between the lines
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */". The new statement is first tried on
// QryTeste (returning no rows); only when it opens does it replace the filtered query's statement.
//
// Values reach the statement as literals only: text quoted with its quotes doubled, dates through
// TO_DATE, numbers checked to be numbers. Columns must be fields of the filtered query and are
// written as quoted identifiers. OK closes the dialog only when every criterion can be written so
// and the statement opens; otherwise a message over the dialog ("Erro no Critério de Seleção!",
// or the invalid-date message) names the criterion and says why, and the dialog stays open with
// what was typed, on that criterion.
//
// How a browse form runs it (the browse form keeps its own criteria dataset of the same statement,
// CriteriaStatement(), between runs):
//
//   auto dialog = std::make_unique<TF_FiltroGlobal2>(this);   // owned, released on every path
//   TF_FiltroGlobal2::CopiaCriterios(*Q_Criterio_Filtro2, *dialog->Q_Criterio);
//   dialog->Filtro(*MainTable);           // modal; on OK rewrites and reopens MainTable
//   if (dialog->OK)
//       TF_FiltroGlobal2::CopiaCriterios(*dialog->Q_Criterio, *Q_Criterio_Filtro2);
//
// Filtro lets a failure through only when the statement passed the trial but fails on its rows;
// the filtered query then shows its rows as before.
class TF_FiltroGlobal2 : public TForm
{
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget* owner = nullptr);
    ~TF_FiltroGlobal2() override;

    // The statement of a criteria dataset (columns CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2).
    static QStringList CriteriaStatement();
    // Readies a query as an in-memory criteria table: the statement above on "Data_base", cached
    // updates through `updates` (comment-only statements, never run).
    static void SetupCriteria(TQuery& criteria, TUpdateSQL& updates);
    // Empties `target` (close and reopen) and appends a copy of every row of `source`, field by
    // field by index.
    static void CopiaCriterios(TQuery& source, TQuery& target);

    // Runs the dialog on `MTable`; on OK and an accepted statement replaces its statement and
    // reopens it, and sets OK.
    void Filtro(TQuery& MTable);
    bool OK = false;

    // Components.
    TSpeedButton* B_OK = nullptr;
    TSpeedButton* B_Cancela = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    TDBCtrlGrid* DBCtrlGrid1 = nullptr;
    QComboBox* DBComboBox3 = nullptr; // CONECTOR
    QComboBox* DBComboBox1 = nullptr; // CAMPO
    QComboBox* DBComboBox2 = nullptr; // OPERADOR
    QLineEdit* DBEdit1 = nullptr;     // VALOR1
    QLineEdit* DBEdit2 = nullptr;     // VALOR2
    std::unique_ptr<TQuery> Q_Criterio;
    std::unique_ptr<TUpdateSQL> Upd_Criterio;
    TDataSource* DS_Criterio = nullptr;
    std::unique_ptr<TQuery> QryTeste;

    // Handlers.
    void Q_CriterioAfterInsert();
    void DBEdit1Click();
    void DBEdit2Click();
    void DBComboBox2Change();
    void B_OK1Click();
    void B_Cancela1Click();

    void retranslateUi() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's parts, in this order.
    void buildDatasets();                    // the criteria query and its data source, QryTeste
    void buildToolButtons();                 // OK and Cancela on the tool bar strip
    void buildCriteriaGrid(QWidget* client); // the title, the navigator and the criteria rows
    void buildHeadings(QWidget* client);     // the column headings over the criteria rows

    // A criterion that cannot become part of the statement: which (1-based; 0 for none), the
    // message's first line and why, in the clerk's words.
    struct CriterioRecusado
    {
        int linha = 0;
        QString campo;
        QString titulo;
        QString motivo;
    };
    static CriterioRecusado refusal(const QString& motivo);

    bool TestaCriterio(TQuery& query);
    // Builds and tries the statement of the criteria; on a refusal says so and returns false.
    bool acceptCriteria();
    CriterioRecusado refusedByDatabase(const QStringList& lines);
    void refuse(const CriterioRecusado& refusal);
    void showCurrentColumn();
    // The WHERE lines of the criteria; raises a refusal for a criterion that cannot be written.
    QStringList criteriaLines(TQuery& MTable);
    QString criterionLine(TQuery& MTable, bool first);
    QString literal(const TField& field, const QString& value) const;
    QString listaDentro(const TField& field, const QString& value) const;

    QList<Variant> ParametersValues;
    QString CampoDefault;
    TQuery* m_table = nullptr;             // the filtered query while Filtro runs
    QStringList m_filtered;                // its statement without the filter and the ordering
    QStringList m_ordering;                // its ordering part
    std::optional<QStringList> m_accepted; // the statement OK accepted
};
