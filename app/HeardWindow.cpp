#include "HeardWindow.h"
#include "access/CurrentCellFocus.h"

#include "app/ColumnNamedCells.h"
#include "app/ScreenFit.h"
#include "heard/HeardList.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

HeardWindow::HeardWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), hint(new QLabel(this)), status(new QLabel(this)),
      view(new QTableView(this)), proxy(new ColumnNamedCells(this))
{
    CurrentCellFocus::install(view);
    setObjectName(QStringLiteral("heardWindow"));
    setWindowTitle(tr("Heard Stations"));
    view->setObjectName(QStringLiteral("heardTable"));
    hint->setObjectName(QStringLiteral("heardHint"));
    hint->setWordWrap(true);
    hint->setBuddy(view);
    proxy->setSortRole(HeardList::SortRole);
    proxy->setDynamicSortFilter(true);
    status->setObjectName(QStringLiteral("heardStatus"));
    status->setWordWrap(true);
    status->hide();
    // Before the view's selection model sees a change of rows: what moves
    // now is the model's doing, not the operator's choice.
    const auto changing = [this] { modelChanging = true; };
    connect(proxy, &QAbstractItemModel::layoutAboutToBeChanged, this, changing);
    connect(proxy, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
    connect(proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
    connect(proxy, &QAbstractItemModel::rowsAboutToBeMoved, this, changing);
    connect(proxy, &QAbstractItemModel::modelAboutToBeReset, this, changing);
    view->setModel(proxy);
    view->setSortingEnabled(true);
    view->sortByColumn(HeardList::LastHeard, Qt::DescendingOrder);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the Close button; the arrow keys walk the table.
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setAccessibleName(tr("Heard stations"));
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::activated, this, &HeardWindow::choose);
    connect(proxy, &QAbstractItemModel::rowsInserted, this, &HeardWindow::updateHint);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &HeardWindow::rememberSelection);
    connect(proxy, &QAbstractItemModel::layoutChanged, this, &HeardWindow::restoreSelection);
    connect(proxy, &QAbstractItemModel::rowsInserted, this, &HeardWindow::restoreSelection);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, &HeardWindow::restoreSelection);
    connect(proxy, &QAbstractItemModel::rowsMoved, this, &HeardWindow::restoreSelection);
    connect(proxy, &QAbstractItemModel::modelReset, this, &HeardWindow::restoreSelection);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(view);
    layout->addWidget(status);
    layout->addWidget(buttons);
    resize(720, 360);
}

void HeardWindow::showList(HeardList* list, const QString& hostTitle, bool canConnect)
{
    if (list != current) {
        selectedCall.clear();
        selectedPort = -1;
        selectedRow = -1;
        status->clear();
        status->hide();
    }
    current = list;
    connectable = canConnect;
    // Shown again as the main window's state changes: the same list stays
    // as it is, its sorting, selection and scrolling with it.
    if (proxy->sourceModel() != list)
        proxy->setSourceModel(list);
    setWindowTitle(hostTitle.isEmpty() ? tr("Heard Stations")
                                       : tr("Heard Stations - %1").arg(hostTitle));
    view->resizeColumnsToContents();
    updateHint();
    chooseFirstRow();
}

void HeardWindow::chooseFirstRow()
{
    // With no current row the first Down would only make the top row
    // current, and a screen reader would read nothing on opening.
    if (view->currentIndex().isValid() || proxy->rowCount() == 0)
        return;
    view->selectionModel()->setCurrentIndex(
        proxy->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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

QString HeardWindow::statusText() const
{
    return status->isHidden() ? QString() : status->text();
}

void HeardWindow::choose(const QModelIndex& index)
{
    if (!current || !index.isValid())
        return;
    const QModelIndex row = proxy->mapToSource(index);
    const HeardList::Station& station = current->stations().at(row.row());
    if (!connectable) {
        status->setText(tr("Calls from the heard list go through an AGWPE server or a KISS "
                           "TNC. On a node, type C %1 in the input line to call it.")
                            .arg(station.call));
        status->show();
        return;
    }
    status->hide();
    emit stationChosen(station.call, station.port);
}

void HeardWindow::rememberSelection()
{
    if (modelChanging || !current)
        return;
    const QModelIndex index = view->currentIndex();
    if (!index.isValid())
        return;
    const HeardList::Station& station = current->stations().at(proxy->mapToSource(index).row());
    selectedCall = station.call;
    selectedPort = station.port;
    selectedRow = index.row();
}

void HeardWindow::restoreSelection()
{
    modelChanging = false;
    if (!current || selectedCall.isEmpty())
        return;
    const QVector<HeardList::Station>& stations = current->stations();
    for (int row = 0; row < stations.size(); ++row) {
        if (stations.at(row).call != selectedCall || stations.at(row).port != selectedPort)
            continue;
        const QModelIndex index = proxy->mapFromSource(current->index(row, 0));
        if (!index.isValid())
            return;
        if (view->currentIndex().row() != index.row() ||
            !view->selectionModel()->isRowSelected(index.row(), QModelIndex()))
            view->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Followed into view where it moved; left alone where the operator
        // scrolled away from a station that stayed put.
        // The view lays out the changed rows later; its scroll range must
        // know of them first.
        if (index.row() != selectedRow) {
            view->doItemsLayout();
            view->scrollTo(index);
        }
        selectedRow = index.row();
        return;
    }
}

// Escape and Ctrl+W close this window. The main window, its parent, has
// shortcuts of its own on both keys (Ctrl+W closes a tab); claimed here
// first, they stay with the window the operator is in.
static bool closesTheWindow(const QKeyEvent* key)
{
    const int code = key->key();
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return (code == Qt::Key_Escape && mods == Qt::NoModifier) ||
           (code == Qt::Key_W && mods == Qt::ControlModifier);
}

bool HeardWindow::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride &&
        closesTheWindow(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void HeardWindow::keyPressEvent(QKeyEvent* event)
{
    if (closesTheWindow(event)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HeardWindow::showEvent(QShowEvent* event)
{
    ScreenFit::keepOnScreen(this, parentWidget());
    QWidget::showEvent(event);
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
