#pragma once

#include <QByteArray>

// One piece the demultiplexer delivered, placed by its offset in the read.
struct DemuxEvent {
    enum class Kind { Yapp, StartYapp, Session, Activity, Monitor, PortList };
    Kind kind;
    int offset; // -1 where the sink cannot see it (the port list)
    int length;

    bool operator==(const DemuxEvent& other) const
    {
        return kind == other.kind && offset == other.offset && length == other.length;
    }
};

// One SetPortAction call.
struct PortCall {
    int index;
    QByteArray label;
    bool visible;
    bool checked;

    bool operator==(const PortCall& other) const
    {
        return index == other.index && label == other.label && visible == other.visible &&
               checked == other.checked;
    }
};
