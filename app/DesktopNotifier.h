#pragma once

#include <QString>

// A desktop notification through the freedesktop.org notification service on
// the session bus. Without a bus or a service nothing is shown and nothing
// waits: the call is sent and not awaited.
namespace DesktopNotifier {
void show(const QString& title, const QString& text);
}
