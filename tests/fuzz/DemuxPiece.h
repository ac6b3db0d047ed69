#pragma once

#include <QByteArray>

// What the demultiplexer delivered of one kind, its neighbours of the same
// kind joined.
struct DemuxPiece {
    enum class Kind { Yapp, StartYapp, Session, Monitor, PortList, TransferEnded };
    Kind kind;
    QByteArray bytes; // the port items for PortList, one line each

    bool operator==(const DemuxPiece& other) const
    {
        return kind == other.kind && bytes == other.bytes;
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
