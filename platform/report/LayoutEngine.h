#pragma once

#include "platform/report/Document.h"

#include <QDateTime>

namespace report {

class Report;

namespace detail {

// Paginates the report's bands over its cursor (the report's own before-print hook is the
// caller's business). Band hooks run here.
Document Paginate(Report& report, const QDateTime& printDateTime);

} // namespace detail
} // namespace report
