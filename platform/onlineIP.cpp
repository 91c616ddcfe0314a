/*
 * HostAddresses lists the IPv4 and IPv6 addresses of interfaces that are up, OnlineAddressOf picks
 * one that is not null, loopback or link-local (IPv4 first), and TOnlineIP::Check stores its text
 * in FIP on each timer tick. OnChanged fires only when that text turns from empty to non-empty or
 * back, not when one address gives way to another. The timer runs only while enabled with a
 * positive interval, and each setter restarts it.
 */
#include "platform/onlineIP.h"

#include <QTimer>

#include <climits>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {

bool IsLinkLocal(const QHostAddress &address)
{
  static const auto ipv4 = QHostAddress::parseSubnet(QStringLiteral("169.254.0.0/16"));
  static const auto ipv6 = QHostAddress::parseSubnet(QStringLiteral("fe80::/10"));
  return address.isInSubnet(ipv4) || address.isInSubnet(ipv6);
}

bool CountsAsOnline(const QHostAddress &address)
{
  return !address.isNull() && !address.isLoopback() && !IsLinkLocal(address);
}

} // namespace

QList<QHostAddress> HostAddresses()
{
  QList<QHostAddress> addresses;
  ifaddrs *list = nullptr;
  if (::getifaddrs(&list) != 0)
    return addresses;
  for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || !(entry->ifa_flags & IFF_UP))
      continue;
    const int family = entry->ifa_addr->sa_family;
    if (family == AF_INET || family == AF_INET6)
      addresses.append(QHostAddress(entry->ifa_addr));
  }
  ::freeifaddrs(list);
  return addresses;
}

QString HostName()
{
  char name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the buffer keeps the last zero from the initializer, so the name
  // stays terminated even when gethostname truncates it.
  if (::gethostname(name, sizeof name - 1) != 0)
    return QString();
  return QString::fromLocal8Bit(name);
}

QHostAddress OnlineAddressOf(const QList<QHostAddress> &addresses)
{
  for (const QHostAddress &address : addresses)
    if (address.protocol() == QAbstractSocket::IPv4Protocol && CountsAsOnline(address))
      return address;
  for (const QHostAddress &address : addresses)
    if (CountsAsOnline(address))
      return address;
  return QHostAddress();
}

TOnlineIP::TOnlineIP(QObject *parent) : QObject(parent), FTimer(new QTimer(this))
{
  connect(FTimer, &QTimer::timeout, this, &TOnlineIP::Check);
  RestartTimer();
}

TOnlineIP::~TOnlineIP() = default;

void TOnlineIP::SetEnabled(bool enabled)
{
  FEnabled = enabled;
  RestartTimer();
}

void TOnlineIP::SetDispatchInterval(int milliseconds)
{
  FDispatchInterval = milliseconds;
  RestartTimer();
}

void TOnlineIP::Check()
{
  const QHostAddress address = OnlineAddressOf(HostAddresses());
  const QString ip = address.isNull() ? QString() : address.toString();
  if (ip == FIP)
    return;
  const bool wasOnline = Online();
  FIP = ip;
  if (Online() != wasOnline)
    Q_EMIT OnChanged();
}

void TOnlineIP::RestartTimer()
{
  // Stopping first makes a changed interval count from now; a zero or negative interval leaves the
  // timer stopped, though Check can still be called directly.
  FTimer->stop();
  if (FEnabled && FDispatchInterval > 0)
    FTimer->start(FDispatchInterval);
}
