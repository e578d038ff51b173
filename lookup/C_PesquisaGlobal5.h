#pragma once

#include "lookup/WordSearchDialog.h"

// The word-search lookup: pick one row of any statement, searched by a word in one column and
// sorted by a title click. It can open the list sorted, hides a ROWID column, and accepts a
// search that finds exactly one row at once.
class TF_PesquisaGlobal5 : public WordSearchDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    DeferredControl<TSpeedButton> B_Localiza{this};

    // Shows the rows of `SQL`, sorted by OrderField when given, and returns column ResultField
    // (1-based, a ROWID column counted) of the chosen row, or null when the user gives up.
    // DefaultField preselects the search column and DefaultOperator the match mode (1 is
    // "Iniciado"). A statement the database rejects raises before the dialog shows.
    Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                 pgStyle Style, const QString& OrderField = {});

    void FormShow() override;
    // Searches; one row found confirms it, two or more end the action with the first one current.
    void B_LocalizaClick();
    void Word_SearchChange();
    void QueryAfterOpen();

    void retranslateUi() override;

protected:
    void buildControls() override;
    void searchClick() override { B_LocalizaClick(); }

private:
    void hideRowIdColumns();

    bool m_wordSearch = false;
};

// The single instance, created at load.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
