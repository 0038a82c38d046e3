/*
 * Runs a three-page pager over a wrapping list of picture addresses. Each page is a zooming scroll
 * view around one image view, and the view rests on the middle page. When a swipe settles, the
 * offset gives a step of -1, 0 or 1, setCurIndex() wraps the index and loads the window around it,
 * and the offset jumps back to the middle. The source must be set before the index, because the
 * index is checked against the list.
 */
#include "ui/photo/KQImgShowView.h"

#include "core/util/KQQueueHelpers.h"
#include "platform/ui/views/Gestures.h"

#include <QResizeEvent>

namespace {
// The order matters: entry i names page i, and also takes address i of the window from
// imgListFromIndex().
const QString kKeys[3] = {QStringLiteral("imgLeft"), QStringLiteral("imgCenter"), QStringLiteral("imgRight")};
}

// After the centre page stops decelerating far off vertically, its zoom returns to 1.
class KQImgShowView::CentreDelegate : public platform::ScrollViewDelegate {
public:
    explicit CentreDelegate(KQImgShowView* owner) : m_owner(owner) {}
    void scrollViewDidEndDecelerating(platform::ScrollView& sv) override {
        const double H = m_owner->height();
        const double y = sv.contentOffset().y();
        // With a height of 600, a resting offset above 1080 or below 300 resets the zoom, so
        // resting at 0 does too.
        if (y > 1.8 * H || y < 0.5 * H) {
            if (auto* z = qobject_cast<ZoomingScrollView*>(&sv); z && z->zoomScale() > 1) z->setZoomScale(1, true);
        }
    }
private:
    KQImgShowView* m_owner;
};

KQImgShowView::KQImgShowView(QWidget* parent) : platform::ScrollView(parent) {}

KQImgShowView::KQImgShowView(const QRectF& frame, const QStringList& sourceData, qint64 index, QWidget* parent)
    : platform::ScrollView(parent) {
    setObjectName(QStringLiteral("kqImgShowView"));
    // No pages exist yet, so a resize caused by this frame skips the layout in resizeEvent().
    platform::View::setFrame(this, frame);
    initScrollView();
    setImgSource(sourceData);
    setCurIndex(index);
}

void KQImgShowView::initScrollView() {
    // The pager is its own delegate for page turns. The centre page gets a separate one, so its
    // own scrolling is not taken for a page turn.
    setDelegate(this);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setPagingEnabled(true);
    setBackgroundColor(platform::Color::clear());
    initImgViewDic();
}

platform::ImageView* KQImgShowView::creatImageView() {
    auto* iv = new platform::ImageView;
    iv->setContentMode(platform::ContentMode::ScaleAspectFit);
    return iv;
}

ZoomingScrollView* KQImgShowView::scrollViewWithPosition(int position, platform::ImageView* imgView) {
    auto* page = new ZoomingScrollView;
    page->setObjectName(QStringLiteral("kqImgPage%1").arg(position));
    page->setBackgroundColor(platform::Color::clear());
    page->setShowsHorizontalScrollIndicator(false);
    page->setShowsVerticalScrollIndicator(false);
    page->addSubview(imgView);
    page->setZoomView(imgView);
    return page;
}

void KQImgShowView::initImgViewDic() {
    for (int i = 0; i < 3; ++i) {
        auto* iv = creatImageView();
        iv->setObjectName(kKeys[i]);
        m_imgViewDic.insert(kKeys[i], iv);
        m_pages.append(scrollViewWithPosition(i, iv));
    }
    m_scrCenter = m_pages[1];
    // Only the centre page gets a zoom range here, as the pager rests on it after every swipe.
    m_scrCenter->setMinimumZoomScale(1);
    m_scrCenter->setMaximumZoomScale(3);
    m_centreDelegate = new CentreDelegate(this);
    m_scrCenter->setDelegate(m_centreDelegate);
    // The double tap first, then the single tap; both watch without taking the touches.
    platform::addTapGesture(this, [this] { doubleTapClick(); }, 2)->setCancelsTouchesInView(false);
    m_singleTap = platform::addTapGesture(this, [this] { singleTapAction(); }, 1);
    m_singleTap->setCancelsTouchesInView(false);
    for (auto* p : m_pages) addSubview(p);
    layoutPages();
}

void KQImgShowView::layoutPages() {
    const double W = width(), H = height();
    for (int i = 0; i < m_pages.size(); ++i) {
        platform::View::setFrame(m_pages[i], QRectF(i * W, 0, W, H));
        auto* iv = m_imgViewDic.value(kKeys[i]);
        // A zoomed page keeps its picture frame and base frame, so a layout does not undo the
        // zoom. At width 320 an unzoomed picture spans 5 to 315.
        if (iv && m_pages[i]->zoomScale() <= 1) {
            platform::View::setFrame(iv, QRectF(5, 0, W - 10, H));
            m_pages[i]->setZoomBaseFrame(QRectF(5, 0, W - 10, H));
        }
    }
}

void KQImgShowView::resizeEvent(QResizeEvent* e) {
    platform::ScrollView::resizeEvent(e);
    if (!m_pages.isEmpty()) {
        layoutPages();
        setConSize();
    }
}

void KQImgShowView::setImgSource(const QStringList& source) {
    // The flag lets a first empty list through, which would otherwise equal the initial empty
    // source. Pictures are not loaded here; that happens in setCurIndex().
    if (m_hasSource && source == m_imgSource) return;
    m_hasSource = true;
    m_imgSource = source;
    if (source.size() == 1) setScrollEnabled(false);
    setConSize();
}

void KQImgShowView::setConSize() {
    setContentSize(QSizeF(3 * width(), height()));
    setContentOffset(QPointF(width(), 0));
}

QStringList KQImgShowView::imgListFromIndex(qint64 i) const {
    const qint64 n = m_imgSource.size();
    if (n == 0 || i < 0 || i >= n) return {};
    // For A, B, C, index 0 gives C, A, B and index 2 gives B, C, A. A single picture fills all
    // three places.
    if (i == 0) return {m_imgSource.last(), m_imgSource[0], n == 1 ? m_imgSource[0] : m_imgSource[1]};
    if (i == n - 1) return {m_imgSource[i - 1], m_imgSource.last(), m_imgSource[0]};
    return {m_imgSource[i - 1], m_imgSource[i], m_imgSource[i + 1]};
}

QList<QUrl> KQImgShowView::imgListURLFromIndex(qint64 index) const {
    QList<QUrl> out;
    for (const QString& s : imgListFromIndex(index)) out.append(QUrl(s));
    return out;
}

void KQImgShowView::setCurIndex(qint64 i) {
    const qint64 n = m_imgSource.size();
    // With three pictures, -1 becomes 2 and 3 becomes 0. Other values outside the list, such as 7,
    // keep the current index, yet the block is still called and the window reloaded.
    if (i >= 0 && i < n) m_curIndex = i;
    else if (i == -1) m_curIndex = n - 1;
    else if (i == n) m_curIndex = 0;
    if (m_pageIndexChangeBlock) m_pageIndexChangeBlock(m_curIndex);
    if (n > 0) setAllImgVContentFromImage(imgListFromIndex(m_curIndex));
}

void KQImgShowView::setAllImgVContentFromImage(const QStringList& window) {
    for (int i = 0; i < 3 && i < window.size(); ++i) {
        if (auto* iv = m_imgViewDic.value(kKeys[i])) iv->setImageWithURL(QUrl(window[i]));
    }
}

void KQImgShowView::scrollViewDidEndDecelerating(platform::ScrollView&) {
    const double W = width();
    if (W <= 0) return;
    // At width 320, offsets 0, 320 and 640 give -1, 0 and 1. The cast cuts towards zero, so a stop
    // at 160 counts as no step.
    const qint64 step = qint64(contentOffset().x() / W - 1);
    setCurIndex(m_curIndex + step);
    setContentOffset(QPointF(W, 0));
    if (m_scrCenter) m_scrCenter->setZoomScale(1, false);
}

void KQImgShowView::requireDoubleGestureRecognizer(platform::GestureRecognizer* recognizer) {
    if (recognizer && m_singleTap) recognizer->requireGestureRecognizerToFail(m_singleTap);
}

void KQImgShowView::doubleTapClick() {
    m_doubleTapped = true;
    if (!m_scrCenter) return;
    m_scrCenter->setZoomScale(m_scrCenter->zoomScale() > 1 ? 1 : 3, true);
}

void KQImgShowView::singleTapAction() {
    m_doubleTapped = false;
    QPointer<KQImgShowView> self(this);
    // The block runs after a delay of 0.3 and is skipped if doubleTapClick() has set the flag by
    // then. The guarded pointer covers a pager deleted during the wait.
    KQUtils::executeMainQueue([self] {
        if (self && !self->m_doubleTapped && self->m_singleTapBlock) self->m_singleTapBlock();
    }, 0.3);
}
