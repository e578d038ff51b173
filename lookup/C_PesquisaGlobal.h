#pragma once

#include "lookup/LookupDialog.h"
#include "platform/core/Variant.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDBGrid;

// The parameter lookup: the caller writes the statement of Query, which takes the word through
// the text parameter WordSearch; the dialog fills the parameter from the word and a match mode,
// lists the rows, sorts by a title click (ascending, then descending) and returns a column of the
// accepted row, keeping all its columns for GetResults.
class TF_PesquisaGlobal : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // Set by the caller before Open.
    int ResultField = 1;     // 1-based field of Query whose value Open returns
    bool WordSearch = false; // offer the word search and fill the parameter WordSearch

    DeferredControl<TDBGrid> DBGrid1{this};
    DeferredControl<QFrame> Panel1{this};
    DeferredControl<QLabel> Label1{this};
    DeferredControl<QRadioButton> RadioButton1{this};
    DeferredControl<QRadioButton> RadioButton2{this};
    DeferredControl<QRadioButton> RadioButton3{this};
    DeferredControl<QLineEdit> Word_Search{this};
    DeferredControl<QPushButton> B_Pesquisa{this};
    DeferredControl<QAction> Pesquisar2{this};

    // Shows the dialog modally; on OK returns field ResultField of the current row (null when the
    // list is empty) and keeps the row for GetResults; otherwise null, GetResults unchanged.
    Variant Open();
    // Field `index` (1-based) of the last accepted row; raises outside 1..the number of fields.
    Variant GetResults(int index) const;

    void FormShow() override;
    void B_PesquisaClick();
    void Pesquisar2Click();
    void DBGrid1TitleClick(int column);

    void retranslateUi() override;

protected:
    void buildControls() override;

private:
    void setWordParameter();

    QList<Variant> Results;
};

// Sorts the query behind the grid by the column: ascending, or descending when the statement is
// already sorted ascending by it. A sort the database refuses shows "Erro no filtro!", puts the
// statement back and ends the action silently.
void OrdenarGrid(TDBGrid* grid, int column);

// The single instance, created at load.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
