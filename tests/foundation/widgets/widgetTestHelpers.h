#pragma once
// Small helpers shared by the widget tests.
#include <QCoreApplication>
#include <QTest>
#include <functional>

#include <QString>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
  *out << '"' << text.toStdString() << '"';
}
