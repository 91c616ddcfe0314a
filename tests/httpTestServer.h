#pragma once
// A real HTTP/1.1 server on 127.0.0.1 for the tests of the online services: it listens on a
// free port, runs in a thread of its own, answers one connection at a time (each answer closes
// its connection) and records every request it receives.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

struct TTestRequest
{
  QByteArray Method;
  QByteArray Path;  // without the query
  QByteArray Query; // as sent, still encoded
  QList<QPair<QByteArray, QByteArray>> Headers;
  QByteArray Body;

  // The first header of that name (matched without regard to case).
  QByteArray Header(const QByteArray &name) const;
};

// How a route sends its answer.
enum class TTestDelivery
{
  Whole,      // at once
  Slow,       // the body in chunks with pauses (progress, abort midway)
  Stall,      // the headers, then nothing until the client gives up
  CloseMidway // the headers promise the whole body; half of it comes, then the connection closes
};

struct TTestRoute
{
  int Status = 200;
  QByteArray Body;
  QList<QPair<QByteArray, QByteArray>> Headers;
  TTestDelivery Delivery = TTestDelivery::Whole;
  int ChunkSize = 4096; // Slow
  int PauseMs = 20;     // Slow
};

// A port on 127.0.0.1 on which nothing listens (for "no answer").
quint16 UnusedLoopbackPort();

class THttpTestServer
{
public:
  THttpTestServer();
  ~THttpTestServer();
  THttpTestServer(const THttpTestServer &) = delete;
  THttpTestServer &operator=(const THttpTestServer &) = delete;

  quint16 Port() const { return FPort; }
  // "http://127.0.0.1:<port>" followed by path.
  QString Url(const QString &path = QStringLiteral("/")) const;

  // Routes by path (without query); a path without route answers 404.
  void Route(const QByteArray &path, const TTestRoute &route);
  void Serve(const QByteArray &path, const QByteArray &body, int status = 200);
  void Redirect(const QByteArray &path, const QString &target, int status = 302);

  QList<TTestRequest> Requests() const;
  QList<TTestRequest> RequestsTo(const QByteArray &path) const;

private:
  void Run();
  void Answer(int client);
  bool Stopping() const { return FStop.load(); }

  int FListener = -1;
  quint16 FPort = 0;
  std::atomic<bool> FStop{false};
  mutable std::mutex FLock; // guards the routes and the requests
  QMap<QByteArray, TTestRoute> FRoutes;
  QList<TTestRequest> FRequests;
  std::thread FThread;
};
