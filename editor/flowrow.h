#pragma once
// A row of widgets that wraps: each widget keeps its preferred width, and one
// that no longer fits on the line goes to the next. The main window's menu
// row uses it so that a narrow window shows every box's whole caption rather
// than squeezing them.
#include <QLayout>
#include <QList>

namespace vorn {

class TFlowRow : public QLayout {
public:
    explicit TFlowRow(QWidget* parent = nullptr);
    ~TFlowRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in rect (or only measures when apply is false) and
    // returns the height used.
    int arrange(const QRect& rect, bool apply) const;
    int gapBetween() const;

    QList<QLayoutItem*> items_;
};

} // namespace vorn
