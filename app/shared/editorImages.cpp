/*
 * Makes the editor's icons, each drawn with QPainter on a 16 by 16 grid and scaled to the size
 * asked for. EditorImage puts the drawn picture at 16, 24, 32 and 48 pixels into one icon and,
 * where the table names a theme icon, lets the desktop theme's icon win with the drawn one as
 * fallback. An index outside 0 to EditorImageCount - 1 gives a null icon or a blank pixmap.
 */
#include "app/shared/editorImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Theme names of the freedesktop icon naming scheme; empty where none fits.
const char *const ThemeNames[EditorImageCount] = {
    "document-open",         // 0 open a meet
    "application-exit",      // 1 end the program
    "document-save",         // 2 save
    "document-print",        // 3 print the entries
    "help-about",            // 4 about
    "document-properties",   // 5 file properties
    "x-office-calendar",     // 6 period of the meet
    "",                      // 7 event
    "system-users",          // 8 age group
    "list-add",              // 9 new club or person
    "list-remove",           // 10 delete
    "document-edit",         // 11 edit
    "",                      // 12 entries of a person
    "help-contents",         // 13 help page
    "dialog-information",    // 14 tips
    "x-office-address-book", // 15 competition information
    "preferences-system",    // 16 file association
    "video-display",         // 17 companion viewer
    "edit-paste",            // 18 pick from the base data
};

// One palette for all pictures, so they read as a set.
const QColor Outline(0x33, 0x3b, 0x47);
const QColor Paper(0xfb, 0xfb, 0xf8);
const QColor Blue(0x2f, 0x6f, 0xb5);
const QColor LightBlue(0x8c, 0xc4, 0xec);
const QColor Green(0x2e, 0x9e, 0x4f);
const QColor Red(0xc9, 0x3a, 0x32);
const QColor Yellow(0xf2, 0xc2, 0x4b);
const QColor Grey(0x9a, 0xa3, 0xad);

// Pictures are drawn on a 16 by 16 grid and scaled to the size asked for.
void Page(QPainter &p, const QRectF &r = QRectF(3.5, 1.5, 10, 13))
{
  // A 1-wide pen on half-unit coordinates puts the outline on whole pixels at size 16; the default
  // sheet spans x 3.5 to 13.5 and y 1.5 to 14.5.
  p.setPen(QPen(Outline, 1));
  p.setBrush(Paper);
  p.drawRect(r);
}

void Lines(QPainter &p, qreal left, qreal top, int count, qreal width)
{
  // Lines lie 2 units apart: 4 lines from top 4.5 fall at 4.5, 6.5, 8.5 and 10.5.
  p.setPen(QPen(Grey, 1));
  for (int i = 0; i < count; ++i)
    p.drawLine(QPointF(left, top + 2 * i), QPointF(left + width, top + 2 * i));
}

void Person(QPainter &p, qreal x, qreal y, const QColor &colour)
{
  p.setPen(QPen(Outline, 0.8));
  p.setBrush(colour);
  // A head of radius 2.2 at (x, y) above a body whose curved top rises from y + 8 and whose
  // straight bottom closes it at y + 8.
  p.drawEllipse(QPointF(x, y), 2.2, 2.2);
  QPainterPath body;
  body.moveTo(x - 3.8, y + 8);
  body.cubicTo(x - 3.8, y + 3.2, x + 3.8, y + 3.2, x + 3.8, y + 8);
  body.closeSubpath();
  p.drawPath(body);
}

void Waves(QPainter &p, qreal top, int count, const QColor &colour, qreal width)
{
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < count; ++i) {
    QPainterPath wave;
    // Rows of waves lie 3.5 units apart.
    const qreal y = top + 3.5 * i;
    wave.moveTo(1.5, y);
    // Each segment spans 4 units, first rising 1.6 above the row and then falling 1.6 below it.
    for (qreal x = 1.5; x < 14; x += 4)
      wave.cubicTo(x + 1, y - 1.6, x + 3, y + 1.6, x + 4, y);
    p.drawPath(wave);
  }
}

void Draw(QPainter &p, int index)
{
  switch (index) {
  // The back of the folder first, then the lighter flap over it, so the flap covers the back's
  // lower part.
  case 0: { // folder, opened
    p.setPen(QPen(Outline, 1));
    p.setBrush(Yellow.darker(115));
    p.drawRect(QRectF(1.5, 3.5, 12, 10));
    p.drawRect(QRectF(1.5, 2.5, 5, 1));
    QPolygonF flap({{3.5, 6.5}, {15, 6.5}, {13.5, 13.5}, {1.5, 13.5}});
    p.setBrush(Yellow);
    p.drawPolygon(flap);
    break;
  }
  case 1: { // door with an arrow leaving it
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(0xa8, 0x6b, 0x3c));
    p.drawRect(QRectF(2.5, 1.5, 7, 13));
    // A 2-wide red pen with round ends draws the arrow over the door.
    p.setPen(QPen(Red, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(7, 8), QPointF(14, 8));
    p.drawPolyline(QPolygonF({{11.5, 5.5}, {14, 8}, {11.5, 10.5}}));
    break;
  }
  case 2: { // floppy disk
    p.setPen(QPen(Outline, 1));
    p.setBrush(Blue);
    // A blue body, a paper label at the top and a grey shutter at the bottom.
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(Paper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(Grey);
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    break;
  }
  case 3: { // printer with a sheet
    // The top sheet is drawn before the printer body, which then covers its lower part; the lower
    // sheet is the printed page.
    Page(p, QRectF(4.5, 1.5, 7, 6));
    p.setPen(QPen(Outline, 1));
    p.setBrush(Grey);
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    Page(p, QRectF(4.5, 10.5, 7, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(QPointF(12.5, 8.5), 0.8, 0.8);
    break;
  }
  // Both cases draw the same sign; the index only picks the colours.
  case 4:    // information
  case 14: { // tip: the same sign in yellow
    p.setPen(QPen(Outline, 1));
    p.setBrush(index == 4 ? Blue : Yellow);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(index == 4 ? Paper : Outline);
    p.drawEllipse(QPointF(8, 4.8), 1.2, 1.2);
    p.drawRect(QRectF(7, 7, 2, 5.5));
    break;
  }
  case 5: { // document with its facts
    Page(p);
    Lines(p, 5.5, 4.5, 4, 6);
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(Blue);
    // A blue disc over the sheet's lower right corner.
    p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
    break;
  }
  case 6: { // calendar sheet
    p.setPen(QPen(Outline, 1));
    p.setBrush(Paper);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.setBrush(Red);
    p.drawRect(QRectF(1.5, 2.5, 13, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(Outline);
    // A 3 by 4 grid of day squares: x at 3, 6, 9 and 12, y at 7, 9.5 and 12.
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col)
        p.drawRect(QRectF(3 + 3 * col, 7 + 2.5 * row, 1.5, 1.5));
    break;
  }
  case 7: // event: a pool lane of waves
    p.setPen(QPen(Outline, 1));
    p.setBrush(LightBlue);
    // Nearly the full 16-unit width, with a row of waves every 3.5 units from 5.5.
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 1.5, 1.5);
    Waves(p, 5.5, 3, Blue, 1.2);
    break;
  case 8: // age group: two persons
    // The second person stands lower and further right, so the two overlap.
    Person(p, 5, 4.5, LightBlue);
    Person(p, 11, 6, Yellow);
    break;
  case 9:    // add
  case 10: { // remove
    // The outline is a darker shade of the fill colour.
    p.setPen(QPen(index == 9 ? Green.darker(130) : Red.darker(130), 1));
    p.setBrush(index == 9 ? Green : Red);
    // The plus is one 12-corner polygon with arms 3 units wide.
    if (index == 9) {
      p.drawPolygon(QPolygonF({{6.5, 1.5},
                               {9.5, 1.5},
                               {9.5, 6.5},
                               {14.5, 6.5},
                               {14.5, 9.5},
                               {9.5, 9.5},
                               {9.5, 14.5},
                               {6.5, 14.5},
                               {6.5, 9.5},
                               {1.5, 9.5},
                               {1.5, 6.5},
                               {6.5, 6.5}}));
    } else {
      // Moving to the centre first makes the rotation turn about (8, 8), so the plus shape becomes
      // an x.
      p.translate(8, 8);
      p.rotate(45);
      p.drawPolygon(QPolygonF({{-1.7, -7},
                               {1.7, -7},
                               {1.7, -1.7},
                               {7, -1.7},
                               {7, 1.7},
                               {1.7, 1.7},
                               {1.7, 7},
                               {-1.7, 7},
                               {-1.7, 1.7},
                               {-7, 1.7},
                               {-7, -1.7},
                               {-1.7, -1.7}}));
    }
    break;
  }
  case 11: { // pencil
    // The pencil is drawn upright around the centre and then turned 45 degrees, which puts its tip
    // at the lower left.
    p.translate(8, 8);
    p.rotate(45);
    p.setPen(QPen(Outline, 0.9));
    p.setBrush(Yellow);
    p.drawRect(QRectF(-1.8, -7, 3.6, 10));
    p.setBrush(Red);
    p.drawRect(QRectF(-1.8, -8, 3.6, 1.5));
    p.setBrush(QColor(0xe8, 0xc9, 0x9b));
    p.drawPolygon(QPolygonF({{-1.8, 3}, {1.8, 3}, {0, 7.5}}));
    break;
  }
  case 12: { // entries: a list with a tick
    Page(p, QRectF(2.5, 1.5, 11, 13));
    Lines(p, 7, 4.5, 5, 4.5);
    p.setPen(QPen(Green, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A tick beside each of the first two lines.
    p.drawPolyline(QPolygonF({{3.8, 6}, {5, 7.3}, {6.8, 4.2}}));
    p.drawPolyline(QPolygonF({{3.8, 10}, {5, 11.3}, {6.8, 8.2}}));
    break;
  }
  case 13: { // help: question mark
    p.setPen(QPen(Outline, 1));
    p.setBrush(Blue);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Paper, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath mark;
    // The hook of the question mark as one path; the dot below is a separate disc.
    mark.moveTo(5.8, 6);
    mark.cubicTo(5.8, 3, 10.5, 3, 10.3, 6);
    mark.cubicTo(10.2, 7.8, 8, 7.8, 8, 9.8);
    p.drawPath(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    p.drawEllipse(QPointF(8, 12), 1.1, 1.1);
    break;
  }
  case 15: { // competition information: envelope
    p.setPen(QPen(Outline, 1));
    p.setBrush(Paper);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    // The flap meets in the middle at (8, 9).
    p.drawPolyline(QPolygonF({{1.5, 3.5}, {8, 9}, {14.5, 3.5}}));
    break;
  }
  case 16: { // file association: a cog
    p.setPen(QPen(Outline, 1));
    p.setBrush(Grey);
    // Eight teeth 45 degrees apart; save and restore give each tooth a fresh transform, and the
    // hub drawn afterwards covers the teeth's inner ends.
    for (int i = 0; i < 8; ++i) {
      p.save();
      p.translate(8, 8);
      p.rotate(45 * i);
      p.drawRect(QRectF(-1.3, -7, 2.6, 3));
      p.restore();
    }
    p.drawEllipse(QPointF(8, 8), 4.6, 4.6);
    p.setBrush(Paper);
    p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
    break;
  }
  case 17: { // companion viewer: a screen showing lanes
    p.setPen(QPen(Outline, 1));
    p.setBrush(Outline);
    // The stand first, then the screen over it.
    p.drawRect(QRectF(6.5, 12.5, 3, 2));
    p.drawRect(QRectF(4.5, 14, 7, 0.5));
    p.setBrush(LightBlue);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 10), 1, 1);
    Waves(p, 5.5, 2, Blue, 1);
    break;
  }
  case 18: { // pick: an arrow taking a row from a list
    Page(p, QRectF(7.5, 1.5, 7, 13));
    Lines(p, 9, 4.5, 5, 4);
    p.setPen(QPen(Blue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The arrow points left, away from the list.
    p.drawLine(QPointF(11, 8), QPointF(2, 8));
    p.drawPolyline(QPolygonF({{4.5, 5.5}, {2, 8}, {4.5, 10.5}}));
    break;
  }
  // An unknown index leaves the pixmap blank.
  default:
    break;
  }
}

} // namespace

QPixmap DrawnEditorImage(int index, int size)
{
  // Filled transparent so that every place the drawing leaves untouched stays clear; an index out
  // of range returns this blank pixmap at the size asked for.
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  if (index < 0 || index >= EditorImageCount)
    return pixmap;
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Maps the 16-unit grid onto the pixmap: size 24 gives 1.5 pixels per unit.
  painter.scale(size / 16.0, size / 16.0);
  Draw(painter, index);
  return pixmap;
}

QIcon EditorImage(int index)
{
  if (index < 0 || index >= EditorImageCount)
    return QIcon();
  QIcon drawn;
  // One pixmap per size, so the icon can offer a drawn picture for each of them.
  for (const int size : {16, 24, 32, 48})
    drawn.addPixmap(DrawnEditorImage(index, size));
  const QString theme = QString::fromLatin1(ThemeNames[index]);
  // QIcon::fromTheme gives back the drawn icon when the theme has no icon of that name.
  return theme.isEmpty() ? drawn : QIcon::fromTheme(theme, drawn);
}
