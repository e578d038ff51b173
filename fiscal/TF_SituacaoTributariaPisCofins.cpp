/*
 * Maintains the table VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS: a grid lists its rows, and
 * inserting, changing and deleting are handed to the detail form m_detalhe, which works on the
 * same MainTable. The constructor sets the select and the write statements, the latter built from
 * kColunas. FormCreate creates m_detalhe, so it must run before the toolbar handlers. A post
 * passes through MainTableBeforePost, which fills the description columns and can stop the save by
 * way of refuse. A delete is checked twice for rows that name the code as their reverse, with
 * m_deleting carrying the code to the second check, made from OnCommit.
 */
#include "fiscal/TF_SituacaoTributariaPisCofins.h"

#include "fiscal/TF_SituacaoTributariaPisCofinsDetalhe.h"
#include "platform/core/Exception.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/TcxGrid.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>
#include <utility>

// A QPointer, so it becomes null by itself when the form is destroyed.
QPointer<TF_SituacaoTributariaPisCofins> F_SituacaoTributariaPisCofins;

namespace {

const QString kTitulo = QStringLiteral(".:: Advertência ::.");
const QString kFormatoAliquota = QStringLiteral("#,##0.0000");

// The stored columns, in the table's order; the update statements write each of them.
const QStringList kColunas = {
    QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"),
    QStringLiteral("DESCRICAO"),
    QStringLiteral("CODIGO_TIPO_TRIBUTACAO"),
    QStringLiteral("OPERACAO"),
    QStringLiteral("TRIBUTADO_ALIQUOTA_ZERO"),
    QStringLiteral("VINCULAR_RECEITA_TR"),
    QStringLiteral("VINCULAR_RECEITA_NT"),
    QStringLiteral("VINCULAR_RECEITA_EX"),
    QStringLiteral("CODIGO_SIT_PIS_COFINS_REVERSA"),
    QStringLiteral("PERMITE_PESSOA_FISICA"),
    QStringLiteral("INCIDE_CUSTO_MEDIO"),
    QStringLiteral("ALIQ_PIS_NAO_CUMULATIVO"),
    QStringLiteral("ALIQ_COFINS_NAO_CUMULATIVO"),
    QStringLiteral("ALIQ_PIS_CUMULATIVO"),
    QStringLiteral("ALIQ_COFINS_CUMULATIVO"),
    QStringLiteral("POSSUI_EXCECAO_BASE_PIS_COFINS"),
    QStringLiteral("DEDUZ_ICMS_BASE_PIS"),
    QStringLiteral("DEDUZ_ICMS_BASE_COFINS"),
    QStringLiteral("DEDUZ_FECP_BASE_PIS"),
    QStringLiteral("DEDUZ_FECP_BASE_COFINS"),
};
// The five base flags, never stored as null.
bool isBaseFlag(const QString& column)
{
    // The prefix test takes in four columns. A column added to kColunas with that prefix would be
    // wrapped in NVL in the write statements and in the row comparison as well.
    return column == QLatin1String("POSSUI_EXCECAO_BASE_PIS_COFINS") ||
           column.startsWith(QLatin1String("DEDUZ_"));
}
// DESCRICAO gives ":DESCRICAO", while DEDUZ_ICMS_BASE_PIS gives "NVL(:DEDUZ_ICMS_BASE_PIS,0)", so
// a flag left null is stored as 0.
QString parameter(const QString& column)
{
    return isBaseFlag(column) ? QStringLiteral("NVL(:%1,0)").arg(column)
                              : QStringLiteral(":%1").arg(column);
}

// The real select sits inside an outer one, so a WHERE with bare column names can be put after it,
// as refreshStatement does; inside, those names exist in both S and STR. The (+) keeps situations
// that have no reverse. The NVL defaults used here are repeated in readExpression, and the two
// must change together.
QStringList mainStatement()
{
    return {
        QStringLiteral("SELECT /*PRG 8124*/ *"),
        QStringLiteral("  FROM (SELECT /*PRG 8124*/"),
        QStringLiteral("               S.CODIGO_SITUACAO_PIS_COFINS,"),
        QStringLiteral("               S.DESCRICAO,"),
        QStringLiteral("               NVL(S.CODIGO_TIPO_TRIBUTACAO, 3) CODIGO_TIPO_TRIBUTACAO,"),
        QStringLiteral("               DECODE(S.CODIGO_TIPO_TRIBUTACAO,1,'Tributada',2,'Isenta',3,"
                       "'Outras') TIPO_TRIBUTACAO,"),
        QStringLiteral("               NVL(S.OPERACAO, 'O') OPERACAO,"),
        QStringLiteral("               DECODE(S.OPERACAO,'S','Saídas','E','Entradas','O','Outras') "
                       "OPERACAO_DESCRICAO,"),
        QStringLiteral("               S.TRIBUTADO_ALIQUOTA_ZERO,"),
        QStringLiteral("               S.VINCULAR_RECEITA_TR,"),
        QStringLiteral("               S.VINCULAR_RECEITA_NT,"),
        QStringLiteral("               S.VINCULAR_RECEITA_EX,"),
        QStringLiteral("               S.CODIGO_SIT_PIS_COFINS_REVERSA,"),
        QStringLiteral("               S.PERMITE_PESSOA_FISICA,"),
        QStringLiteral("               STR.DESCRICAO DESCRICAO_SITUACAO_REVERSA,"),
        QStringLiteral("               S.INCIDE_CUSTO_MEDIO,"),
        QStringLiteral("               S.ALIQ_PIS_NAO_CUMULATIVO,"),
        QStringLiteral("               S.ALIQ_COFINS_NAO_CUMULATIVO,"),
        QStringLiteral("               S.ALIQ_PIS_CUMULATIVO,"),
        QStringLiteral("               S.ALIQ_COFINS_CUMULATIVO,"),
        QStringLiteral("               NVL(S.POSSUI_EXCECAO_BASE_PIS_COFINS,0)"
                       "POSSUI_EXCECAO_BASE_PIS_COFINS,"),
        QStringLiteral("               NVL(S.DEDUZ_ICMS_BASE_PIS,0)DEDUZ_ICMS_BASE_PIS,"),
        QStringLiteral("               NVL(S.DEDUZ_ICMS_BASE_COFINS,0)DEDUZ_ICMS_BASE_COFINS,"),
        QStringLiteral("               NVL(S.DEDUZ_FECP_BASE_PIS,0)DEDUZ_FECP_BASE_PIS,"),
        QStringLiteral("               NVL(S.DEDUZ_FECP_BASE_COFINS,0)DEDUZ_FECP_BASE_COFINS"),
        QStringLiteral("          FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S,"),
        QStringLiteral("               VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS STR"),
        QStringLiteral("         WHERE S.CODIGO_SIT_PIS_COFINS_REVERSA = "
                       "STR.CODIGO_SITUACAO_PIS_COFINS(+)"),
        QStringLiteral("         ORDER BY S.CODIGO_SITUACAO_PIS_COFINS)"),
    };
}

// Writes the code column too, so a code can itself be changed: the row is found by its old value
// in :OLD_CODIGO_SITUACAO_PIS_COFINS, not by the new one.
QStringList modifyStatement()
{
    QStringList lines{
        QStringLiteral("UPDATE /*PRG 8124*/ VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS")};
    // The first column opens with SET and the last one gets no comma; those in between are
    // indented and end in a comma.
    for (int i = 0; i < kColunas.size(); ++i)
        lines << QStringLiteral("%1 %2 = %3%4")
                     .arg(i == 0 ? QStringLiteral("   SET") : QStringLiteral("      "), kColunas[i],
                          parameter(kColunas[i]),
                          i + 1 < kColunas.size() ? QStringLiteral(",") : QString());
    lines << QStringLiteral(
        " WHERE CODIGO_SITUACAO_PIS_COFINS    = :OLD_CODIGO_SITUACAO_PIS_COFINS");
    return lines;
}

// Both loops walk kColunas in the same order, which is what keeps each value under its column.
QStringList insertStatement()
{
    QStringList lines{QStringLiteral("INSERT /*PRG 8124*/"),
                      QStringLiteral("  INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS")};
    for (int i = 0; i < kColunas.size(); ++i)
        lines << QStringLiteral("%1%2%3").arg(
            i == 0 ? QStringLiteral("       (") : QStringLiteral("        "), kColunas[i],
            i + 1 < kColunas.size() ? QStringLiteral(",") : QStringLiteral(")"));
    // The values go through parameter, so the base flags get their 0 here as in the update.
    for (int i = 0; i < kColunas.size(); ++i)
        lines << QStringLiteral("%1%2%3").arg(
            i == 0 ? QStringLiteral("VALUES (") : QStringLiteral("        "),
            parameter(kColunas[i]),
            i + 1 < kColunas.size() ? QStringLiteral(",") : QStringLiteral(")"));
    return lines;
}

QStringList deleteStatement()
{
    return {QStringLiteral("DELETE /*PRG 8124*/"),
            QStringLiteral("  FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"),
            QStringLiteral(" WHERE CODIGO_SITUACAO_PIS_COFINS = :OLD_CODIGO_SITUACAO_PIS_COFINS")};
}

// A row as the list read it: for the columns the list reads through NVL, the same NVL.
QString readExpression(const QString& column)
{
    // Must give the same default as mainStatement. A stored null is read as 3, and comparing the
    // bare column with 3 would never match in SQL, so saving such a row would fail as if someone
    // else had changed it. The same reasoning applies to the 'O' and 0 below.
    if (column == QLatin1String("CODIGO_TIPO_TRIBUTACAO"))
        return QStringLiteral("NVL(CODIGO_TIPO_TRIBUTACAO, 3)");
    if (column == QLatin1String("OPERACAO"))
        return QStringLiteral("NVL(OPERACAO, 'O')");
    if (isBaseFlag(column))
        return QStringLiteral("NVL(%1,0)").arg(column);
    return column;
}

// One row of the list's statement, for reading the current situation again.
QStringList refreshStatement()
{
    // Works because mainStatement ends with the parenthesis that closes the inner select, so the
    // condition applies to the outer one.
    return mainStatement() << QStringLiteral(
               " WHERE CODIGO_SITUACAO_PIS_COFINS = :OLD_CODIGO_SITUACAO_PIS_COFINS");
}

// A null field gives false before anything is read from it. isVisible is also false while a parent
// is hidden, so a closed detail form gets no focus.
bool canTakeFocus(const QWidget* field)
{
    return field && field->isVisible() && field->isEnabled() && field->focusPolicy() != Qt::NoFocus;
}

// Trimmed as the screens trim: blanks and control characters at both ends.
QString trimmed(const QString& text)
{
    // For " 01" followed by a tab, first stops at 1 and last at 3, which leaves "01". A text of
    // blanks alone moves first up to last and gives an empty string. The comparison is by
    // character code up to 32, so a no-break space stays, unlike with QString::trimmed.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) <= QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) <= QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

TF_SituacaoTributariaPisCofins::TF_SituacaoTributariaPisCofins(QWidget* parent)
    : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("F_SituacaoTributariaPisCofins"));
    SetClientSize(kClientWidth, kClientHeight);

    MainTable->SQL().Assign(mainStatement());
    UPD_MainTable->ModifySQL.Assign(modifyStatement());
    UPD_MainTable->InsertSQL.Assign(insertStatement());
    UPD_MainTable->DeleteSQL.Assign(deleteStatement());
    UPD_MainTable->RefreshSQL.Assign(refreshStatement());
    // A save changes or deletes only the row as the clerk read it: another clerk's change made
    // meanwhile fails the save ("Update failed") instead of being overwritten.
    UPD_MainTable->UpdateMode = TUpdateMode::upWhereAll;
    // Each stored column is paired with the expression the list read it through, so that the old
    // values are compared on equal terms.
    for (const QString& column : kColunas)
        UPD_MainTable->WhereColumns.append({column, readExpression(column)});

    // The screen has no report.
    B_Print->setEnabled(false);
    SetButtonVisible(B_Print, false);
    Imprime1->setEnabled(false);
    Imprime1->setVisible(false);

    // The grid and statusLabel have to exist before MainTable is opened, because
    // MainTableAfterOpen calls showStatus, which writes to the label without testing it.
    buildGrid();
    retranslateUi();
}

TF_SituacaoTributariaPisCofins::~TF_SituacaoTributariaPisCofins() = default;

void TF_SituacaoTributariaPisCofins::buildGrid()
{
    cxGrid1 = new TcxGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setContextMenuPolicy(Qt::NoContextMenu); // the form's PopupMenu1 serves it
    cxGrid1Level1 = new QObject(cxGrid1);
    cxGrid1Level1->setObjectName(QStringLiteral("cxGrid1Level1"));
    cxGrid1DBTableView1 = cxGrid1->View();
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->SetDataSource(DS_MainTable);
    const auto column = [](const char* name, const QString& caption, const char* field, int width) {
        GridColumn c;
        c.Name = QString::fromLatin1(name);
        c.Caption = caption;
        c.FieldName = QString::fromLatin1(field);
        c.Width = width;
        c.HeaderAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
        return c;
    };
    cxGrid1DBTableView1->SetColumns({
        column("cxGrid1DBTableView1CODIGO_SITUACAO_PIS_COFINS",
               QStringLiteral("Situação Tributária"), "CODIGO_SITUACAO_PIS_COFINS", 102),
        column("cxGrid1DBTableView1DESCRICAO", QStringLiteral("Descrição"), "DESCRICAO", 324),
        column("cxGrid1DBTableView1TIPO_TRIBUTACAO", QStringLiteral("Tipo Tributação"),
               "TIPO_TRIBUTACAO", 106),
        column("cxGrid1DBTableView1OperacaoDescricao", QStringLiteral("Operação"),
               "OPERACAO_DESCRICAO", 73),
    });
    // Rows are edited in the detail form, not in the cells.
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Keeps the rows in the order of the statement, by code.
    cxGrid1DBTableView1->setSortingEnabled(false);
    // Fits the columns to the view's width, keeping their proportions.
    cxGrid1DBTableView1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // fitColumnsToWidth makes the columns fill exactly the visible width, so there is nothing to
    // scroll sideways.
    cxGrid1DBTableView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is watched rather than the form, since it also changes width when the vertical
    // scroll bar comes or goes.
    cxGrid1DBTableView1->viewport()->installEventFilter(this);
    ui::connectGuarded(cxGrid1DBTableView1, &DataGridView::RecordDoubleClicked, this,
                       &TF_SituacaoTributariaPisCofins::cxGrid1DBTableView1DblClick);
    cxGrid1->setAccessibleName(QStringLiteral("Situacao Tributária PIS/COFINS"));
    cxGrid1DBTableView1->setAccessibleName(QStringLiteral("Situacao Tributária PIS/COFINS"));
    // A list read again (a filter, a cancelled change) gets the designed widths from the view;
    // they are fitted to the width again at once.
    connect(cxGrid1DBTableView1->Model(), &QAbstractItemModel::modelReset, this,
            &TF_SituacaoTributariaPisCofins::fitColumnsToWidth);
    ClientLayout()->addWidget(cxGrid1, 1);

    statusLabel = new QLabel(this);
    // Rows the grid reads as it scrolls change the count shown.
    connect(cxGrid1DBTableView1->Model(), &QAbstractItemModel::rowsInserted, this,
            &TF_SituacaoTributariaPisCofins::showStatus);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setContentsMargins(6, 2, 6, 0);
    ClientLayout()->addWidget(statusLabel);

    // An empty strip of fixed height that keeps a gap under the status line.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setFixedHeight(4);
    ClientLayout()->addWidget(Panel1);
}

// Only observes the resize: the event is still passed to the base class, whose answer decides
// whether it goes on to the viewport. The view pointer is tested because it is null until
// buildGrid has run.
bool TF_SituacaoTributariaPisCofins::eventFilter(QObject* watched, QEvent* event)
{
    if (cxGrid1DBTableView1 && watched == cxGrid1DBTableView1->viewport() &&
        event->type() == QEvent::Resize)
        fitColumnsToWidth();
    return TF_EntryGrid5::eventFilter(watched, event);
}

void TF_SituacaoTributariaPisCofins::fitColumnsToWidth()
{
    // The shares are taken from the designed widths, not from the widths now on screen, so
    // repeated resizing does not pile up rounding errors.
    const QList<GridColumn>& columns = cxGrid1DBTableView1->Columns();
    int designed = 0;
    for (const GridColumn& c : columns)
        designed += c.Width;
    const int available = cxGrid1DBTableView1->viewport()->width();
    // Avoids a division by zero when there are no columns, and leaves the widths alone while the
    // view has no room.
    if (designed <= 0 || available <= 0)
        return;
    int used = 0;
    for (int i = 0; i < columns.size(); ++i) {
        // The designed widths 102, 324, 106 and 73 add up to 605. With 800 available, the first
        // three become 134, 428 and 140, rounded down, and the last takes the remaining 98, so no
        // gap is left at the right edge.
        const int width =
            i + 1 < columns.size() ? columns[i].Width * available / designed : available - used;
        cxGrid1DBTableView1->setColumnWidth(i, width);
        used += width;
    }
}

void TF_SituacaoTributariaPisCofins::retranslateUi()
{
    // The base version runs first so that the caption set below is the one that stays.
    TF_EntryGrid5::retranslateUi();
    // The screen's own texts are Portuguese in every language.
    SetCaption(QStringLiteral("Situacao Tributária PIS/COFINS"));
}

// ---- form events ---------------------------------------------------------------------------

void TF_SituacaoTributariaPisCofins::FormCreate()
{
    TF_EntryGrid5::FormCreate();
    // The member and the global pointer name the same form. The handlers below use m_detalhe
    // without testing it.
    m_detalhe = new TF_SituacaoTributariaPisCofinsDetalhe(this);
    F_SituacaoTributariaPisCofinsDetalhe = m_detalhe;
    m_detalhe->FormCreate();
    // Lets this form have a say when the detail form commits; an exception thrown from here is how
    // a delete gets refused.
    m_detalhe->OnCommit = [this](bool deleting) { checkDeletedIsNoReverse(deleting); };
}

void TF_SituacaoTributariaPisCofins::FormDestroy()
{
    TF_EntryGrid5::FormDestroy();
    // The member is emptied before Free is called, so code reached during the release finds null
    // instead of a form being destroyed. Nothing happens if FormCreate never created one.
    if (m_detalhe)
        std::exchange(m_detalhe, nullptr)->Free();
}

// ---- toolbar and menu ----------------------------------------------------------------------

void TF_SituacaoTributariaPisCofins::B_NovoClick()
{
    // Unlike the change and delete handlers, this one does not call the base version first.
    m_detalhe->NovoRegistro(MainTable);
}

void TF_SituacaoTributariaPisCofins::B_AlteraClick()
{
    TF_EntryGrid5::B_AlteraClick();
    // Reading the row again lets the clerk start from the values now in the database; with
    // outdated ones the save would fail on the comparison of old values. False means the row is
    // gone, and nothing is opened.
    if (!readCurrentAgain())
        return;
    m_detalhe->AlteraRegistro(MainTable);
}

void TF_SituacaoTributariaPisCofins::B_ExcluiClick()
{
    TF_EntryGrid5::B_ExcluiClick();
    const QString codigo =
        MainTable->FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).AsString();
    // A first check before the delete starts, which gives the clerk the answer without opening a
    // transaction.
    if (const QStringList naming = situationsNaming(codigo); !naming.isEmpty()) {
        refuseDeletingReverse(naming);
        return;
    }
    // Checked again inside the delete's transaction (which holds the write lock): another
    // clerk may have named it as a reverse since.
    m_deleting = codigo;
    // Clears the code on every way out, including exceptions not caught below; a code left behind
    // would be checked again at a later delete.
    const auto done = qScopeGuard([this] { m_deleting.clear(); });
    try {
        m_detalhe->ExcluiRegistro(MainTable, true, 0);
    } catch (const NamedAsReverse& refused) {
        refuseDeletingReverse(refused.naming); // after the rollback: no lock held while shown
    }
}

void TF_SituacaoTributariaPisCofins::checkDeletedIsNoReverse(bool deleting)
{
    // Commits of inserts and changes pass through, and so does a delete that B_ExcluiClick did not
    // start.
    if (!deleting || m_deleting.isEmpty())
        return;
    // The exception travels out of ExcluiRegistro to B_ExcluiClick and takes the list of names
    // along, so the query need not be repeated for the message.
    if (QStringList naming = situationsNaming(m_deleting); !naming.isEmpty())
        throw NamedAsReverse(std::move(naming));
}

// Used for both checks; the situations found are shown one to a line.
void TF_SituacaoTributariaPisCofins::refuseDeletingReverse(const QStringList& naming)
{
    MessageDlg(QStringLiteral("Essa Situação Tributária Pis/Cofins é a Situação Tributária "
                              "Reversa de:\n%1\nPor favor verifique!")
                   .arg(naming.join(QLatin1Char('\n'))),
               mtWarning, mbOK, kTitulo);
}

// Answers whether the change may go on. The order of the conditions matters: RefreshRecord is
// reached only with a current row and no pending updates, and its false is taken to mean that the
// row no longer exists. An empty list also answers true.
bool TF_SituacaoTributariaPisCofins::readCurrentAgain()
{
    // Changes of the clerk's own still held in the cache are not read over.
    if (MainTable->IsEmpty() || MainTable->UpdatesPending() || MainTable->RefreshRecord())
        return true;
    MessageDlg(QStringLiteral("Essa Situação Tributária Pis/Cofins foi excluída por outro usuário "
                              "e saiu da lista."),
               mtWarning, mbOK, kTitulo);
    // The row has left the list, so the buttons are brought in line with what remains.
    Ativa_Desativa_Botoes();
    return false;
}

// Returns "code - description" for each situation that has the given code as its reverse; an empty
// list means that it may be deleted.
QStringList TF_SituacaoTributariaPisCofins::situationsNaming(const QString& codigo)
{
    TQuery query;
    query.DatabaseName = QStringLiteral("Data_Base");
    query.SQL().Add(QStringLiteral("SELECT /*PRG 8124*/ S.CODIGO_SITUACAO_PIS_COFINS ||' - '|| "
                                   "S.DESCRICAO SITUACAO"));
    query.SQL().Add(QStringLiteral("  FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S"));
    query.SQL().Add(QStringLiteral(" WHERE S.CODIGO_SIT_PIS_COFINS_REVERSA = :CODIGO"));
    // A situation that names itself as its reverse does not stand in the way of its own deletion.
    query.SQL().Add(QStringLiteral("   AND S.CODIGO_SITUACAO_PIS_COFINS <> :CODIGO"));
    query.SQL().Add(QStringLiteral(" ORDER BY S.CODIGO_SITUACAO_PIS_COFINS"));
    query.ParamByName(QStringLiteral("CODIGO")).SetAsString(codigo);
    query.Open();
    QStringList naming;
    for (; !query.Eof(); query.Next())
        naming << query.FieldByName(QStringLiteral("SITUACAO")).AsString();
    return naming;
}

void TF_SituacaoTributariaPisCofins::B_FiltroClick()
{
    // Set up before the base call so the status line is refreshed even when the filter ends in an
    // exception.
    auto status = qScopeGuard([this] { showStatus(); });
    TF_EntryGrid5::B_FiltroClick();
}

void TF_SituacaoTributariaPisCofins::cxGrid1DBTableView1DblClick()
{
    // Goes through the button, so a double click follows the same enabled state and the same
    // handler as a click on it.
    if (B_Altera->isEnabled())
        B_Altera->click();
}

// ---- MainTable events ----------------------------------------------------------------------

void TF_SituacaoTributariaPisCofins::MainTableAfterOpen(TDataSet& dataSet)
{
    TF_EntryGrid5::MainTableAfterOpen(dataSet);
    // These four rates are shown with four decimals, so 1.65 appears as 1.6500; the stored value
    // is not touched.
    for (const char* name : {"ALIQ_PIS_NAO_CUMULATIVO", "ALIQ_COFINS_NAO_CUMULATIVO",
                             "ALIQ_PIS_CUMULATIVO", "ALIQ_COFINS_CUMULATIVO"})
        dataSet.FieldByName(QString::fromLatin1(name)).DisplayFormat = kFormatoAliquota;
    showStatus();
}

void TF_SituacaoTributariaPisCofins::MainTableAfterPost(TDataSet& dataSet)
{
    TF_EntryGrid5::MainTableAfterPost(dataSet);
    // A post can add a row, so the count is written again; the delete handler below does the same
    // for a row removed.
    showStatus();
}

void TF_SituacaoTributariaPisCofins::MainTableAfterDelete(TDataSet& dataSet)
{
    TF_EntryGrid5::MainTableAfterDelete(dataSet);
    showStatus();
}

void TF_SituacaoTributariaPisCofins::showStatus()
{
    // The rows read so far: counting the whole list would read every row of it.
    const int count = MainTable->Active() ? MainTable->FetchedCount() : 0;
    QString text;
    // While rows remain unread the count is only a lower bound, and the text says "Primeiras".
    // Once all are read, the singular is used for exactly 1, so an empty list reads "0 situações
    // listadas".
    if (MainTable->CanFetchMore())
        text = QStringLiteral("Primeiras %1 situações listadas (role a lista para ver mais)")
                   .arg(count);
    else
        text = count == 1 ? QStringLiteral("1 situação listada")
                          : QStringLiteral("%1 situações listadas").arg(count);
    // IsEmpty is asked only of an open query; the filter counts as active when there is at least
    // one criterion row.
    const bool filtered = Q_Criterio_Filtro2->Active() && !Q_Criterio_Filtro2->IsEmpty();
    if (filtered)
        text += QStringLiteral(" (filtro ativo)");
    statusLabel->setText(text);
}

void TF_SituacaoTributariaPisCofins::MainTableAfterInsert(TDataSet& dataSet)
{
    TF_EntryGrid5::MainTableAfterInsert(dataSet);
    // A new row starts as type 1 and operation 'E', not with the 3 and 'O' that the list shows for
    // stored nulls. The rates and the reverse situation are not set here.
    dataSet.FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).SetAsInteger(1);
    dataSet.FieldByName(QStringLiteral("TRIBUTADO_ALIQUOTA_ZERO")).SetAsInteger(0);
    dataSet.FieldByName(QStringLiteral("OPERACAO")).SetAsString(QStringLiteral("E"));
    for (const char* name :
         {"VINCULAR_RECEITA_TR", "VINCULAR_RECEITA_NT", "VINCULAR_RECEITA_EX",
          "PERMITE_PESSOA_FISICA", "INCIDE_CUSTO_MEDIO", "POSSUI_EXCECAO_BASE_PIS_COFINS",
          "DEDUZ_ICMS_BASE_PIS", "DEDUZ_ICMS_BASE_COFINS", "DEDUZ_FECP_BASE_PIS",
          "DEDUZ_FECP_BASE_COFINS"})
        dataSet.FieldByName(QString::fromLatin1(name)).SetAsInteger(0);
}

void TF_SituacaoTributariaPisCofins::MainTableBeforePost(TDataSet& dataSet)
{
    TF_EntryGrid5::MainTableBeforePost(dataSet);
    // TIPO_TRIBUTACAO and OPERACAO_DESCRICAO are computed by the select and are not in kColunas,
    // so they are never written to the table. Filling them here makes the grid show the right
    // words without reading the row again. A type outside 1 to 3 leaves the old text.
    switch (dataSet.FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).AsInteger()) {
    case 1:
        dataSet.FieldByName(QStringLiteral("TIPO_TRIBUTACAO"))
            .SetAsString(QStringLiteral("Tributada"));
        break;
    case 2:
        dataSet.FieldByName(QStringLiteral("TIPO_TRIBUTACAO"))
            .SetAsString(QStringLiteral("Isenta"));
        break;
    case 3:
        dataSet.FieldByName(QStringLiteral("TIPO_TRIBUTACAO"))
            .SetAsString(QStringLiteral("Outras"));
        break;
    default:
        break;
    }
    const QString operacao = dataSet.FieldByName(QStringLiteral("OPERACAO")).AsString();
    TField& descricao = dataSet.FieldByName(QStringLiteral("OPERACAO_DESCRICAO"));
    // Only the first letter counts, so a value padded with blanks, such as "E ", is recognised
    // too.
    if (operacao.startsWith(QLatin1Char('E')))
        descricao.SetAsString(QStringLiteral("Entradas"));
    else if (operacao.startsWith(QLatin1Char('O')))
        descricao.SetAsString(QStringLiteral("Outras"));
    else if (operacao.startsWith(QLatin1Char('S')))
        descricao.SetAsString(QStringLiteral("Saídas"));

    // Comes after the descriptions are filled, because its message quotes OPERACAO_DESCRICAO.
    checkReverseSituation(dataSet);
    // Only for new rows: when a row is being changed, the search would find that row's own code
    // and refuse the save.
    if (dataSet.State() == TDataSetState::dsInsert)
        checkDuplicateCode(dataSet);
}

void TF_SituacaoTributariaPisCofins::checkReverseSituation(TDataSet& dataSet)
{
    const TField& reversa = dataSet.FieldByName(QStringLiteral("CODIGO_SIT_PIS_COFINS_REVERSA"));
    // The reverse situation is optional; null or blank passes without a query.
    if (reversa.IsNull() || trimmed(reversa.AsString()).isEmpty())
        return;
    // The message is only composed inside the block and shown after it, so the query is already
    // destroyed while the dialog waits for the clerk.
    QString message;
    {
        TQuery query;
        query.DatabaseName = QStringLiteral("Data_Base");
        query.SQL().Add(
            QStringLiteral("SELECT /*PRG #8160*/ cst.codigo_situacao_pis_cofins ||' - '|| "
                           "cst.descricao situacao,"));
        query.SQL().Add(QStringLiteral("       cst.operacao"));
        query.SQL().Add(QStringLiteral("  FROM valmo_fis.situacao_tributaria_pis_cofins cst"));
        query.SQL().Add(QStringLiteral(" WHERE cst.codigo_situacao_pis_cofins = :codSitTrib"));
        query.ParamByName(QStringLiteral("codSitTrib")).SetAsString(reversa.AsString());
        query.Open();
        // Two refusals: the code does not exist, or it has the same operation as the row being
        // saved. A row with 'E' may take a reverse with 'S' or 'O', but not another 'E'.
        if (query.IsEmpty())
            message = QStringLiteral(
                "A Situação Tributária Reversa de Pis/Cofins é inválida. Por favor verifique!");
        else if (query.FieldByName(QStringLiteral("operacao")).AsString() ==
                 dataSet.FieldByName(QStringLiteral("OPERACAO")).AsString())
            message = QStringLiteral("Essa Situação Tributária Reversa de Pis/Cofins informada (") +
                      query.FieldByName(QStringLiteral("situacao")).AsString() +
                      QStringLiteral(")") + QStringLiteral(", pertence a mesma Operação = ") +
                      dataSet.FieldByName(QStringLiteral("OPERACAO_DESCRICAO")).AsString() +
                      QStringLiteral(" da Situação Tributaria Atual. Por favor verifique!");
    }
    // Without a detail form there is no field to go to, and refuse accepts null for that.
    if (!message.isEmpty())
        refuse(message, m_detalhe ? m_detalhe->dbeSituacaoReversa : nullptr);
}

void TF_SituacaoTributariaPisCofins::checkDuplicateCode(TDataSet& dataSet)
{
    QString codigo =
        trimmed(dataSet.FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).AsString());
    // Codes are compared at three digits, as the lpad in the query does for the stored ones: "1"
    // and "01" both become "001", so either is refused when "001" is registered.
    if (codigo.size() < 3)
        codigo = QString(3 - codigo.size(), QLatin1Char('0')) + codigo;
    // The result is kept outside the block so the query is gone before the dialog opens.
    bool exists = false;
    {
        TQuery query;
        query.DatabaseName = QStringLiteral("Data_Base");
        query.SQL().Add(QStringLiteral("select a.codigo_situacao_pis_cofins"));
        query.SQL().Add(QStringLiteral("from valmo_fis.situacao_tributaria_pis_cofins a"));
        query.SQL().Add(QStringLiteral("where lpad(a.codigo_situacao_pis_cofins,3, 0) = :CodCST"));
        query.ParamByName(QStringLiteral("CodCST")).SetAsString(codigo);
        query.Open();
        exists = !query.IsEmpty();
    }
    if (exists)
        refuse(QStringLiteral("Essa Situação Tributária Pis/Cofins já está cadastrada. Por favor "
                              "verifique!"),
               m_detalhe ? m_detalhe->DBEdit1 : nullptr);
}

// Never returns normally: it shows the message, moves the focus to the field at fault when that is
// possible, and throws, which is what keeps the row from being posted. Code placed after a call to
// it in the same branch would not run.
void TF_SituacaoTributariaPisCofins::refuse(const QString& message, QWidget* field)
{
    MessageDlg(message, mtWarning, mbOK, kTitulo);
    if (canTakeFocus(field))
        field->setFocus(Qt::OtherFocusReason);
    // Thrown without a text, since the clerk has already read the reason.
    throw EAbort();
}
