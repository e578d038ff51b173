/*
 * Lets code call libpq functions without linking to the library. One macro list is expanded three
 * times: into the pointers of Api, into the symbol lookups that fill them, and into forwarding
 * templates with the same names in pq::. A call goes from the forwarder through api(), which loads
 * the library if needed, to the stored pointer. The types come from libpq's own header, so the
 * compiler still checks arguments.
 */
#pragma once

#include <libpq-fe.h>

#include <utility>

// libpq, loaded the first time the server is spoken to: a program that only ever works on the
// embedded file does not load the client library and the libraries it needs at start-up. Calls
// go through pq::, with libpq's own names and signatures.
namespace pq {

// A function must be listed here before it can be called through pq::, and one line is enough for
// its pointer, lookup and forwarder. Each name listed must exist in the installed library, even if
// the program does not call it, because loading fails on the first one missing.
#define ERP_LIBPQ_FUNCTIONS(X)                                                                     \
    X(PQbackendPID)                                                                                \
    X(PQclear)                                                                                     \
    X(PQcmdTuples)                                                                                 \
    X(PQenterPipelineMode)                                                                         \
    X(PQerrorMessage)                                                                              \
    X(PQexec)                                                                                      \
    X(PQexecParams)                                                                                \
    X(PQexitPipelineMode)                                                                          \
    X(PQfname)                                                                                     \
    X(PQfreemem)                                                                                   \
    X(PQftype)                                                                                     \
    X(PQgetResult)                                                                                 \
    X(PQgetisnull)                                                                                 \
    X(PQgetlength)                                                                                 \
    X(PQgetvalue)                                                                                  \
    X(PQnfields)                                                                                   \
    X(PQntuples)                                                                                   \
    X(PQpipelineSync)                                                                              \
    X(PQprepare)                                                                                   \
    X(PQresultErrorField)                                                                          \
    X(PQresultErrorMessage)                                                                        \
    X(PQresultStatus)                                                                              \
    X(PQsendPrepare)                                                                               \
    X(PQsendQueryParams)                                                                           \
    X(PQsendQueryPrepared)                                                                         \
    X(PQsetSingleRowMode)                                                                          \
    X(PQstatus)                                                                                    \
    X(PQtransactionStatus)                                                                         \
    X(PQunescapeBytea)

// The pointers are null in a fresh object; load() sets them all before api() hands the table out.
struct Api
{
// For PQntuples this declares a pointer with the exact type of the header's function. decltype
// does not evaluate its operand, so no link-time reference to libpq arises. The leading :: selects
// libpq's global declaration rather than a name in pq.
#define ERP_LIBPQ_POINTER(name) decltype(&::name) name = nullptr;
    ERP_LIBPQ_FUNCTIONS(ERP_LIBPQ_POINTER)
#undef ERP_LIBPQ_POINTER
};

// The library's functions; loads it on the first call and throws an Exception, naming the
// library, when it cannot be loaded.
const Api& api();

// Returning the call's result also works for functions that return void, such as PQclear. Pass
// nullptr for a null pointer: a literal 0 or NULL is deduced as an integer and no longer converts
// to a pointer. The forwarders are templates taking references, so one cannot be converted to a
// function pointer of libpq's signature; wrap it in a lambda where a callback or deleter is
// needed.
#define ERP_LIBPQ_FORWARD(name)                                                                    \
    template <typename... Args> inline auto name(Args&&... args)                                   \
    {                                                                                              \
        return api().name(std::forward<Args>(args)...);                                            \
    }
// Expanded after api() is declared, because the bodies call it. Any of these calls may be the
// first one, so any may load the library and throw.
ERP_LIBPQ_FUNCTIONS(ERP_LIBPQ_FORWARD)
#undef ERP_LIBPQ_FORWARD

} // namespace pq
