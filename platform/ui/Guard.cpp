/*
 * Sorts the exception in flight by rethrowing it, giving Guard.h's templates one shared chain of
 * handlers.
 */
#include "platform/ui/Guard.h"

#include "platform/core/Exception.h"
#include "platform/ui/TApplication.h"

#include <QCoreApplication>

namespace ui::detail {

void routeCurrentException() noexcept
{
    try {
        // Outside a catch block this would call std::terminate.
        throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        Application().HandleException(e);
    } catch (...) {
        Application().HandleException(
            Exception(QCoreApplication::translate("TApplication", "Erro desconhecido.")));
    }
}

} // namespace ui::detail
