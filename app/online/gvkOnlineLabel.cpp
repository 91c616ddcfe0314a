/*
 * Draws the online light and keeps a light and a word in step with the state that a TOnlineIP
 * reports. The constructor lays out the light and the text and shows offline at once, because
 * IsOnline is false until Start has made the TOnlineIP. Start makes it only once, connects its
 * OnChanged to ShowState and checks right away. Each ShowState repaints the light, sets the text
 * and tool tip and emits OnOnlineChange, so listeners hear of every refresh, not only of a change.
 */
#include "app/online/gvkOnlineLabel.h"

#include "foundation/gvkLanguage.h"
#include "platform/onlineIP.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>

namespace {

// Numbers of texts in the language's group 'G'.
constexpr int OfflineText = 120;
constexpr int OnlineText = 121;

} // namespace

QPixmap OnlineLedPixmap(bool online, int size, qreal devicePixelRatio)
{
  // The pixmap is made in device pixels and marked with the ratio, so it is laid out at size
  // logical pixels: size 16 at ratio 2 gives 32 by 32 pixels shown as 16 by 16.
  QPixmap pixmap(QSize(size, size) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor light = online ? QColor(0x3d, 0xd1, 0x4b) : QColor(0xe8, 0x3b, 0x2e);
  const QColor dark = online ? QColor(0x12, 0x6e, 0x1d) : QColor(0x8a, 0x16, 0x0e);
  // Inset by 1.5 so that the 1-pixel outline stays inside the pixmap: at size 16 the bulb spans
  // 1.5 to 14.5.
  const QRectF bulb(1.5, 1.5, size - 3.0, size - 3.0);
  // The centre of the glow is moved up and left by an eighth of the size (2 at size 16) with half
  // the size as radius, so the light shade sits up-left and the edge turns dark.
  QRadialGradient glow(bulb.center() - QPointF(size / 8.0, size / 8.0), size / 2.0);
  glow.setColorAt(0.0, light.lighter(150));
  glow.setColorAt(0.6, light);
  glow.setColorAt(1.0, dark);
  painter.setPen(QPen(dark.darker(130), 1.0));
  painter.setBrush(glow);
  painter.drawEllipse(bulb);
  return pixmap;
}

TGvkOnlineLabel::TGvkOnlineLabel(QWidget *parent)
    : QWidget(parent), FLed(new QLabel(this)), FText(new QLabel(this))
{
  FLed->setObjectName(QStringLiteral("imgLed"));
  FLed->setFixedSize(LedSize, LedSize);
  FText->setObjectName(QStringLiteral("lblOnline"));
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(LedSize / 4);
  layout->addWidget(FLed);
  layout->addWidget(FText, 1);
  ShowState();
}

TGvkOnlineLabel::~TGvkOnlineLabel() = default;

void TGvkOnlineLabel::Start()
{
  // A second call would make a second poller; the guard keeps one.
  if (FOnlineIP)
    return;
  FOnlineIP = new TOnlineIP(this);
  FOnlineIP->SetDispatchInterval(PollInterval);
  connect(FOnlineIP, &TOnlineIP::OnChanged, this, &TGvkOnlineLabel::ShowState);
  FOnlineIP->Check();
  // Refreshes at once instead of waiting for the first OnChanged.
  ShowState();
}

bool TGvkOnlineLabel::IsOnline() const
{
  // False before Start, when there is no poller.
  return FOnlineIP && FOnlineIP->Online();
}

void TGvkOnlineLabel::ShowState()
{
  const bool online = IsOnline();
  FLed->setPixmap(OnlineLedPixmap(online, LedSize, devicePixelRatioF()));
  FText->setText(GetLanguage().GetText('G', online ? OnlineText : OfflineText));
  // Only dereferenced when online, which needs FOnlineIP to exist.
  FText->setToolTip(online ? FOnlineIP->IP() : QString());
  Q_EMIT OnOnlineChange();
}
