// A terminating signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE and every
// other one whose default action ends the process) ends a run from normal
// code, never from the handler: the handler only records the signal (and
// wakes a waiting poll through a pipe); every wait and every block write call
// checkSignals(), which throws SignalEnding, and the top level takes back
// what the run began in its files, restores the terminal and exits with
// 128 + the signal number.
#pragma once

#include <chrono>
#include <exception>

namespace platform {

class SignalEnding : public std::exception {
 public:
  explicit SignalEnding(int signal) : signal_(signal) {}
  [[nodiscard]] int signal() const { return signal_; }
  [[nodiscard]] const char* what() const noexcept override { return "Vornhelm ended by a signal"; }

 private:
  int signal_;
};

// Installs the recorders (without SA_RESTART, so a blocking read or write
// returns EINTR); a signal ignored when the program started stays ignored.
// Call once, early.
void installSignalRecorders();

// The first signal recorded, or 0.
int pendingSignal();

// Installs `handler` for the signal without SA_RESTART, so a blocking call
// returns EINTR and its caller can look at what was recorded.
void installRecorder(int signal, void (*handler)(int));

// Throws SignalEnding when a signal has been recorded.
void checkSignals();

// A descriptor that becomes readable once a signal has been recorded: a key
// wait polls it beside its input.
int signalWakeDescriptor();

// Waits for the duration, or until a signal is recorded, which throws
// SignalEnding.
void pauseUnlessSignalled(std::chrono::milliseconds duration);

}  // namespace platform
