#pragma once
// Helpers of the report tests: the PDF printer with a chosen paper, measuring rendered pages,
// and running external PDF tools.
#include "reports/gvkPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <optional>

// Makes the PDF printer current and gives it the paper.
inline void UsePdfPrinterWithPaper(QPageSize::PageSizeId paper)
{
  SelectPrinter(PdfPrinterName());
  CurrentPrinter().setPageSize(QPageSize(paper));
  CurrentPrinter().setPageOrientation(QPageLayout::Portrait);
}

inline bool IsDark(QRgb pixel)
{
  return qGray(pixel) < 128;
}

// The bounds of the dark pixels inside area; none when there are none.
inline std::optional<QRect> DarkBounds(const QImage &image, const QRect &area)
{
  const QRect clipped = area.intersected(image.rect());
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (int y = clipped.top(); y <= clipped.bottom(); ++y)
    for (int x = clipped.left(); x <= clipped.right(); ++x)
      if (IsDark(image.pixel(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0)
    return std::nullopt;
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A PDF tool of poppler-utils, or an empty text when it is not installed.
inline QString PdfTool(const QString &name)
{
  return QStandardPaths::findExecutable(name);
}

// Runs a program and returns its standard output; empty when it failed.
inline QString RunTool(const QString &program, const QStringList &arguments)
{
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0)
    return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page of a PDF file (pages from 1).
inline QString PdfPageText(const QString &pdf, int page)
{
  return RunTool(PdfTool(QStringLiteral("pdftotext")),
                 {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                  QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

inline int PdfPageCount(const QString &pdf)
{
  const QString info = RunTool(PdfTool(QStringLiteral("pdfinfo")), {pdf});
  for (const QString &line : info.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:")))
      return line.mid(6).trimmed().toInt();
  return -1;
}

// Processes events until the condition holds or the time is up; returns the condition.
inline bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs)
      return false;
    QTest::qWait(5);
  }
  return true;
}
