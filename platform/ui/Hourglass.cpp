/*
 * Pushes Qt's wait cursor and pops it on destruction, provided a GUI application exists.
 */
#include "platform/ui/Hourglass.h"

#include <QCursor>
#include <QGuiApplication>

Hourglass::Hourglass()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Keeps the destructor from popping a cursor it did not push.
        m_set = true;
    }
}

Hourglass::~Hourglass()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}
