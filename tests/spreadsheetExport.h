#pragma once
// Spreadsheet exports made by Python's csv module, as a spreadsheet program writes them:
// each dialect ("excel", "excel-tab", "unix", and "semicolon" as Excel writes it in
// German), any encoding Python knows ("utf-8-sig" adds the byte order mark, "cp1252" is
// Windows' own), and raw text appended after the rows for damaged lines.
#include "tests/toolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QStringList>

// JSON with every non-ASCII character escaped, so the argument survives any locale.
inline QString AsciiJson(const QList<QStringList> &rows)
{
  QJsonArray array;
  for (const QStringList &row : rows)
    array.append(QJsonArray::fromStringList(row));
  const QString json = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
  QString ascii;
  for (const QChar c : json)
    ascii += c.unicode() < 0x80
                 ? QString(c)
                 : QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
  return ascii;
}

// Empty when the file was written, otherwise what Python said.
inline QString WriteSpreadsheet(const QString &fileName, const QList<QStringList> &rows,
                                const QString &dialect = QStringLiteral("excel"),
                                const QString &encoding = QStringLiteral("utf-8"),
                                const QString &rawTail = QString())
{
  const TToolRun run = RunPython(
      QStringLiteral("import csv, json, sys\n"
                     "path, dialect, encoding, rows, tail = sys.argv[1:6]\n"
                     "csv.register_dialect('semicolon', csv.excel, delimiter=';')\n"
                     "with open(path, 'w', newline='', encoding=encoding) as f:\n"
                     "    csv.writer(f, dialect=dialect).writerows(json.loads(rows))\n"
                     "    f.write(json.loads(tail))\n"),
      {fileName, dialect, encoding, AsciiJson(rows), AsciiJson({{rawTail}}).mid(2).chopped(2)});
  return run.ExitCode == 0 ? QString() : run.Output;
}
