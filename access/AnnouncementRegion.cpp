#include "access/AnnouncementRegion.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// The widget as a notification whose name is the message. It is hidden,
// so that it has no place on the screen, but not reported invisible: a
// screen reader may skip what claims not to be there.
class RegionAccessible : public QAccessibleWidget {
public:
    explicit RegionAccessible(AnnouncementRegion* region)
        : QAccessibleWidget(region, QAccessible::Notification)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<AnnouncementRegion*>(widget())->message();
        return QString();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = false;
        s.offscreen = true;
        return s;
    }
};

QAccessibleInterface* regionFactory(const QString& className, QObject* object)
{
    Q_UNUSED(className);
    if (auto* region = qobject_cast<AnnouncementRegion*>(object))
        return new RegionAccessible(region);
    return nullptr;
}

} // namespace

AnnouncementRegion::AnnouncementRegion(QWidget* parent) : QWidget(parent)
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(regionFactory);
    }
    setObjectName(QStringLiteral("announcements"));
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void AnnouncementRegion::say(const QString& message)
{
    lastMessage = message;
    if (!QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(this, message);
    QAccessible::updateAccessibility(&announcement);
#else
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}
