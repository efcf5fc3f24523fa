#include "platform/process/command_interpreter.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "base/error_code.h"
#include "platform/paths/file_names.h"
#include "platform/signals/signals.h"

namespace platform {
namespace {

using base::ErrorCode;

// The argument text "/C " and the command must fit the 127 bytes of a
// program's command tail.
constexpr std::size_t kLongestCommand = 124;

// How long a child that got the signal ending the run may take to end
// before the run ends without it.
constexpr int kChildGraceMilliseconds = 500;

// Waits for the child to end. A terminating signal to this program goes to
// the child too, and after at most a short grace the run ends as that
// signal ends it, whether or not the child has gone.
void waitForChild(pid_t child) {
  // The system call itself: the C library's declaration of it cannot be
  // linked from C++ in every version.
  const auto childEnds = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  const auto reaped = [child] {
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    return done != 0;  // ended, or no longer ours to wait for
  };
  for (;;) {
    if (reaped()) {
      break;
    }
    if (const int signal = pendingSignal()) {
      ::kill(child, signal);
      pollfd ends{childEnds, POLLIN, 0};
      for (int waited = 0; waited < kChildGraceMilliseconds && !reaped(); waited += 10) {
        ::poll(&ends, childEnds >= 0 ? 1 : 0, 10);
      }
      if (childEnds >= 0) {
        ::close(childEnds);
      }
      throw SignalEnding(signal);
    }
    // Without a descriptor for the child (an old kernel) its end is looked
    // for ten times a second.
    std::array<pollfd, 2> ready = {{{signalWakeDescriptor(), POLLIN, 0}, {childEnds, POLLIN, 0}}};
    ::poll(ready.data(), childEnds >= 0 ? 2 : 1, childEnds >= 0 ? -1 : 100);
  }
  if (childEnds >= 0) {
    ::close(childEnds);
  }
}

std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

const char* const* processEnvironment() {
  return environ;
}

std::optional<std::string_view> comspecOf(const char* const* environment) {
  constexpr std::string_view kPrefix = "COMSPEC=";
  for (const char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.substr(0, kPrefix.size()) == kPrefix) {
      return text.substr(kPrefix.size());
    }
  }
  return std::nullopt;
}

std::vector<std::string> interpreterArguments(std::string_view comspec, std::string_view command) {
  std::vector<std::string> arguments{std::string(comspec), "/C"};
  for (std::string_view word : wordsOf(command)) {
    arguments.emplace_back(word);
  }
  return arguments;
}

void HostCommandInterpreter::run(std::string_view command) {
  if (command.size() > kLongestCommand) {
    base::raise(ErrorCode::IllegalFunctionCall,
                "the command \"" + std::string(command) + "\" is longer than " +
                    std::to_string(kLongestCommand) + " characters");
  }
  if (const auto comspec = comspecOf(environment_)) {
    runChild(*comspec, command);
  } else {
    runBuiltIn(command);
  }
}

void HostCommandInterpreter::runChild(std::string_view comspec, std::string_view command) {
  const std::vector<std::string> arguments = interpreterArguments(comspec, command);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    base::raise(ErrorCode::OutOfMemory, "cannot start the command interpreter " +
                                            std::string(comspec) + ": " +
                                            std::string(std::strerror(ENOMEM)));
  }
  if (!directory_.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, directory_.c_str());
  }

  console_.suspend();
  pid_t child = 0;
  const int failure = posix_spawn(&child, arguments.front().c_str(), &actions, nullptr, argv.data(),
                                  const_cast<char* const*>(environment_));
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) {
    console_.resume();
    base::raise(failure == ENOMEM ? ErrorCode::OutOfMemory : ErrorCode::IllegalFunctionCall,
                "cannot start the command interpreter " + std::string(comspec) +
                    " (COMSPEC) to delete the work file: " + std::string(std::strerror(failure)));
  }
  try {
    waitForChild(child);
  } catch (const SignalEnding&) {
    console_.resume();
    throw;
  }
  console_.resume();
}

void HostCommandInterpreter::runBuiltIn(std::string_view command) {
  const std::vector<std::string_view> words = wordsOf(command);
  if (words.size() != 2 || !sameLetters(words[0], "del")) {
    console_.showLine("Bad command or file name");
    console_.refresh();
    return;
  }
  const std::string path = hostPathIn(directory_, words[1]);
  if (::unlink(path.c_str()) != 0) {
    console_.showLine(errno == ENOENT ? "File not found" : "Access denied");
    console_.refresh();
  }
}

}  // namespace platform
