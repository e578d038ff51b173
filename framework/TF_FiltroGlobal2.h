#pragma once

#include "platform/core/Variant.h"
#include "platform/ui/TForm.h"

#include <QStringList>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class TDBCtrlGrid;
class TDBNavigator;
class TDataSource;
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
// written as quoted identifiers. A criterion that cannot be written so is refused with
// "Erro no Critério de Seleção!" and changes nothing.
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
// Filtro raises EAbort (silent) after the invalid-date message, and lets the dataset's
// field-not-found error through for a column the query no longer has.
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
    bool TestaCriterio(TQuery& query);
    // The WHERE lines of the criteria; raises a refusal for a criterion that cannot be written.
    QStringList criteriaLines(TQuery& MTable);
    QString literal(TQuery& MTable, const QString& campo, const QString& value) const;
    QString listaDentro(TQuery& MTable, const QString& campo, const QString& value) const;

    QList<Variant> ParametersValues;
    QString CampoDefault;
};
