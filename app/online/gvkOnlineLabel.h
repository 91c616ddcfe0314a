#pragma once
// TGvkOnlineLabel shows whether the computer is online: a green or red light and the word
// for it, kept up to date by a TOnlineIP while the label lives.
#include <QPixmap>
#include <QWidget>

class QLabel;
class TOnlineIP;

// The indicator light, drawn for the screen's pixel ratio so that it stays sharp when scaled.
QPixmap OnlineLedPixmap(bool online, int size, qreal devicePixelRatio);

class TGvkOnlineLabel : public QWidget
{
  Q_OBJECT

public:
  static constexpr int LedSize = 16;
  static constexpr int PollInterval = 500;

  explicit TGvkOnlineLabel(QWidget *parent = nullptr);
  ~TGvkOnlineLabel() override;

  // Starts polling; until then the label shows offline.
  void Start();
  bool IsOnline() const;
  QLabel *TextLabel() const { return FText; }
  QLabel *Led() const { return FLed; }
  TOnlineIP *OnlineIP() const { return FOnlineIP; }

Q_SIGNALS:
  void OnOnlineChange();

private:
  void ShowState();

  // Children.
  QLabel *FLed = nullptr;
  QLabel *FText = nullptr;
  TOnlineIP *FOnlineIP = nullptr;
};
