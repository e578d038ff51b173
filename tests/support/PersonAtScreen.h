#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// A person at the screen: acts on the next modal window once a modal loop shows it. Used where
// the showing runs through the real QDialog::exec / QMessageBox, across library copies.
inline void OnNextModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}
