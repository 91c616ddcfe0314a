#pragma once
// TgvkPreviewDlg pages through the pictures of a preview run with zoom. The page is drawn
// from its picture at the display size, so even a page zoomed to 23000 pixels costs no
// more memory than the visible part.
#include "foundation/widgets/gvkForm.h"
#include "reports/engine/gvkPrint.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

// The page picture, stretched to the widget's size.
class TPreviewImage : public QWidget
{
  Q_OBJECT

public:
  explicit TPreviewImage(QWidget *parent = nullptr) : QWidget(parent) {}
  void SetPicture(const QPicture *picture);
  const QPicture *Picture() const { return FPicture; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  const QPicture *FPicture = nullptr; // owned by the report's page list
};

class TgvkPreviewDlg : public TGvkForm
{
  Q_OBJECT

public:
  static constexpr int MaxImageSize = 23000;

  explicit TgvkPreviewDlg(QWidget *parent = nullptr);
  ~TgvkPreviewDlg() override;

  // Shows the first page; the pages stay with the report.
  void SetPages(const TPreviewList *pages);
  void ShowPage(int page);
  void SetSize(int width, int height);
  void UpdateButtons();
  void RestoreZoom();
  void FitWindow();
  // Whether the form found a stored placement when it was loaded.
  bool PlacementRestored() const { return FPlacementRestored; }

  void btnZoomInClick();
  void btnZoomOutClick();
  void btnZoom100Click();
  void btnZoomPageClick();
  void btnFirstClick() { ShowPage(0); }
  void btnPrevClick() { ShowPage(FCurrentPage - 1); }
  void btnNextClick() { ShowPage(FCurrentPage + 1); }
  void btnLastClick() { ShowPage(PageCount() - 1); }

  int CurrentPage() const { return FCurrentPage; }
  int PageCount() const;
  QSize DisplaySize() const { return FDisplaySize; }
  QSize PageSize100() const { return QSize(FPageWidth100, FPageHeight100); }
  TPreviewImage *Image() const { return imgPreview; }
  QScrollArea *ScrollBox() const { return FScrollBox; }
  QLabel *PageLabel() const { return lblPageNr; }
  QLabel *PercentLabel() const { return lblProzentInfo; }
  QToolButton *ZoomInButton() const { return btnZoomIn; }
  QToolButton *ZoomOutButton() const { return btnZoomOut; }
  QPushButton *PrintButton() const { return btnPrint; }
  QToolButton *FirstButton() const { return btnFirst; }
  QToolButton *PrevButton() const { return btnPrev; }
  QToolButton *NextButton() const { return btnNext; }
  QToolButton *LastButton() const { return btnLast; }

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QToolButton *AddButton(const QString &name, const QString &text, const QString &hint);
  QPushButton *AddTextButton(const QString &name, const QString &text, const QString &hint);
  void ScrollBy(int dx, int dy);
  // Widths that fit the labels' longest texts; the window at least as wide as the tool bar.
  void ReserveLabelWidths();

  static constexpr int MinimumWindowWidth = 400;

  const TPreviewList *FPages = nullptr;
  int FCurrentPage = -1;
  int FPageWidth100 = 0;
  int FPageHeight100 = 0;
  QSize FDisplaySize;
  bool FPlacementRestored = false;

  // Children of the form.
  QWidget *pnlCommands = nullptr;
  QPushButton *btnPrint = nullptr;
  QPushButton *btnCancel = nullptr;
  QToolButton *btnZoomIn = nullptr;
  QToolButton *btnZoomOut = nullptr;
  QToolButton *btnZoom100 = nullptr;
  QToolButton *btnZoomPage = nullptr;
  QToolButton *btnFullPage = nullptr;
  QToolButton *btnFirst = nullptr;
  QToolButton *btnPrev = nullptr;
  QToolButton *btnNext = nullptr;
  QToolButton *btnLast = nullptr;
  QLabel *lblPageNr = nullptr;
  QLabel *lblProzentInfo = nullptr;
  QScrollArea *FScrollBox = nullptr;
  QWidget *FScrolled = nullptr; // the scroll box's content: image and the two margin panels
  TPreviewImage *imgPreview = nullptr;
  QWidget *pnlRight = nullptr;
  QWidget *pnlBottom = nullptr;
};
