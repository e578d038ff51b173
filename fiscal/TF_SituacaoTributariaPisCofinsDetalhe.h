#pragma once

#include "framework/C_DetailGrid5.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class QToolButton;
class TDBCheckBox;
class TDBEdit;
class TDBRadioGroup;
class TDBText;
class TDataSet;
class TDataSource;
class TF_SituacaoTributariaPisCofins;

// The detail screen of one PIS/COFINS tax situation. It has no dataset of its own: its controls
// are bound to the list screen's DS_MainTable and its rules read and write the list screen's
// MainTable. The rules tie the choices to the operation and the kind of taxation: credit links
// and the natural-person flag only for entries, the zero-rate flag only for new taxed
// situations, default rates only for taxed entries (any other situation is saved at once without
// rates), and the base deductions loaded from the current company when the situation has an
// exception for the calculation base.
class TF_SituacaoTributariaPisCofinsDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 535;
    static constexpr int kClientHeight = 573;

    // `lista` owns the screen; the controls bind to its DS_MainTable.
    explicit TF_SituacaoTributariaPisCofinsDetalhe(TF_SituacaoTributariaPisCofins* lista);
    ~TF_SituacaoTributariaPisCofinsDetalhe() override;

    // ---- components, in tab order
    QLabel* Label1 = nullptr;
    TDBEdit* DBEdit1 = nullptr; // CODIGO_SITUACAO_PIS_COFINS
    QLabel* Label2 = nullptr;
    TDBEdit* DBEdit2 = nullptr; // DESCRICAO
    QLabel* Label3 = nullptr;
    TDBEdit* dbeSituacaoReversa = nullptr; // CODIGO_SIT_PIS_COFINS_REVERSA
    QToolButton* b_sitReversa = nullptr;
    TDBText* dbtDescReversa = nullptr;         // DESCRICAO_SITUACAO_REVERSA
    TDBRadioGroup* rgOperacao = nullptr;       // OPERACAO: E, S, O
    TDBRadioGroup* rgTipoTributacao = nullptr; // CODIGO_TIPO_TRIBUTACAO: 1, 2, 3
    TDBCheckBox* cbTributadoAliquotaZero = nullptr;
    QGroupBox* RGVincularCredito = nullptr;
    TDBCheckBox* CBReceitasTributadasMI = nullptr;
    TDBCheckBox* CBReceitasNaoTributasMI = nullptr;
    TDBCheckBox* CBReceitasExportacao = nullptr;
    TDBCheckBox* cxDBCbPermitePessoaFisica = nullptr;
    TDBCheckBox* cxCustoMedioProduto = nullptr;
    QGroupBox* gbAliquotaPadraoRegimeNaoCumulativo = nullptr;
    TDBEdit* edtPISNaoCumulativo = nullptr;
    TDBEdit* edtCOFINSNaoCumulativo = nullptr;
    QGroupBox* gbAliquotaPadraoRegimeCumulativo = nullptr;
    TDBEdit* edtPISCumulativo = nullptr;
    TDBEdit* edtCOFINSCumulativo = nullptr;
    TDBCheckBox* CkB_PossuiExcecaoBasePisCofins = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TDBCheckBox* CkB_DeduzIcmsBasePis = nullptr;
    TDBCheckBox* CkB_DeduzIcmsBaseCofins = nullptr;
    TDBCheckBox* CkB_DeduzFecpBasePis = nullptr;
    TDBCheckBox* CkB_DeduzFecpBaseCofins = nullptr;

    // ---- form events
    // The detail form's step, then DBEdit1 is the first field to focus.
    void FormCreate() override;
    // The show rule.
    void FormShow() override;
    // Leaving a radio group runs its exit rule before the save (an abort or a failure of it
    // stops the save).
    void B_NovoClick() override;
    void B_GravaClick() override;
    // The detail form's save; an insert that the database refuses as a duplicate code (another
    // clerk saved it after the check) shows the register's duplicate message with the focus on
    // the code, as the check does.
    void Grava() override;
    // The detail form's close rule; an empty reverse code does not keep the screen open.
    void FormClose(TCloseAction& action) override;
    // "code - description" of the current situation.
    QString describeRecord(const TQuery& table) const override;

    // ---- rules
    void rgOperacaoPropertiesChange();
    void rgTipoTributacaoPropertiesChange();
    void rgOperacaoClick();
    void rgOperacaoExit();
    void rgTipoTributacaoClick();
    void rgTipoTributacaoExit();
    void CkB_PossuiExcecaoBasePisCofinsClick();
    void b_sitReversaClick();
    void dbeSituacaoReversaKeyDown(int& key, Qt::KeyboardModifiers shift);
    void dbeSituacaoReversaExit();
    void exibirCheckPermitePessoaFisica(bool exibir);
    void exibirCheckIncideCustoProduto(bool exibir);

    void retranslateUi() override;

private:
    void buildControls();
    TDataSet& record() const;
    bool recordActive() const;
    void habilitarAliquotasPadrao();
    void habilitarChecksDeducao(bool habilitar);
    void carregarDeducoesEmpresa(bool carregar);
    void setRatesEditable(bool editable);
    static bool isDuplicateCodeError(const QString& message);
    // Runs the exit rule of the radio group that has the focus, once, before a save.
    void exitFocusedGroup();
    void runGroupExit(QWidget* group);
    void onFocusChanged(QWidget* old, QWidget* now);

    QPointer<TF_SituacaoTributariaPisCofins> m_lista;
    QPointer<QWidget> m_groupExited; // the group whose exit rule already ran for this leave
    QPointer<QWidget> m_lastFocused; // the control of this form focused last
    bool m_groupExitRunning = false;
    bool m_closing = false;
    QMetaObject::Connection m_focusWatch;
};

// The detail screen of the list screen created last; cleared when that screen goes. A plain
// pointer: a module-wide object with a destructor could be gone before the screens when the
// module unloads.
extern TF_SituacaoTributariaPisCofinsDetalhe* F_SituacaoTributariaPisCofinsDetalhe;
