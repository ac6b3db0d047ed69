#pragma once

#include "app/CallerWindow.h"
#include "app/SessionView.h"
#include "listen/TcpCallerSession.h"

// The TCP caller's session a caller window shows, or null when it shows
// another kind.
inline TcpCallerSession* tcpOf(CallerWindow* window)
{
    return window ? qobject_cast<TcpCallerSession*>(&window->session()) : nullptr;
}
