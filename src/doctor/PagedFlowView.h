#pragma once
// A horizontally paged carousel whose pages are narrower than the view: the current page sits in
// the middle at full size, its neighbours show at the sides shrunk to the minimum page scale.
// By default it loops (the last page is followed by the first) and turns the page by itself every
// few seconds; a drag turns it by hand, a tap selects the page under the finger. Page views come
// from the data source and are reused as they scroll out of sight.
#include <QMap>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>

class QTimer;
class QVariantAnimation;

class PagedFlowView;

class PagedFlowViewDataSource {
public:
    virtual ~PagedFlowViewDataSource() = default;
    virtual int numberOfPagesInFlowView(PagedFlowView& flow) = 0;
    virtual QSizeF sizeForPageInFlowView(PagedFlowView& flow) = 0;
    // A page view for the index: one of dequeueReusableCell() or a new one.
    virtual QWidget* cellForPageAtIndex(PagedFlowView& flow, int index) = 0;
};

class PagedFlowViewDelegate {
public:
    virtual ~PagedFlowViewDelegate() = default;
    virtual void didSelectCell(PagedFlowView&, QWidget* cell, int index) { Q_UNUSED(cell); Q_UNUSED(index); }
    virtual void didScrollToPage(PagedFlowView&, int index) { Q_UNUSED(index); }
    // A visible page laid out at this scale (its width over the full page width).
    virtual void didScalePage(PagedFlowView&, QWidget* cell, double scale) { Q_UNUSED(cell); Q_UNUSED(scale); }
};

class PagedFlowView : public QWidget {
    Q_OBJECT
public:
    explicit PagedFlowView(QWidget* parent = nullptr);
    ~PagedFlowView() override;

    void setDataSource(PagedFlowViewDataSource* ds) { m_dataSource = ds; }
    void setDelegate(PagedFlowViewDelegate* d) { m_delegate = d; }
    void setMinimumPageScale(double s) { m_minimumPageScale = s; layoutPages(); }
    double minimumPageScale() const { return m_minimumPageScale; }
    void setCarousel(bool on) { m_carousel = on; reloadData(); }
    bool isCarousel() const { return m_carousel; }
    void setOpenAutoScroll(bool on);
    bool isOpenAutoScroll() const { return m_autoScroll; }
    void setAutoTime(int ms);

    void reloadData();
    QWidget* dequeueReusableCell();
    int pageCount() const { return m_count; }
    // The page in the middle.
    int currentPageIndex() const;
    void scrollToPage(int index, bool animated);
    void scrollToNextPage();
    // Whether the pages loop: turned on and more than one page.
    bool loops() const { return m_carousel && m_count > 1; }

    // The page views on screen, each with its page index, left to right.
    QList<QPair<QWidget*, int>> visibleCells() const;
    // The page's view closest to the middle (nullptr when it is not on screen).
    QWidget* cellForPage(int index) const;

protected:
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void setPosition(double pos);
    void layoutPages();
    void animateTo(double pos);
    void settle();
    void restartTimer();
    int indexOfSlot(int slot) const;
    double pageWidth() const;

    PagedFlowViewDataSource* m_dataSource = nullptr;
    PagedFlowViewDelegate* m_delegate = nullptr;
    double m_minimumPageScale = 1;
    bool m_carousel = true;
    bool m_autoScroll = true;
    int m_autoTimeMs = 5000;
    int m_count = 0;
    QSizeF m_pageSize;
    double m_pos = 0;   // in pages, the middle of the view
    QMap<int, QPointer<QWidget>> m_slots;   // slot (page position, unbounded when looping) -> view
    QList<QPointer<QWidget>> m_reusable;
    QTimer* m_timer = nullptr;
    QVariantAnimation* m_animation = nullptr;
    bool m_pressed = false;
    bool m_dragging = false;
    double m_pressX = 0;
    double m_pressPos = 0;
    int m_lastReported = -1;
};
