#pragma once
#include <QColor>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ScrollView.h"

namespace platform { class Label; }

// Paging headers: a 44-point strip of titles over a horizontally paging scroll view that holds
// one page per title. The screen adds page i to scrollView() at x = i * width, in title order,
// before anything selects an index. Both views make their own touches wait for the stack's
// swipe-back and limit that swipe to 50 points from the left edge, so that a swipe beginning
// at the left edge goes back and one elsewhere turns the page.
namespace kqsegment {
// Whether a scroll view answers status-bar taps (only the first scroll view of the selected page).
bool scrollsToTop(const QWidget* scrollView);
void setScrollsToTop(QWidget* scrollView, bool on);
constexpr double kBackSwipeEdge = 50;
} // namespace kqsegment

// A white strip of equal-width tabs with a green underline under the selected tab.
class KQSegmentView : public QWidget, public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    using SelectedBlock = std::function<void(qint64 index)>;
    KQSegmentView(const QStringList& titleArray, const QRectF& frame, QWidget* parent = nullptr);

    platform::ScrollView* scrollView() const { return scrollView_; }
    SelectedBlock selectedBlock() const { return selectedBlock_; }
    void setSelectedBlock(SelectedBlock block) { selectedBlock_ = std::move(block); }
    // Selects a tab and calls the block (also when the index stays the same). It does not move
    // the pages.
    void scrollToIndex(qint64 index);
    qint64 selectedSegmentIndex() const { return selectedSegmentIndex_; }
    void setSelectedSegmentIndex(qint64 i) { selectedSegmentIndex_ = i; }

    QStringList titleArray() const { return titleArray_; }
    QRectF viewFrame() const { return viewFrame_; }
    QWidget* topView() const { return topView_; }
    QList<platform::Button*> buttonArray() const { return buttonArray_; }
    QList<platform::Label*> titleLabelArray() const { return titleLabelArray_; }
    QList<QWidget*> bottomViewArray() const { return bottomViewArray_; }
    QColor normalColor() const { return normalColor_; }
    void setNormalColor(const QColor& c) { normalColor_ = c; }
    QColor selectedColor() const { return selectedColor_; }
    void setSelectedColor(const QColor& c) { selectedColor_ = c; }

    void buttonAction(platform::Button* button);
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;
    void didMoveToSuperview();
    void findUIScrollViewToProcess(QWidget* view, bool enabled);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setupInterface();
    void setupTopView();

    QStringList titleArray_;
    QRectF viewFrame_;
    QWidget* topView_ = nullptr;
    platform::ScrollView* scrollView_ = nullptr;
    QList<platform::Button*> buttonArray_;
    QList<platform::Label*> titleLabelArray_;
    QList<QWidget*> bottomViewArray_;
    QColor normalColor_, selectedColor_;
    qint64 selectedSegmentIndex_ = 0;
    SelectedBlock selectedBlock_;
    bool holdingScroll_ = false;
};

// A small segmented control: titled segments side by side in a rounded white outline.
class KQSegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit KQSegmentedControl(const QStringList& items, QWidget* parent = nullptr);
    QStringList items() const { return items_; }
    qint64 selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(qint64 index);   // by code: no value-changed call
    void setTintColor(const QColor& c) { tint_ = c; update(); }
    QColor tintColor() const { return tint_; }
    // Called after the user picked another segment.
    void setValueChangedHandler(std::function<void(KQSegmentedControl*)> h) { valueChanged_ = std::move(h); }
    QRect segmentRect(int index) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QStringList items_;
    qint64 selected_ = 0;
    QColor tint_ = Qt::white;
    std::function<void(KQSegmentedControl*)> valueChanged_;
};

// A green header that replaces the navigation bar: a segmented control of the titles, or a date
// title, with back, left and right buttons like those of the navigation bar view.
class SegmentView : public QWidget, public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    using SelectedBlock = std::function<void(qint64 index)>;
    using CompletionBlock = std::function<void(platform::Button* sender)>;
    SegmentView(const QStringList& titleArray, const QRectF& frame, QWidget* parent = nullptr);
    SegmentView(const QDate& date, const QRectF& frame, QWidget* parent = nullptr);

    platform::ScrollView* scrollView() const { return scrollView_; }
    SelectedBlock selectedBlock() const { return selectedBlock_; }
    void setSelectedBlock(SelectedBlock block) { selectedBlock_ = std::move(block); }
    void scrollToIndex(qint64 index);
    qint64 selectedSegmentIndex() const { return selectedSegmentIndex_; }

    platform::Button* addBackButtonWithCompletionBlock(CompletionBlock block);
    platform::Button* addLeftButtonWithImage(const QPixmap& image, CompletionBlock block);
    platform::Button* addRightButtonWithImage(const QPixmap& image, CompletionBlock block);
    platform::Button* addLeftButtonWithTitle(const QString& title, CompletionBlock block);
    platform::Button* addLeftButtonWithTitle(const QString& title, const QColor& textColor, CompletionBlock block);
    platform::Button* addRightButtonWithTitle(const QString& title, CompletionBlock block);
    platform::Button* addRightButtonWithTitle(const QString& title, const QColor& textColor, CompletionBlock block);
    static platform::Button* createButtonWithTitle(const QString& title, const QColor& textColor,
                                                   CompletionBlock block);
    void setLeftButtonItem(platform::Button* button);
    void setRightButtonItem(platform::Button* button);
    platform::Button* leftButtonItem() const { return leftButtonItem_; }
    platform::Button* rightButtonItem() const { return rightButtonItem_; }

    QStringList titleArray() const { return titleArray_; }
    QDate date() const { return date_; }
    QRectF viewFrame() const { return viewFrame_; }
    QWidget* topView() const { return topView_; }
    KQSegmentedControl* segmentedControl() const { return segmentedControl_; }
    platform::Label* titleLabel() const { return titleLabel_; }
    QList<platform::Label*> titleLabelArray() const { return titleLabelArray_; }

    void didClicksegmentedControlAction(KQSegmentedControl* control);
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;
    void didMoveToSuperview();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build(bool withTitles);
    void placeButton(platform::Button* b, bool left);

    QStringList titleArray_;
    QDate date_;
    QRectF viewFrame_;
    QWidget* topView_ = nullptr;
    KQSegmentedControl* segmentedControl_ = nullptr;
    platform::Label* titleLabel_ = nullptr;
    platform::ScrollView* scrollView_ = nullptr;
    QPointer<platform::Button> leftButtonItem_, rightButtonItem_;
    QList<platform::Label*> titleLabelArray_;
    qint64 selectedSegmentIndex_ = 0;
    SelectedBlock selectedBlock_;
    bool holdingScroll_ = false;
};
