#pragma once

#include <QObject>

#include <functional>

// Whether a screen reader runs on this desktop: the accessibility bus's
// IsEnabled or ScreenReaderEnabled. Orca started by hand may set only
// IsEnabled, so either one is enough. Read once at start and followed as
// they change; without a session bus it is false.
class ScreenReaderState : public QObject {
    Q_OBJECT
public:
    explicit ScreenReaderState(QObject* parent = nullptr);

    bool active() const { return isEnabled || screenReaderEnabled; }

    // `first` runs once: now if a screen reader is there already, else the
    // first time one appears. Later appearances do not run it again.
    void whenFirstActive(std::function<void()> first);

signals:
    void changed(bool active);

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changedValues,
                           const QStringList& invalidated);

private:
    void update(bool enabled, bool reader);
    void runFirst();

    bool isEnabled = false;
    bool screenReaderEnabled = false;
    std::function<void()> onFirst;
    bool firstDone = false;
};
