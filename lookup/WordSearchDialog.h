#pragma once

#include "lookup/LookupDialog.h"
#include "lookup/WordSearch.h"
#include "platform/core/Variant.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class TDBGrid;

// What the word-search lookups share: a query wrapped in the lookup layout, a read-only grid,
// the search line (column, match mode, word, letter case) and the title click. Derived dialogs
// place the search button and differ in their keys.
//
// Keys: the items of PopupMenu1 (F3 search, Enter OK, Esc cancel) act anywhere on the dialog;
// Enter in the owner of PopupMenu2 runs Localizar1 instead of OK1.
class WordSearchDialog : public LookupDialog
{
    Q_OBJECT
public:
    explicit WordSearchDialog(QWidget* parent = nullptr);
    ~WordSearchDialog() override;

    DeferredControl<TDBGrid> DBGrid1{this};
    DeferredControl<QFrame> Panel1{this};
    DeferredControl<QComboBox> ComboBox1{this};
    DeferredControl<QComboBox> ComboBox2{this};
    DeferredControl<QLineEdit> Word_Search{this};
    DeferredControl<QRadioButton> RadioMaiuscula{this};
    DeferredControl<QRadioButton> RadioMinuscula{this};
    DeferredControl<QRadioButton> RadioIdentico{this};
    DeferredControl<QAction> Localizar1{this};

    QString Predicado(const QString& operador, const QString& valor) const;

    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    // Enter clicks the search button.
    void Word_SearchKeyDown(int key);

    void retranslateUi() override;

protected:
    void buildControls() override;

    // The search of the derived dialog (B_LocalizaClick, B_PesquisaClick).
    virtual void searchClick() = 0;

    // Rebuilds the statement of Query in the lookup layout, with an ordering line when given.
    void buildStatement(const QString& sql, const QString& orderField = {});
    // Names of the fields of Query in ComboBox1.
    void fillSearchColumns();
    // Old marker and search line replaced by the search for the current word; Query reopened.
    void runSearch();
    // Value of the field at position resultField (1-based) of the current row; null when empty.
    Variant resultOf(int resultField) const;
    // Shows the dialog modally; returns the value of resultField on OK, else null. Query is closed
    // on every way out.
    Variant showAndPick(int resultField);
    void selectItem(QComboBox* combo, int index);

    lookup::LetterCase letterCase() const;
    // Fills ComboBox2 with the match modes in the dialog's order (the operator as item data).
    void setMatchModes(const QStringList& operators);

    void Localizar1Click();
    void Pesquisar1Click();

    // Key-down handlers of the word box and the grid.
    virtual void controlKeyDown(QWidget* control, int key);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_previewing = false;
};
