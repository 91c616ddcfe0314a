/*
 * Builds the system information form: program name and version, memory in MB, the OS version and
 * an online light in a grid, with buttons to check for an update, to open the desktop's system
 * information tool and to close. The online label drives the update button: every OnOnlineChange
 * re-enables or disables it. The Details button appears only when SystemInfoToolPath found a tool.
 * A check that prepares an update ends the form with mrOk, Close ends it with mrCancel.
 */
#include "app/online/gvkSystemInfo.h"

#include "app/online/gvkOnlineLabel.h"
#include "app/online/updateCommands.h"
#include "foundation/gvkClasses.h"
#include "foundation/gvkVersion.h"
#include "foundation/widgets/gvkButtons.h"
#include "platform/gvkSystemFacts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One MB is 2^20 bytes: 1610612736 bytes give 1536 MB.
constexpr double BytesPerMB = 1048576.0;

QLabel *NewValueLabel(QWidget *parent, const QString &name)
{
  auto *label = new QLabel(parent);
  label->setObjectName(name);
  // Values can be selected and copied with the mouse.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// A caption beside a value of several lines stands at its top.
QLabel *NewCaption(QWidget *parent, const QString &name, const QString &text)
{
  QLabel *label = NewBuddyLabel(parent, name, text);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

} // namespace

QString MemoryText(const TMemoryFacts &facts)
{
  // Whole MB with no decimals, rounded: 1600000 bytes (1.53 MB) give "2".
  const auto mb = [](qint64 bytes) { return QString::number(bytes / BytesPerMB, 'f', 0); };
  return QStringLiteral("Physical: total %1 MB,  avail %2 MB\nSwap: total %3 MB,  free %4 MB")
      .arg(mb(facts.PhysicalTotal), mb(facts.PhysicalAvailable), mb(facts.SwapTotal),
           mb(facts.SwapFree));
}

TGvkFSystemInfo::TGvkFSystemInfo(QWidget *parent) : TGvkForm(parent)
{
  setObjectName(QStringLiteral("GvkFSystemInfo"));
  setWindowTitle(QStringLiteral("Systeminfo"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  LApplication = NewValueLabel(this, QStringLiteral("LApplication"));
  LMemory = NewValueLabel(this, QStringLiteral("LMemory"));
  LOsVersion = NewValueLabel(this, QStringLiteral("LOsVersion"));
  LOsVersion->setWordWrap(true);
  // Has no caption; it stands in the value column of row 3.
  LOnline = new TGvkOnlineLabel(this);
  LOnline->setObjectName(QStringLiteral("LOnline"));

  BCheckUpdate = NewNamedButton(this, QStringLiteral("BCheckUpdate"),
                                QStringLiteral("Kontrolle Programmversion"));
  SetControlHint(*BCheckUpdate, QStringLiteral("Prüfen, ob auf dem Internet eine neuere "
                                               "Programmversion zur Verfügung steht."));
  // Stays disabled until the online label reports online.
  BCheckUpdate->setEnabled(false);
  BDetails = NewNamedButton(this, QStringLiteral("BDetails"), QStringLiteral("Details"));
  SetControlHint(*BDetails, QStringLiteral("Detaillierte Systeminformationen anzeigen."));
  BClose = NewNamedButton(this, QStringLiteral("BClose"), QStringLiteral("Schliessen"));
  SetCancelButton(BClose);

  auto *facts = new QGridLayout;
  facts->setColumnStretch(1, 1);
  facts->addWidget(
      NewCaption(this, QStringLiteral("lblApplication"), QStringLiteral("Application:")), 0, 0);
  facts->addWidget(LApplication, 0, 1);
  facts->addWidget(NewCaption(this, QStringLiteral("lblMemory"), QStringLiteral("Memory:")), 1, 0);
  facts->addWidget(LMemory, 1, 1);
  facts->addWidget(
      NewCaption(this, QStringLiteral("lblOsVersion"), QStringLiteral("OS - Version:")), 2, 0);
  facts->addWidget(LOsVersion, 2, 1);
  facts->addWidget(LOnline, 3, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(BCheckUpdate);
  buttons->addWidget(BDetails);
  buttons->addStretch(1);
  buttons->addWidget(BClose);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(facts);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // Connected before Start below, so the state that Start shows already reaches the update button.
  connect(LOnline, &TGvkOnlineLabel::OnOnlineChange, this, &TGvkFSystemInfo::LOnlineOnlineChange);
  connect(BCheckUpdate, &QPushButton::clicked, this, &TGvkFSystemInfo::BCheckUpdateClick);
  connect(BDetails, &QPushButton::clicked, this, &TGvkFSystemInfo::BDetailsClick);
  // Closing gives mrCancel; only a prepared update gives mrOk.
  connect(BClose, &QPushButton::clicked, this, [this] { done(mrCancel); });

  LApplication->setText(ProgramProductName() + QLatin1Char(' ') +
                        VersionFromFileVersion(ProgramFileVersion()));
  LOnline->Start();
  LOsVersion->setText(OsVersionText());
  LMemory->setText(MemoryText(ReadMemoryFacts()));
  FSystemInfoTool = SystemInfoToolPath();
  // Hidden when no tool path was found.
  BDetails->setVisible(!FSystemInfoTool.isEmpty());
  FormLoaded();
  // At least 350 by 200, or the layout's size hint when that is larger.
  resize(std::max(350, sizeHint().width()), std::max(200, sizeHint().height()));
}

TGvkFSystemInfo::~TGvkFSystemInfo() = default;

void TGvkFSystemInfo::LOnlineOnlineChange()
{
  // Runs on every refresh of the label, so the button follows the online state both ways.
  BCheckUpdate->setEnabled(LOnline->IsOnline());
}

void TGvkFSystemInfo::BCheckUpdateClick()
{
  // A prepared update ends the program; the dialog goes first.
  if (RunUpdateCheck(this))
    done(mrOk);
}

void TGvkFSystemInfo::BDetailsClick()
{
  // The path is checked again, since the button is only hidden, and the tool starts with no
  // arguments outside this process.
  if (!FSystemInfoTool.isEmpty())
    QProcess::startDetached(FSystemInfoTool, {});
}
