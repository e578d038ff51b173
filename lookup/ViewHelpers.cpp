/*
 * Keeps two actions that use the same Enter key from being enabled at once, switching one of them
 * on each focus change in the application.
 */
#include "lookup/ViewHelpers.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace lookup {

void shareEnter(QWidget* owner, QAction* inside, QAction* elsewhere)
{
    owner->addAction(inside);
    inside->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // `elsewhere` is the context object, so the connection ends with it. The owner may die sooner:
    // its QPointer then reads null and `elsewhere` stays enabled.
    QObject::connect(qApp, &QApplication::focusChanged, elsewhere,
                     [owner = QPointer<QWidget>(owner), elsewhere](QWidget*, QWidget* now) {
                         const bool inOwner =
                             owner && now && (now == owner || owner->isAncestorOf(now));
                         elsewhere->setEnabled(!inOwner);
                     });
}

} // namespace lookup
