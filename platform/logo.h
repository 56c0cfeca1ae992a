#pragma once
// The suite's logo: a page of coloured code with a large "V" across it. Drawn
// here once, for window icons, the splash picture and the shipped PNG files.
#include <QIcon>
#include <QImage>
#include <QSize>

class QPainter;
class QRectF;

namespace vorn {

// Paints the logo into box, keeping its proportions and centring it.
void paintLogo(QPainter& p, const QRectF& box);
// The logo on a transparent image of the given size.
QImage renderLogo(QSize size);
// The window icon: the logo at the usual icon sizes.
QIcon logoIcon();

} // namespace vorn
