/*
 * Writes two kinds of report to the error file. AppendErrorReport runs in normal code, so it
 * builds the whole report with Qt strings and then appends it. The fatal-signal path may not
 * allocate, so InstallCrashHandler copies the file path and the report head into fixed buffers,
 * loads backtrace's unwinder and sets an alternate stack ahead of time. CrashHandler then writes
 * only with open, write and backtrace_symbols_fd. A crash before InstallCrashHandler has run
 * leaves no report.
 */
#include "platform/gvkErrorFile.h"

#include "foundation/gvkClasses.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkVersion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Frames captured per backtrace, in both kinds of report; deeper frames are left out.
constexpr int MaxFrames = 64;

// The lines both kinds of report share after their time line; the crash path copies this text once
// into CrashHead.
QString ReportHead()
{
  return QStringLiteral("Program: %1 %2 (%3)\nSystem: %4\n")
      .arg(ProgramProductName(), VersionFromFileVersion(ProgramFileVersion()), ProgramFileVersion(),
           OsVersionText());
}

// What the crash handler writes is prepared beforehand: it may not allocate.
char CrashFilePath[4096];
char CrashHead[1024];
// Given to sigaltstack, so the handler runs here and not on a stack that may have overflowed.
std::array<char, 64 * 1024> CrashStack;

// Keeps writing the remainder, because write may accept only part of the text; an error or a zero
// count ends the loop and the rest is dropped.
void WriteText(int fd, const char *text)
{
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = ::write(fd, text, left);
    if (written <= 0)
      return;
    text += written;
    left -= size_t(written);
  }
}

// Digits of value, at least width of them, at the end of buffer; returns the first.
char *DigitsOf(long long value, int width, char *end)
{
  // Fills the buffer backwards from end and pads with zeros up to width: value 7 with width 2
  // gives "07", and 2026 with width 4 gives "2026". The caller's buffer must hold the digits plus
  // the terminator.
  char *at = end;
  *--at = '\0';
  do {
    *--at = char('0' + value % 10);
    value /= 10;
    --width;
  } while (value > 0 || width > 0);
  return at;
}

// "--- 2026-12-13 17:30:05 UTC" without calling the C library's time conversions.
void WriteUtcTimeLine(int fd)
{
  const long long seconds = static_cast<long long>(std::time(nullptr));
  long long days = seconds / 86400;
  const long long inDay = seconds % 86400;
  // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
  days += 719468;
  // Traced for seconds 0: days becomes 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear
  // 306, monthIndex 10 and day 1. That gives month 1 and year 369 + 1600 + 1 = 1970, so the line
  // reads 1970-01-01 00:00:00.
  const long long era = days / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long monthIndex = (5 * dayOfYear + 2) / 153;
  const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  // monthIndex counts from March, so January and February belong to the following year; that is
  // the 1 added here.
  const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  // One buffer serves every field, because each DigitsOf result is written out before the next
  // call overwrites it.
  char buffer[24];
  WriteText(fd, "--- ");
  WriteText(fd, DigitsOf(year, 4, buffer + sizeof buffer));
  WriteText(fd, "-");
  WriteText(fd, DigitsOf(month, 2, buffer + sizeof buffer));
  WriteText(fd, "-");
  WriteText(fd, DigitsOf(day, 2, buffer + sizeof buffer));
  WriteText(fd, " ");
  WriteText(fd, DigitsOf(inDay / 3600, 2, buffer + sizeof buffer));
  WriteText(fd, ":");
  WriteText(fd, DigitsOf(inDay / 60 % 60, 2, buffer + sizeof buffer));
  WriteText(fd, ":");
  WriteText(fd, DigitsOf(inDay % 60, 2, buffer + sizeof buffer));
  WriteText(fd, " UTC\n");
}

const char *SignalText(int signalNumber)
{
  switch (signalNumber) {
  case SIGSEGV: return "SIGSEGV (invalid memory access)";
  case SIGBUS: return "SIGBUS (bus error)";
  case SIGFPE: return "SIGFPE (arithmetic error)";
  case SIGILL: return "SIGILL (illegal instruction)";
  case SIGABRT: return "SIGABRT (aborted)";
  default: return "fatal signal";
  }
}

void CrashHandler(int signalNumber)
{
  // open and write may change errno; the interrupted code gets its value back before the signal is
  // raised again.
  const int savedErrno = errno;
  // Should the backtrace hang (a crash inside the dynamic loader), the alarm ends the program.
  ::alarm(5);
  // Appends to the same file that AppendErrorReport writes, creating it readable by the owner
  // only. If it cannot be opened, the report is skipped and the signal still ends the program.
  const int fd = ::open(CrashFilePath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    WriteUtcTimeLine(fd);
    WriteText(fd, CrashHead);
    WriteText(fd, "Crash: ");
    WriteText(fd, SignalText(signalNumber));
    WriteText(fd, "\nBacktrace:\n");
    void *frames[MaxFrames];
    // backtrace_symbols_fd writes the frames straight to the file, where backtrace_symbols would
    // have to allocate.
    const int count = ::backtrace(frames, MaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    WriteText(fd, "\n");
    ::close(fd);
  }
  errno = savedErrno;
  // The handler was reset on entry; the signal ends the program once this returns.
  ::raise(signalNumber);
}

void CopyInto(char *target, size_t size, const QByteArray &text)
{
  // Cuts the text at size - 1 bytes so the terminator always fits; a longer path or head is
  // truncated, not overflowed.
  const size_t length = std::min(size - 1, size_t(text.size()));
  std::memcpy(target, text.constData(), length);
  target[length] = '\0';
}

} // namespace

QString ErrorFilePath()
{
  return WritableFilePath(ProgramBaseName() + QStringLiteral(".err"), TUserFolder::Data);
}

void AppendErrorReport(const QString &what)
{
  // Every allocation happens inside the try, so an exception costs only this report.
  try {
    void *frames[MaxFrames];
    const int count = ::backtrace(frames, MaxFrames);
    QString report = QStringLiteral("--- %1\n")
                         .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")));
    report += ReportHead() + QStringLiteral("Error: ") + what + QStringLiteral("\nBacktrace:\n");
    // backtrace_symbols returns one malloc'd block that is freed here; when it fails, the report
    // keeps its head and has no frames.
    if (char **symbols = ::backtrace_symbols(frames, count)) {
      for (int i = 0; i < count; ++i)
        report += QString::fromLocal8Bit(symbols[i]) + QLatin1Char('\n');
      std::free(symbols);
    }
    report += QLatin1Char('\n');
    const QString path = ErrorFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
      // The permissions are set on every append, so a file created with default permissions also
      // becomes owner-only.
      file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      file.write(report.toUtf8());
    }
  } catch (...) {
    // A report is worth less than the program that goes on.
  }
}

void InstallCrashHandler()
{
  // The folder is created here because the handler cannot create it.
  const QString path = ErrorFilePath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  CopyInto(CrashFilePath, sizeof CrashFilePath, QFile::encodeName(path));
  CopyInto(CrashHead, sizeof CrashHead, ReportHead().toUtf8());
  // backtrace() loads its unwinder on first use, which allocates; do that now.
  void *frame[1];
  ::backtrace(frame, 1);

  stack_t stack{};
  stack.ss_sp = CrashStack.data();
  stack.ss_size = CrashStack.size();
  ::sigaltstack(&stack, nullptr); // so that a stack overflow is reported too

  struct sigaction action{};
  action.sa_handler = CrashHandler;
  sigemptyset(&action.sa_mask);
  // SA_ONSTACK runs the handler on CrashStack. With the empty mask, only the signal being handled
  // is blocked while the handler runs.
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (const int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    ::sigaction(signalNumber, &action, nullptr);
}
