#pragma once

#include <QPlainTextEdit>

// The toolkit's multi-line memo: plain text, Enter breaks the line and Tab leaves the control
// (WantTabs off) unless told otherwise. Forms recognise memos by this base class.
class TCustomMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TCustomMemo(QWidget* parent = nullptr);

    bool WantTabs() const { return !tabChangesFocus(); }
    void SetWantTabs(bool want) { setTabChangesFocus(!want); }

    QString Text() const { return toPlainText(); }
    void SetText(const QString& text) { setPlainText(text); }
};

// The memo placed on screens.
class TMemo : public TCustomMemo
{
    Q_OBJECT
public:
    using TCustomMemo::TCustomMemo;
};
