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
// message the database gives for it, keeping the raw message as technical information.
class TF_Erro : public TForm
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The raw message of the last exception shown.
    QString sMensagemTecnica;

    QLabel* Image1;
    QToolButton* SpeedButton1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // The application's exception handler.
    void Translate(QObject* sender, const std::exception& e);

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // The clipboard text of the technical information, lines ended by CR LF.
    QString TechnicalText() const;

    void retranslateUi() override;

private:
    void translateAccountingFailure();
    void showUserMessage(const QString& rawMessage);
};

extern TF_Erro* F_Erro;
