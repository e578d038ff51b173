/*
 * Puts a working list and record screen on top of the base forms, with both screens sharing one
 * dataset. The record screen binds its controls to the list's data source, so what is typed goes
 * into the list's current row. The list's buttons hand MainTable to the record screen, which
 * carries out the insert, the change or the delete. The record screen is created in the list's
 * FormCreate, so the buttons can be used only after that has run. Two optional callbacks let a
 * test step in when the record screen is shown and before a record is posted.
 */
#pragma once

// A demo register built on the browse and detail forms, over a few columns of the tax-situation
// table of the embedded database: the list screen TF_DemoLista (a table view, title-click
// sorting, filter and listing) and its record screen TF_DemoDetalhe.
#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid5.h"
#include "platform/core/Exception.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/TcxGrid.h"

#include <QFormLayout>
#include <QLabel>
#include <functional>

class TF_DemoLista;

class TF_DemoDetalhe : public TF_DetailGrid5
{
public:
    // The list must not be null and must already have its DS_MainTable, because the edits and the
    // radio group are bound to it here.
    explicit TF_DemoDetalhe(TF_EntryGrid5* lista) : TF_DetailGrid5(lista)
    {
        setObjectName(QStringLiteral("F_DemoDetalhe"));
        auto* fields = new QFormLayout;
        fields->setContentsMargins(8, 8, 8, 8);
        ClientLayout()->addLayout(fields);
        ClientLayout()->addStretch();

        DBEdit1 = addEdit(fields, lista, "DBEdit1", "&Código", "CODIGO_SITUACAO_PIS_COFINS");
        DBEdit2 = addEdit(fields, lista, "DBEdit2", "&Descrição", "DESCRICAO");
        edtAliquota = addEdit(fields, lista, "edtAliquota", "&Alíquota PIS", "ALIQ_PIS_CUMULATIVO");
        rgOperacao = new TDBRadioGroup(this);
        rgOperacao->setObjectName(QStringLiteral("rgOperacao"));
        rgOperacao->SetCaption(QStringLiteral("Operação"));
        rgOperacao->SetItems(
            {QStringLiteral("Entradas"), QStringLiteral("Saídas"), QStringLiteral("Outras")});
        // Matched to the items by position: the button "Saídas" at index 1 stores "S".
        rgOperacao->SetValues({QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("O")});
        rgOperacao->SetColumns(3);
        rgOperacao->SetDataSource(lista->DS_MainTable);
        rgOperacao->SetDataField(QStringLiteral("OPERACAO"));
        fields->addRow(rgOperacao);
        SetCaption(QStringLiteral("Detalhe de teste"));
    }

    void FormCreate() override
    {
        TF_DetailGrid5::FormCreate();
        // Set after the base handler, so this is the value that stays. The focus starts in this
        // edit when the screen opens.
        FirstTabField = DBEdit1;
    }
    void FormShow() override
    {
        TF_DetailGrid5::FormShow();
        // Counts runs of this handler, not openings of the window: starting the next record from
        // the open screen counts again.
        ++showings;
        if (onShow)
            onShow();
    }

    TDBEdit* DBEdit1;
    TDBEdit* DBEdit2;
    TDBEdit* edtAliquota;
    TDBRadioGroup* rgOperacao;
    int showings = 0;
    // May stay empty. It is tested before the call because calling an empty std::function throws.
    std::function<void()> onShow;

private:
    TDBEdit* addEdit(QFormLayout* fields, TF_EntryGrid5* lista, const char* name,
                     const char* caption, const char* field)
    {
        auto* edit = new TDBEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->SetDataSource(lista->DS_MainTable);
        edit->SetDataField(QString::fromLatin1(field));
        // The captions carry accents and need UTF-8, while object and field names are plain ASCII.
        // The & marks a shortcut letter, on which a QLabel acts only once it has a buddy control.
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        ui::setBuddyLabel(label, edit);
        fields->addRow(label, edit);
        return edit;
    }
};

class TF_DemoLista : public TF_EntryGrid5
{
public:
    explicit TF_DemoLista(QWidget* parent = nullptr) : TF_EntryGrid5(parent)
    {
        setObjectName(QStringLiteral("F_DemoLista"));
        MainTable->SQL().SetText(
            QStringLiteral("SELECT /*PRG 1*/ CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO,\n"
                           "       ALIQ_PIS_CUMULATIVO\n"
                           "  FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"));
        // The OLD_ parameter carries the key as it was read, so the key itself can be edited:
        // changing 01 to 02 sets 02 where the code is still 01. The other parameters take the
        // names of the selected columns, so a column added to one statement belongs in the others
        // too.
        UPD_MainTable->ModifySQL.SetText(
            QStringLiteral("UPDATE /*PRG 1*/ VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS\n"
                           "   SET CODIGO_SITUACAO_PIS_COFINS = :CODIGO_SITUACAO_PIS_COFINS,\n"
                           "       DESCRICAO = :DESCRICAO, OPERACAO = :OPERACAO,\n"
                           "       ALIQ_PIS_CUMULATIVO = :ALIQ_PIS_CUMULATIVO\n"
                           " WHERE CODIGO_SITUACAO_PIS_COFINS = :OLD_CODIGO_SITUACAO_PIS_COFINS"));
        UPD_MainTable->InsertSQL.SetText(QStringLiteral(
            "INSERT /*PRG 1*/ INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS\n"
            "  (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, ALIQ_PIS_CUMULATIVO)\n"
            "VALUES (:CODIGO_SITUACAO_PIS_COFINS, :DESCRICAO, :OPERACAO, :ALIQ_PIS_CUMULATIVO)"));
        UPD_MainTable->DeleteSQL.SetText(
            QStringLiteral("DELETE /*PRG 1*/ FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS\n"
                           " WHERE CODIGO_SITUACAO_PIS_COFINS = :OLD_CODIGO_SITUACAO_PIS_COFINS"));

        cxGrid1 = new TcxGrid(this);
        cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
        cxGrid1DBTableView1 = cxGrid1->View();
        cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
        // Three of the four selected columns; ALIQ_PIS_CUMULATIVO appears on the record screen
        // alone.
        cxGrid1DBTableView1->SetColumns(
            {{QStringLiteral("colCodigo"), QStringLiteral("Situação"),
              QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"), 80},
             {QStringLiteral("colDescricao"), QStringLiteral("Descrição"),
              QStringLiteral("DESCRICAO"), 380},
             {QStringLiteral("colOperacao"), QStringLiteral("Operação"), QStringLiteral("OPERACAO"),
              70}});
        cxGrid1DBTableView1->SetDataSource(DS_MainTable);
        ClientLayout()->addWidget(cxGrid1);
        // An inherited member, through which the base form's code can reach a view that is built
        // only here.
        cxGridTV = cxGrid1DBTableView1;
        ConnectTitleClicks(cxGrid1DBTableView1);
        // Goes through the button and not straight to B_AlteraClick, so a double click does what
        // the button does, and nothing while the button is disabled.
        ui::connectGuarded(cxGrid1DBTableView1, &DataGridView::RecordDoubleClicked, this, [this] {
            if (B_Altera->isEnabled())
                B_Altera->click();
        });
        SetCaption(QStringLiteral("Situações de teste"));
        cxGrid1DBTableView1->setAccessibleName(Caption());
    }

    void FormCreate() override
    {
        TF_EntryGrid5::FormCreate();
        // Passing the list lets the record screen bind to its data source. Until this line
        // F_Detalhe is null, and the click handlers use it unchecked.
        F_Detalhe = Application().CreateForm<TF_DemoDetalhe>(this);
    }
    void B_NovoClick() override { F_Detalhe->NovoRegistro(MainTable); }
    void B_AlteraClick() override
    {
        TF_EntryGrid5::B_AlteraClick();
        F_Detalhe->AlteraRegistro(MainTable);
    }
    void B_ExcluiClick() override
    {
        TF_EntryGrid5::B_ExcluiClick();
        // true has the person asked first. The 0 would serve as the answer only if the question
        // were left out, and it would not delete.
        F_Detalhe->ExcluiRegistro(MainTable, true, 0);
    }
    void MainTableBeforePost(TDataSet& dataSet) override
    {
        // The base rule runs first, then the test's hook. An exception from either stops the post
        // and so the save.
        TF_EntryGrid5::MainTableBeforePost(dataSet);
        if (beforePost)
            beforePost(dataSet);
    }

    TcxGrid* cxGrid1;
    TcxGridDBTableView* cxGrid1DBTableView1;
    TF_DemoDetalhe* F_Detalhe = nullptr;
    std::function<void(TDataSet&)> beforePost;
};
