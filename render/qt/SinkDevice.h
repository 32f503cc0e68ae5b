#pragma once

// QIODevice and ByteSink, each seen as the other, where Qt's writers meet ours.

#include "korvena/render/ByteSink.h"

#include <QIODevice>

namespace korvena {

// A write-only QIODevice whose bytes go to a ByteSink: Qt's writers write into our sinks.
class SinkDevice : public QIODevice {
public:
    explicit SinkDevice(ByteSink &sink) : sink_(sink) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override {
        return sink_.Write(data, static_cast<size_t>(size)) ? size : -1;
    }

private:
    ByteSink &sink_;
};

// A ByteSink writing to a QIODevice: our writers write into Qt's devices (files, buffers).
class DeviceSink : public ByteSink {
public:
    explicit DeviceSink(QIODevice &device) : device_(device) {}
    bool Write(const void *data, size_t size) override {
        return size == 0 || device_.write(static_cast<const char *>(data),
                                          static_cast<qint64>(size)) == static_cast<qint64>(size);
    }

private:
    QIODevice &device_;
};

} // namespace korvena
