#pragma once

#include <QIODevice>

// A write-only device that accepts `capacity` bytes, then fails every write,
// like a disk that fills up.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 capacity, QObject* parent = nullptr);
    QByteArray written;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    qint64 capacity;
};
