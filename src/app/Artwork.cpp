/*
 * Paints artwork in code. HeaderStrip draws a gradient strip with faint ruled lines on its right
 * part. SideBarImage draws a 32 by 32 icon of an invoice sheet with a folded corner; for index 1
 * it uses other colours and adds a check mark.
 */
#include "app/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Artwork {

QPixmap HeaderStrip(int width, int height) {
  QPixmap strip(width, height);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, width, 0);
  sky.setColorAt(0.0, QColor(227, 239, 255));
  sky.setColorAt(0.55, QColor(170, 200, 240));
  sky.setColorAt(1.0, QColor(40, 70, 140));
  painter.fillRect(strip.rect(), sky);
  // A few ruled "ledger" lines fading out to the right.
  painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
  // The lines come every 8 pixels and start at 45% of the width.
  for (int y = 8; y < height; y += 8) painter.drawLine(QPointF(width * 0.45, y), QPointF(width, y));
  return strip;
}

QPixmap SideBarImage(int index) {
  // Only index 1 is drawn as selected; any other index gives the same plain icon.
  const bool selected = index == 1;
  QPixmap image(32, 32);
  // The transparent fill leaves everything outside the sheet see-through.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = selected ? QColor(0, 0, 128) : QColor(90, 100, 120);
  // An invoice sheet with a folded corner.
  QPainterPath sheet;
  sheet.moveTo(7, 3);
  sheet.lineTo(20, 3);
  sheet.lineTo(26, 9);
  sheet.lineTo(26, 29);
  sheet.lineTo(7, 29);
  sheet.closeSubpath();
  painter.setPen(QPen(ink, 1.5));
  painter.setBrush(selected ? QColor(255, 236, 150) : QColor(245, 245, 250));
  painter.drawPath(sheet);
  painter.drawLine(QPointF(20, 3), QPointF(20, 9));
  painter.drawLine(QPointF(20, 9), QPointF(26, 9));
  painter.setPen(QPen(ink, 1.2));
  for (int line = 0; line < 4; ++line) painter.drawLine(QPointF(10, 13 + line * 4), QPointF(23, 13 + line * 4));
  if (selected) {
    painter.setPen(QPen(QColor(0, 140, 60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The check mark reaches x = 30, past the sheet's right edge at 26.
    painter.drawPolyline(QPolygonF({QPointF(14, 24), QPointF(19, 29), QPointF(30, 16)}));
  }
  return image;
}

}  // namespace Artwork
