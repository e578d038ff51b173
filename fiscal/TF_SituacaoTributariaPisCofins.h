#pragma once

#include "platform/ui/TForm.h"

#include <QPointer>

// The register of PIS/COFINS tax situations.
class TF_SituacaoTributariaPisCofins : public TForm
{
    Q_OBJECT
public:
    explicit TF_SituacaoTributariaPisCofins(QWidget* parent = nullptr);
    void retranslateUi() override;
};

// The list screen the entry point created last.
extern QPointer<TF_SituacaoTributariaPisCofins> F_SituacaoTributariaPisCofins;
