/*
 * Opens the PostgreSQL client library at run time and fills a table with the address of each
 * listed function. The table is returned only when complete: a missing library or symbol throws
 * instead.
 */
#include "platform/db/LibPq.h"

#include "platform/core/Exception.h"

#include <dlfcn.h>

namespace pq {

namespace {

constexpr char kLibrary[] = "libpq.so.5";

QString loadError(const char* what)
{
    // dlerror() clears its message when read, so it is called once, directly after the failed
    // call.
    const char* reason = dlerror();
    return QStringLiteral("The PostgreSQL client library %1 could not be loaded (%2): %3")
        .arg(QLatin1String(kLibrary), QLatin1String(what),
             reason ? QString::fromLocal8Bit(reason) : QString());
}

Api load()
{
    // Kept loaded for the life of the process, as a linked library would be.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw Exception(loadError(kLibrary));
    Api api;
#define ERP_LIBPQ_RESOLVE(name)                                                                    \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, #name));                        \
    if (!api.name)                                                                                 \
        throw Exception(loadError(#name));
    ERP_LIBPQ_FUNCTIONS(ERP_LIBPQ_RESOLVE)
#undef ERP_LIBPQ_RESOLVE
    return api;
}

} // namespace

const Api& api()
{
    // The static is initialised once, even with several threads calling. If load() throws, it
    // stays uninitialised and the next call tries again.
    static const Api loaded = load();
    return loaded;
}

} // namespace pq
