#include "listen/CallersDialog.h"

#include "access/CurrentCellFocus.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int CallColumn = 0;
constexpr int SinceColumn = 1;
constexpr int StateColumn = 2;
constexpr int PortColumn = 3;
constexpr int LinkColumn = 4;
constexpr int ColumnCount = 5;
constexpr int IndexRole = Qt::UserRole;
} // namespace

CallersDialog::CallersDialog(Source source, QWidget* parent)
    : QDialog(parent), source(std::move(source))
{
    setObjectName(QStringLiteral("callersDialog"));
    setWindowTitle(tr("Callers"));
    tree = new CallersList(this);
    CurrentCellFocus::install(tree);
    tree->setObjectName(QStringLiteral("callersList"));
    tree->setAccessibleName(tr("Callers"));
    tree->setColumnCount(ColumnCount);
    tree->setHeaderLabels({tr("Call"), tr("Since"), tr("State"), tr("Port"), tr("By")});
    tree->setRootIsDecorated(false);
    tree->setAllColumnsShowFocus(true);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(tree, &QTreeWidget::itemActivated, this, [this] { showChosen(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    showButton = buttons->addButton(tr("Show Window"), QDialogButtonBox::ActionRole);
    showButton->setObjectName(QStringLiteral("showCallerWindow"));
    connect(showButton, &QPushButton::clicked, this, &CallersDialog::showChosen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this] { showButton->setEnabled(tree->currentItem() != nullptr); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree);
    layout->addWidget(buttons);
    resize(540, 320); // room for the five columns
    refresh();
}

QString CallersDialog::stateText(bool live)
{
    return live ? tr("connected") : tr("left");
}

QString CallersDialog::stateText(const Caller& caller)
{
    return caller.turnedAway ? tr("turned away: too many callers") : stateText(caller.live);
}

QString CallersDialog::linkText(const Caller& caller)
{
    return caller.overTheAir ? tr("AX.25") : tr("TCP");
}

void CallersDialog::refresh()
{
    QWidget* chosen = nullptr;
    if (QTreeWidgetItem* item = tree->currentItem()) {
        const int i = item->data(CallColumn, IndexRole).toInt();
        if (i >= 0 && i < callers.size())
            chosen = callers.at(i).window;
    }
    callers = source ? source() : QList<Caller>();
    tree->clear();
    // Newest first: the caller the operator is looking for is most often
    // the one that has just come.
    for (int i = callers.size() - 1; i >= 0; --i) {
        const Caller& caller = callers.at(i);
        auto* item = new QTreeWidgetItem(tree);
        item->setText(CallColumn, caller.call.isEmpty() ? tr("(no call)") : caller.call);
        item->setText(SinceColumn, caller.since.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        item->setText(StateColumn, stateText(caller));
        item->setText(PortColumn, caller.port > 0 ? QString::number(caller.port) : QString());
        item->setText(LinkColumn, linkText(caller));
        // Each cell is read with its column's name: "Port: 8011".
        for (int column = 0; column < ColumnCount; ++column)
            item->setData(column, Qt::AccessibleTextRole,
                          tr("%1: %2").arg(tree->headerItem()->text(column), item->text(column)));
        item->setData(CallColumn, IndexRole, i);
        if (caller.window && caller.window == chosen)
            tree->setCurrentItem(item);
    }
    if (!tree->currentItem() && tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
    showButton->setEnabled(tree->currentItem() != nullptr);
}

void CallersDialog::showChosen()
{
    QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return;
    const int i = item->data(CallColumn, IndexRole).toInt();
    if (i < 0 || i >= callers.size() || !callers.at(i).window)
        return;
    QWidget* window = callers.at(i).window;
    window->show();
    window->raise();
    window->activateWindow();
}
