/*
 * Places items from left to right at their preferred widths and starts a new line when the next
 * one does not fit. Both heightForWidth and setGeometry go through arrange, so the height that is
 * promised and the lines that are placed follow the same rules. The layout owns the items in its
 * list until takeAt hands one over, and the destructor deletes the rest.
 */
#include "editor/flowrow.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace vorn {

TFlowRow::TFlowRow(QWidget* parent) : QLayout(parent) {}

TFlowRow::~TFlowRow()
{
    // takeAt returns null once the list is empty, which ends the loop. Deleting a widget's layout
    // item leaves the widget itself to its parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowRow::addItem(QLayoutItem* item) { items_.append(item); }

int TFlowRow::count() const { return int(items_.size()); }

QLayoutItem* TFlowRow::itemAt(int index) const
{
    // Qt walks a layout by raising the index until it gets null, so an index past the end must be
    // answered and not asserted.
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* TFlowRow::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations TFlowRow::expandingDirections() const { return {}; }

bool TFlowRow::hasHeightForWidth() const { return true; }

int TFlowRow::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize TFlowRow::minimumSize() const
{
    QSize size;
    // The widest and the tallest item set the minimum, because in the narrowest case each stands
    // on a line of its own.
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowRow::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The gap goes only between items: widths 50 and 30 with a gap of 6 give 50, then 86.
        width += (width ? gapBetween() : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

int TFlowRow::gapBetween() const
{
    // A spacing of zero or more is taken as it is. Otherwise the parent's style decides, with a
    // negative answer raised to 0.
    if (spacing() >= 0)
        return spacing();
    const QWidget* owner = parentWidget();
    return owner ? std::max(owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner), 0) : 0;
}

void TFlowRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TFlowRow::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = gapBetween();
    // Break the items into lines first: an item is centred on its line's height.
    struct Line {
        int first, end, height;
    };
    QList<Line> lines;
    int x = 0;
    for (int i = 0; i < items_.size(); ++i) {
        const QLayoutItem* item = items_.at(i);
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const int width = std::min(hint.width(), area.width());
        // With an area of 100 and a gap of 6, widths 40 and 50 share a line (96), and a following
        // 30 would reach 132 and so wraps. The x > 0 test keeps an item from leaving an empty line
        // behind it.
        if (lines.isEmpty() || (x > 0 && x + gap + width > area.width())) {
            lines.append({i, i, 0});
            x = 0;
        }
        Line& line = lines.last();
        x += (x > 0 ? gap : 0) + width;
        line.end = i + 1;
        line.height = std::max(line.height, hint.height());
    }
    int y = area.top();
    for (const Line& line : lines) {
        int left = area.left();
        for (int i = line.first; i < line.end; ++i) {
            QLayoutItem* item = items_.at(i);
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            const int width = std::min(hint.width(), area.width());
            // Half the spare height goes above the item: one 18 high on a line of 24 sits 3 lower.
            if (apply)
                item->setGeometry(QRect(left, y + (line.height - hint.height()) / 2, width, hint.height()));
            left += width + gap;
        }
        y += line.height;
    }
    const QMargins m = contentsMargins();
    // Lines follow each other without a vertical gap, so the result is the sum of their heights
    // plus the margins, or the margins alone when no item is shown.
    return y - area.top() + m.top() + m.bottom();
}

} // namespace vorn
