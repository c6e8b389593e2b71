// Ctrl-C and termination requests (Ctrl-C and Ctrl-Break on Windows): the first asks the command
// to stop where it stands and to finish what it prints, with what it has done so far, ending
// with the exit status 130; a second ends the program at once, its scratch folders removed. A
// read that waits (standard input, a device) is cut short by the first.
#ifndef ZELHOST_SESSION_INTERRUPTION_H
#define ZELHOST_SESSION_INTERRUPTION_H

namespace zelhost {

// Watches for them from now on (again and again: a second call changes nothing).
void WatchInterrupts();

// Whether one came.
bool Interrupted();

}  // namespace zelhost

#endif
