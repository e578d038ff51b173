/*
 * Turns exceptions into dialogs for the user. Translate reads the message and picks one of two
 * paths: an online accounting failure has its inconsistencies recorded, shown in a report form and
 * cleared again, while any other message is put into user wording by a database function and shown
 * in this form. The raw message is kept in sMensagemTecnica, so the memo's context menu can copy
 * both wordings to the clipboard.
 */
#include "errors/TF_Erro.h"

#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Guard.h"
#include "platform/ui/TApplication.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>

TF_Erro* F_Erro = nullptr;

namespace {

// The dialog's background: a white card with a navy band and a thin frame.
QPixmap backgroundArtwork()
{
    QPixmap pixmap(479, 209);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    QLinearGradient band(0, 0, 150, 0);
    band.setColorAt(0, QColor(0x0A, 0x24, 0x6A));
    band.setColorAt(1, QColor(0x3A, 0x6E, 0xA5));
    painter.fillRect(QRect(0, 0, 150, 209), band);
    painter.setPen(QColor(0xFF, 0xFF, 0xFF, 200));
    QFont title(QStringLiteral("MS Sans Serif"));
    title.setPixelSize(20);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(0, 150, 150, 40), Qt::AlignCenter, QStringLiteral("Valmo"));
    painter.setPen(QPen(QColor(0x0A, 0x24, 0x6A), 2));
    // The pen is 2 wide and centred on its line, so the rectangle is drawn 1 pixel in: the left
    // line at x = 1 covers 0 to 2, and none of the frame is cut off by the pixmap's edge.
    painter.drawRect(pixmap.rect().adjusted(1, 1, -1, -1));
    return pixmap;
}

// The error icon: a red disc with an exclamation mark.
QPixmap iconArtwork()
{
    QPixmap pixmap(48, 49);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xC0, 0x1C, 0x1C));
    painter.setPen(QPen(QColor(0x80, 0x10, 0x10), 2));
    painter.drawEllipse(QRectF(3, 3, 42, 42));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(21, 11, 6, 20), 2, 2);
    painter.drawEllipse(QRectF(21, 34, 6, 6));
    return pixmap;
}

// Runs one anonymous block on a query of its own.
void executeBlock(const QString& block)
{
    TQuery query;
    query.DatabaseName = QStringLiteral("Data_Base");
    query.SQL().Add(block);
    query.ExecSQL();
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetClientSize(479, 208);
    SetPosition(poScreenCenter);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    deferControls();
    retranslateUi();
}

void TF_Erro::buildControls()
{
    TForm::buildControls();
    Image1 = new QLabel(this);
    // Made first because later siblings are stacked above earlier ones; created after the others,
    // this full-size picture would cover them.
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(backgroundArtwork());

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setPixmap(iconArtwork());
    Image2->setAttribute(Qt::WA_TranslucentBackground);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    // Replaces the editor's built-in menu: the memo emits customContextMenuRequested instead,
    // which is connected to PopupMenu1 below.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, QColor(0, 0, 128));
    memoPalette.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPalette);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont buttonFont = font();
    buttonFont.setBold(true);
    SpeedButton1->setFont(buttonFont);
    QPalette buttonPalette = SpeedButton1->palette();
    buttonPalette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    SpeedButton1->setPalette(buttonPalette);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Created without text; retranslateUi supplies the wording, so a language change needs no
    // rebuilding.
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QString());
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QString());
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Return on the main keyboard and Enter on the keypad are different keys in Qt, so both are
    // listed.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The menu belongs to the memo: its shortcut acts while the memo has the focus.
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Fechar1);

    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::connectGuarded(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    ui::connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this,
                       [this] { Copiarinformaestcnicas1Click(); });
    // The position arrives in the memo's coordinates, while popup() expects screen coordinates.
    ui::connectGuarded(Memo1, &QWidget::customContextMenuRequested, this,
                       [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
}

void TF_Erro::retranslateUi()
{
    SetCaption(tr("Mensagem"));
    // The constructor calls this too, when the control pointers may not be set yet; until
    // buildControls has run, only the caption can be changed.
    if (!controlsBuilt())
        return;
    SpeedButton1->setText(tr("&OK"));
    ui::setAccessibleFromCaption(SpeedButton1, SpeedButton1->text());
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
    Memo1->setAccessibleName(tr("Mensagem"));
}

// Shared by the button and the Fechar1 action, so both close the dialog with the same result.
void TF_Erro::SpeedButton1Click()
{
    SetModalResult(mrOk);
}

QString TF_Erro::TechnicalText() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString memo = Memo1->toPlainText();
    // toPlainText separates lines with a bare line feed, and showUserMessage has already reduced
    // CRLF to that, so no carriage return is doubled: "A\nB" becomes "A\r\nB".
    memo.replace(QLatin1Char('\n'), crlf);
    return QStringLiteral("****** Mensagem Exibida ******") + crlf + memo + crlf + crlf +
           QStringLiteral("****** Mensagem Técnica ******") + crlf + sMensagemTecnica + crlf;
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(TechnicalText());
}

void TF_Erro::Translate(QObject*, const std::exception& e)
{
    const QString message = ExceptionMessage(e);
    // The accounting code marks its errors with this word, as in "ORA-20100: CTB_ONLINE - ...".
    // The comparison is case-sensitive and finds the marker anywhere in the message.
    if (message.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive)) {
        translateAccountingFailure();
        return;
    }
    showUserMessage(message);
}

void TF_Erro::translateAccountingFailure()
{
    // The pieces are joined without separators, so the leading blanks are what keeps BEGIN apart
    // from the call. This has to run before the report's query opens, since it records the rows to
    // be shown.
    executeBlock(QStringLiteral("BEGIN") +
                 QStringLiteral("  VALMO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                 QStringLiteral("END;"));
    TF_ProcessarContabilizacaoInconsistencia* report = nullptr;
    // Holds an error from the report until the clean-up is done. Letting it escape at once would
    // leave the form unreleased and the recorded rows in place for the next failure.
    std::exception_ptr failure;
    try {
        report = Application().CreateForm<TF_ProcessarContabilizacaoInconsistencia>();
        // Open on a dataset that is already open would not fetch again; closing it first makes the
        // query see the rows just recorded.
        report->Q_Inconsistencia->Close();
        report->Q_Inconsistencia->Open();
        if (!report->Q_Inconsistencia->IsEmpty())
            Application().ShowModal(report);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever happened above: release the report and reset the recorded inconsistencies.
    if (report)
        Application().Release(report);
    // If this block itself raises, its exception leaves the method and the one held in `failure`
    // is not rethrown.
    executeBlock(QStringLiteral("BEGIN") +
                 QStringLiteral("  VALMO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                 QStringLiteral("  DELETE VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO;") +
                 QStringLiteral("END;"));
    if (failure)
        std::rethrow_exception(failure);
}

void TF_Erro::showUserMessage(const QString& rawMessage)
{
    // Stored unaltered before the translation, because TechnicalText needs the server's own
    // wording next to the text shown.
    sMensagemTecnica = rawMessage;
    {
        // The inner scope destroys the query before the modal dialog starts, so no cursor stays
        // open while the user reads.
        auto query = std::make_unique<TQuery>();
        query->DatabaseName = QStringLiteral("Data_Base");
        query->SQL().Add(
            QStringLiteral("select valmo.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        // Passed as a parameter, since database messages often contain quotes that would break a
        // statement built from text.
        query->ParamByName(QStringLiteral("1")).SetAsString(rawMessage);
        query->Open();
        QString text = query->FieldByName(QStringLiteral("mensagem")).AsString();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        Memo1->setPlainText(text);
    }
    Application().ShowModal(this);
}
