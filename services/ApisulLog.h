/*
 * Declares the messages exchanged with the service: request objects that identify or describe an
 * SMP, reply objects that report how a call went, and the metadata of the interface. Messages come
 * in pairs: a class ending in 2 holds the fields, and the class of the same name without the 2
 * derives from it and adds none. Lists, pointer fields and base classes all name the 2 form, so
 * code that handles messages generally should use it too. Replies build on RetornoModelo2, some
 * directly and some through RetornoMensagemModelo2, so errors and outcome are read the same way
 * whichever call was made.
 */
#pragma once

#include "platform/soap/IInvokable.h"
#include "platform/soap/TXSDateTime.h"

// Apisul risk-management service: trip monitoring requests (SMP). The interface ISMP, its data
// types and their registrations, made at load and undone at unload.
namespace ApisulLog {

// The list aliases below use some of these classes before they are defined. A forward declaration
// is enough there because the lists hold pointers. Only the 2 forms appear, since no alias or
// field names the other form.
class BaseModeloIntegracao2;
class BuscaSMPModeloIntegracao2;
class BuscaSMPPlanoViagemModeloIntegracao2;
class BuscaTipoCargaModeloIntegracao2;
class BuscaTiposCargaModeloIntegracao2;
class CancelaSMPModeloIntegracao2;
class Coordenada2;
class FiltroBuscaSMPPlanoViagem2;
class FinalizaSMPModeloIntegracao2;
class MotoristaModeloIntegracao2;
class PreSMPCarregamentoModeloIntegracao2;
class PreSMPModeloIntegracao2;
class PreSMPMotoristaModeloIntegracao2;
class PreSMPPontoCargaModeloIntegracao2;
class PreSMPPontoModeloIntegracao2;
class PreSMPRastreadorModeloIntegracao2;
class PreSMPVeiculoModeloIntegracao2;
class RastreadorModeloIntegracao2;
class ReprogramaSMPModeloIntegracao2;
class RetornoAtualizaPreSMPCarregamento2;
class RetornoBuscaListaSMP2;
class RetornoBuscaSMP2;
class RetornoBuscaSMPPlanoViagem2;
class RetornoBuscaTipoCarga2;
class RetornoBuscaTiposCarga2;
class RetornoCancelaSMP2;
class RetornoFinalizaSMP2;
class RetornoInserePontoSMP2;
class RetornoInserePreSMP2;
class RetornoInsereSMP2;
class RetornoMensagem2;
class RetornoMensagemModelo2;
class RetornoModelo2;
class RetornoReprogramaSMP2;
class SMPModeloIntegracao2;
class SMPPlanoViagemModeloIntegracao2;
class SMPPlanoViagemPontoInteresseModeloIntegracao2;
class SMPPontoCargaModeloIntegracao2;
class SMPPontoDocumentoSMPModeloIntegracao2;
class SMPPontoModeloIntegracao2;
class SMPPontoReprogramacaoModeloIntegracao2;
class SMPResumidaModeloIntegracao2;
class TipoCargaModeloIntegracao2;
class VeiculoModeloIntegracao2;

using ArrayOfFiltroBuscaSMPPlanoViagem = QList<FiltroBuscaSMPPlanoViagem2*>;
using ArrayOfMotoristaModeloIntegracao = QList<MotoristaModeloIntegracao2*>;
using ArrayOfRastreadorModeloIntegracao = QList<RastreadorModeloIntegracao2*>;
using ArrayOfRetornoMensagem = QList<RetornoMensagem2*>;
using ArrayOfSMPPlanoViagemModeloIntegracao = QList<SMPPlanoViagemModeloIntegracao2*>;
using ArrayOfSMPPontoModeloIntegracao = QList<SMPPontoModeloIntegracao2*>;
using ArrayOfSMPResumidaModeloIntegracao = QList<SMPResumidaModeloIntegracao2*>;
using ArrayOfTipoCargaModeloIntegracao = QList<TipoCargaModeloIntegracao2*>;
using ArrayOfVeiculoModeloIntegracao = QList<VeiculoModeloIntegracao2*>;

namespace typeinfo {
// One accessor for each list alias above, under the alias's own name. The nested namespace is
// needed because a function and an alias cannot share a name in one scope. Inside typeinfo the
// bare name means the function, so the list type has to be qualified there with ApisulLog.
const TTypeInfo& ArrayOfFiltroBuscaSMPPlanoViagem();
const TTypeInfo& ArrayOfMotoristaModeloIntegracao();
const TTypeInfo& ArrayOfRastreadorModeloIntegracao();
const TTypeInfo& ArrayOfRetornoMensagem();
const TTypeInfo& ArrayOfSMPPlanoViagemModeloIntegracao();
const TTypeInfo& ArrayOfSMPPontoModeloIntegracao();
const TTypeInfo& ArrayOfSMPResumidaModeloIntegracao();
const TTypeInfo& ArrayOfTipoCargaModeloIntegracao();
const TTypeInfo& ArrayOfVeiculoModeloIntegracao();
} // namespace typeinfo

// Adds no fields to TRemotable. It has to be defined ahead of SMPModeloIntegracao2, which derives
// from it, because a base class must be complete at that point.
class BaseModeloIntegracao2 : public TRemotable
{
    // The macro takes the name of the class it stands in, in both halves of a pair. A class made
    // by copying another needs this argument changed as well as the class name.
    SOAP_REMOTABLE(BaseModeloIntegracao2)
};

// A sibling of SMPModeloIntegracao, not its ancestor: the two meet only at BaseModeloIntegracao2.
// Code that wants to accept an SMP through its base must therefore take the 2 form.
class BaseModeloIntegracao : public BaseModeloIntegracao2
{
    SOAP_REMOTABLE(BaseModeloIntegracao)
};

// Can carry either IdSMP or the pair AnoSMP and NumeroSMP. Nothing in the type forces one choice
// or checks that the pair is complete. The widths differ: 5000000000 fits the 64-bit IdSMP but not
// NumeroSMP, which stops at 2147483647, so the two must not be swapped.
class BuscaSMPModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(BuscaSMPModeloIntegracao2)
    SOAP_OPTIONAL(qint16, AnoSMP)
    SOAP_OPTIONAL(qint64, IdSMP)
    SOAP_OPTIONAL(qint32, NumeroSMP)
};

class BuscaSMPModeloIntegracao : public BuscaSMPModeloIntegracao2
{
    SOAP_REMOTABLE(BuscaSMPModeloIntegracao)
};

// Asks for several travel plans in one request, with one filter object in the list for each SMP
// wanted.
class BuscaSMPPlanoViagemModeloIntegracao2 : public TRemotable
{
    // SOAP_OWNS_MEMBERS accompanies the classes here that declare pointer or list-of-pointer
    // fields, and classes that add only plain values go without it. It matters because a QList of
    // raw pointers does not delete its elements when it is destroyed. Once placed in such a list,
    // an object should be treated as belonging to the message.
    SOAP_REMOTABLE(BuscaSMPPlanoViagemModeloIntegracao2)
    SOAP_OWNS_MEMBERS(BuscaSMPPlanoViagemModeloIntegracao2)
    SOAP_OPTIONAL(ArrayOfFiltroBuscaSMPPlanoViagem, BuscaSMPPlanoViagem)
};

class BuscaSMPPlanoViagemModeloIntegracao : public BuscaSMPPlanoViagemModeloIntegracao2
{
    SOAP_REMOTABLE(BuscaSMPPlanoViagemModeloIntegracao)
};

// Has the same single field as BuscaTiposCargaModeloIntegracao2, but the two are unrelated types,
// so one cannot be passed where the other is expected.
class BuscaTipoCargaModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(BuscaTipoCargaModeloIntegracao2)
    SOAP_OPTIONAL(QString, TipoCarga)
};

class BuscaTipoCargaModeloIntegracao : public BuscaTipoCargaModeloIntegracao2
{
    SOAP_REMOTABLE(BuscaTipoCargaModeloIntegracao)
};

class BuscaTiposCargaModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(BuscaTiposCargaModeloIntegracao2)
    SOAP_OPTIONAL(QString, TipoCarga)
};

class BuscaTiposCargaModeloIntegracao : public BuscaTiposCargaModeloIntegracao2
{
    SOAP_REMOTABLE(BuscaTiposCargaModeloIntegracao)
};

// Identifies the SMP by year and number only. A caller that holds just an IdSMP needs the other
// two values first; SMPModeloIntegracao2 carries all three.
class CancelaSMPModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(CancelaSMPModeloIntegracao2)
    SOAP_OPTIONAL(qint16, AnoSMP)
    SOAP_OPTIONAL(qint32, NumeroSMP)
};

class CancelaSMPModeloIntegracao : public CancelaSMPModeloIntegracao2
{
    SOAP_REMOTABLE(CancelaSMPModeloIntegracao)
};

class Coordenada2 : public TRemotable
{
    SOAP_REMOTABLE(Coordenada2)
};

class Coordenada : public Coordenada2
{
    SOAP_REMOTABLE(Coordenada)
};

// Element type of the BuscaSMPPlanoViagem list. Year and number belong together in one object, so
// two SMPs need two filters, not one filter filled twice.
class FiltroBuscaSMPPlanoViagem2 : public TRemotable
{
    SOAP_REMOTABLE(FiltroBuscaSMPPlanoViagem2)
    SOAP_OPTIONAL(qint16, AnoSMP)
    SOAP_OPTIONAL(qint32, NumeroSMP)
};

class FiltroBuscaSMPPlanoViagem : public FiltroBuscaSMPPlanoViagem2
{
    SOAP_REMOTABLE(FiltroBuscaSMPPlanoViagem)
};

// Same identifying pair as the cancel request, but a separate type, so finalizing and cancelling
// cannot be mixed up by passing the wrong object.
class FinalizaSMPModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(FinalizaSMPModeloIntegracao2)
    SOAP_OPTIONAL(qint16, AnoSMP)
    SOAP_OPTIONAL(qint32, NumeroSMP)
};

class FinalizaSMPModeloIntegracao : public FinalizaSMPModeloIntegracao2
{
    SOAP_REMOTABLE(FinalizaSMPModeloIntegracao)
};

class MotoristaModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(MotoristaModeloIntegracao2)
};

class MotoristaModeloIntegracao : public MotoristaModeloIntegracao2
{
    SOAP_REMOTABLE(MotoristaModeloIntegracao)
};

class PreSMPCarregamentoModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(PreSMPCarregamentoModeloIntegracao2)
};

class PreSMPCarregamentoModeloIntegracao : public PreSMPCarregamentoModeloIntegracao2
{
    SOAP_REMOTABLE(PreSMPCarregamentoModeloIntegracao)
};

class PreSMPModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(PreSMPModeloIntegracao2)
};

class PreSMPModeloIntegracao : public PreSMPModeloIntegracao2
{
    SOAP_REMOTABLE(PreSMPModeloIntegracao)
};

class PreSMPMotoristaModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(PreSMPMotoristaModeloIntegracao2)
};

class PreSMPMotoristaModeloIntegracao : public PreSMPMotoristaModeloIntegracao2
{
    SOAP_REMOTABLE(PreSMPMotoristaModeloIntegracao)
};

class PreSMPPontoCargaModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(PreSMPPontoCargaModeloIntegracao2)
};

class PreSMPPontoCargaModeloIntegracao : public PreSMPPontoCargaModeloIntegracao2
{
    SOAP_REMOTABLE(PreSMPPontoCargaModeloIntegracao)
};

class PreSMPPontoModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(PreSMPPontoModeloIntegracao2)
};

class PreSMPPontoModeloIntegracao : public PreSMPPontoModeloIntegracao2
{
    SOAP_REMOTABLE(PreSMPPontoModeloIntegracao)
};

class PreSMPRastreadorModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(PreSMPRastreadorModeloIntegracao2)
};

class PreSMPRastreadorModeloIntegracao : public PreSMPRastreadorModeloIntegracao2
{
    SOAP_REMOTABLE(PreSMPRastreadorModeloIntegracao)
};

class PreSMPVeiculoModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(PreSMPVeiculoModeloIntegracao2)
};

class PreSMPVeiculoModeloIntegracao : public PreSMPVeiculoModeloIntegracao2
{
    SOAP_REMOTABLE(PreSMPVeiculoModeloIntegracao)
};

class RastreadorModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(RastreadorModeloIntegracao2)
};

class RastreadorModeloIntegracao : public RastreadorModeloIntegracao2
{
    SOAP_REMOTABLE(RastreadorModeloIntegracao)
};

class ReprogramaSMPModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(ReprogramaSMPModeloIntegracao2)
};

class ReprogramaSMPModeloIntegracao : public ReprogramaSMPModeloIntegracao2
{
    SOAP_REMOTABLE(ReprogramaSMPModeloIntegracao)
};

// One message of a reply. It has a code and a text but no severity: that is known only from the
// list that holds it, so keep track of the list when copying messages elsewhere.
class RetornoMensagem2 : public TRemotable
{
    SOAP_REMOTABLE(RetornoMensagem2)
    SOAP_OPTIONAL(qint32, Codigo)
    SOAP_OPTIONAL(QString, Mensagem)
};

class RetornoMensagem : public RetornoMensagem2
{
    SOAP_REMOTABLE(RetornoMensagem)
};

// Common base of the replies. The outcome is given in two ways, the TransacaoOk flag and the
// MensagensErro list, and both are declared optional, so a reader should allow for either one
// being absent.
class RetornoModelo2 : public TRemotable
{
    SOAP_REMOTABLE(RetornoModelo2)
    SOAP_OWNS_MEMBERS(RetornoModelo2)
    SOAP_OPTIONAL(ArrayOfRetornoMensagem, MensagensErro)
    SOAP_OPTIONAL(bool, TransacaoOk)
};

// The concrete replies do not derive from this class but from RetornoModelo2. A handler meant for
// any reply must take RetornoModelo2; one that takes this class would not accept a
// RetornoInsereSMP, for example.
class RetornoModelo : public RetornoModelo2
{
    SOAP_REMOTABLE(RetornoModelo)
};

// The full SMP, used as the content of RetornoBuscaSMP2. The CNPJ fields are text, which keeps
// leading zeros that an integer would drop. AnoSMP is 16 bits wide, while IdSMP is 64 bits and
// NumeroSMP 32, so copying between them through a narrower type can lose digits.
class SMPModeloIntegracao2 : public BaseModeloIntegracao2
{
    // Ownership concerns five of the twenty fields: the DataInicioViagem pointer and the
    // Motoristas, Pontos, Rastreadores and Veiculos lists. An object taken from one SMP should not
    // also be put into another, as both would then hold the same pointer.
    SOAP_REMOTABLE(SMPModeloIntegracao2)
    SOAP_OWNS_MEMBERS(SMPModeloIntegracao2)
    SOAP_OPTIONAL(qint16, AnoSMP)
    SOAP_OPTIONAL(QString, CNPJEmbarcador)
    SOAP_OPTIONAL(QString, CNPJTransportadora)
    SOAP_OPTIONAL(TXSDateTime*, DataInicioViagem)
    SOAP_OPTIONAL(QString, DocumentoControle)
    SOAP_OPTIONAL(qint32, IdEmitenteEmbarcador)
    SOAP_OPTIONAL(qint32, IdEmitenteTransportadora)
    SOAP_OPTIONAL(qint32, IdRota)
    SOAP_OPTIONAL(qint64, IdSMP)
    SOAP_OPTIONAL(qint16, IdTipoOperacao)
    SOAP_OPTIONAL(QString, Manifesto)
    SOAP_OPTIONAL(ArrayOfMotoristaModeloIntegracao, Motoristas)
    SOAP_OPTIONAL(QString, NomeRota)
    SOAP_OPTIONAL(QString, NomeSolicitante)
    SOAP_OPTIONAL(qint32, NumeroSMP)
    SOAP_OPTIONAL(QString, Observacao)
    SOAP_OPTIONAL(ArrayOfSMPPontoModeloIntegracao, Pontos)
    SOAP_OPTIONAL(ArrayOfRastreadorModeloIntegracao, Rastreadores)
    SOAP_OPTIONAL(QString, Status)
    SOAP_OPTIONAL(ArrayOfVeiculoModeloIntegracao, Veiculos)
};

class SMPModeloIntegracao : public SMPModeloIntegracao2
{
    SOAP_REMOTABLE(SMPModeloIntegracao)
};

class SMPPlanoViagemModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(SMPPlanoViagemModeloIntegracao2)
};

class SMPPlanoViagemModeloIntegracao : public SMPPlanoViagemModeloIntegracao2
{
    SOAP_REMOTABLE(SMPPlanoViagemModeloIntegracao)
};

class SMPPlanoViagemPontoInteresseModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(SMPPlanoViagemPontoInteresseModeloIntegracao2)
};

class SMPPlanoViagemPontoInteresseModeloIntegracao
    : public SMPPlanoViagemPontoInteresseModeloIntegracao2
{
    SOAP_REMOTABLE(SMPPlanoViagemPontoInteresseModeloIntegracao)
};

class SMPPontoCargaModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(SMPPontoCargaModeloIntegracao2)
};

class SMPPontoCargaModeloIntegracao : public SMPPontoCargaModeloIntegracao2
{
    SOAP_REMOTABLE(SMPPontoCargaModeloIntegracao)
};

class SMPPontoDocumentoSMPModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(SMPPontoDocumentoSMPModeloIntegracao2)
};

class SMPPontoDocumentoSMPModeloIntegracao : public SMPPontoDocumentoSMPModeloIntegracao2
{
    SOAP_REMOTABLE(SMPPontoDocumentoSMPModeloIntegracao)
};

class SMPPontoModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(SMPPontoModeloIntegracao2)
};

class SMPPontoModeloIntegracao : public SMPPontoModeloIntegracao2
{
    SOAP_REMOTABLE(SMPPontoModeloIntegracao)
};

// Extends the ordinary point with a status. Because it derives from SMPPontoModeloIntegracao2, a
// pointer to it also fits in ArrayOfSMPPontoModeloIntegracao, but StatusPonto is then out of reach
// without a cast.
class SMPPontoReprogramacaoModeloIntegracao2 : public SMPPontoModeloIntegracao2
{
    SOAP_REMOTABLE(SMPPontoReprogramacaoModeloIntegracao2)
    SOAP_OPTIONAL(QString, StatusPonto)
};

class SMPPontoReprogramacaoModeloIntegracao : public SMPPontoReprogramacaoModeloIntegracao2
{
    SOAP_REMOTABLE(SMPPontoReprogramacaoModeloIntegracao)
};

class SMPResumidaModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(SMPResumidaModeloIntegracao2)
};

class SMPResumidaModeloIntegracao : public SMPResumidaModeloIntegracao2
{
    SOAP_REMOTABLE(SMPResumidaModeloIntegracao)
};

class TipoCargaModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(TipoCargaModeloIntegracao2)
};

class TipoCargaModeloIntegracao : public TipoCargaModeloIntegracao2
{
    SOAP_REMOTABLE(TipoCargaModeloIntegracao)
};

class VeiculoModeloIntegracao2 : public TRemotable
{
    SOAP_REMOTABLE(VeiculoModeloIntegracao2)
};

class VeiculoModeloIntegracao : public VeiculoModeloIntegracao2
{
    SOAP_REMOTABLE(VeiculoModeloIntegracao)
};

// The list holds SMPResumidaModeloIntegracao2 objects, which are unrelated to
// SMPModeloIntegracao2, so an entry cannot be cast to the full SMP.
class RetornoBuscaListaSMP2 : public RetornoModelo2
{
    // The base already has its own SOAP_OWNS_MEMBERS for MensagensErro. It is repeated with this
    // class's name because this level adds a pointer list of its own; a new reply that adds one
    // should do the same.
    SOAP_REMOTABLE(RetornoBuscaListaSMP2)
    SOAP_OWNS_MEMBERS(RetornoBuscaListaSMP2)
    SOAP_OPTIONAL(ArrayOfSMPResumidaModeloIntegracao, ListaResumidaSMPs)
};

class RetornoBuscaListaSMP : public RetornoBuscaListaSMP2
{
    SOAP_REMOTABLE(RetornoBuscaListaSMP)
};

// SMP is a pointer and declared optional, so test it for null before use, particularly when
// TransacaoOk is false.
class RetornoBuscaSMP2 : public RetornoModelo2
{
    SOAP_REMOTABLE(RetornoBuscaSMP2)
    SOAP_OWNS_MEMBERS(RetornoBuscaSMP2)
    SOAP_OPTIONAL(SMPModeloIntegracao2*, SMP)
};

class RetornoBuscaSMP : public RetornoBuscaSMP2
{
    SOAP_REMOTABLE(RetornoBuscaSMP)
};

class RetornoBuscaSMPPlanoViagem2 : public RetornoModelo2
{
    SOAP_REMOTABLE(RetornoBuscaSMPPlanoViagem2)
    SOAP_OWNS_MEMBERS(RetornoBuscaSMPPlanoViagem2)
    SOAP_OPTIONAL(ArrayOfSMPPlanoViagemModeloIntegracao, ListaSMPPlanoViagem)
};

class RetornoBuscaSMPPlanoViagem : public RetornoBuscaSMPPlanoViagem2
{
    SOAP_REMOTABLE(RetornoBuscaSMPPlanoViagem)
};

// Offers both a list and a single object of the same element type. Both fields fall under the
// ownership marker, so the same object should not be placed in the two at once.
class RetornoBuscaTipoCarga2 : public RetornoModelo2
{
    SOAP_REMOTABLE(RetornoBuscaTipoCarga2)
    SOAP_OWNS_MEMBERS(RetornoBuscaTipoCarga2)
    SOAP_OPTIONAL(ArrayOfTipoCargaModeloIntegracao, TiposCarga)
    SOAP_OPTIONAL(TipoCargaModeloIntegracao2*, TipoCarga)
};

class RetornoBuscaTipoCarga : public RetornoBuscaTipoCarga2
{
    SOAP_REMOTABLE(RetornoBuscaTipoCarga)
};

// Matches RetornoBuscaTipoCarga2 field for field but is a distinct type. Code that serves both has
// to be written twice or as a template, since their shared base, RetornoModelo2, has neither cargo
// field.
class RetornoBuscaTiposCarga2 : public RetornoModelo2
{
    SOAP_REMOTABLE(RetornoBuscaTiposCarga2)
    SOAP_OWNS_MEMBERS(RetornoBuscaTiposCarga2)
    SOAP_OPTIONAL(ArrayOfTipoCargaModeloIntegracao, TiposCarga)
    SOAP_OPTIONAL(TipoCargaModeloIntegracao2*, TipoCarga)
};

class RetornoBuscaTiposCarga : public RetornoBuscaTiposCarga2
{
    SOAP_REMOTABLE(RetornoBuscaTiposCarga)
};

// Carries two flags: the inherited TransacaoOk and its own SMPCancelada. They are separate values,
// so one should not be read in place of the other. No ownership marker is needed at this level
// because it adds only a bool.
class RetornoCancelaSMP2 : public RetornoModelo2
{
    SOAP_REMOTABLE(RetornoCancelaSMP2)
    SOAP_OPTIONAL(bool, SMPCancelada)
};

class RetornoCancelaSMP : public RetornoCancelaSMP2
{
    SOAP_REMOTABLE(RetornoCancelaSMP)
};

class RetornoFinalizaSMP2 : public RetornoModelo2
{
    SOAP_REMOTABLE(RetornoFinalizaSMP2)
    SOAP_OPTIONAL(bool, SMPFinalizada)
};

class RetornoFinalizaSMP : public RetornoFinalizaSMP2
{
    SOAP_REMOTABLE(RetornoFinalizaSMP)
};

// Adds warning and success lists to the inherited error list. All three hold RetornoMensagem2, so
// the same code and text mean an error in MensagensErro but a warning in MensagensAviso. Reading
// only the inherited list misses the other two.
class RetornoMensagemModelo2 : public RetornoModelo2
{
    SOAP_REMOTABLE(RetornoMensagemModelo2)
    SOAP_OWNS_MEMBERS(RetornoMensagemModelo2)
    SOAP_OPTIONAL(ArrayOfRetornoMensagem, MensagensAviso)
    SOAP_OPTIONAL(ArrayOfRetornoMensagem, MensagensSucesso)
};

class RetornoMensagemModelo : public RetornoMensagemModelo2
{
    SOAP_REMOTABLE(RetornoMensagemModelo)
};

// Inherits all three message lists and adds the identification of the SMP, including IdSMP. It
// must follow RetornoMensagemModelo2, which has to be complete to serve as its base.
class RetornoReprogramaSMP2 : public RetornoMensagemModelo2
{
    SOAP_REMOTABLE(RetornoReprogramaSMP2)
    SOAP_OPTIONAL(qint16, AnoSMP)
    SOAP_OPTIONAL(qint64, IdSMP)
    SOAP_OPTIONAL(qint32, NumeroSMP)
};

class RetornoReprogramaSMP : public RetornoReprogramaSMP2
{
    SOAP_REMOTABLE(RetornoReprogramaSMP)
};

// Returns year and number but no IdSMP, unlike RetornoReprogramaSMP2.
class RetornoAtualizaPreSMPCarregamento2 : public RetornoMensagemModelo2
{
    SOAP_REMOTABLE(RetornoAtualizaPreSMPCarregamento2)
    SOAP_OPTIONAL(qint16, AnoSMP)
    SOAP_OPTIONAL(qint32, NumeroSMP)
};

class RetornoAtualizaPreSMPCarregamento : public RetornoAtualizaPreSMPCarregamento2
{
    SOAP_REMOTABLE(RetornoAtualizaPreSMPCarregamento)
};

// Adds no fields, so the reply does not say which SMP the point belongs to. The caller has to
// remember that from its own request.
class RetornoInserePontoSMP2 : public RetornoMensagemModelo2
{
    SOAP_REMOTABLE(RetornoInserePontoSMP2)
};

class RetornoInserePontoSMP : public RetornoInserePontoSMP2
{
    SOAP_REMOTABLE(RetornoInserePontoSMP)
};

// Year and number are what a caller needs to keep from this reply to refer to the record later;
// there is no IdSMP here, unlike in RetornoInsereSMP2.
class RetornoInserePreSMP2 : public RetornoMensagemModelo2
{
    SOAP_REMOTABLE(RetornoInserePreSMP2)
    SOAP_OPTIONAL(qint16, AnoSMP)
    SOAP_OPTIONAL(qint32, NumeroSMP)
};

class RetornoInserePreSMP : public RetornoInserePreSMP2
{
    SOAP_REMOTABLE(RetornoInserePreSMP)
};

// Seven fields in all: two from RetornoModelo2, two from RetornoMensagemModelo2 and three of its
// own. Its AnoSMP and NumeroSMP have the same types as those in the cancel and finalize requests,
// so they can be copied there without conversion.
class RetornoInsereSMP2 : public RetornoMensagemModelo2
{
    SOAP_REMOTABLE(RetornoInsereSMP2)
    SOAP_OPTIONAL(qint16, AnoSMP)
    SOAP_OPTIONAL(qint64, IdSMP)
    SOAP_OPTIONAL(qint32, NumeroSMP)
};

class RetornoInsereSMP : public RetornoInsereSMP2
{
    SOAP_REMOTABLE(RetornoInsereSMP)
};

// The service interface: every method takes the caller's token first.
const TIntfMetaData& ISMP();

// Neither function returns a value, so a caller gets no status to test. The names are general and
// rely on the namespace to stay distinct; call them as ApisulLog::Initialize and
// ApisulLog::Finalize.
void Initialize();
void Finalize();

} // namespace ApisulLog
