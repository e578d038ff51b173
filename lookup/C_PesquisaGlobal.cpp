/*
 * Runs a modal pick list over a statement supplied by the caller and returns one column of the
 * accepted row. Open shows the dialog; FormShow fills the word parameter when the search is
 * offered and runs Query, and later searches refill the parameter and run it again. Title clicks
 * go to the free function OrdenarGrid, which rewrites the query's text around the WHERE and ORDER
 * BY that findClauses locates. Query is the shared state: its statement must be ready before Open,
 * and Open closes it on every way out, so the accepted row is copied into Results first.
 */
#include "lookup/C_PesquisaGlobal.h"

#include "lookup/LookupGlyphs.h"
#include "lookup/ViewHelpers.h"
#include "lookup/WordSearch.h"
#include "platform/core/Exception.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/oracle/Functions.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/DataGridView.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

// Characters that can stand in an unquoted Oracle name; findClauses uses them so that a keyword
// inside a longer name, such as where_used, is not taken for a clause.
bool identifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}

// Where the statement's own WHERE and ORDER BY stand: the first of each at the top level, outside
// literals, quoted names, comments and parentheses; -1 when absent.
struct Clauses
{
    qsizetype where = -1;
    qsizetype orderBy = -1;
    qsizetype orderByEnd = -1; // just after "by"
};

// Makes a single pass over a lower-cased copy, whose offsets are then applied to the original
// text. For "select a from t where b = 1 order by a" it gives where = 16, orderBy = 28 and
// orderByEnd = 36.
Clauses findClauses(const QString& text)
{
    Clauses found;
    const QString lower = text.toLower();
    const qsizetype n = lower.size();
    int depth = 0;
    // True when the word starts at i and neither neighbour could belong to the same name; the ends
    // of the text count as boundaries.
    auto wordAt = [&](qsizetype i, QLatin1String word) {
        return lower.mid(i, word.size()) == word && (i == 0 || !identifierChar(lower[i - 1])) &&
               (i + word.size() >= n || !identifierChar(lower[i + word.size()]));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = lower[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < n; ++i)
                if (lower[i] == c) {
                    // A doubled quote stands for one quote character inside the literal or name,
                    // so it is stepped over; an unclosed literal runs to the end of the text.
                    if (i + 1 < n && lower[i + 1] == c)
                        ++i;
                    else
                        break;
                }
        } else if (lower.mid(i, 2) == QLatin1String("--")) {
            while (i < n && lower[i] != QLatin1Char('\n'))
                ++i;
        } else if (lower.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = lower.indexOf(QLatin1String("*/"), i + 2);
            // Lands on the last character of the closing mark, so the loop's own increment moves
            // past it; an unclosed comment ends the scan.
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && found.where < 0 && found.orderBy < 0 &&
                   wordAt(i, QLatin1String("where"))) {
            // Taken only while no ORDER BY has been found, so when both offsets are set, where is
            // the smaller one and the text between them is the condition.
            found.where = i;
        } else if (depth == 0 && found.orderBy < 0 && wordAt(i, QLatin1String("order"))) {
            qsizetype j = i + 5;
            while (j < n && lower[j].isSpace())
                ++j;
            // ORDER counts only when white space and then BY follow it; otherwise the scan goes on
            // with the next character.
            if (j > i + 5 && wordAt(j, QLatin1String("by"))) {
                found.orderBy = i;
                found.orderByEnd = j + 2;
            }
        }
    }
    return found;
}

QString withoutFinalBreak(QString text)
{
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

// Cuts the current statement into head, condition and ordering, joins them again with a new ORDER
// BY and reopens the query. A data set that is not a TQuery, or a column without a field, leaves
// everything as it was.
void OrdenarGrid(TDBGrid* grid, int column)
{
    Hourglass hourglass;
    auto* query = dynamic_cast<TQuery*>(grid->Model()->DataSet());
    TField* field = grid->Model()->FieldOfColumn(column);
    if (!query || !field)
        return;
    const QString fieldName = field->FieldName();
    const QString oldText = query->SQL().Text();
    // Kept by name so that the values can be put back after the SQL text is replaced; a name the
    // new statement no longer has is skipped.
    QList<std::pair<QString, Variant>> params;
    for (int i = 0; i < query->ParamCount(); ++i)
        params.append({query->Params(i).Name(), query->Params(i).Value()});
    auto restoreParams = [&] {
        for (const auto& [name, value] : params)
            if (TParam* param = query->FindParam(name))
                param->SetValue(value);
    };

    const Clauses at = findClauses(oldText);
    // The head ends at the first clause found; with neither clause the whole statement is the
    // head.
    const qsizetype headEnd = at.where >= 0     ? at.where
                              : at.orderBy >= 0 ? at.orderBy
                                                : oldText.size();
    QString condition;
    if (at.where >= 0) {
        // Skips the five letters of WHERE. Whatever follows up to ORDER BY, a GROUP BY included,
        // stays in the condition.
        const qsizetype from = at.where + 5;
        condition = at.orderBy >= 0 ? oldText.mid(from, at.orderBy - from)
                                    : withoutFinalBreak(oldText.mid(from));
    }
    const QString ordering =
        at.orderBy >= 0 ? withoutFinalBreak(oldText.mid(at.orderByEnd)).trimmed() : QString();

    // One blank ends the head, however often the title is clicked.
    QString newText = oldText.left(headEnd);
    while (!newText.isEmpty() && newText.back().isSpace())
        newText.chop(1);
    newText += QLatin1Char(' ');
    if (!condition.trimmed().isEmpty())
        newText += QStringLiteral(" where ") + condition.trimmed();
    const QString quoted = framework::statement::QuotedIdentifier(fieldName);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    // The exact text written by an earlier click, comment included, tells that the column is
    // already ascending. The first click on a column writes ASC, the second finds that text and
    // writes DESC, the third no longer finds it and writes ASC again.
    const QString direction = oldText.contains(QStringLiteral(" order by ") + quoted + ascending)
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : ascending;
    if (ordering != quoted)
        newText += QStringLiteral(" order by ") + quoted + direction;

    query->Close();
    query->SQL().Clear();
    query->SQL().Add(newText);
    restoreParams();
    try {
        query->Open();
    } catch (const EAbort&) {
        // Caught ahead of the general handler, so an abort passes on without the message.
        throw;
    } catch (const std::exception&) {
        MessageDlg(QObject::tr("Erro no filtro!"), mtError, mbOK);
        // The text goes back before the values, because the values belong to the parameters of the
        // restored statement; reopening then brings back the previous rows.
        query->SQL().SetText(oldText);
        restoreParams();
        query->Open();
        throw EAbort();
    }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : LookupDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    SetPosition(poScreenCenter);
    SetClientSize(426, 336);
    retranslateUi();
}

// The base has to build first: the layout, the menus, Pesquisar1 and the OK controls used below
// are not created here.
void TF_PesquisaGlobal::buildControls()
{
    LookupDialog::buildControls();
    addTableButton();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(6, 4, 6, 4);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1 = new QRadioButton(Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    // One mode is checked from the start, so setWordParameter can take the third as whatever
    // remains.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(Panel1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = new QPushButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setIcon(QIcon(lookup::searchGlyph()));
    B_Pesquisa->setAutoDefault(false);
    auto* modes = new QHBoxLayout;
    modes->addWidget(Label1);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addWidget(RadioButton3);
    modes->addStretch();
    grid->addLayout(modes, 0, 0, 1, 2);
    grid->addWidget(Word_Search, 1, 0);
    grid->addWidget(B_Pesquisa, 1, 1);
    ClientLayout()->addWidget(Panel1);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header emits sectionClicked only while its sections are clickable, and sorting hangs on
    // that signal.
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ClientLayout()->addWidget(DBGrid1, 1);

    Pesquisar2 = AddMenuItem(PopupMenu2, QStringLiteral("Pesquisar2"), {}, Qt::Key_Return);
    lookup::shareEnter(Panel1, Pesquisar2, OK1);

    ui::connectGuarded(B_Pesquisa, &QPushButton::clicked, this,
                       &TF_PesquisaGlobal::B_PesquisaClick);
    ui::connectGuarded(DBGrid1, &DataGridView::RecordDoubleClicked, this,
                       [this] { B_OK->click(); });
    ui::connectGuarded(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                       &TF_PesquisaGlobal::DBGrid1TitleClick);
    ui::connectGuarded(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal::B_PesquisaClick);
    ui::connectGuarded(Pesquisar2, &QAction::triggered, this, &TF_PesquisaGlobal::Pesquisar2Click);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A scroll area reports the menu position in viewport coordinates, so the viewport does
        // the mapping and not the grid itself.
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(Panel1->mapToGlobal(pos)); });
}

void TF_PesquisaGlobal::retranslateUi()
{
    LookupDialog::retranslateUi();
    // The constructor calls this too, when the deferred controls may not exist yet and there is
    // nothing to label.
    if (!controlsBuilt())
        return;
    Label1->setText(tr("Modo de Pesquisa:"));
    RadioButton1->setText(tr("Conteúdo"));
    ui::setAccessibleFromCaption(RadioButton1, RadioButton1->text());
    RadioButton1->setToolTip(tr("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton2->setText(tr("Iniciado por"));
    ui::setAccessibleFromCaption(RadioButton2, RadioButton2->text());
    RadioButton2->setToolTip(tr("Considera o início do campo para executar a pesquisa"));
    RadioButton3->setText(tr("Finalizado por"));
    ui::setAccessibleFromCaption(RadioButton3, RadioButton3->text());
    RadioButton3->setToolTip(tr("Considera o final do campo para executar a pesquisa"));
    B_Pesquisa->setText(tr("&Pesquisar"));
    ui::setAccessibleFromCaption(B_Pesquisa, B_Pesquisa->text());
    Word_Search->setAccessibleName(tr("Palavra"));
    DBGrid1->setAccessibleName(tr("Pesquisa"));
    Pesquisar1->setText(tr("&Pesquisar"));
    Pesquisar2->setText(tr("&Localizar"));
}

Variant TF_PesquisaGlobal::Open()
{
    // Runs after the return value has been read, and also on cancel and on an exception.
    auto closeQuery = qScopeGuard([this] { Query->Close(); });
    if (ShowModal() != mrOk)
        return {};
    // Cleared only after OK. Accepting an empty list therefore leaves Results empty, and
    // GetResults then raises for every index.
    Results.clear();
    if (!Query->Active() || Query->IsEmpty())
        return {};
    for (int i = 0; i < Query->FieldCount(); ++i)
        Results.append(Query->Fields(i).Value());
    // ResultField counts from 1 and Fields from 0, so 1 reads Fields(0); the caller has to keep it
    // within the number of fields.
    return Query->Fields(ResultField - 1).Value();
}

Variant TF_PesquisaGlobal::GetResults(int index) const
{
    // With three stored values, index 3 reads position 2, while 0 and 4 raise.
    if (index < 1 || index > Results.size())
        throw Exception(tr("Não há o campo %1 na linha escolhida.").arg(index));
    return Results.at(index - 1);
}

// Builds the pattern from the trimmed, upper-cased word: "ana " becomes %ANA%, ANA% or %ANA
// according to the checked mode. The caller's statement has to compare it with upper-case text to
// match regardless of letter case.
void TF_PesquisaGlobal::setWordParameter()
{
    const QString word =
        framework::statement::Trimmed(oracle::functions::UpperText(Word_Search->text()));
    QString value;
    if (RadioButton1->isChecked())
        value = QLatin1Char('%') + word + QLatin1Char('%');
    else if (RadioButton2->isChecked())
        value = word + QLatin1Char('%');
    else
        value = QLatin1Char('%') + word;
    // The statement must declare this parameter, which is why FormShow comes here only when
    // WordSearch is set.
    Query->ParamByName(QStringLiteral("WordSearch")).SetAsString(value);
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    // Emptied before the parameter is filled, so each showing starts with a pattern of wildcards
    // alone; the match mode keeps its last choice.
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        setWordParameter();
    }
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    // The parameter is set before the query is closed and opened again, since the rows on screen
    // belong to the previous value.
    setWordParameter();
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::Pesquisar2Click()
{
    // Clicking the button runs its handler before the next line, so the focus moves to a grid that
    // already holds the new rows.
    B_Pesquisa->click();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    OrdenarGrid(DBGrid1, column);
}
