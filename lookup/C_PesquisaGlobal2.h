#pragma once

#include "lookup/WordSearchDialog.h"

class QPushButton;

// The older word-search lookup: pick one row of any statement, searched by a word in one column
// and sorted by a title click. Its search button sits beside the word; keys are previewed by the
// form, and Enter in the grid confirms.
class TF_PesquisaGlobal2 : public WordSearchDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    DeferredControl<QPushButton> B_Pesquisa{this};

    // Shows the rows of `SQL` and returns column ResultField (1-based) of the chosen row, or null
    // when the user gives up. DefaultField preselects the search column and DefaultOperator the
    // match mode (1 is "Contendo"), both 1-based. A statement the database rejects raises before
    // the dialog shows.
    Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                 pgStyle Style);

    void FormShow() override;
    void B_PesquisaClick();
    // Enter in the grid confirms.
    void DBGrid1KeyDown(int key);

    void retranslateUi() override;

protected:
    void buildControls() override;
    void searchClick() override { B_PesquisaClick(); }
    void controlKeyDown(QWidget* control, int key) override;
};

// The single instance, created at load.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
