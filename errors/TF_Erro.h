#pragma once

#include "platform/ui/TForm.h"

#include <exception>

class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;
class QToolButton;

// The error dialog and the exception translator of the module: a failure of the online
// accounting is answered with the inconsistency report; any other failure is shown as the user
// message the database gives for it, keeping the raw message as technical information. Its
// controls are built on first need.
class TF_Erro : public TForm
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The raw message of the last exception shown.
    QString sMensagemTecnica;

    DeferredControl<QLabel> Image1{this};
    DeferredControl<QToolButton> SpeedButton1{this};
    DeferredControl<QLabel> Image2{this};
    DeferredControl<QPlainTextEdit> Memo1{this};
    DeferredControl<QMenu> PopupMenu1{this};
    DeferredControl<QAction> Copiarinformaestcnicas1{this};
    DeferredControl<QAction> Fechar1{this};

    // The application's exception handler.
    void Translate(QObject* sender, const std::exception& e);

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // The clipboard text of the technical information, lines ended by CR LF.
    QString TechnicalText() const;

    void retranslateUi() override;

protected:
    void buildControls() override;

private:
    void translateAccountingFailure();
    void showUserMessage(const QString& rawMessage);
};

extern TF_Erro* F_Erro;
