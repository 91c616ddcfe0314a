#pragma once
// The arguments of one command, split by Qt's parser: positional values, and options as
// "--name value", "--name=value" or a bare "--flag"; "--help" gives the command's help.
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One positional value a command requires.
struct TCliValue
{
  QString Name;        // as the help shows it ("FILE")
  QString Description; // one line of help
};

// One option a command accepts.
struct TCliOption
{
  QString Name;        // without the leading "--"
  QString ValueName;   // shown in the help ("N"); empty for a flag
  QString Description; // one line of help
};

class TCliArguments
{
public:
  // The command's name and synopsis ("check FILE") head its help and its messages; values
  // are the positional values it requires, in order.
  TCliArguments(const QString &synopsis, const QString &description, const QList<TCliValue> &values,
                const QList<TCliOption> &options = {});

  // Splits args (the words after the command's name); Problem() then tells what is wrong:
  // Qt's text for an unknown option or a missing value, an option given twice, or the
  // wrong number of positional values.
  void Parse(const QStringList &args);

  bool HelpRequested() const { return FHelpRequested; }
  // "Usage: quillet-cli SYNOPSIS", then Qt's lists of the options and values.
  QString HelpText() const;
  const QString &Synopsis() const { return FSynopsis; }
  const QString &Problem() const { return FProblem; }
  QString Positional(int i) const { return FParser.positionalArguments().at(i); }
  // The last value may be given more than once ("FILE..."); call before Parse.
  void AllowRepeatedLastValue() { FRepeatedLast = true; }
  QStringList PositionalValues() const { return FParser.positionalArguments(); }
  bool HasFlag(const QString &name) const { return FParser.isSet(name); }
  // The option's text; empty when the option is absent.
  QString Value(const QString &name) const { return FParser.value(name); }
  // The option's value as a number within [low, high]; fallback when the option is
  // absent; nothing (and Problem() set) when it is not such a number.
  std::optional<qint64> Number(const QString &name, qint64 low, qint64 high,
                               std::optional<qint64> fallback = std::nullopt);

private:
  QCommandLineParser FParser;
  QString FSynopsis;
  int FPositionalCount;
  bool FRepeatedLast = false;
  bool FHelpRequested = false;
  QString FProblem;
};
