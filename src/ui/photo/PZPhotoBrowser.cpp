/*
 * Shows a row of pictures as a full-screen pager whose pages fly open from their source views. The
 * manager builds a container over the host view, puts the pager in it and hands over the photos;
 * the pager makes one page per photo, and each page runs its own opening, zooming and closing. A
 * page reports its closing in two steps: willGoBack before the animation, then goBack after it,
 * upon which the pager deletes the container. The pager needs its frame before it gets the photos,
 * because page positions and the scroll offset are computed from it.
 */
#include "ui/photo/PZPhotoBrowser.h"

#include "core/storage/KQImageCache.h"

#include "platform/foundation/Dispatch.h"
#include "platform/services/PhotoPicker.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Gestures.h"
#include "ui/photo/KQPhotoQRReading.h"

#include <cmath>

namespace {
constexpr double kGap = 20;   // black between neighbouring pages

// Null when there is no window at all; the manager then opens nothing and pages fall back to the
// default window size.
QWidget* browserHost() {
    platform::Window* w = platform::Window::keyWindow();
    if (!w) w = platform::Window::shared();
    if (!w) return nullptr;
    if (auto* root = w->rootViewController()) return root->view();
    return w->widget();
}

// Blends each side linearly: p = 0 gives a, p = 1 gives b, and an x going from 100 to 0 stands at
// 75 when p is 0.25.
QRectF lerp(const QRectF& a, const QRectF& b, double p) {
    return QRectF(a.x() + (b.x() - a.x()) * p, a.y() + (b.y() - a.y()) * p, a.width() + (b.width() - a.width()) * p,
                  a.height() + (b.height() - a.height()) * p);
}
} // namespace

// ---- PZOneScrollView --------------------------------------------------------------------------

PZOneScrollView::PZOneScrollView(QWidget* parent) : ZoomingScrollView(parent) {
    setObjectName(QStringLiteral("pzOnePage"));
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    auto* iv = new platform::ImageView;
    iv->setObjectName(QStringLiteral("pzMainImageView"));
    iv->setContentMode(platform::ContentMode::ScaleAspectFit);
    addSubview(iv);
    m_mainImageView = iv;
    setZoomView(iv);
    setDidZoom([this] { centreImage(); });
    setEnabled(false);   // touches come on when the opening animation has ended
    // The gestures watch the touches without taking them, so drags still page.
    platform::addTapGesture(this, [this] { goBack(); }, 1)->setCancelsTouchesInView(false);
    platform::addLongPressGesture(this, [this](platform::LongPressGesture& g) {
        // Acting on Began alone gives one sheet per press, whatever states follow.
        if (g.state() == platform::GestureState::Began) longPressGesture();
    })->setCancelsTouchesInView(false);
}

QSizeF PZOneScrollView::screenSize() const {
    if (QWidget* host = browserHost()) return host->size();
    return QSizeF(platform::Window::kDefaultWidth, platform::Window::kDefaultHeight);
}

// Goes through global coordinates into this page's content view, so the result can be used
// directly as a frame for the main image view. A null view gives an empty rectangle at the origin.
QRectF PZOneScrollView::windowRectOf(QWidget* view) const {
    if (!view) return {};
    const QPoint tl = contentView()->mapFromGlobal(view->mapToGlobal(QPoint(0, 0)));
    return QRectF(tl, QSizeF(view->size()));
}

// The flag stays false for a plain image view and for a view without any picture source;
// setFrameAndZoom uses it to decide whether a missing picture gets the placeholder.
QPixmap PZOneScrollView::pictureOfView(const QWidget* view, bool* buttonOrTile) {
    if (buttonOrTile) *buttonOrTile = false;
    if (!view) return {};
    if (auto* iv = qobject_cast<const platform::ImageView*>(view)) return iv->image();
    if (auto* b = qobject_cast<const platform::Button*>(view)) {
        if (buttonOrTile) *buttonOrTile = true;
        return b->image();
    }
    if (auto* inner = view->findChild<platform::ImageView*>(QStringLiteral("imageView"))) {
        if (buttonOrTile) *buttonOrTile = true;
        return inner->image();
    }
    return {};
}

// Touches the screen edges on the tighter axis and centres on the other. On a 400x800 screen an
// 800x400 picture gets the frame (0, 300, 400, 200) and, being twice too wide, a maximum zoom of
// 4. A 200x100 picture gets the same frame but a minimum zoom of 0.5. Only one limit is filled in,
// so the caller leaves the other as it was.
PZOneScrollView::Fit PZOneScrollView::fitPicture(const QSizeF& picture, const QSizeF& screen) {
    Fit fit;
    const double W = screen.width(), H = screen.height();
    const double w = picture.width(), h = picture.height();
    // Returns an empty frame and no limits before any division by a zero side.
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return fit;
    if (w >= h * W / H) {
        const double h2 = h / w * W;
        fit.frame = QRectF(0, (H - h2) / 2, W, h2);
        const double s = w / W;
        if (w > W) fit.maximumZoomScale = 2 * s;
        else fit.minimumZoomScale = s;
    } else {
        const double w2 = w / h * H;
        fit.frame = QRectF((W - w2) / 2, 0, w2, H);
        const double s = h / H;
        if (h > H) fit.maximumZoomScale = 2 * s;
        else fit.minimumZoomScale = s;
    }
    return fit;
}

void PZOneScrollView::setFrameAndZoom(QWidget* view) {
    bool buttonOrTile = false;
    const QPixmap pic = pictureOfView(view, &buttonOrTile);
    QSizeF size;
    if (!pic.isNull() && pic.width() > 0 && pic.height() > 0) {
        // Sizes are in points, so a pixmap 800 pixels wide with a device pixel ratio of 2 counts
        // as 400.
        size = pic.deviceIndependentSize();
        if (view != m_mainImageView) m_mainImageView->setImage(pic);
    } else {
        // With no picture the screen size stands in, which makes the frame fill the whole screen
        // with a minimum zoom of 1.
        size = screenSize();
        if (buttonOrTile) m_mainImageView->setImage(platform::ImageView::namedImage(QStringLiteral("none")));
    }
    const Fit fit = fitPicture(size, screenSize());
    platform::View::setFrame(m_mainImageView, fit.frame);
    setZoomBaseFrame(fit.frame);
    if (fit.maximumZoomScale) setMaximumZoomScale(*fit.maximumZoomScale);
    if (fit.minimumZoomScale) setMinimumZoomScale(*fit.minimumZoomScale);
}

void PZOneScrollView::centreImage() {
    // At scale 1 the frame from setFrameAndZoom is already right and must not be moved.
    if (!m_mainImageView || qFuzzyCompare(zoomScale(), 1.0)) return;
    const QRectF f = platform::View::frame(m_mainImageView);
    // Each axis centres on the content when it is larger than the view, otherwise on the view: in
    // a 400 wide view, content of 600 gives 300 and content of 200 gives 200.
    const double cx = contentSize().width() > width() ? contentSize().width() / 2 : width() / 2.0;
    const double cy = contentSize().height() > height() ? contentSize().height() / 2 : height() / 2.0;
    platform::View::setFrame(m_mainImageView, QRectF(cx - f.width() / 2, cy - f.height() / 2, f.width(), f.height()));
}

void PZOneScrollView::runOpening(QWidget* view, bool network) {
    m_originalImageView = view;
    // The start is taken before setFrameAndZoom moves the image view to its target; that target is
    // then read back as the end of the flight.
    const QRectF from = windowRectOf(view);
    platform::View::setFrame(m_mainImageView, from);
    if (network) {
        m_mainImageView->setContentMode(platform::ContentMode::ScaleAspectFill);
        m_mainImageView->setClipsToBounds(true);
    }
    QPointer<PZOneScrollView> self(this);
    // The target frame and zoom limits.
    setFrameAndZoom(view);
    if (network) {
        // Both limits are pinned to 1 while only the small picture is there; setFrameAndZoom runs
        // again once the full one has arrived.
        setMinimumZoomScale(1);
        setMaximumZoomScale(1);
    }
    const QRectF to = platform::View::frame(m_mainImageView);
    // A page sits in the pager's content view, so the pager is its grandparent. Under any other
    // parent the cast gives null and the background fade is skipped.
    auto* pager = qobject_cast<PZMainScrollView*>(parentWidget() ? parentWidget()->parentWidget() : nullptr);
    platform::Animation::run(
        0.25,
        [self, from, to, pager](double p) {
            if (!self) return;
            platform::View::setFrame(self->m_mainImageView, lerp(from, to, p));
            if (pager) platform::View::setBackgroundColor(pager, platform::Color::rgb(0, 0, 0, p));
        },
        [self, network] {
            if (!self) return;
            self->setEnabled(true);
            if (!network) {
                self->addDoubleTap();
                return;
            }
            self->m_mainImageView->setContentMode(platform::ContentMode::ScaleAspectFit);
            // A picture taken in the app is addressed by its image-cache key until it is uploaded.
            const bool remote = self->m_urlStr.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                || self->m_urlStr.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
            if (!remote && !self->m_urlStr.isEmpty()) {
                const QImage cached = KQImageCache::sharedImageCache().imageFromCache(self->m_urlStr);
                // A key with no cached picture leaves the small one in place, without the double
                // tap.
                if (cached.isNull()) return;
                self->addDoubleTap();
                self->m_mainImageView->setImage(QPixmap::fromImage(cached));
                // Passing the main image view itself makes the fit use the picture just set, so
                // setImage has to come first.
                self->setFrameAndZoom(self->m_mainImageView);
                return;
            }
            auto* loader = platform::ImageLoading::shared();
            const QUrl url(self->m_urlStr);
            if (!loader || self->m_urlStr.isEmpty() || !url.isValid()) return;
            loader->load(url, [self](QPixmap pic) {
                if (!self || pic.isNull()) return;   // a failed load keeps the small picture, no double tap
                self->addDoubleTap();
                self->m_mainImageView->setImage(pic);
                self->setFrameAndZoom(self->m_mainImageView);
            });
        },
        this);
}

void PZOneScrollView::setLocalImage(QWidget* view) { runOpening(view, false); }

void PZOneScrollView::setNetWorkImage(QWidget* view, const QString& urlStr) {
    // Stored before the opening starts, because the animation's completion reads it to choose
    // between cache and download.
    m_urlStr = urlStr;
    runOpening(view, true);
}

void PZOneScrollView::addDoubleTap() {
    // Keeps a second call from attaching another gesture, which would run beginZoom twice per
    // double tap.
    if (m_twoTapAdded) return;
    m_twoTapAdded = true;
    auto* twoTap = new platform::TapGesture(this, [this](platform::TapGesture& g) {
        beginZoom(m_mainImageView->mapFrom(this, g.locationInView().toPoint()));
    }, 2);
    twoTap->setCancelsTouchesInView(false);
}

void PZOneScrollView::reloadFrame() {
    if (!qFuzzyCompare(zoomScale(), 1.0)) setZoomScale(1, false);
}

void PZOneScrollView::beginZoom(const QPointF& point) {
    // Set first, so a close still waiting in goBack sees it and gives up.
    m_doubleTapped = true;
    const double target = zoomScale() > 1 ? 1 : 2;
    const QSizeF size(width() / target, height() / target);
    const QPointF p = point / std::max(zoomScale(), 1e-6);
    // The rectangle is the view's size divided by the target scale. In a 400x800 view at scale 1,
    // a tap at (300, 400) asks for (200, 200, 200, 400), which fills the view at scale 2.
    zoomToRect(QRectF(p.x() - size.width() / 2, p.y() - size.height() / 2, size.width(), size.height()), true);
}

void PZOneScrollView::goBack() {
    // Cleared before the wait, so only a double tap during the next 0.2 s cancels the close, not
    // one from earlier.
    m_doubleTapped = false;
    QPointer<PZOneScrollView> self(this);
    platform::dispatch::after(0.2, [self] {
        if (!self || self->m_doubleTapped) return;
        auto* pager = qobject_cast<PZMainScrollView*>(self->parentWidget() ? self->parentWidget()->parentWidget() : nullptr);
        if (self->m_mydelegate) self->m_mydelegate->willGoBack(self->m_myindex);
        const QRectF target = self->windowRectOf(self->m_originalImageView);
        // With the page disabled, further touches cannot start a second close during the
        // animation.
        self->setEnabled(false);
        self->setZoomScale(1, false);
        // Read after the zoom is reset, so the flight starts from the unzoomed frame.
        const QRectF from = platform::View::frame(self->m_mainImageView);
        QRectF to = target;
        // Only the page opened first flies back, and only if its source view still exists. Other
        // pages shrink to half size around the centre and fade: 400x200 in a 400x800 view ends at
        // (100, 350, 200, 100).
        const bool flyBack = self->m_photo.isSelecImageView && self->m_originalImageView;
        if (!flyBack) {
            QPointF c(self->width() / 2.0, self->height() / 2.0);
            to = QRectF(c.x() - from.width() / 4, c.y() - from.height() / 4, from.width() / 2, from.height() / 2);
        }
        platform::Animation::run(
            0.25,
            [self, from, to, flyBack, pager](double p) {
                if (!self) return;
                platform::View::setFrame(self->m_mainImageView, lerp(from, to, p));
                if (!flyBack) platform::View::setAlpha(self->m_mainImageView, 1 - p);
                if (pager) platform::View::setBackgroundColor(pager, platform::Color::rgb(0, 0, 0, 1 - p));
            },
            [self] {
                if (self && self->m_mydelegate) self->m_mydelegate->goBack();
            },
            self);
    }, this);
}

void PZOneScrollView::longPressGesture() {
    const QImage image = m_mainImageView->image().toImage();
    QPointer<PZOneScrollView> self(this);
    KQPhotoQRReading::hasQRInImage(image, [self](bool found) {
        if (!self) return;
        QStringList titles{QStringLiteral("保存图片")};
        if (found) titles << QStringLiteral("识别图中二维码");
        auto* sheet = platform::AlertController::showActionSheet(QString(), QStringLiteral("取消"), QString(), titles);
        sheet->setCompletion([self, sheet, titles](int index) {
            Q_UNUSED(sheet);
            // value() gives an empty title for an index outside the list, where plain indexing
            // would not be allowed.
            if (self) self->actionSheetClickedButtonAtIndex(index, titles.value(index));
        });
    });
}

void PZOneScrollView::actionSheetClickedButtonAtIndex(int index, const QString& title) {
    // Read again at the choice, so a full-size picture that arrived while the sheet was open is
    // the one used.
    const QImage image = m_mainImageView->image().toImage();
    if (index == 0) {
        platform::PhotoAlbum::saveImage(image, [](bool ok, const QString&) {
            if (ok) platform::ProgressHUD::showSuccess(QStringLiteral("保存成功"));
            else platform::ProgressHUD::showError(QStringLiteral("保存失败"));
        });
    } else if (index == 1 && title == QStringLiteral("识别图中二维码")) {
        KQPhotoQRReading::longPressImageResultWithImage(image);
        // Reading the code also closes the browser, through the same 0.2 s wait as a single tap.
        goBack();
    }
}

// ---- PZMainScrollView -------------------------------------------------------------------------

PZMainScrollView::PZMainScrollView(QWidget* parent) : platform::ScrollView(parent) {
    setObjectName(QStringLiteral("pzMainScrollView"));
    setPagingEnabled(true);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setDelegate(this);
}

void PZMainScrollView::setPhotoData(const QList<PZPhoto>& photos, int type) {
    // The pager is one gap wider than the screen. For a 400 wide screen it is 420, W is 400, pages
    // stand at x = 10, 430, 850 and the offset moves in steps of 420.
    const double W = width() - kGap, H = height();
    setContentSize(QSizeF(photos.size() * (W + kGap), H));
    // Without a selected photo the last one is shown; an empty list gives -1, which skips the
    // offset and leaves the current index at 0.
    int selected = int(photos.size()) - 1;
    for (int i = 0; i < photos.size(); ++i)
        if (photos[i].isSelecImageView) { selected = i; break; }
    // Scrolling comes before the pages are made, since each maps its source view's place on the
    // screen into its own coordinates as it opens.
    if (selected >= 0) setContentOffset(QPointF(selected * (W + kGap), 0));
    m_current = std::max(0, selected);
    for (int i = 0; i < photos.size(); ++i) {
        auto* page = new PZOneScrollView;
        // The page must be in the pager before its opening starts, because runOpening looks the
        // pager up through its parents.
        addSubview(page);
        platform::View::setFrame(page, QRectF(i * (W + kGap) + kGap / 2, 0, W, H));
        page->setPhoto(photos[i]);
        page->setMydelegate(this);
        page->setMyindex(i);
        if (type == 1) page->setNetWorkImage(photos[i].imageView, photos[i].urlStr);
        else page->setLocalImage(photos[i].imageView);
        m_pages.append(page);
    }
}

void PZMainScrollView::scrollViewDidScroll(platform::ScrollView&) {
    const double pageW = width();
    if (pageW <= 0) return;
    const int r = int(contentOffset().x()) % int(pageW);
    // Goes on only within 20 points of a page stop. With pages of 420, offset 430 leaves 10 and
    // gives index (430 + 210) / 420 = 1, while offset 210 is ignored.
    if (!(r <= kGap || r >= pageW - kGap)) return;
    m_current = qint64((contentOffset().x() + pageW / 2) / pageW);
    // Pages out of view return to scale 1, so coming back to one shows it unzoomed.
    for (int i = 0; i < m_pages.size(); ++i)
        if (i != m_current) m_pages[i]->reloadFrame();
}

void PZMainScrollView::willGoBack(qint64 index) {
    // From here on scrolling no longer changes the current index or resets pages while the closing
    // animation runs.
    setDelegate(nullptr);
    if (m_mainDelegate) m_mainDelegate->photoViwerWilldealloc(index);
}

void PZMainScrollView::goBack() {
    // The container holds the pager: removing it ends the browser.
    QWidget* container = parentWidget();
    if (container) {
        container->hide();
        // Deletion is deferred because this call comes from the animation callback of a page that
        // the container owns.
        container->deleteLater();
    } else {
        hide();
        deleteLater();
    }
}

// ---- PZPhotoManeger ---------------------------------------------------------------------------

std::shared_ptr<PZPhotoManeger> PZPhotoManeger::maneger() { return std::make_shared<PZPhotoManeger>(); }

PZMainScrollView* PZPhotoManeger::showLocalPhotoViewer(const QList<QWidget*>& views, QWidget* selecView) {
    return setUpPhotoData(views, selecView, nullptr, 0);
}

PZMainScrollView* PZPhotoManeger::showNetworkPhotoViewer(const QList<QWidget*>& views, const QStringList& urls,
                                                         QWidget* selecView) {
    return setUpPhotoData(views, selecView, &urls, 1);
}

PZMainScrollView* PZPhotoManeger::setUpPhotoData(const QList<QWidget*>& views, QWidget* selecView,
                                                 const QStringList* urls, int type) {
    QWidget* host = browserHost();
    if (!host || views.isEmpty()) return nullptr;
    // A view that is not in the list gives -1, so no photo is marked and the pager starts at the
    // last one.
    const qsizetype selected = views.indexOf(selecView);
    QList<PZPhoto> photos;
    for (qsizetype i = 0; i < views.size(); ++i) {
        PZPhoto p;
        p.imageView = views[i];
        // An address list shorter than the views gives the remaining pages an empty address, and
        // they keep their small picture.
        if (type == 1) p.urlStr = urls && i < urls->size() ? urls->at(i) : QString();
        p.isSelecImageView = i == selected;
        photos.append(p);
    }
    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("pzPhotoBrowser"));
    platform::View::setFrame(container, QRectF(QPointF(0, 0), QSizeF(host->size())));
    auto* pager = new PZMainScrollView(container);
    // Half a gap to the left and a whole gap wider, so a page at rest covers the host exactly and
    // the black shows only between pages.
    platform::View::setFrame(pager, QRectF(-kGap / 2, 0, host->width() + kGap, host->height()));
    // Handed over as a raw pointer at this moment: set the delegate before opening, and keep it
    // alive until the browser has closed.
    pager->setMainDelegate(m_delegate);
    platform::View::addSubview(host, container);
    container->raise();
    // The container is already placed in the host, since the pages compute their flights from
    // positions on the screen during this call.
    pager->setPhotoData(photos, type);
    show(pager);
    return pager;
}

void PZPhotoManeger::show(PZMainScrollView* pager) {
    if (!pager) return;
    if (QWidget* c = pager->parentWidget()) {
        c->show();
        c->raise();
    }
}
