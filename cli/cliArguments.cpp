/*
 * Wraps Qt's QCommandLineParser for one command. The constructor registers its positional values
 * and options, Parse runs the parser and records a problem, and Number reads an option as a
 * bounded integer. FProblem is shared by both: Number sets it only while it is still empty, so the
 * caller reports the first thing that went wrong. AllowRepeatedLastValue has to be called before
 * Parse.
 */
#include "cli/cliArguments.h"

TCliArguments::TCliArguments(const QString &synopsis, const QString &description,
                             const QList<TCliValue> &values, const QList<TCliOption> &options)
    : FSynopsis(synopsis), FPositionalCount(int(values.size()))
{
  FParser.setApplicationDescription(description);
  FParser.addHelpOption();
  for (const TCliValue &value : values)
    FParser.addPositionalArgument(value.Name, value.Description);
  for (const TCliOption &option : options)
    FParser.addOption(QCommandLineOption(option.Name, option.Description, option.ValueName));
}

void TCliArguments::Parse(const QStringList &args)
{
  // Qt's parser takes the first word for the program's name.
  if (!FParser.parse(QStringList(QStringLiteral("quillet-cli")) + args)) {
    FProblem = FParser.errorText();
    return;
  }
  FHelpRequested =
      FParser.isSet(QStringLiteral("help")) || FParser.isSet(QStringLiteral("help-all"));
  if (FHelpRequested)
    return;
  // optionNames lists a name once for each time it appears, so "--seed 1 --seed 2" is caught here
  // rather than Qt quietly keeping the last value.
  const QStringList names = FParser.optionNames();
  for (const QString &name : names)
    if (names.count(name) > 1) {
      FProblem = QStringLiteral("option --%1 given twice").arg(name);
      return;
    }
  const QStringList positional = FParser.positionalArguments();
  // With a repeated last value allowed, only a shortage is an error. Otherwise the first surplus
  // value, at index FPositionalCount, is named.
  if (positional.size() < FPositionalCount)
    FProblem = QStringLiteral("too few arguments");
  else if (positional.size() > FPositionalCount && !FRepeatedLast)
    FProblem = QStringLiteral("unexpected argument %1").arg(positional.at(FPositionalCount));
}

QString TCliArguments::HelpText() const
{
  // Qt's first line names the program file as started; the command belongs there too.
  const QString help = FParser.helpText();
  // mid drops Qt's own first line up to and including its newline.
  return QStringLiteral("Usage: quillet-cli %1\n").arg(FSynopsis) +
         help.mid(help.indexOf(QLatin1Char('\n')) + 1);
}

std::optional<qint64> TCliArguments::Number(const QString &name, qint64 low, qint64 high,
                                            std::optional<qint64> fallback)
{
  if (!FParser.isSet(name)) {
    // An absent option with no fallback counts as required.
    if (!fallback && FProblem.isEmpty())
      FProblem = QStringLiteral("option --%1 is required").arg(name);
    return fallback;
  }
  const QString text = FParser.value(name);
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  // For example, low 1, high 100 and the text "0" or "12x" give the message and no value.
  if (!ok || value < low || value > high) {
    if (FProblem.isEmpty())
      FProblem = QStringLiteral("option --%1 needs a whole number from %2 to %3, not \"%4\"")
                     .arg(name)
                     .arg(low)
                     .arg(high)
                     .arg(text);
    return std::nullopt;
  }
  return value;
}
