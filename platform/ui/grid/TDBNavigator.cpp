/*
 * Builds a row of ten buttons with icons drawn in code and turns their clicks into calls on the
 * attached source's dataset. One order ties everything together: position i in m_buttons, bit 1 <<
 * i of TNavigateBtn, case i in navGlyph, and entry i of the name and hint tables, so a change to
 * one has to be made in all. Signals from the source lead to updateButtons, which works out every
 * enabled state afresh from the dataset, and BtnClick calls it again after its action.
 */
#include "platform/ui/grid/TDBNavigator.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kButtonCount = 10;
constexpr int kButtonWidth = 25;
constexpr int kButtonHeight = 25;

// Small glyphs drawn in code, in the order of the buttons.
QPixmap navGlyph(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Draws a triangle 5 wide and 10 high whose left edge is x, pointing left or right.
    auto triangle = [&p](bool left, int x) {
        const QPolygon poly = left ? QPolygon({QPoint(x + 5, 3), QPoint(x + 5, 13), QPoint(x, 8)})
                                   : QPolygon({QPoint(x, 3), QPoint(x, 13), QPoint(x + 5, 8)});
        p.drawPolygon(poly);
    };
    switch (index) {
    case 0:
        p.fillRect(3, 3, 2, 11, Qt::black);
        triangle(true, 6);
        break;
    case 1:
        triangle(true, 6);
        break;
    case 2:
        triangle(false, 6);
        break;
    case 3:
        triangle(false, 5);
        p.fillRect(11, 3, 2, 11, Qt::black);
        break;
    case 4:
        p.fillRect(7, 2, 3, 12, Qt::black);
        p.fillRect(2, 7, 12, 3, Qt::black);
        break;
    case 5:
        p.fillRect(2, 7, 12, 3, Qt::black);
        break;
    case 6:
        p.setPen(QPen(Qt::black, 1.5));
        p.drawLine(3, 13, 12, 4);
        break;
    case 7:
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(7, 12), QPoint(13, 4)}));
        break;
    case 8:
        p.setPen(QPen(QColor(128, 0, 0), 2));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        break;
    default:
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::NoBrush);
        // Qt measures arc angles in sixteenths of a degree: this one starts at 30 degrees and
        // sweeps 300, leaving a gap of 60.
        p.drawArc(3, 3, 10, 10, 30 * 16, 300 * 16);
        break;
    }
    return pixmap;
}

// Turns a button's single bit into its position by counting shifts: nbLast is 8, which goes 8, 4,
// 2, 1 in three steps, giving 3.
int indexOf(TDBNavigator::TNavigateBtn button)
{
    int index = 0;
    for (int bit = button; bit > 1; bit >>= 1)
        ++index;
    return index;
}

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    static const char* const names[kButtonCount] = {"nbFirst",  "nbPrior",  "nbNext", "nbLast",
                                                    "nbInsert", "nbDelete", "nbEdit", "nbPost",
                                                    "nbCancel", "nbRefresh"};
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(names[i]));
        button->setIcon(QIcon(navGlyph(i)));
        button->setFixedSize(kButtonWidth, kButtonHeight);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        // Position 4 gives 0x010, which is nbInsert.
        const auto which = static_cast<TNavigateBtn>(1 << i);
        ui::connectGuarded(button, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
        m_buttons.append(button);
    }
    // The ten low bits, one for each button.
    SetVisibleButtons(TButtonSet(0x3ff));
    retranslateUi();
    updateButtons();
}

// The hints are translated on each call, so running this again after a language change replaces
// them. It needs the buttons to exist already.
void TDBNavigator::retranslateUi()
{
    const QString hints[kButtonCount] = {tr("Primeiro registro"),  tr("Registro anterior"),
                                         tr("Próximo registro"),   tr("Último registro"),
                                         tr("Inserir registro"),   tr("Excluir registro"),
                                         tr("Editar registro"),    tr("Gravar alteração"),
                                         tr("Cancelar alteração"), tr("Atualizar dados")};
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[i]->setToolTip(hints[i]);
        m_buttons[i]->setAccessibleName(hints[i]);
    }
}

void TDBNavigator::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void TDBNavigator::SetDataSource(TDataSource* source)
{
    // Without this the old source's signals would keep calling updateButtons.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &TDataSource::StateChanged, this, &TDBNavigator::updateButtons);
        connect(source, &TDataSource::RecordChanged, this, &TDBNavigator::updateButtons);
        connect(source, &TDataSource::DataSetChanged, this, &TDBNavigator::updateButtons);
        connect(source, &TDataSource::DataChanged, this, &TDBNavigator::updateButtons);
        connect(source, &TDataSource::RowsFetched, this, &TDBNavigator::updateButtons);
    }
    updateButtons();
}

void TDBNavigator::SetVisibleButtons(TButtonSet buttons)
{
    m_visible = buttons;
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i]->setVisible(buttons.testFlag(static_cast<TNavigateBtn>(1 << i)));
}

QToolButton* TDBNavigator::Button(TNavigateBtn button) const
{
    return m_buttons.value(indexOf(button));
}

void TDBNavigator::updateButtons()
{
    TDataSet* ds = m_source ? m_source->DataSet() : nullptr;
    const bool active = ds && ds->Active();
    const bool editing =
        active && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert);
    // A missing or closed dataset counts as empty, and the short circuit in the next two tests
    // then keeps them from touching a null pointer.
    const bool empty = !active || ds->IsEmpty();
    const bool atFirst = empty || (ds->Bof() || ds->RecNo() <= 1);
    // The last fetched row is the end only when nothing more can be fetched. On record 64 of 64
    // fetched rows, Next and Last stay enabled while CanFetchMore is true, unless Eof is already
    // set.
    const bool atLast =
        empty || (ds->Eof() || (!ds->CanFetchMore() && ds->RecNo() >= ds->FetchedCount()));
    // The four moves are disabled during an edit or insert, so the user must first post or cancel.
    Button(nbFirst)->setEnabled(active && !editing && !atFirst);
    Button(nbPrior)->setEnabled(active && !editing && !atFirst);
    Button(nbNext)->setEnabled(active && !editing && !atLast);
    Button(nbLast)->setEnabled(active && !editing && !atLast);
    Button(nbInsert)->setEnabled(active);
    Button(nbDelete)->setEnabled(active && !empty);
    Button(nbEdit)->setEnabled(active && !editing && !empty);
    Button(nbPost)->setEnabled(editing);
    Button(nbCancel)->setEnabled(editing);
    Button(nbRefresh)->setEnabled(active);
}

// Does not check whether the button is enabled, so a direct call reaches the dataset in any state.
// If the dataset throws, neither the refresh at the end nor Clicked happens.
void TDBNavigator::BtnClick(TNavigateBtn button)
{
    TDataSet* ds = m_source ? m_source->DataSet() : nullptr;
    if (!ds)
        return;
    switch (button) {
    case nbFirst:
        ds->First();
        break;
    case nbPrior:
        ds->Prior();
        break;
    case nbNext:
        ds->Next();
        break;
    case nbLast:
        ds->Last();
        break;
    case nbInsert:
        ds->Insert();
        break;
    case nbDelete:
        // Declining leaves the method at once, so Clicked is not emitted for a deletion that did
        // not run.
        if (ConfirmDelete &&
            MessageDlg(tr("Excluir o registro?"), mtConfirmation, mbOKCancel) != mrOk)
            return;
        ds->Delete();
        break;
    case nbEdit:
        ds->Edit();
        break;
    case nbPost:
        ds->UpdateRecord();
        ds->Post();
        break;
    case nbCancel:
        ds->Cancel();
        break;
    case nbRefresh:
        // Refreshing closes and reopens the dataset, and no record number is saved here to return
        // to afterwards.
        ds->Close();
        ds->Open();
        break;
    }
    // Refreshed before the signal, so a slot on Clicked sees the buttons in their new state.
    updateButtons();
    emit Clicked(button);
}
