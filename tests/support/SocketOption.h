#pragma once

class QAbstractSocket;

// An option of a connected socket as the system has it (getsockopt), to check
// what the program set; -1 when it cannot be read.
int SocketOption(const QAbstractSocket* socket, int level, int option);
