#pragma once

#include "framework/C_EntryGrid5.h"
#include "platform/core/Exception.h"

#include <QPointer>

class QFrame;
class QLabel;
class TcxGrid;
class TcxGridDBTableView;
class TF_SituacaoTributariaPisCofinsDetalhe;

// The register of PIS/COFINS tax situations: every situation in a grid; new, change and delete
// through the detail screen, which it creates once and owns; and the checks of every record
// before it is written (the reverse situation exists and belongs to another operation; a new
// code is not taken yet, leading zeros disregarded).
class TF_SituacaoTributariaPisCofins : public TF_EntryGrid5
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 684;
    static constexpr int kClientHeight = 424;

    explicit TF_SituacaoTributariaPisCofins(QWidget* parent = nullptr);
    ~TF_SituacaoTributariaPisCofins() override;

    // ---- components
    TcxGrid* cxGrid1 = nullptr;
    QObject* cxGrid1Level1 = nullptr;
    TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    QFrame* Panel1 = nullptr; // 4-pixel strip at the bottom
    // Under the grid: how many situations are listed and whether a filter is active.
    QLabel* statusLabel = nullptr;

    // The detail screen it owns.
    TF_SituacaoTributariaPisCofinsDetalhe* Detalhe() const { return m_detalhe; }

    // ---- form events
    // The browse form's step, then the detail screen is created.
    void FormCreate() override;
    // The browse form's step (MainTable closed), then the detail screen is released.
    void FormDestroy() override;

    // ---- toolbar and menu
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    // The browse form's filter, then the count under the grid says whether a filter is active.
    void B_FiltroClick() override;
    // A double click on a row: "&Altera" when it is enabled.
    void cxGrid1DBTableView1DblClick();

    // ---- MainTable events
    // The browse form's step, then the rates get the display format "#,##0.0000".
    void MainTableAfterOpen(TDataSet& dataSet) override;
    // The browse form's step, then the count under the grid.
    void MainTableAfterPost(TDataSet& dataSet) override;
    void MainTableAfterDelete(TDataSet& dataSet) override;
    // The defaults of a new situation.
    void MainTableAfterInsert(TDataSet& dataSet) override;
    // The texts of the kind and the operation; the reverse situation and the duplicate code
    // checks, each refusing the post with a warning and a silent abort.
    void MainTableBeforePost(TDataSet& dataSet) override;

    void retranslateUi() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrid();
    void fitColumnsToWidth();
    void showStatus();
    // A warning titled ".:: Advertência ::.", the focus to `field` when it can take it, and a
    // silent abort of the post.
    [[noreturn]] void refuse(const QString& message, QWidget* field);
    void checkReverseSituation(TDataSet& dataSet);
    void checkDuplicateCode(TDataSet& dataSet);
    // Reads the current situation again before it is opened for a change; false (with a
    // warning) when another clerk deleted it, and it left the list.
    bool readCurrentAgain();
    // "code - description" of the situations that name `codigo` as their reverse.
    static QStringList situationsNaming(const QString& codigo);
    // The delete's commit hook: the situation being deleted is still no one's reverse.
    void checkDeletedIsNoReverse(bool deleting);
    void refuseDeletingReverse(const QStringList& naming);
    // A deletion refused inside its transaction; the warning is shown after the rollback.
    struct NamedAsReverse : EAbort
    {
        explicit NamedAsReverse(QStringList situations) : naming(std::move(situations)) {}
        QStringList naming;
    };

    TF_SituacaoTributariaPisCofinsDetalhe* m_detalhe = nullptr; // a child, freed in FormDestroy
    QString m_deleting; // the code being deleted, while ExcluiRegistro runs
};

// The list screen the entry point created last.
extern QPointer<TF_SituacaoTributariaPisCofins> F_SituacaoTributariaPisCofins;
