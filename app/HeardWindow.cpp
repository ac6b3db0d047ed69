#include "HeardWindow.h"

#include "heard/HeardList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

HeardWindow::HeardWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), hint(new QLabel(this)), view(new QTableView(this)),
      proxy(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("heardWindow"));
    setWindowTitle(tr("Heard Stations"));
    view->setObjectName(QStringLiteral("heardTable"));
    hint->setObjectName(QStringLiteral("heardHint"));
    hint->setWordWrap(true);
    hint->setBuddy(view);
    proxy->setSortRole(HeardList::SortRole);
    proxy->setDynamicSortFilter(true);
    view->setModel(proxy);
    view->setSortingEnabled(true);
    view->sortByColumn(HeardList::LastHeard, Qt::DescendingOrder);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setAccessibleName(tr("Heard stations"));
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::activated, this, &HeardWindow::choose);
    connect(proxy, &QAbstractItemModel::rowsInserted, this, &HeardWindow::updateHint);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(view);
    resize(720, 360);
}

void HeardWindow::showList(HeardList* list, const QString& hostTitle, bool canConnect)
{
    current = list;
    connectable = canConnect;
    proxy->setSourceModel(list);
    setWindowTitle(hostTitle.isEmpty() ? tr("Heard Stations")
                                       : tr("Heard Stations - %1").arg(hostTitle));
    view->resizeColumnsToContents();
    updateHint();
}

void HeardWindow::updateHint()
{
    if (!current) {
        hint->setText(tr("The current tab has no host: connect first."));
        return;
    }
    QString text = current->rowCount() == 0
                       ? tr("No station heard yet. Stations appear here as their frames "
                            "arrive in the monitor pane.")
                   : current->rowCount() == 1
                       ? tr("1 station heard since Morvane started.")
                       : tr("%1 stations heard since Morvane started.").arg(current->rowCount());
    if (connectable && current->rowCount() > 0)
        text += QLatin1Char(' ') + tr("Press Enter or double-click a station to connect to it.");
    hint->setText(text);
}

void HeardWindow::choose(const QModelIndex& index)
{
    if (!connectable || !current || !index.isValid())
        return;
    const QModelIndex row = proxy->mapToSource(index);
    const HeardList::Station& station = current->stations().at(row.row());
    emit stationChosen(station.call, station.port);
}

bool HeardWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on the table chooses the station; QAbstractItemView's own
    // activation on Enter depends on the style.
    if (watched == view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose(view->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
