// Printing to a real print system: a cupsd of the test's own (its configuration, spool and
// socket in a temporary folder) with a cups-pdf queue, which turns each job into a PDF file
// that is read back with poppler-utils. The program's CUPS client (Qt's print support on
// libcups) is pointed at that cupsd; the machine's own print system is not touched, apart
// from the cups-pdf settings file of the queue, which lives only as long as the queue.
//
// Skipped, with the reason, where such a cupsd cannot run: not root (the cups-pdf backend
// only runs under a cupsd started as root), CUPS, cups-pdf or poppler-utils not installed,
// or a cupsd confined by AppArmor, which keeps cups-pdf out of any folder of ours.
#include "foundation/gvkErrors.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkDialogs.h"
#include "reports/dlgPrnReports.h"
#include "reports/gvkPrinterOutput.h"
#include "tests/foundation/printers.h"
#include "tests/reports/meetReportTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace meetxml;

namespace {

const QString QueueName = QStringLiteral("QuilletPdf");
// Where cups-pdf reads the settings of a queue whose device is cups-pdf:/NAME; the folder is
// built into the backend.
const QString CupsPdfSettingsFolder = QStringLiteral("/etc/cups");
const QString CupsPdfDriver = QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd");
// Every wait on the print system ends: the cupsd comes up and a job is done in well under a
// second here, a CUPS tool answers in milliseconds.
constexpr int StartTimeoutMs = 10000;
constexpr int JobTimeoutMs = 20000;
constexpr int ToolTimeoutMs = 5000;

QString E(int number)
{
  return GetLanguage().GetText('E', number);
}

QString Program(const QString &name)
{
  QString path = QStandardPaths::findExecutable(name);
  if (path.isEmpty())
    path = QStandardPaths::findExecutable(name,
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  return path;
}

QString FileText(const QString &fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool WriteFile(const QString &fileName, const QString &text)
{
  QFile file(fileName);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(text.toLocal8Bit()) == text.toLocal8Bit().size() && file.flush();
}

QString LastLines(const QString &text, int count)
{
  const QStringList lines = text.split(QLatin1Char('\n'));
  return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(QLatin1Char('\n'));
}

// The libcups of this process, which Qt's print support uses. libcups remembers the server
// per thread from its first use on, so a test that runs after other printer queries names
// the server through cupsSetServer; CUPS_SERVER alone serves only a first use.
class TLibCups
{
public:
  TLibCups()
  {
    FHandle = dlopen("libcups.so.2", RTLD_NOW);
    if (FHandle)
      FSetServer = reinterpret_cast<void (*)(const char *)>(dlsym(FHandle, "cupsSetServer"));
  }
  ~TLibCups()
  {
    if (FHandle)
      dlclose(FHandle);
  }
  TLibCups(const TLibCups &) = delete;
  TLibCups &operator=(const TLibCups &) = delete;

  // Null goes back to the default: CUPS_SERVER, the client settings or the local socket.
  void SetServer(const QByteArray &server)
  {
    if (FSetServer)
      FSetServer(server.isNull() ? nullptr : server.constData());
  }

private:
  void *FHandle = nullptr;
  void (*FSetServer)(const char *) = nullptr;
};

struct TToolResult
{
  bool Ok = false;
  QString Output; // standard output and error
};

// A cupsd of the test's own with one cups-pdf queue; everything goes when it does.
class TPrivateCups
{
public:
  TPrivateCups() = default;
  ~TPrivateCups() { Stop(); }
  TPrivateCups(const TPrivateCups &) = delete;
  TPrivateCups &operator=(const TPrivateCups &) = delete;

  // Starts the cupsd; empty when it runs, otherwise why it cannot run on this machine.
  QString Start();
  // Adds the queue and points this process's CUPS client at the cupsd; empty when done,
  // otherwise what went wrong.
  QString AddQueue();

  // A CUPS command line tool run against the cupsd.
  TToolResult Tool(const QString &name, const QStringList &arguments) const;
  // The ids of the queue's jobs that are done (completed, cancelled or aborted).
  std::optional<QList<int>> FinishedJobs() const;
  // Waits until count jobs are done and none is pending.
  bool WaitForJobs(int count) const;
  // The copy count that CUPS handed to the queue's filters and backend for the job; -1 when
  // the log does not tell.
  int JobCopies(int job) const;
  // The tail of the cupsd and cups-pdf logs, for failure messages.
  QString Logs() const;

  QString OutputFolder() const { return FDir.filePath(QStringLiteral("out")); }

private:
  void Stop();
  QProcessEnvironment ToolEnvironment() const;
  QString Path(const QString &name) const { return FDir.filePath(name); }

  std::unique_ptr<QTemporaryDir> FDirHolder;
  QDir FDir;
  QString FSocket;
  QProcess FDaemon;
  QString FSettingsFile; // cups-pdf's settings of the queue
  bool FQueueAdded = false;
  bool FClientPointed = false;
  QByteArray FFormerServer;
  bool FHadFormerServer = false;
  TLibCups FLibCups;
};

QString TPrivateCups::Start()
{
  if (geteuid() != 0)
    return QStringLiteral("the cups-pdf backend runs only under a cupsd started as root, and "
                          "the tests run as user %1")
        .arg(geteuid());
  QStringList missing;
  for (const QString &name :
       {QStringLiteral("cupsd"), QStringLiteral("lpadmin"), QStringLiteral("lpstat"),
        QStringLiteral("pdftotext"), QStringLiteral("pdfinfo")})
    if (Program(name).isEmpty())
      missing << name;
  if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")) &&
      !QFileInfo::exists(QStringLiteral("/usr/libexec/cups/backend/cups-pdf")))
    missing << QStringLiteral("the cups-pdf backend");
  if (!QFileInfo(CupsPdfSettingsFolder).isDir())
    missing << CupsPdfSettingsFolder;
  if (!missing.isEmpty())
    return QStringLiteral("not installed: %1 (scripts/deps installs cups, cups-client, "
                          "printer-driver-cups-pdf and poppler-utils)")
        .arg(missing.join(QStringLiteral(", ")));

  // A socket path has at most 107 bytes; a long TMPDIR falls back to /tmp.
  const QString base = QDir::tempPath().size() < 60 ? QDir::tempPath() : QStringLiteral("/tmp");
  FDirHolder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/quillet-cups-XXXXXX"));
  if (!FDirHolder->isValid())
    return QStringLiteral("no temporary folder: ") + FDirHolder->errorString();
  FDir.setPath(FDirHolder->path());
  // The filters run as the cupsd's user lp and must reach the spool and settings inside.
  QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                         QFileDevice::ExeOther);
  for (const char *folder : {"etc", "spool", "spool/tmp", "state", "cache", "log", "out"})
    if (!FDir.mkpath(QLatin1String(folder)))
      return QStringLiteral("cannot make ") + Path(QLatin1String(folder));
  FSocket = Path(QStringLiteral("cups.sock"));

  const QString files = QStringLiteral("ServerRoot %1\n"
                                       "RequestRoot %2\n"
                                       "TempDir %3\n"
                                       "StateDir %4\n"
                                       "CacheDir %5\n"
                                       "AccessLog %6/access_log\n"
                                       "ErrorLog %6/error_log\n"
                                       "PageLog %6/page_log\n"
                                       "FileDevice No\n"
                                       "SystemGroup root\n")
                            .arg(Path("etc"), Path("spool"), Path("spool/tmp"), Path("state"),
                                 Path("cache"), Path("log"));
  // No browsing, no sharing, no authentication: only this socket, only this test. Debug
  // logging records the arguments that the filters get, the copy count among them.
  const QString daemon = QStringLiteral("LogLevel debug\n"
                                        "Listen %1\n"
                                        "Browsing No\n"
                                        "WebInterface No\n"
                                        "DefaultAuthType None\n"
                                        "ErrorPolicy abort-job\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n"
                                        "</Location>\n")
                             .arg(FSocket);
  if (!WriteFile(Path("etc/cups-files.conf"), files) || !WriteFile(Path("etc/cupsd.conf"), daemon))
    return QStringLiteral("cannot write the cupsd settings in ") + FDir.path();

  FDaemon.setProcessChannelMode(QProcess::MergedChannels);
  FDaemon.setStandardOutputFile(Path("log/cupsd.out"));
  FDaemon.setStandardInputFile(QProcess::nullDevice());
  FDaemon.start(Program(QStringLiteral("cupsd")),
                {QStringLiteral("-f"), QStringLiteral("-c"), Path("etc/cupsd.conf"),
                 QStringLiteral("-s"), Path("etc/cups-files.conf")});
  if (!FDaemon.waitForStarted(StartTimeoutMs))
    return QStringLiteral("cupsd does not start: ") + FDaemon.errorString();

  QElapsedTimer timer;
  timer.start();
  while (!Tool(QStringLiteral("lpstat"), {QStringLiteral("-r")})
              .Output.contains(QLatin1String("scheduler is running"))) {
    if (FDaemon.state() == QProcess::NotRunning || timer.elapsed() > StartTimeoutMs)
      return QStringLiteral("cupsd does not come up:\n") + Logs();
    QThread::msleep(50);
  }
  // Under AppArmor's profile, cupsd runs cups-pdf confined to the users' PDF folders and
  // cups-pdf's own spool.
  const QString confinement =
      FileText(QStringLiteral("/proc/%1/attr/current").arg(FDaemon.processId())).trimmed();
  if (confinement.endsWith(QLatin1String("(enforce)")))
    return QStringLiteral("cupsd runs confined (%1), which keeps cups-pdf from writing to "
                          "a folder of the test")
        .arg(confinement);
  return QString();
}

QString TPrivateCups::AddQueue()
{
  // cups-pdf reads the settings of device cups-pdf:/NAME from cups-pdf-NAME.conf; the name
  // is this process's, so parallel runs do not meet.
  const QString device = QStringLiteral("quillettest%1").arg(QCoreApplication::applicationPid());
  FSettingsFile = CupsPdfSettingsFolder + QStringLiteral("/cups-pdf-%1.conf").arg(device);
  const QString settings = QStringLiteral("Out %1\n"
                                          "AnonDirName %1\n"
                                          "Spool %2\n"
                                          "Log %3\n"
                                          "LogType 3\n")
                               .arg(OutputFolder(), Path("cups-pdf-spool"), Path("log"));
  if (!WriteFile(FSettingsFile, settings))
    return QStringLiteral("cannot write ") + FSettingsFile;

  // The PDF reaches cups-pdf as PostScript; rendered by Ghostscript its text would be
  // Type 3 glyphs without their characters, by pdftocairo it stays text.
  const TToolResult added =
      Tool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QueueName, QStringLiteral("-v"),
                                       QStringLiteral("cups-pdf:/") + device, QStringLiteral("-E"),
                                       QStringLiteral("-m"), CupsPdfDriver, QStringLiteral("-o"),
                                       QStringLiteral("pdftops-renderer-default=pdftocairo")});
  FQueueAdded = added.Ok;
  if (!added.Ok)
    return QStringLiteral("lpadmin failed: ") + added.Output + QLatin1Char('\n') + Logs();

  FFormerServer = qgetenv("CUPS_SERVER");
  FHadFormerServer = qEnvironmentVariableIsSet("CUPS_SERVER");
  qputenv("CUPS_SERVER", FSocket.toLocal8Bit());
  FLibCups.SetServer(FSocket.toLocal8Bit());
  FClientPointed = true;
  return QString();
}

void TPrivateCups::Stop()
{
  if (FClientPointed) {
    if (FHadFormerServer)
      qputenv("CUPS_SERVER", FFormerServer);
    else
      qunsetenv("CUPS_SERVER");
    FLibCups.SetServer(QByteArray());
    FClientPointed = false;
  }
  if (FQueueAdded && FDaemon.state() == QProcess::Running)
    Tool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QueueName});
  FQueueAdded = false;
  if (FDaemon.state() != QProcess::NotRunning) {
    FDaemon.terminate();
    if (!FDaemon.waitForFinished(5000)) {
      FDaemon.kill();
      FDaemon.waitForFinished(5000);
    }
  }
  if (!FSettingsFile.isEmpty())
    QFile::remove(FSettingsFile);
  FSettingsFile.clear();
  FDirHolder.reset(); // the spool, logs, output and the cupsd's settings with its queue
}

QProcessEnvironment TPrivateCups::ToolEnvironment() const
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("CUPS_SERVER"), FSocket);
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C")); // output that is parsed
  return environment;
}

TToolResult TPrivateCups::Tool(const QString &name, const QStringList &arguments) const
{
  QProcess process;
  process.setProcessEnvironment(ToolEnvironment());
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(Program(name), arguments);
  if (!process.waitForFinished(ToolTimeoutMs)) {
    process.kill();
    process.waitForFinished(1000);
    return {false, name + QStringLiteral(" did not finish: ") + process.errorString()};
  }
  return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
          QString::fromLocal8Bit(process.readAll())};
}

std::optional<QList<int>> TPrivateCups::FinishedJobs() const
{
  const TToolResult listed =
      Tool(QStringLiteral("lpstat"),
           {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), QueueName});
  if (!listed.Ok)
    return std::nullopt;
  QList<int> jobs;
  const QString prefix = QueueName + QLatin1Char('-');
  for (const QString &line : listed.Output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (line.startsWith(prefix))
      jobs << line.mid(prefix.size()).section(QLatin1Char(' '), 0, 0).toInt();
  return jobs;
}

bool TPrivateCups::WaitForJobs(int count) const
{
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < JobTimeoutMs) {
    const std::optional<QList<int>> finished = FinishedJobs();
    const TToolResult pending = Tool(QStringLiteral("lpstat"), {QStringLiteral("-o"), QueueName});
    if (finished && finished->size() >= count && pending.Ok && pending.Output.trimmed().isEmpty())
      return true;
    QThread::msleep(100);
  }
  return false;
}

int TPrivateCups::JobCopies(int job) const
{
  const QString marker = QStringLiteral("[Job %1] argv[4]=\"").arg(job);
  const QString log = FileText(Path("log/error_log"));
  const qsizetype at = log.indexOf(marker);
  if (at < 0)
    return -1;
  const qsizetype start = at + marker.size();
  bool ok = false;
  const int copies = log.mid(start, log.indexOf(QLatin1Char('"'), start) - start).toInt(&ok);
  return ok ? copies : -1;
}

QString TPrivateCups::Logs() const
{
  QString text = QStringLiteral("--- cupsd output\n") + FileText(Path("log/cupsd.out")) +
                 QStringLiteral("--- error_log\n") + LastLines(FileText(Path("log/error_log")), 40);
  const QStringList pdfLogs =
      QDir(Path("log")).entryList({QStringLiteral("cups-pdf*")}, QDir::Files);
  for (const QString &name : pdfLogs)
    text += QStringLiteral("\n--- ") + name + QLatin1Char('\n') +
            LastLines(FileText(Path("log/") + name), 20);
  return text;
}

class CupsPrinting : public MeetReportTest
{
protected:
  void SetUp() override
  {
    MeetReportTest::SetUp();
    const QString reason = Cups.Start();
    if (!reason.isEmpty())
      GTEST_SKIP() << "no CUPS of the test's own on this machine: " << reason.toStdString();
    const QString error = Cups.AddQueue();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  }

  void TearDown() override
  {
    // The printer object of the queue goes before the cupsd; later tests find the PDF
    // printer, as a machine without printers has it.
    SelectPrinter(PdfPrinterName());
  }

  // The PDF files that cups-pdf wrote.
  QStringList OutputFiles() const
  {
    QStringList files;
    for (const QFileInfo &file :
         QDir(Cups.OutputFolder()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
      files << file.filePath();
    return files;
  }

  // The queue's jobs that are not done yet.
  qsizetype PendingJobs() const
  {
    const TToolResult pending =
        Cups.Tool(QStringLiteral("lpstat"), {QStringLiteral("-o"), QueueName});
    return pending.Output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
  }

  void ClickPrintInEntriesDialog(TdlgPrnEntries &dialog)
  {
    dialog.show();
    dialog.Printers()->SelectText(QueueName);
    dialog.CBPrintersClick();
    ASSERT_EQ(CurrentPrinterName(), QueueName);
    QTest::mouseClick(dialog.PrintButton(), Qt::LeftButton);
  }

  TPrivateCups Cups;
};

QString G(int number)
{
  return GetLanguage().GetText('G', number);
}

} // namespace

// The queue of the print system is offered before the PDF file printer, and choosing it
// makes it the printer of the next report; a name the print system does not know changes
// nothing.
TEST_F(CupsPrinting, TheQueueIsOfferedBeforeThePdfPrinterAndChosenByName)
{
  const QStringList names = PrinterNames();
  const qsizetype queue = names.indexOf(QueueName);
  ASSERT_GE(queue, 0) << testing::PrintToString(names);
  EXPECT_EQ(names.indexOf(PdfPrinterName()), names.size() - 1) << testing::PrintToString(names);
  EXPECT_LT(queue, names.indexOf(PdfPrinterName()));

  SelectPrinter(PdfPrinterName());
  ASSERT_TRUE(SelectPrinter(QueueName));
  EXPECT_EQ(CurrentPrinterName(), QueueName);
  EXPECT_FALSE(IsPdfPrinterCurrent());
  EXPECT_EQ(CurrentPrinter().outputFormat(), QPrinter::NativeFormat);

  EXPECT_FALSE(SelectPrinter(QueueName + QStringLiteral("Missing")));
  EXPECT_EQ(CurrentPrinterName(), QueueName);
}

// An entries report printed to the queue arrives as a job of the print system and comes out
// with its heads, club and persons. The queue makes copies: the program renders one exemplar
// and hands CUPS the copy count, and CUPS makes the exemplars (collated, as pages of the one
// PDF that cups-pdf writes). An exemplar rendered per copy as well would double them.
TEST_F(CupsPrinting, AnEntriesReportComesOutOnceForEachCopyThatCupsMakes)
{
  const QString club = QStringLiteral("SC Wasserturm Quillet");
  const QString distinctive = QStringLiteral("Quirinella");
  Load(Meet(Period(1, "20270503", Event(1, 100, "FR") + Event(2, 50, "BK")),
            Club(1, club,
                 Person(1, QStringLiteral("Jäggi"), distinctive, 2010,
                        Entries({{1, "01:05.11"}, {2, "00:35.22"}})) +
                     Person(2, "Birkenfeld", "Berta", 2011, Entries({{2, "00:40.44"}})))));
  ASSERT_TRUE(SelectPrinter(QueueName));
  ASSERT_TRUE(CurrentPrinter().supportsMultipleCopies());

  for (const int copies : {2, 1}) {
    SCOPED_TRACE(copies);
    for (const QString &file : OutputFiles())
      QFile::remove(file);
    const qsizetype jobsBefore = Cups.FinishedJobs().value_or(QList<int>()).size();

    TEntriesReport entries(Source());
    TGvkReport report;
    entries.Attach(report);
    report.Document.DetectPaper();
    report.Copies = copies;
    PrintReport(report, nullptr);

    ASSERT_TRUE(Cups.WaitForJobs(static_cast<int>(jobsBefore) + 1))
        << "the job did not finish in time\n"
        << Cups.Logs().toStdString();
    const QList<int> jobs = Cups.FinishedJobs().value_or(QList<int>());
    ASSERT_EQ(jobs.size(), jobsBefore + 1) << Cups.Logs().toStdString();
    EXPECT_EQ(Cups.JobCopies(*std::max_element(jobs.begin(), jobs.end())), copies)
        << Cups.Logs().toStdString();
    const QStringList files = OutputFiles();
    ASSERT_EQ(files.size(), 1) << testing::PrintToString(files) << '\n'
                               << Cups.Logs().toStdString();
    const QString pdf = files.first();

    // The meet fits on one page: a page per exemplar, each the whole report.
    ASSERT_EQ(PdfPageCount(pdf), copies);
    for (int exemplar = 1; exemplar <= copies; ++exemplar) {
      SCOPED_TRACE(exemplar);
      const QString page = PdfPageText(pdf, exemplar);
      for (const QString &text :
           {E(29), QStringLiteral("Test Meet"), club, distinctive, QStringLiteral("Jäggi"),
            QStringLiteral("Birkenfeld"), QStringLiteral("1:05.11"), QStringLiteral("40.44")})
        EXPECT_TRUE(page.contains(text, Qt::CaseInsensitive)) << text.toStdString() << " not in\n"
                                                              << page.toStdString();
    }
  }
}

// Before a job goes to the print system the queue's state is asked: a queue that refuses
// jobs (cupsreject) is reported with the reason its administrator gave and nothing is
// printed; a stopped queue (cupsdisable) would hold the job, so the user is asked first.
TEST_F(CupsPrinting, AQueueThatRefusesOrHoldsJobsIsReportedBeforePrinting)
{
  Load(Meet(Period(1, "20270503", Event(1, 100, "FR")),
            Club(1, "SC Quillet", Person(1, "Jäggi", "Anna", 2010, Entries({{1, "01:05.11"}})))));
  const TQueueState ready = QueueState(QueueName);
  EXPECT_TRUE(ready.Known);
  EXPECT_TRUE(ready.Accepting);
  EXPECT_FALSE(ready.Stopped);
  EXPECT_FALSE(QueueState(QueueName + QStringLiteral("Missing")).Known);

  ASSERT_TRUE(Cups.Tool(QStringLiteral("cupsreject"),
                        {QStringLiteral("-r"), QStringLiteral("Paper jam in tray 2"), QueueName})
                  .Ok);
  const TQueueState refusing = QueueState(QueueName);
  EXPECT_FALSE(refusing.Accepting);
  EXPECT_EQ(refusing.Reason, QStringLiteral("Paper jam in tray 2"));
  {
    TdlgPrnEntries dialog(Source());
    const qsizetype shownBefore = TGvkDialogScript::Shown().size();
    ClickPrintInEntriesDialog(dialog);
    EXPECT_TRUE(dialog.isVisible());
    const QStringList shown = TGvkDialogScript::Shown().mid(shownBefore);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), FillText(G(151), {QueueName, QStringLiteral("Paper jam in tray 2")}));
    EXPECT_EQ(PendingJobs(), 0);
  }

  ASSERT_TRUE(Cups.Tool(QStringLiteral("cupsaccept"), {QueueName}).Ok);
  ASSERT_TRUE(Cups.Tool(QStringLiteral("cupsdisable"),
                        {QStringLiteral("-r"), QStringLiteral("Out of toner"), QueueName})
                  .Ok);
  const TQueueState stopped = QueueState(QueueName);
  EXPECT_TRUE(stopped.Accepting);
  EXPECT_TRUE(stopped.Stopped);
  EXPECT_EQ(stopped.Reason, QStringLiteral("Out of toner"));
  const QString question = FillText(G(152), {QueueName, QStringLiteral("Out of toner")});
  {
    TdlgPrnEntries dialog(Source());
    TGvkDialogScript::AnswerNo();
    ClickPrintInEntriesDialog(dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(TGvkDialogScript::Shown().last(), question);
    EXPECT_EQ(PendingJobs(), 0);
  }
  {
    TdlgPrnEntries dialog(Source());
    TGvkDialogScript::AnswerYes();
    ClickPrintInEntriesDialog(dialog);
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(TGvkDialogScript::Shown().last(), question);
    EXPECT_EQ(PendingJobs(), 1); // held until the queue is resumed
  }
  const qsizetype doneBefore = Cups.FinishedJobs().value_or(QList<int>()).size();
  ASSERT_TRUE(Cups.Tool(QStringLiteral("cupsenable"), {QueueName}).Ok);
  EXPECT_TRUE(Cups.WaitForJobs(static_cast<int>(doneBefore) + 1)) << Cups.Logs().toStdString();
}

// A job that the print system refuses (here: the queue stopped accepting after it was
// asked) is a failure with the print system's reason, never reported as printed.
TEST_F(CupsPrinting, AJobThePrintSystemRefusesFailsWithItsReason)
{
  Load(Meet(Period(1, "20270503", Event(1, 100, "FR")),
            Club(1, "SC Quillet", Person(1, "Jäggi", "Anna", 2010, Entries({{1, "01:05.11"}})))));
  ASSERT_TRUE(SelectPrinter(QueueName));
  ASSERT_TRUE(Cups.Tool(QStringLiteral("cupsreject"), {QueueName}).Ok);
  TEntriesReport entries(Source());
  TGvkReport report;
  entries.Attach(report);
  report.Document.DetectPaper();
  QString message;
  try {
    PrintReport(report, nullptr);
  } catch (const EGvkError &error) {
    message = error.Message();
  }
  ASSERT_FALSE(message.isEmpty()) << "the refused job was reported as printed";
  EXPECT_TRUE(message.startsWith(FillText(G(67), {QueueName}))) << message.toStdString();
  EXPECT_TRUE(message.contains(QLatin1String("accepting jobs"))) << message.toStdString();
  EXPECT_EQ(PendingJobs(), 0);

  // Accepting again, the same report goes through: the refusal does not stick.
  ASSERT_TRUE(Cups.Tool(QStringLiteral("cupsaccept"), {QueueName}).Ok);
  const qsizetype doneBefore = Cups.FinishedJobs().value_or(QList<int>()).size();
  EXPECT_NO_THROW(PrintReport(report, nullptr));
  EXPECT_TRUE(Cups.WaitForJobs(static_cast<int>(doneBefore) + 1)) << Cups.Logs().toStdString();
}
