/*
 * Lets the user compose criteria in a modal dialog and rewrites the WHERE part of a query with
 * them. Filtro cuts the caller's statement at its marker lines, shows the dialog, then puts the
 * accepted lines and the saved ordering into the query and reopens it. OK goes through
 * acceptCriteria, which turns the rows of Q_Criterio into lines and has the database open them in
 * a trial query. A row that cannot be written throws CriterioRecusado, which refuse shows while
 * the dialog stays open. The table pointer, parameter values and accepted lines last for one
 * Filtro call, while the criteria rows stay for the next.
 */
#include "framework/TF_FiltroGlobal2.h"

#include "framework/StatementText.h"
#include "platform/core/Exception.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/ToolBarTemplate.h"
#include "platform/ui/grid/TDBCtrlGrid.h"
#include "platform/ui/grid/TDBNavigator.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

namespace statement = framework::statement;
using statement::kOrderByMarker;
using statement::kWhereMarker;
using statement::Trimmed;

constexpr int kVisibleCriteria = 8;
// A row holds controls 22 high placed 2 from its top, so they end at 24, inside the 26.
constexpr int kCriterionHeight = 26;

// Index of the last line holding the marker; a marker on the first line counts as absent.
int markerLine(const QStringList& lines, const QString& marker)
{
    return statement::LastMarkerLine(lines, marker, statement::FirstLine::Ignored);
}

// A date typed in the short date format (day, month and year in its order, 1 or 2 digit day and
// month, a 2 digit year taken within 50 years of today); invalid when it is not one.
QDate parseShortDate(const QString& text)
{
    // Lower case lets the tests on d, m and y below work for a format written in capitals.
    const QString format = datetime::ShortDateFormat().toLower();
    const QChar separator = statement::DateSeparator(format);
    // Empty parts are skipped in the format only. In the typed text 1//2020 the empty middle part
    // stays and fails the digits pattern.
    const QStringList order = format.split(separator, Qt::SkipEmptyParts);
    const QStringList parts = text.split(separator);
    if (order.size() != 3 || parts.size() < 2 || parts.size() > 3)
        return {};
    int day = 0, month = 0, year = QDate::currentDate().year();
    int position = 0;
    for (const QString& component : order) {
        if (position >= parts.size())
            break; // no year: the current one
        const QString& part = parts[position++];
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
        if (!digits.match(part).hasMatch())
            return {};
        const int value = part.toInt();
        if (component.startsWith(QLatin1Char('d')))
            day = value;
        else if (component.startsWith(QLatin1Char('m')))
            month = value;
        else if (part.size() <= 2) {
            const int current = QDate::currentDate().year();
            // Picks the century that puts the year from 50 years back to 49 ahead. With 2025 as
            // the current year the base is 1900: 80 gives 1980, while 30 gives 1930, which is
            // before 1975 and so becomes 2030.
            year = (current - 50) / 100 * 100 + value;
            if (year < current - 50)
                year += 100;
        } else
            year = value;
    }
    // Two parts can stand for day and month only when the format ends with the year. Under
    // yyyy-mm-dd they would have been read as year and month, so they are refused.
    if (parts.size() == 2 && order.last().startsWith(QLatin1Char('y')) == false)
        return {};
    // QDate is invalid for a day that does not exist, such as 31 February, and for a day or month
    // left at 0.
    return QDate(year, month, day);
}

QPixmap okGlyph(bool enabled)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(enabled ? QColor(0, 128, 0) : Qt::gray, 2.5));
    p.drawPolyline(QPolygon({QPoint(2, 8), QPoint(6, 12), QPoint(14, 3)}));
    return pixmap;
}

QPixmap cancelGlyph(bool enabled)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(enabled ? QColor(192, 0, 0) : Qt::gray, 2.5));
    p.drawLine(3, 3, 13, 13);
    p.drawLine(13, 3, 3, 13);
    return pixmap;
}

} // namespace

// Gives the criteria their columns without any row. The rpad lengths set the widths: 2 is enough
// for the connector OU, and 40 matches the length limit of the value edits.
QStringList TF_FiltroGlobal2::CriteriaStatement()
{
    return {QStringLiteral("select  rpad(' ',2) conector, "),
            QStringLiteral("           rpad(' ',30) campo,"),
            QStringLiteral("           rpad(' ',15) operador,"),
            QStringLiteral("           rpad(' ',40) valor1,"),
            QStringLiteral("           rpad(' ',40) valor2"),
            QStringLiteral("    from dual"),
            QStringLiteral("where 1 = 0")};
}

void TF_FiltroGlobal2::SetupCriteria(TQuery& criteria, TUpdateSQL& updates)
{
    criteria.DatabaseName = QStringLiteral("Data_base");
    criteria.SQL().Assign(CriteriaStatement());
    // These statements hold nothing but an SQL comment, as no table stands behind the criteria.
    // With CachedUpdates on, the edited rows are kept in the dataset.
    updates.ModifySQL.Assign({QStringLiteral("/* inserido para permitir alterar */")});
    updates.InsertSQL.Assign({QStringLiteral("/* inserido para permitir inserir */")});
    updates.DeleteSQL.Assign({QStringLiteral("/* inserido para permitir excluir */")});
    criteria.CachedUpdates = true;
    criteria.UpdateObject = &updates;
}

void TF_FiltroGlobal2::CopiaCriterios(TQuery& source, TQuery& target)
{
    // For a target prepared by SetupCriteria, reopening empties it, so the copy replaces its rows
    // instead of adding to them. With an inactive source the target is left open and empty.
    target.Close();
    target.Open();
    if (!source.Active())
        return;
    source.First();
    while (!source.Eof()) {
        target.Append();
        // Values are copied by position, so both datasets need the same column order. They also
        // overwrite the defaults that Q_CriterioAfterInsert gives a new row when the target is
        // Q_Criterio.
        for (int i = 0; i < source.FieldCount(); ++i)
            target.Fields(i).SetValue(source.Fields(i).Value());
        source.Next();
        target.Post();
    }
}

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* owner)
    : TForm(owner), Q_Criterio(std::make_unique<TQuery>()),
      Upd_Criterio(std::make_unique<TUpdateSQL>()), QryTeste(std::make_unique<TQuery>())
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    SetPosition(poScreenCenter);

    // The order of these steps matters: the grid and navigator attach to DS_Criterio, the headings
    // take their positions from the grid's controls, and retranslateUi touches all of them.
    buildDatasets();
    buildToolButtons();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Panel_Client"));
    // The toolbar strip makes this layout, so buildToolButtons has to run first; the cast relies
    // on its being a vertical one.
    static_cast<QVBoxLayout*>(layout())->addWidget(client, 1);

    buildCriteriaGrid(client);
    buildHeadings(client);

    SetClientSize(602, 309);
    retranslateUi();
    setFixedSize(size());
}

void TF_FiltroGlobal2::buildDatasets()
{
    Q_Criterio->Name = QStringLiteral("Q_Criterio");
    SetupCriteria(*Q_Criterio, *Upd_Criterio);
    // Runs for each row inserted into the criteria, whether through the navigator or by Append, so
    // a row starts out with usable defaults.
    Q_Criterio->AfterInsert = [this](TDataSet&) { Q_CriterioAfterInsert(); };
    DS_Criterio = new TDataSource(this);
    DS_Criterio->setObjectName(QStringLiteral("DS_Criterio"));
    DS_Criterio->SetDataSet(Q_Criterio.get());
    QryTeste->Name = QStringLiteral("QryTeste");
    QryTeste->DatabaseName = QStringLiteral("Data_Base");
}

void TF_FiltroGlobal2::buildToolButtons()
{
    ui::ToolBarTemplate toolBar = ui::buildToolBar(this);
    B_OK = new TSpeedButton(QStringLiteral("B_OK"), QString(), this);
    B_OK->SetGlyph(okGlyph(true), okGlyph(false));
    toolBar.AddButton(B_OK);
    B_Cancela = new TSpeedButton(QStringLiteral("B_Cancela"), QString(), this);
    B_Cancela->SetGlyph(cancelGlyph(true), cancelGlyph(false));
    toolBar.AddButton(B_Cancela);
    ui::connectGuarded(B_OK, &TSpeedButton::clicked, this, &TF_FiltroGlobal2::B_OK1Click);
    ui::connectGuarded(B_Cancela, &TSpeedButton::clicked, this, &TF_FiltroGlobal2::B_Cancela1Click);
}

void TF_FiltroGlobal2::buildCriteriaGrid(QWidget* client)
{
    Label5 = new QLabel(client);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    Label5->setGeometry(8, 8, 300, 16);

    DBNavigator1 = new TDBNavigator(client);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetVisibleButtons(TDBNavigator::nbInsert | TDBNavigator::nbDelete);
    DBNavigator1->ConfirmDelete = false;
    DBNavigator1->SetDataSource(DS_Criterio);
    DBNavigator1->setGeometry(544, 4, 50, 25);

    DBCtrlGrid1 = new TDBCtrlGrid(client);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->SetRowCount(kVisibleCriteria);
    DBCtrlGrid1->setGeometry(4, 50, 594, kVisibleCriteria * kCriterionHeight);
    QWidget* panel = DBCtrlGrid1->Panel();

    auto makeCombo = [panel](const char* name, int left, int width) {
        auto* combo = new QComboBox(panel);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setEditable(false);
        combo->setGeometry(left, 2, width, 22);
        return combo;
    };
    auto makeEdit = [panel](const char* name, int left) {
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(40);
        edit->setGeometry(left, 2, 114, 22);
        return edit;
    };
    DBComboBox3 = makeCombo("DBComboBox3", 4, 46);
    DBComboBox3->addItems({QStringLiteral("E"), QStringLiteral("OU")});
    // Stays empty here; Filtro fills it with the columns of the query it is given.
    DBComboBox1 = makeCombo("DBComboBox1", 52, 172);
    DBComboBox2 = makeCombo("DBComboBox2", 226, 116);
    // These words are stored in the rows and compared literally in criterionLine, DBEdit1Click,
    // DBEdit2Click and DBComboBox2Change, so they are not translated, and a changed word must
    // change there too.
    DBComboBox2->addItems(
        {QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"), QStringLiteral("DIFERENTE"),
         QStringLiteral("ENTRE"), QStringLiteral("FINALIZADO"), QStringLiteral("IGUAL"),
         QStringLiteral("INICIADO"), QStringLiteral("MAIOR"), QStringLiteral("MAIOR IGUAL"),
         QStringLiteral("MENOR"), QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")});
    DBEdit1 = makeEdit("DBEdit1", 344);
    DBEdit1->setCursor(Qt::IBeamCursor);
    DBEdit2 = makeEdit("DBEdit2", 460);
    // Matches a new criterion, whose operator IGUAL takes no second value.
    DBEdit2->setCursor(Qt::ForbiddenCursor);
    DBCtrlGrid1->Bind(DBComboBox3, QStringLiteral("CONECTOR"));
    DBCtrlGrid1->Bind(DBComboBox1, QStringLiteral("CAMPO"));
    DBCtrlGrid1->Bind(DBComboBox2, QStringLiteral("OPERADOR"));
    DBCtrlGrid1->Bind(DBEdit1, QStringLiteral("VALOR1"));
    DBCtrlGrid1->Bind(DBEdit2, QStringLiteral("VALOR2"));
    DBCtrlGrid1->SetDataSource(DS_Criterio);
    // activated comes from a choice by the user, not from an index set by code. That matters
    // because the handler clears values in the current row.
    ui::connectGuarded(DBComboBox2, &QComboBox::activated, this,
                       [this](int) { DBComboBox2Change(); });
    // QLineEdit has no click signal, so eventFilter watches both edits and calls DBEdit1Click and
    // DBEdit2Click.
    DBEdit1->installEventFilter(this);
    DBEdit2->installEventFilter(this);
}

void TF_FiltroGlobal2::buildHeadings(QWidget* client)
{
    auto makeHeading = [this, client](const char* name, QWidget* control) {
        auto* label = new QLabel(client);
        label->setObjectName(QString::fromLatin1(name));
        // The controls' positions are relative to the grid's panel, so the grid's own x is added:
        // Label1 stands at 4 + 52 = 56 and is 172 wide like its combo box.
        label->setGeometry(DBCtrlGrid1->x() + control->x(), 34, control->width(), 14);
        return label;
    };
    Label1 = makeHeading("Label1", DBComboBox1);
    Label2 = makeHeading("Label2", DBComboBox2);
    Label3 = makeHeading("Label3", DBEdit1);
}

// The datasets are held by unique_ptr and are destroyed right after this body, before the base
// class deletes its child objects. Without the explicit deletes, the grid, the navigator and the
// data source would outlive the dataset they refer to.
TF_FiltroGlobal2::~TF_FiltroGlobal2()
{
    // The data source goes before the criteria it shows.
    delete DBCtrlGrid1;
    delete DBNavigator1;
    delete DS_Criterio;
}

void TF_FiltroGlobal2::retranslateUi()
{
    SetCaption(tr("Filtro"));
    B_OK->SetCaption(tr("&OK"));
    B_Cancela->SetCaption(tr("&Cancela"));
    Label5->setText(tr("Critério de Seleção"));
    Label1->setText(tr("Campo"));
    Label2->setText(tr("Operador"));
    Label3->setText(tr("Valor"));
    ui::setBuddyLabel(Label1, DBComboBox1);
    ui::setBuddyLabel(Label2, DBComboBox2);
    ui::setBuddyLabel(Label3, DBEdit1);
    DBComboBox3->setAccessibleName(tr("Conector"));
    DBEdit2->setAccessibleName(tr("Segundo valor"));
    DBCtrlGrid1->setAccessibleName(Label5->text());
    DBNavigator1->setAccessibleName(tr("Navegador dos critérios"));
}

// Handlers

// A new criterion: "E", "IGUAL" and, as its column is still empty, the query's first column.
void TF_FiltroGlobal2::Q_CriterioAfterInsert()
{
    Q_Criterio->FieldByName(QStringLiteral("CONECTOR")).SetAsString(QStringLiteral("E"));
    Q_Criterio->FieldByName(QStringLiteral("OPERADOR")).SetAsString(QStringLiteral("IGUAL"));
    // CampoDefault comes from Filtro, and is empty when the query has no fields.
    TField& campo = Q_Criterio->FieldByName(QStringLiteral("CAMPO"));
    if (Trimmed(campo.AsString()).isEmpty())
        campo.SetAsString(CampoDefault);
}

void TF_FiltroGlobal2::DBEdit1Click()
{
    // The operator is read afresh at each press because the same edit serves whichever criterion
    // is current.
    const bool nulo = DBComboBox2->currentText() == QLatin1String("NULO");
    DBEdit1->setReadOnly(nulo);
    DBEdit1->setCursor(nulo ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

void TF_FiltroGlobal2::DBEdit2Click()
{
    const bool entre = DBComboBox2->currentText() == QLatin1String("ENTRE");
    DBEdit2->setReadOnly(!entre);
    DBEdit2->setCursor(entre ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

void TF_FiltroGlobal2::DBComboBox2Change()
{
    // Field values can be set only while the row is being edited or inserted. A row already in one
    // of those states is left as it is.
    if (Q_Criterio->State() == TDataSetState::dsBrowse)
        Q_Criterio->Edit();
    const QString operador = DBComboBox2->currentText();
    // NULO clears both values, since it also passes the test below. ENTRE clears neither, and the
    // other operators clear just the second.
    if (operador == QLatin1String("NULO"))
        Q_Criterio->FieldByName(QStringLiteral("VALOR1")).SetAsString(QString());
    if (operador != QLatin1String("ENTRE"))
        Q_Criterio->FieldByName(QStringLiteral("VALOR2")).SetAsString(QString());
}

// OK closes only when every criterion can be written and the statement opens; otherwise the
// dialog stays open with what was typed and says which criterion and why.
void TF_FiltroGlobal2::B_OK1Click()
{
    // Outside a Filtro call m_table is null and OK closes without a check. Inside one, a
    // successful check leaves its lines in m_accepted for Filtro to use.
    if (m_table && !acceptCriteria())
        return;
    SetModalResult(mrOk);
}

void TF_FiltroGlobal2::B_Cancela1Click()
{
    SetModalResult(mrCancel);
}

bool TF_FiltroGlobal2::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == DBEdit1 && type == QEvent::MouseButtonPress)
        ui::runGuarded([this] { DBEdit1Click(); });
    else if (watched == DBEdit2 && (type == QEvent::MouseButtonPress ||
                                    type == QEvent::MouseButtonDblClick || type == QEvent::FocusIn))
        ui::runGuarded([this] { DBEdit2Click(); });
    // The event still goes on to the edit, which by now has the right read-only state for this
    // click or focus.
    return TForm::eventFilter(watched, event);
}

// Filter

void TF_FiltroGlobal2::Filtro(TQuery& MTable)
{
    // The columns come from the fields MTable has at this moment, and the first of them becomes
    // the default for new criteria.
    DBComboBox1->clear();
    for (int i = 0; i < MTable.FieldCount(); ++i)
        DBComboBox1->addItem(MTable.Fields(i).FieldName());
    CampoDefault = MTable.FieldCount() > 0 ? MTable.Fields(0).FieldName() : QString();

    // Kept by position, because both the trial query and the rewritten statement get these values
    // back by index.
    ParametersValues.clear();
    for (int i = 0; i < MTable.ParamCount(); ++i)
        ParametersValues.append(MTable.Params(i).Value());

    m_table = &MTable;
    m_filtered = MTable.SQL().Lines();
    m_ordering.clear();
    m_accepted.reset();
    // Runs on every way out, exceptions included, so m_table does not keep pointing at the
    // caller's query after the call.
    auto forget = qScopeGuard([this] {
        ParametersValues.clear();
        m_table = nullptr;
        m_accepted.reset();
    });
    if (const int order = markerLine(m_filtered, kOrderByMarker); order >= 0) {
        m_ordering = m_filtered.mid(order);
        m_filtered = m_filtered.mid(0, order);
    }
    // What remains must not have a WHERE of its own, because criteriaLines puts one after it.
    if (const int where = markerLine(m_filtered, kWhereMarker); where >= 0)
        m_filtered = m_filtered.mid(0, where);

    // Criteria from an earlier call are still there when the dataset is active, so the user can go
    // on from them.
    if (!Q_Criterio->Active())
        Q_Criterio->Open();
    Q_Criterio->First();
    showCurrentColumn();
    // Becomes true only at the very end, after MTable has opened with the new statement. Cancel, a
    // refusal and a failure leave it false.
    OK = false;
    if (ShowModal() != mrOk)
        return;
    // Runs the check now if mrOk was set without going through B_OK1Click.
    if (!m_accepted && !acceptCriteria())
        return;

    // Up to this point MTable's statement is unchanged, so leaving by Cancel keeps what it had.
    const QStringList previous = MTable.SQL().Lines();
    auto giveParameters = [this, &MTable] {
        for (int i = 0; i < ParametersValues.size() && i < MTable.ParamCount(); ++i)
            MTable.Params(i).SetValue(ParametersValues[i]);
    };
    MTable.SQL().Assign(*m_accepted + m_ordering);
    giveParameters();
    try {
        MTable.Open();
    } catch (...) {
        // The statement passed the trial but failed on its rows: the query goes back to the rows
        // it showed, and the failure goes on to the error dialog.
        MTable.SQL().Assign(previous);
        giveParameters();
        // A second failure is swallowed here so that the throw below passes on the first one,
        // which explains what went wrong.
        try {
            MTable.Open();
        } catch (...) {
        }
        throw;
    }
    OK = true;
}

// The column list was filled after the criteria were shown: show the current criterion's own.
void TF_FiltroGlobal2::showCurrentColumn()
{
    const QString campo =
        Q_Criterio->IsEmpty()
            ? QString()
            : Trimmed(Q_Criterio->FieldByName(QStringLiteral("CAMPO")).AsString());
    // findText gives -1 for a column this query lacks, as can happen with criteria kept from
    // another query. The box is then blank.
    DBComboBox1->setCurrentIndex(campo.isEmpty() ? -1 : DBComboBox1->findText(campo));
}

bool TF_FiltroGlobal2::acceptCriteria()
{
    Q_Criterio->First(); // posts a criterion being edited
    QStringList lines = m_filtered;
    try {
        // With no criteria this adds nothing, and the accepted statement is simply the unfiltered
        // one.
        lines += criteriaLines(*m_table);
    } catch (const CriterioRecusado& refusal) {
        refuse(refusal);
        return false;
    }
    // TestaCriterio adds its test lines to the query's own copy, so the lines kept in m_accepted
    // stay free of them.
    QryTeste->SQL().Assign(lines);
    if (!TestaCriterio(*QryTeste)) {
        refuse(refusedByDatabase(lines));
        return false;
    }
    m_accepted = lines;
    return true;
}

// The first criterion whose statement, with the criteria before it, the database refuses.
TF_FiltroGlobal2::CriterioRecusado TF_FiltroGlobal2::refusedByDatabase(const QStringList& lines)
{
    const int criteria = Q_Criterio->RecordCount();
    const int firstCriterion = static_cast<int>(lines.size()) - criteria;
    // The full statement has already been refused, so when every shorter one opens, the last
    // criterion is to blame. With no criteria this is 0, and the message then names no row.
    int row = criteria;
    for (int k = 1; k < criteria; ++k) {
        TQuery trial;
        trial.DatabaseName = QryTeste->DatabaseName;
        trial.SQL().Assign(lines.mid(0, firstCriterion + k));
        if (!TestaCriterio(trial)) {
            row = k;
            break;
        }
    }
    QString campo;
    if (row > 0) {
        Q_Criterio->SetRecNo(row);
        campo = Trimmed(Q_Criterio->FieldByName(QStringLiteral("CAMPO")).AsString());
    }
    return {row, campo, tr("Erro no Critério de Seleção!"),
            tr("o banco de dados não aceitou este critério")};
}

void TF_FiltroGlobal2::refuse(const CriterioRecusado& refusal)
{
    // Rows count from 1, and 0 means the refusal belongs to no particular criterion. Moving there
    // puts the user on the row to correct.
    if (refusal.linha > 0)
        Q_Criterio->SetRecNo(refusal.linha);
    QString text = refusal.titulo;
    // The column and the reason go in through a single arg call, so a text like %3 inside the
    // column name is not taken for the place of the reason.
    if (refusal.linha > 0)
        text +=
            QLatin1Char('\n') + (refusal.campo.isEmpty()
                                     ? tr("Critério %1: %2").arg(refusal.linha).arg(refusal.motivo)
                                     : tr("Critério %1 (%2): %3")
                                           .arg(refusal.linha)
                                           .arg(refusal.campo, refusal.motivo));
    // Shown while the dialog is up, so the box stands over it.
    MessageDlg(text, mtError, mbOK);
    // When the check runs after the dialog has closed, the edit is hidden and the focus is left
    // alone.
    if (DBEdit1->isVisible())
        DBEdit1->setFocus();
}

// Writes the marker, a line with just WHERE, and one line per criterion. NOME IGUAL Ana followed
// by OU IDADE MAIOR 30, a number column, gives "NOME" = 'Ana' and then OR "IDADE" > 30.
// refusedByDatabase depends on the one line per row.
QStringList TF_FiltroGlobal2::criteriaLines(TQuery& MTable)
{
    QStringList lines;
    int row = 0;
    QString campo;
    try {
        for (Q_Criterio->First(); !Q_Criterio->Eof(); Q_Criterio->Next()) {
            ++row;
            campo = Trimmed(Q_Criterio->FieldByName(QStringLiteral("CAMPO")).AsString());
            if (row == 1)
                lines << kWhereMarker << QStringLiteral("WHERE ");
            lines << criterionLine(MTable, row == 1);
        }
    } catch (CriterioRecusado& refusal) {
        // The code that throws knows the reason but not the row. Catching by reference and
        // rethrowing with a bare throw passes on the same object with row and column filled in.
        refusal.linha = row;
        refusal.campo = campo;
        throw;
    }
    return lines;
}

QString TF_FiltroGlobal2::criterionLine(TQuery& MTable, bool first)
{
    const QString conector =
        Trimmed(Q_Criterio->FieldByName(QStringLiteral("CONECTOR")).AsString());
    const QString campo = Trimmed(Q_Criterio->FieldByName(QStringLiteral("CAMPO")).AsString());
    const QString operador =
        Trimmed(Q_Criterio->FieldByName(QStringLiteral("OPERADOR")).AsString());
    const QString valor1 = Q_Criterio->FieldByName(QStringLiteral("VALOR1")).AsString();
    const QString valor2 = Q_Criterio->FieldByName(QStringLiteral("VALOR2")).AsString();

    QString sqlConector;
    // The first criterion directly follows WHERE, so its stored connector is ignored.
    if (!first) {
        if (conector == QLatin1String("E"))
            sqlConector = QStringLiteral("AND");
        else if (conector == QLatin1String("OU"))
            sqlConector = QStringLiteral("OR");
        else
            throw refusal(tr("o conector deve ser E ou OU"));
    }
    // The column must be one of the query's, and is written under its own name as a quoted
    // identifier.
    const TField* field = campo.isEmpty() ? nullptr : MTable.FindField(campo);
    if (!field)
        throw refusal(campo.isEmpty() ? tr("escolha o campo")
                                      : tr("a consulta não tem este campo"));
    const QString identifier = statement::QuotedIdentifier(field->FieldName());

    static const QHash<QString, QString> comparisons = {
        {QStringLiteral("IGUAL"), QStringLiteral("=")},
        {QStringLiteral("DIFERENTE"), QStringLiteral("<>")},
        {QStringLiteral("MAIOR"), QStringLiteral(">")},
        {QStringLiteral("MAIOR IGUAL"), QStringLiteral(">=")},
        {QStringLiteral("MENOR"), QStringLiteral("<")},
        {QStringLiteral("MENOR IGUAL"), QStringLiteral("<=")}};
    QString sqlOperador;
    QString valor;
    if (comparisons.contains(operador)) {
        sqlOperador = comparisons.value(operador);
        valor = literal(*field, valor1);
    } else if (operador == QLatin1String("INICIADO")) {
        sqlOperador = QStringLiteral("LIKE");
        // Trimmed before the % is added, because literal cannot reach a blank between the two:
        // "Ana " would become 'Ana %'. The added % fails the date and number checks in literal, so
        // the three LIKE operators work on ftString columns only.
        valor = literal(*field, Trimmed(valor1) + QLatin1Char('%'));
    } else if (operador == QLatin1String("FINALIZADO")) {
        sqlOperador = QStringLiteral("LIKE");
        valor = literal(*field, QLatin1Char('%') + Trimmed(valor1));
    } else if (operador == QLatin1String("CONTENDO")) {
        sqlOperador = QStringLiteral("LIKE");
        valor = literal(*field, QLatin1Char('%') + Trimmed(valor1) + QLatin1Char('%'));
    } else if (operador == QLatin1String("ENTRE")) {
        sqlOperador = QStringLiteral("BETWEEN");
        // Each bound is checked separately, so an empty second value is refused on date and number
        // columns. BETWEEN includes both ends.
        valor = literal(*field, valor1) + QStringLiteral(" AND ") + literal(*field, valor2);
    } else if (operador == QLatin1String("DENTRO")) {
        sqlOperador = QStringLiteral("IN");
        valor = QLatin1Char('(') + listaDentro(*field, valor1) + QLatin1Char(')');
    } else if (operador == QLatin1String("NULO")) {
        // valor stays empty, and whatever the row holds as values is neither checked nor written.
        sqlOperador = QStringLiteral("IS NULL");
    } else {
        throw refusal(tr("escolha um operador da lista"));
    }
    return sqlConector + QStringLiteral("  ") + identifier + QLatin1Char(' ') + sqlOperador +
           QLatin1Char(' ') + valor;
}

TF_FiltroGlobal2::CriterioRecusado TF_FiltroGlobal2::refusal(const QString& motivo)
{
    return {0, QString(), tr("Erro no Critério de Seleção!"), motivo};
}

QString TF_FiltroGlobal2::literal(const TField& field, const QString& value) const
{
    const QString text = Trimmed(value);
    // A value stays on its line and cannot pass for one of the marker lines that later runs and
    // the sort by title look for.
    if (statement::HasControlCharacter(text) || text.contains(kWhereMarker) ||
        text.contains(kOrderByMarker))
        throw refusal(tr("o valor tem quebras de linha ou texto reservado"));

    switch (field.DataType()) {
    case TFieldType::ftString:
        // Inner quotes are doubled, so O'Brien is written 'O''Brien'.
        return statement::QuotedLiteral(text);
    case TFieldType::ftDateTime: {
        const QDate date = parseShortDate(text);
        if (!date.isValid())
            throw CriterioRecusado{0, QString(),
                                   tr("Data Inválida!") + QStringLiteral("\n\r") +
                                       tr("Formato válido : DD/MM/AAAA"),
                                   tr("\"%1\" não é uma data").arg(text)};
        const QChar separator = statement::DateSeparator(datetime::ShortDateFormat());
        // With dd/mm/yyyy, 5/3/2024 becomes TO_DATE('05/03/2024', 'DD-MM-YYYY'); Oracle accepts
        // other punctuation than the mask's. No time is given, so the value is midnight of that
        // day.
        return QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd")) + separator +
               date.toString(QStringLiteral("MM")) + separator +
               QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) +
               QStringLiteral("', 'DD-MM-YYYY')");
    }
    default: {
        // The text goes into the statement without quotes, so nothing but a sign, digits and a
        // decimal point may pass: -3 and 10.5 do, 1e5 and 10,5 do not.
        static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
        if (!number.match(text).hasMatch())
            throw refusal(tr("\"%1\" não é um número (algarismos, com ponto antes dos "
                             "decimais: 10.5)")
                              .arg(text));
        return text;
    }
    }
}

// Splits at the commas outside quotes and writes each item through literal. The value 'A,B', C
// gives the two items 'A,B' and 'C', while 10,5 on a number column gives 10 and 5.
QString TF_FiltroGlobal2::listaDentro(const TField& field, const QString& value) const
{
    QStringList items;
    QString item;
    bool quoted = false;
    for (QChar c : value) {
        // The quote marks stay in the item, since the second loop recognises a quoted item by
        // them. A doubled quote flips the flag twice and so leaves it unchanged.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    // Adds the last item, which no comma follows. An empty value therefore gives one empty item:
    // '' on a text column, a refusal on a date or number column.
    items << item;

    QStringList literals;
    for (const QString& raw : items) {
        QString text = Trimmed(raw);
        // The size test keeps a lone quote mark, which both starts and ends the text, from
        // counting as a pair.
        if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) &&
            text.endsWith(QLatin1Char('\''))) {
            // 'O''Brien' is the text O'Brien, as the user wrote it in SQL's way.
            text = text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        }
        literals << literal(field, text);
    }
    return literals.join(QLatin1Char(','));
}

// Tries the statement up to its criteria without reading a row: the lines after the criteria
// (GROUP BY, ORDER BY) stay, as the database must judge a column beside an aggregate with them.
bool TF_FiltroGlobal2::TestaCriterio(TQuery& query)
{
    // With criteria the statement already has its WHERE, so the test joins it with AND; without
    // them it has to bring its own.
    query.SQL().Add(Q_Criterio->IsEmpty() ? QStringLiteral("WHERE 1 = 0")
                                          : QStringLiteral("AND 1 = 0"));
    for (const QString& line : m_ordering)
        query.SQL().Add(line);
    for (int i = 0; i < ParametersValues.size() && i < query.ParamCount(); ++i)
        query.Params(i).SetValue(ParametersValues[i]);
    // The failure itself is dropped and shows only as an inactive query; the callers turn the
    // false result into a message or a row number.
    try {
        query.Open();
    } catch (...) {
    }
    // Has to be read before Close, which makes the query inactive in any case.
    const bool opened = query.Active();
    query.Close();
    return opened;
}
