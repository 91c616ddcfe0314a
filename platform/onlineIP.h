#pragma once
// Whether the computer has a network address: TOnlineIP polls the host's interfaces on a
// timer and tells when that changes. Online means an address that is neither loopback nor
// link-local (those exist without any network, so they say nothing about being online).
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;

// The addresses of the host's interfaces that are up, as getifaddrs lists them.
QList<QHostAddress> HostAddresses();
QString HostName();
// The address that makes the computer online: the first IPv4 one that counts, else the first
// IPv6 one; a null address when none counts.
QHostAddress OnlineAddressOf(const QList<QHostAddress> &addresses);

class TOnlineIP : public QObject
{
  Q_OBJECT

public:
  static constexpr int DefaultDispatchInterval = 1000;

  explicit TOnlineIP(QObject *parent = nullptr);
  ~TOnlineIP() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  int DispatchInterval() const { return FDispatchInterval; }
  void SetDispatchInterval(int milliseconds);
  bool Online() const { return !FIP.isEmpty(); }
  // The online address as text; empty when offline.
  QString IP() const { return FIP; }

  // One check now, as the timer does it.
  void Check();

Q_SIGNALS:
  void OnChanged();

private:
  void RestartTimer();

  QTimer *FTimer = nullptr; // child
  bool FEnabled = true;
  int FDispatchInterval = DefaultDispatchInterval;
  QString FIP;
};
