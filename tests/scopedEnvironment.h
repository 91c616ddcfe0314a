#pragma once
// Sets (or, with a null value, removes) an environment variable for the life of the object.
#include <QByteArray>
#include <QFile>
#include <QString>

class TScopedEnvironment
{
public:
  TScopedEnvironment(const char *name, const QString &value)
      : FName(name), FWasSet(qEnvironmentVariableIsSet(name)), FOld(qgetenv(name))
  {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, QFile::encodeName(value));
  }
  ~TScopedEnvironment()
  {
    if (FWasSet)
      qputenv(FName, FOld);
    else
      qunsetenv(FName);
  }
  TScopedEnvironment(const TScopedEnvironment &) = delete;
  TScopedEnvironment &operator=(const TScopedEnvironment &) = delete;

private:
  const char *FName;
  bool FWasSet;
  QByteArray FOld;
};
