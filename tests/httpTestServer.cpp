#include "tests/httpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

// Codes not in this list still give a well-formed status line, with the generic word Status.
QByteArray ReasonPhrase(int status)
{
  switch (status) {
  case 200:
    return "OK";
  case 301:
    return "Moved Permanently";
  case 302:
    return "Found";
  case 303:
    return "See Other";
  case 307:
    return "Temporary Redirect";
  case 404:
    return "Not Found";
  case 500:
    return "Internal Server Error";
  default:
    return "Status";
  }
}

// Waits up to ms for the socket to become readable (or closed by the peer).
bool Readable(int socket, int ms)
{
  pollfd entry{socket, POLLIN, 0};
  // poll returns 0 on timeout and -1 on error, so only a ready socket gives true; a peer that has
  // closed also counts as ready.
  return poll(&entry, 1, ms) > 0;
}

// Loops because send may write fewer bytes than asked. MSG_NOSIGNAL makes a send to a closed peer
// fail with an error instead of raising SIGPIPE, which would end the whole test process.
bool SendAll(int socket, const QByteArray &data)
{
  qsizetype sent = 0;
  while (sent < data.size()) {
    const ssize_t n =
        send(socket, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
    if (n <= 0)
      return false;
    sent += n;
  }
  return true;
}

// Reads until the buffer holds `size` bytes; false when the peer closed or went silent.
bool ReadUntilSize(int socket, QByteArray &buffer, qsizetype size)
{
  char chunk[16384];
  // The 5000 ms wait per chunk limits how long a silent client can hold the single server thread.
  while (buffer.size() < size) {
    if (!Readable(socket, 5000))
      return false;
    const ssize_t n = recv(socket, chunk, sizeof chunk, 0);
    if (n <= 0)
      return false;
    // Appends whatever arrived, so the buffer can grow past size; a head read that asks for one
    // more byte may bring in the body as well.
    buffer.append(chunk, n);
  }
  return true;
}

} // namespace

quint16 UnusedLoopbackPort()
{
  // Bound to a free port, then let go: nothing listens there (until something else takes it).
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Port 0 in address asks bind for any free port, and getsockname then reads back the port it
  // chose.
  bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
  getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

QByteArray TTestRequest::Header(const QByteArray &name) const
{
  // Searches in the order the headers arrived, so the first of duplicate headers wins; an absent
  // header gives an empty array.
  for (const auto &[key, value] : Headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0)
      return value;
  return {};
}

THttpTestServer::THttpTestServer()
{
  FListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0; // a free port
  socklen_t length = sizeof address;
  // The || chain stops at the first failing call, and any failure throws, so no test runs against
  // a server without a port.
  if (FListener < 0 ||
      bind(FListener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      listen(FListener, 16) != 0 ||
      getsockname(FListener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
    throw std::runtime_error("the test HTTP server cannot listen on 127.0.0.1");
  FPort = ntohs(address.sin_port);
  // The thread starts only after FListener and FPort are set, because Run reads FListener at once.
  FThread = std::thread([this] { Run(); });
}

THttpTestServer::~THttpTestServer()
{
  // Run, and the Slow and Stall loops, check FStop at least every 50 ms or after each chunk, so
  // join returns soon after this.
  FStop = true;
  FThread.join();
  // Closed only after join, so the thread never polls a closed descriptor.
  close(FListener);
}

QString THttpTestServer::Url(const QString &path) const
{
  return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(path);
}

void THttpTestServer::Route(const QByteArray &path, const TTestRoute &route)
{
  const std::lock_guard<std::mutex> lock(FLock);
  // insert replaces any earlier route for the same path.
  FRoutes.insert(path, route);
}

void THttpTestServer::Serve(const QByteArray &path, const QByteArray &body, int status)
{
  TTestRoute route;
  route.Status = status;
  route.Body = body;
  Route(path, route);
}

void THttpTestServer::Redirect(const QByteArray &path, const QString &target, int status)
{
  TTestRoute route;
  route.Status = status;
  route.Body = "moved";
  route.Headers.append({"Location", target.toUtf8()});
  Route(path, route);
}

QList<TTestRequest> THttpTestServer::Requests() const
{
  const std::lock_guard<std::mutex> lock(FLock);
  // Returns a copy made under the lock, so the caller can iterate it while the server thread
  // appends more requests.
  return FRequests;
}

QList<TTestRequest> THttpTestServer::RequestsTo(const QByteArray &path) const
{
  QList<TTestRequest> found;
  for (const TTestRequest &request : Requests())
    if (request.Path == path)
      found.append(request);
  return found;
}

void THttpTestServer::Run()
{
  while (!Stopping()) {
    if (!Readable(FListener, 50))
      continue;
    const int client = accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
      continue;
    // Answers one client at a time, so a Slow or Stall route holds back every later connection
    // until it ends.
    Answer(client);
    close(client);
  }
}

void THttpTestServer::Answer(int client)
{
  // The request: its line and headers, then a body of Content-Length bytes.
  QByteArray buffer;
  qsizetype headerEnd = -1;
  // Each pass reads at least one more byte, and possibly a whole chunk; the loop ends once the
  // blank line after the head is in the buffer.
  while ((headerEnd = buffer.indexOf("\r\n\r\n")) < 0)
    if (!ReadUntilSize(client, buffer, buffer.size() + 1))
      return;
  TTestRequest request;
  // Splits on '\n' only; the trimming below removes the '\r' that each line keeps.
  const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
  const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
  // A request line with no target is dropped, and the client gets no answer.
  if (requestLine.size() < 2)
    return;
  request.Method = requestLine.at(0);
  const QByteArray target = requestLine.at(1);
  const qsizetype question = target.indexOf('?');
  // For example, "/find?q=a%20b" gives Path "/find" and Query "q=a%20b".
  request.Path = target.left(question < 0 ? target.size() : question);
  request.Query = question < 0 ? QByteArray() : target.mid(question + 1);
  for (const QByteArray &line : lines.mid(1)) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
      request.Headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
  }
  // A client that sends this header waits for the interim answer before it sends the body, so the
  // body read below depends on it.
  if (request.Header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0)
    SendAll(client, "HTTP/1.1 100 Continue\r\n\r\n");
  const qsizetype bodyStart = headerEnd + 4;
  // A missing or unreadable Content-Length gives 0, so only the head is needed; with headerEnd 120
  // and length 10, the buffer must hold 134 bytes.
  if (!ReadUntilSize(client, buffer, bodyStart + request.Header("Content-Length").toLongLong()))
    return;
  request.Body = buffer.mid(bodyStart);

  TTestRoute route;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    // The request is recorded before any answer, so a test sees it even when the answer fails.
    FRequests.append(request);
    route = FRoutes.value(request.Path, TTestRoute{404, "no such page", {}, TTestDelivery::Whole});
  }

  // Content-Length always states the full body, even for Stall and CloseMidway, so the client sees
  // a body shorter than promised.
  QByteArray head =
      "HTTP/1.1 " + QByteArray::number(route.Status) + ' ' + ReasonPhrase(route.Status) +
      "\r\nContent-Length: " + QByteArray::number(route.Body.size()) + "\r\nConnection: close\r\n";
  for (const auto &[name, value] : route.Headers)
    head += name + ": " + value + "\r\n";
  head += "\r\n";
  if (!SendAll(client, head))
    return;

  switch (route.Delivery) {
  case TTestDelivery::Whole:
    SendAll(client, route.Body);
    break;
  case TTestDelivery::Slow:
    // A 10000-byte body with ChunkSize 4096 goes as 4096, 4096 and 1808 bytes, each followed by a
    // pause of PauseMs.
    for (qsizetype at = 0; at < route.Body.size() && !Stopping(); at += route.ChunkSize) {
      if (!SendAll(client, route.Body.mid(at, route.ChunkSize)))
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(route.PauseMs));
    }
    break;
  case TTestDelivery::Stall:
    // Until the client gives up (it closes: readable with nothing to read) or the test ends.
    while (!Stopping())
      if (Readable(client, 50)) {
        char byte;
        // recv returns 0 when the client closes; any byte it sends is discarded and waiting goes
        // on.
        if (recv(client, &byte, 1, 0) <= 0)
          break;
      }
    break;
  case TTestDelivery::CloseMidway:
    // Integer halving: an 11-byte body sends 5 bytes.
    SendAll(client, route.Body.left(route.Body.size() / 2));
    break;
  }
  // Lets the client read everything before the connection closes.
  shutdown(client, SHUT_WR);
  // Drains the client for up to 2 s, stopping after 50 ms of silence. Closing a socket with unread
  // input can make TCP send a reset, which would throw away answer data the client has not read
  // yet.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  char rest[4096];
  while (std::chrono::steady_clock::now() < until && Readable(client, 50))
    if (recv(client, rest, sizeof rest, 0) <= 0)
      break;
}
