#pragma once

#include <QObject>

// Whether a screen reader runs on this desktop: the accessibility bus's
// ScreenReaderEnabled, which Orca sets while it runs. Read once at start
// and followed as it changes; without a session bus it is false.
class ScreenReaderState : public QObject {
    Q_OBJECT
public:
    explicit ScreenReaderState(QObject* parent = nullptr);

    bool active() const { return screenReader; }

signals:
    void changed(bool active);

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changedValues,
                           const QStringList& invalidated);

private:
    void set(bool active);
    bool screenReader = false;
};
