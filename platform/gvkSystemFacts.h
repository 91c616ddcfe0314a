#pragma once
// Facts about the computer that the system information dialog shows: memory, and the
// system information tool of the desktop, if one is installed.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct TMemoryFacts
{
  qint64 PhysicalTotal = 0; // bytes; 0 when unknown
  qint64 PhysicalAvailable = 0;
  qint64 SwapTotal = 0;
  qint64 SwapFree = 0;
};

// From the text of /proc/meminfo ("MemTotal:  16314320 kB" ...).
TMemoryFacts ParseMemInfo(const QByteArray &text);
TMemoryFacts ReadMemoryFacts();

// The first system information tool found on PATH; empty when there is none.
QString SystemInfoToolPath();
