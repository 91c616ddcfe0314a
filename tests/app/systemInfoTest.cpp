// The system information dialog and what it shows: memory, the online rule over the host's
// real addresses, the indicator.
#include "app/online/gvkOnlineLabel.h"
#include "app/online/gvkSystemInfo.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkVersion.h"
#include "platform/gvkSystemFacts.h"
#include "platform/onlineIP.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(OnlineIP, OnlyAnAddressBeyondTheComputerCountsAsOnline)
{
  struct TCase
  {
    QStringList Addresses;
    const char *Online; // the address that counts, "" for offline
  };
  const TCase cases[] = {
      {{}, ""},
      {{"127.0.0.1"}, ""},
      {{"127.0.0.1", "::1"}, ""},
      {{"127.0.1.1"}, ""}, // the host name's loopback address on Debian
      {{"169.254.10.20", "fe80::1"}, ""},
      {{"127.0.0.1", "192.168.1.20"}, "192.168.1.20"},
      {{"::1", "2001:db8::5", "10.0.0.7"}, "10.0.0.7"}, // IPv4 first
      {{"fe80::1", "2001:db8::5"}, "2001:db8::5"},
  };
  for (const TCase &test : cases) {
    QList<QHostAddress> addresses;
    for (const QString &text : test.Addresses)
      addresses.append(QHostAddress(text));
    // A null result means offline, so it is compared as an empty string with the case's empty
    // Online text; the address list is printed on failure to tell the cases apart.
    const QHostAddress online = OnlineAddressOf(addresses);
    EXPECT_EQ(online.isNull() ? QString() : online.toString(), QLatin1String(test.Online))
        << test.Addresses.join(QLatin1Char(' ')).toStdString();
  }
}

TEST(OnlineIP, ReadsTheHostsRealInterfaces)
{
  const QList<QHostAddress> addresses = HostAddresses();
  // The loopback interface is up wherever a test runs.
  EXPECT_TRUE(addresses.contains(QHostAddress(QHostAddress::LocalHost)));
  EXPECT_FALSE(HostName().isEmpty());
  // The first Check emits OnChanged only when the host is online, so a fresh object starts
  // offline; a second Check over the same addresses must not emit again.
  TOnlineIP online;
  QSignalSpy changed(&online, &TOnlineIP::OnChanged);
  online.Check();
  EXPECT_EQ(online.Online(), !OnlineAddressOf(addresses).isNull());
  EXPECT_EQ(changed.count(), online.Online() ? 1 : 0);
  online.Check();
  EXPECT_EQ(changed.count(), online.Online() ? 1 : 0); // no change, no event
}

TEST(SystemFacts, MemoryFromProcMeminfo)
{
  // ParseMemInfo reads kB values and stores bytes, and a value that is not a number, as on the
  // SwapFree line, gives 0.
  const TMemoryFacts facts = ParseMemInfo("MemTotal:       16314320 kB\n"
                                          "MemFree:         1203332 kB\n"
                                          "MemAvailable:    9338880 kB\n"
                                          "SwapTotal:       2097148 kB\n"
                                          "SwapFree:        garbage\n");
  EXPECT_EQ(facts.PhysicalTotal, 16314320LL * 1024);
  EXPECT_EQ(facts.PhysicalAvailable, 9338880LL * 1024);
  EXPECT_EQ(facts.SwapTotal, 2097148LL * 1024);
  EXPECT_EQ(facts.SwapFree, 0);
  // MemoryText rounds bytes to whole MB: 16314320 kB / 1024 = 15932.3 gives 15932, 9338880 / 1024
  // = 9120, and 2097148 / 1024 = 2047.996 gives 2048, so it rounds rather than truncates.
  EXPECT_EQ(MemoryText(facts), QStringLiteral("Physical: total 15932 MB,  avail 9120 MB\n"
                                              "Swap: total 2048 MB,  free 0 MB"));
  // The test machine's own memory is only checked for plausible values.
  const TMemoryFacts real = ReadMemoryFacts();
  EXPECT_GT(real.PhysicalTotal, 0);
  EXPECT_LE(real.PhysicalAvailable, real.PhysicalTotal);
}

TEST(SystemInfo, ShowsProgramMemorySystemAndOnlineState)
{
  TGvkFSystemInfo dialog;
  EXPECT_EQ(dialog.ApplicationLabel()->text(),
            QStringLiteral("Quillet ") + VersionFromFileVersion(ProgramFileVersion()));
  EXPECT_TRUE(dialog.MemoryLabel()->text().startsWith(QStringLiteral("Physical: total ")));
  EXPECT_FALSE(dialog.OsVersionLabel()->text().isEmpty());
  // The update check needs the network: its button follows the indicator.
  const bool online = !OnlineAddressOf(HostAddresses()).isNull();
  EXPECT_EQ(dialog.OnlineLabel()->IsOnline(), online);
  EXPECT_EQ(dialog.CheckUpdateButton()->isEnabled(), online);
  EXPECT_EQ(dialog.OnlineLabel()->TextLabel()->text(), GetLanguage().GetText('G', online ? 121 : 120));
  EXPECT_FALSE(dialog.OnlineLabel()->Led()->pixmap().isNull());
  // isVisibleTo is used because the dialog is never shown, so isVisible would be false for every
  // child; the details button is there only when a system information tool path is found.
  EXPECT_EQ(dialog.DetailsButton()->isVisibleTo(&dialog), !SystemInfoToolPath().isEmpty());
}

TEST(SystemInfo, TheLightIsGreenOnlineAndRedOffline)
{
  for (const bool online : {true, false}) {
    // A 16-pixel light at device pixel ratio 2.0 gives a 32 by 32 image, so (16, 16) is its
    // centre; the colour check needs a margin of 60 between the green and red channels.
    const QImage light = OnlineLedPixmap(online, 16, 2.0).toImage();
    EXPECT_EQ(light.size(), QSize(32, 32));
    const QColor centre = light.pixelColor(16, 16);
    if (online)
      EXPECT_GT(centre.green(), centre.red() + 60);
    else
      EXPECT_GT(centre.red(), centre.green() + 60);
    EXPECT_EQ(light.pixelColor(0, 0).alpha(), 0); // transparent around the light
  }
}
