/*
 * Pushes a wait cursor onto Qt's override stack for the object's lifetime, or does nothing without
 * a GUI application.
 */
#include "platform/ui/THourglass.h"

#include <QCursor>
#include <QGuiApplication>

THourglass::THourglass()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_set = true;
    }
}

THourglass::~THourglass()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}
