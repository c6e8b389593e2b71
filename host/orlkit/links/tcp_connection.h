// TCP connections for live targets, opened by us rather than by the Modbus library, so that a
// refusal is reported as soon as the system knows it on every platform (Windows signals it
// where the library does not look, and it would wait out the whole timeout), and so that the
// cause of a failure is known. Windows sockets are started by the first user and stopped by
// the last.
#ifndef ORLKIT_TCP_CONNECTION_H
#define ORLKIT_TCP_CONNECTION_H

#include <cstdint>

namespace orlkit {

// Winsock's reference count on Windows; nothing elsewhere. Each successful start is paired
// with one stop.
bool StartSockets();
void StopSockets();

// Opens a non-blocking TCP connection to host:service within timeoutMs; the socket, or -1 with
// failure set to why (ORL_SIM_FAILURE_NAME, _REFUSED, _CONNECT or _OTHER).
int OpenTcpConnection(const char* host, const char* service, uint32_t timeoutMs, uint32_t& failure);

// Connects to host:service over IPv4 within timeoutMs and closes the connection again: true
// with the address that took it, dotted, for a library that connects by address only; false
// with failure set as OpenTcpConnection sets it.
bool ProbeIpv4(const char* host, const char* service, uint32_t timeoutMs, uint32_t& failure,
               char (&dotted)[16]);

// Before a transfer: forgets the last socket error. After a failed one: the error as errno
// names it. Windows keeps a socket's error apart from errno, so its code is mapped to the errno
// value of the same meaning; elsewhere errno is returned as it stands.
void ClearSocketError();
int SocketErrorAsErrno();

}  // namespace orlkit

#endif
