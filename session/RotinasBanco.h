#pragma once

#include "platform/core/Variant.h"

#include <QImage>
#include <QString>
#include <memory>

class TDataSet;

// Database routines shared by the screens and the entry points. Each runs on a query of its own
// on "Data_Base" and frees it on every path.

// The company's name in upper case (letters a to z only); "<Todas>" for a code of 0 or less.
QString NomeEmpresa(double codigoEmpresa);
// The current company's logo, or none; never raises.
std::unique_ptr<QImage> LogotipoEmpresa();
// The first column of the first row of `tabela` whose `colunaChave` equals `valorChave`.
Variant BuscaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                   const QString& condicao, const Variant& valorChave);
// The current company of the database session, an integer in a variant (null reads as 0).
Variant EmpresaAtual();
// Whether the current record of `dataSet` holds a change.
bool RegistroAlterado(TDataSet* dataSet);
// A copy of `seVerdadeiro` or `seFalso`; raises on a null or non-boolean condition.
Variant IIF(const Variant& condicao, const Variant& seVerdadeiro, const Variant& seFalso);

// The server's date and time, day-based.
TDateTime DataHoraServidor();
// Takes over the connection parameters the host left in the session table, as NAME=VALUE lines,
// and deletes them.
QString CarregaParametrosSessao();
