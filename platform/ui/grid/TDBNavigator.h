#pragma once

#include <QPointer>
#include <QWidget>

class QToolButton;
class TDataSource;

// The record navigator: a row of small buttons acting on a data source's dataset. Only the
// buttons in VisibleButtons are shown, in the fixed order below; each is enabled by the dataset's
// state (Insert while open, Delete while it has a record, First/Prior away from the first record,
// Next/Last away from the last, Post/Cancel while editing). With ConfirmDelete off, Delete deletes
// without asking.
class TDBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum TNavigateBtn
    {
        nbFirst = 0x001,
        nbPrior = 0x002,
        nbNext = 0x004,
        nbLast = 0x008,
        nbInsert = 0x010,
        nbDelete = 0x020,
        nbEdit = 0x040,
        nbPost = 0x080,
        nbCancel = 0x100,
        nbRefresh = 0x200
    };
    Q_DECLARE_FLAGS(TButtonSet, TNavigateBtn)

    explicit TDBNavigator(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return m_source; }

    TButtonSet VisibleButtons() const { return m_visible; }
    void SetVisibleButtons(TButtonSet buttons);
    bool ConfirmDelete = true;

    // The button, whether shown or not (object name "nbInsert" and so on).
    QToolButton* Button(TNavigateBtn button) const;
    // Acts as a click on the button (also when hidden); raises what the dataset raises.
    void BtnClick(TNavigateBtn button);

signals:
    // After a button's action ran.
    void Clicked(TDBNavigator::TNavigateBtn button);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void updateButtons();

    QPointer<TDataSource> m_source;
    TButtonSet m_visible;
    QList<QToolButton*> m_buttons; // in the order of TNavigateBtn's bits
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBNavigator::TButtonSet)
