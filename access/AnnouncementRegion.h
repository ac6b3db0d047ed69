#pragma once

#include <QWidget>

// Makes a screen reader say a message while the focus stays where it is.
// On Qt 6.8 and later an announcement event does it; before that, this
// hidden widget with the notification role takes the message as its name
// and is reported shown, which Orca says at once. It never takes room or
// the focus; place it in the status bar.
class AnnouncementRegion : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementRegion(QWidget* parent);

    void say(const QString& message);
    // The message said last.
    QString message() const { return lastMessage; }

private:
    QString lastMessage;
};
