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
    QObject::connect(qApp, &QApplication::focusChanged, elsewhere,
                     [owner = QPointer<QWidget>(owner), elsewhere](QWidget*, QWidget* now) {
                         const bool inOwner =
                             owner && now && (now == owner || owner->isAncestorOf(now));
                         elsewhere->setEnabled(!inOwner);
                     });
}

} // namespace lookup

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace lookup {

void fetchWhileLastRowShows(QTableView* view)
{
    auto check = [view] {
        QAbstractItemModel* model = view->model();
        if (!model || !model->canFetchMore({}) || !view->isColumnHidden(0))
            return;
        const int last = model->rowCount() - 1;
        if (last < 0 || view->rowViewportPosition(last) < view->viewport()->height())
            model->fetchMore({});
    };
    auto* timer = new QTimer(view);
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, view, check);
    auto later = [timer] { timer->start(); };
    QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, timer, later);
    QObject::connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, timer, later);
    QObject::connect(view->model(), &QAbstractItemModel::rowsInserted, timer, later);
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, timer, later);
}

} // namespace lookup
