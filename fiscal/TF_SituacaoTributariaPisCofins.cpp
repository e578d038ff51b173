#include "fiscal/TF_SituacaoTributariaPisCofins.h"

QPointer<TF_SituacaoTributariaPisCofins> F_SituacaoTributariaPisCofins;

TF_SituacaoTributariaPisCofins::TF_SituacaoTributariaPisCofins(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("F_SituacaoTributariaPisCofins"));
    SetClientSize(684, 424);
    SetPosition(poScreenCenter);
    retranslateUi();
}

void TF_SituacaoTributariaPisCofins::retranslateUi()
{
    // The screen's texts are Portuguese in every language.
    SetCaption(QStringLiteral("Situacao Tributária PIS/COFINS"));
}
