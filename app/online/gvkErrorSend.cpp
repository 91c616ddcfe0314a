/*
 * A dialog offered when an error report file exists. It shows the report and lets the user send it
 * with an email address and remarks, delete it, or keep it for the next start. The report bytes
 * and the file's size are read once, when the form is made. Sending posts those bytes to the error
 * address named in the update service's information, and both sending and deleting cut the file
 * only up to that size. The title bar has no close button, so the three buttons are the ways out.
 */
#include "app/online/gvkErrorSend.h"

#include "app/online/updateCommands.h"
#include "foundation/gvkLanguage.h"
#include "platform/gvkUpdate.h"
#include "reports/gvkStatus.h"

#include "foundation/gvkFiles.h"
#include "foundation/gvkVersion.h"
#include "foundation/widgets/gvkDialogs.h"
#include "platform/gvkErrorFile.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A report larger than this is shown and sent in its last part: a crash loop must not make
// the form unusable.
constexpr qint64 MaxShownReport = 4 * 1024 * 1024;
// The longest server answer shown in the message box, in characters.
constexpr qsizetype MaxShownAnswer = 2000;
// Numbers of texts in the program's language group 'G'.
constexpr int ConnectingText = 136;
constexpr int NotSentText = 135;

QLabel *NewTextLabel(QWidget *parent, const QString &name, const QString &text)
{
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  return label;
}

// The report as shown and sent: the whole file, or its last part when a crash loop made it
// larger than a form can show (the older reports then go unsent).
QByteArray ReportBytes(const QString &errorFile, qint64 *fileSize)
{
  QFile file(errorFile);
  // A file that cannot be opened gives an empty report and size 0, so a later removal keeps
  // whatever the file holds by then.
  if (!file.open(QIODevice::ReadOnly)) {
    *fileSize = 0;
    return QByteArray();
  }
  *fileSize = file.size();
  // A 5 MiB file is read from its 1 MiB mark, so the newest 4 MiB are shown, while fileSize still
  // holds the full 5 MiB.
  if (file.size() > MaxShownReport)
    file.seek(file.size() - MaxShownReport);
  return file.read(MaxShownReport);
}

// After a send: what was sent goes; reports written since (by a crash of another copy of
// the program) stay for the next start.
void RemoveSentReports(const QString &errorFile, qint64 sentFileSize)
{
  QFile file(errorFile);
  if (!file.open(QIODevice::ReadOnly))
    return;
  // Nothing was added since the form read the file, or it shrank, so the file goes.
  if (file.size() <= sentFileSize) {
    file.close();
    QFile::remove(errorFile);
    return;
  }
  // Keeps the bytes written after the form read the file: read at 10 000 bytes and now 10 500, the
  // last 500 stay, written back in one atomic replace.
  file.seek(sentFileSize);
  const QByteArray later = file.readAll();
  file.close();
  WriteFileAtomically(errorFile, later);
}

} // namespace

TGvkFErrorSend::TGvkFErrorSend(const QString &errorFile, QWidget *parent)
    : TGvkForm(parent), FErrorFile(errorFile)
{
  setObjectName(QStringLiteral("GvkFErrorSend"));
  setWindowTitle(QStringLiteral("Fehler in"));
  // CustomizeWindowHint with only the title hint leaves no close button on the frame.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  SetAutoSave(false);

  auto *intro =
      NewTextLabel(this, QStringLiteral("lblIntro"),
                   QStringLiteral("Beim letzten Einsatz der Software ist ein Fehler aufgetreten. "
                                  "Informationen dazu wurden in einer Fehlerdatei abgelegt. "));
  BSend = NewNamedButton(this, QStringLiteral("BSend"), QStringLiteral("Senden"));
  BSend->setDefault(true);
  BDelete = NewNamedButton(this, QStringLiteral("BDelete"), QStringLiteral("Löschen"));
  BCancel = NewNamedButton(this, QStringLiteral("BCancel"), QStringLiteral("Abbrechen"));
  SetCancelButton(BCancel);
  EEmail = new QLineEdit(this);
  EEmail->setObjectName(QStringLiteral("EEmail"));
  MemRemarks = new QPlainTextEdit(this);
  MemRemarks->setObjectName(QStringLiteral("MemRemarks"));
  MemRemarks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemRemarks->setTabChangesFocus(true);
  MemReport = new QPlainTextEdit(this);
  MemReport->setObjectName(QStringLiteral("MemReport"));
  MemReport->setReadOnly(true);
  MemReport->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Read once here: the report sent later is this snapshot, and FFileSizeAtShow marks how much of
  // the file it covers.
  FReport = ReportBytes(errorFile, &FFileSizeAtShow);
  MemReport->setPlainText(QString::fromUtf8(FReport));

  auto *choices = new QGridLayout;
  choices->setColumnStretch(1, 1);
  choices->addWidget(BSend, 0, 0);
  choices->addWidget(
      NewTextLabel(this, QStringLiteral("lblSend"),
                   QStringLiteral("Fehlerdatei an Programmentwickler einsenden. Das ist "
                                  "nur mit aktivem Internetzugang möglich.")),
      0, 1);
  choices->addWidget(BDelete, 1, 0);
  choices->addWidget(
      NewTextLabel(this, QStringLiteral("lblDelete"),
                   QStringLiteral("Keine Information an die Programmentwickler senden "
                                  "und die Fehlerdatei löschen.")),
      1, 1);
  choices->addWidget(BCancel, 2, 0);
  choices->addWidget(
      NewTextLabel(this, QStringLiteral("lblCancel"),
                   QStringLiteral("Fehlerdatei bei nächstem Programmstart einsenden.")),
      2, 1);
  auto *details = new QGridLayout;
  details->setColumnStretch(1, 1);
  details->addWidget(
      NewBuddyLabel(this, QStringLiteral("lblEmail"), QStringLiteral("Ihre Emailadresse:"), EEmail),
      0, 0);
  details->addWidget(EEmail, 0, 1);
  details->addWidget(
      NewBuddyLabel(this, QStringLiteral("lblRemarks"), QStringLiteral("Bemerkungen:"), MemRemarks),
      1, 0, Qt::AlignTop);
  details->addWidget(MemRemarks, 1, 1);
  details->addWidget(
      NewBuddyLabel(this, QStringLiteral("lblReport"), QStringLiteral("Gesendet wird:"), MemReport),
      2, 0, Qt::AlignTop);
  details->addWidget(MemReport, 2, 1);
  details->setRowStretch(1, 1);
  details->setRowStretch(2, 2);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(choices);
  layout->addLayout(details, 1);

  connect(BSend, &QPushButton::clicked, this, &TGvkFErrorSend::BSendClick);
  connect(BDelete, &QPushButton::clicked, this, &TGvkFErrorSend::BDeleteClick);
  connect(BCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  FormLoaded();
  // The translated caption, then the product's name.
  setWindowTitle(windowTitle().trimmed() + QLatin1Char(' ') + ProgramProductName());
  // At least 560 by 460 pixels, and larger if the layout needs it.
  resize(std::max(560, sizeHint().width()), std::max(460, sizeHint().height()));
  EEmail->setFocus(Qt::OtherFocusReason);
}

TGvkFErrorSend::~TGvkFErrorSend() = default;

QString TGvkFErrorSend::Remarks() const
{
  QStringList lines = MemRemarks->toPlainText().split(QLatin1Char('\n'));
  // Blank and whitespace-only lines are dropped and the rest are joined with CRLF, so "a\n\n b"
  // gives "a\r\n b".
  lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
  return lines.join(QStringLiteral("\r\n"));
}

void TGvkFErrorSend::BSendClick()
{
  QString failure;
  // failure collects the reason from any step inside the status run and is shown when no answer
  // came back.
  const bool finished =
      RunWithStatus(this, 2, false, true, [this, &failure](TGvkStatusDlg &status) {
        status.SetInfo(0, GetLanguage().GetText('G', ConnectingText));
        TStatusTransferProgress progress(status);
        TGvkHTTP http(&progress);
        TGvkUpdateService service(UpdateBaseUrl(), UpdatePublicKey());
        // Without update information, failure holds the reason GetUpdateInfo gave and nothing is
        // posted.
        const TUpdateInfo *info = service.GetUpdateInfo(http, &failure);
        if (!info)
          return;
        const QString errorUrl = info->Value(QStringLiteral("General"), QStringLiteral("errorURL"));
        if (errorUrl.isEmpty()) {
          failure = QStringLiteral("The update information names no address for error reports.");
          return;
        }
        http.SetField(QStringLiteral("appl"), ProgramProductName() + QLatin1Char(' ') +
                                                  VersionFromFileVersion(ProgramFileVersion()));
        http.SetField(QStringLiteral("email"), EEmail->text());
        http.SetField(QStringLiteral("remarks"), Remarks());
        // The snapshot FReport goes out under the error file's own name, not the file as it is
        // now.
        http.SetFileData(QStringLiteral("errFile"), QFileInfo(FErrorFile).fileName(), FReport);
        http.SetContentType(QStringLiteral("errFile"), QStringLiteral("application/octet-stream"));
        if (!http.Post(errorUrl)) {
          failure = http.ErrorText();
          return;
        }
        FAnswer = QString::fromUtf8(http.Response()).trimmed();
        // Only an answer says that the report arrived; without one it is kept for the next start.
        if (FAnswer.isEmpty()) {
          failure =
              QStringLiteral("The server gave no answer (%1); the reports are kept.").arg(errorUrl);
          return;
        }
        // Only the part read when the form opened is cut, and reports appended meanwhile stay.
        RemoveSentReports(FErrorFile, FFileSizeAtShow);
      });
  // An empty answer, a failure or an unfinished run all show the not-sent text with the reason, if
  // there is one. Either way the form closes with mrOk.
  if (finished && !FAnswer.isEmpty())
    ShowMessageBox(FAnswer.left(MaxShownAnswer));
  else
    ShowMessageBox(GetLanguage().GetText('G', NotSentText) +
                       (failure.isEmpty() ? QString() : QStringLiteral("\n") + failure),
                   true);
  done(mrOk);
}

void TGvkFErrorSend::BDeleteClick()
{
  // Uses the same size as a send, so reports written since the form opened survive the delete.
  RemoveSentReports(FErrorFile, FFileSizeAtShow);
  done(mrOk);
}

void OfferErrorReport(QWidget *parent)
{
  const QString errorFile = ErrorFilePath();
  // No form is shown when there is no error file.
  if (QFile::exists(errorFile))
    ShowModalForm<TGvkFErrorSend>(errorFile, parent);
}
