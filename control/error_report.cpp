#include "control/error_report.h"

#include <array>
#include <chrono>
#include <utility>

#include "control/exit_status.h"
#include "platform/signals/signals.h"

namespace control {

using base::RunTimeError;
namespace {

constexpr auto kMessages = std::to_array<std::pair<int, std::string_view>>({
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {39, "CASE ELSE expected"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {56, "FIELD statement active"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Advanced feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
});

constexpr std::string_view kUnprintable = "Unprintable error";
constexpr std::string_view kLinkBeforeModule = " in ";
constexpr std::string_view kModuleLabel = "module ";
constexpr std::string_view kModuleName = "VORNHELM";
constexpr std::string_view kLinkBeforePlace = " at address ";
constexpr std::string_view kBreakMark = "*Break*";
constexpr std::string_view kClosingRequest = "Hit any key to return to system";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::chrono::milliseconds kClosingPause{250};

// The report goes to standard output "through the operating system": into
// the screen model when standard output is the console, as bytes otherwise.
void emit(platform::Console& console, std::string_view bytes) {
  if (!console.outputIsConsole()) {
    console.writeStandardOutput(bytes);
    return;
  }
  platform::Screen& screen = console.screen();
  for (char c : bytes) {
    if (c == '\r') {
      screen.carriageReturn();
    } else if (c == '\n') {
      screen.lineFeed();
    } else {
      screen.put(static_cast<unsigned char>(c));
    }
  }
}

// Steps shared by both endings: take back the files, then the closing request
// when a person is there to answer it.
int finish(platform::Console& console, const std::function<void()>& takeBackFiles, int status) {
  takeBackFiles();
  if (!console.inputIsConsole() || !console.outputIsConsole()) {
    console.refresh();
    return status;
  }
  emit(console, kLineEnd);
  emit(console, kClosingRequest);
  try {
    console.refresh();
    // A short pause, so a key still held from the failing answer is not
    // taken as the answer to the request.
    console.pause(kClosingPause);
    console.discardTypeAhead();
    console.waitKey();
  } catch (const platform::SignalEnding& ending) {
    return exitStatusForSignal(ending.signal());
  }
  emit(console, kLineEnd);
  console.refresh();
  return status;
}

}  // namespace

std::string_view messageText(int code) {
  for (const auto& [number, text] : kMessages) {
    if (number == code) {
      return text;
    }
  }
  return kUnprintable;
}

std::string placeText(std::uint32_t place) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text(9, ':');
  for (int i = 0; i < 4; ++i) {
    text[3 - i] = kDigits[(place >> (16U + 4U * static_cast<unsigned>(i))) & 0xFU];
    text[8 - i] = kDigits[(place >> (4U * static_cast<unsigned>(i))) & 0xFU];
  }
  return text;
}

int reportRunTimeError(platform::Console& console, const RunTimeError& error,
                       const std::function<void()>& takeBackFiles) {
  std::string line;
  line.append(kLineEnd)
      .append(messageText(static_cast<int>(error.code())))
      .append(kLinkBeforeModule)
      .append(kModuleLabel)
      .append(kModuleName)
      .append(kLinkBeforePlace)
      .append(placeText(error.place()))
      .append(kLineEnd);
  emit(console, line);
  return finish(console, takeBackFiles, kExitError);
}

int reportBreak(platform::Console& console, const std::function<void()>& takeBackFiles) {
  console.discardTypeAhead();
  emit(console, kBreakMark);
  // Shown before the files are taken back: cutting back a long catalog or
  // removing a long work file can take a while on a busy disk.
  console.refresh();
  return finish(console, takeBackFiles, kExitBreak);
}

}  // namespace control
