/*
 * Draws a page with a folded corner, rows of coloured bars and a large "V" as vector shapes in a
 * fixed 100 by 136 box. Both the image and the icon go through the one painting function, which
 * maps that box onto the target, so the shapes keep their coordinates at every size. Later shapes
 * cover earlier ones, so the drawing order matters.
 */
#include "platform/logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vorn {

namespace {

// The drawing's own box; the page is portrait, like the splash picture.
constexpr qreal kW = 100;
constexpr qreal kH = 136;

} // namespace

void paintLogo(QPainter& p, const QRectF& box)
{
    // The smaller ratio lets the whole drawing fit. A 256 by 256 box gives min(2.56, 1.88) = 1.88,
    // so the drawing is about 188 wide and starts about 34 from the left.
    const qreal scale = std::min(box.width() / kW, box.height() / kH);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.center().x() - kW * scale / 2, box.center().y() - kH * scale / 2);
    p.scale(scale, scale);

    // The page with its folded corner.
    QPainterPath page;
    page.moveTo(6, 4);
    page.lineTo(70, 4);
    page.lineTo(94, 28);
    page.lineTo(94, 132);
    page.lineTo(6, 132);
    page.closeSubpath();
    // The shadow is filled before the page, so only a strip 2 units wide shows at the right and
    // bottom.
    p.fillPath(page.translated(2, 2), QColor(0, 0, 0, 60));
    QLinearGradient paper(0, 4, 0, 132);
    paper.setColorAt(0, QColor(255, 255, 255));
    paper.setColorAt(1, QColor(226, 232, 242));
    p.setPen(QPen(QColor(60, 70, 100), 2));
    p.setBrush(paper);
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(70, 4);
    fold.lineTo(70, 28);
    fold.lineTo(94, 28);
    fold.closeSubpath();
    p.setBrush(QColor(182, 198, 226));
    p.drawPath(fold);

    // Lines of coloured code: tags, attributes, strings, text.
    struct Run {
        qreal x, y, w;
        QColor c;
    };
    const QColor tag(0, 0, 160), attr(160, 0, 0), str(0, 128, 0), text(90, 90, 90), script(128, 0, 128);
    const Run runs[] = {
        {14, 14, 22, tag},  {38, 14, 18, attr}, {58, 14, 8, str},
        {20, 26, 16, tag},  {38, 26, 28, text},
        {20, 38, 12, tag},  {34, 38, 20, attr}, {56, 38, 24, str},
        {26, 50, 44, text}, {26, 62, 30, script}, {58, 62, 22, str},
        {20, 74, 14, tag},  {14, 86, 24, tag},
    };
    // Without this the bars would get the page's outline pen.
    p.setPen(Qt::NoPen);
    for (const Run& r : runs) {
        p.setBrush(r.c);
        p.drawRoundedRect(QRectF(r.x, r.y, r.w, 5), 2, 2);
    }

    // The "V", navy into blue, with a gold edge.
    QPainterPath v;
    v.moveTo(18, 66);
    v.lineTo(40, 66);
    v.lineTo(54, 106);
    v.lineTo(68, 66);
    v.lineTo(90, 66);
    v.lineTo(64, 128);
    v.lineTo(44, 128);
    v.closeSubpath();
    QLinearGradient navy(0, 66, 0, 128);
    navy.setColorAt(0, QColor(47, 109, 181));
    navy.setColorAt(1, QColor(0, 0, 128));
    p.setPen(QPen(QColor(201, 162, 39), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(navy);
    p.drawPath(v);
    p.restore();
}

QImage renderLogo(QSize size)
{
    // A new QImage holds undefined pixels, hence the fill before painting.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintLogo(p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QIcon logoIcon()
{
    QIcon icon;
    // Each size is drawn afresh from the shapes, not scaled from one bitmap. QPixmap needs a
    // running QGuiApplication.
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(renderLogo(QSize(n, n))));
    return icon;
}

} // namespace vorn
