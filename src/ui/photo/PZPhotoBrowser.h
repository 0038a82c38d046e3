#pragma once
// The full-screen photo browser opened from a row of small pictures: the tapped picture flies to
// full size, the user pages sideways, zooms with a double tap, closes with a single tap (the
// picture flies back) and, on a long press, saves the picture to the album or reads a QR code in
// it. Pictures come from the views themselves (local) or from full-size addresses (network).
//
// A view's picture: an image view's image, a button's image, or for a photo tile (any other view
// with a child image view named "imageView") that inner image view's image.
#include "platform/ui/views/ImageView.h"
#include "ui/photo/ZoomingScrollView.h"
#include <QList>
#include <QPointer>
#include <QStringList>
#include <memory>

class PZPhotoDelegate {
public:
    virtual ~PZPhotoDelegate() = default;
    // The index of the page shown when the browser closes.
    virtual void photoViwerWilldealloc(qint64 index) { Q_UNUSED(index); }
};

struct PZPhoto {
    QPointer<QWidget> imageView;   // the view on the screen that shows the picture
    QString urlStr;                // full-size address (network browsing; "" when none)
    QRectF oldRect;
    bool isSelecImageView = false;
};

class PZOneScrollViewDelegate {
public:
    virtual ~PZOneScrollViewDelegate() = default;
    virtual void goBack() {}
    virtual void willGoBack(qint64 index) { Q_UNUSED(index); }
};

// One zoomable page.
class PZOneScrollView : public ZoomingScrollView {
    Q_OBJECT
public:
    explicit PZOneScrollView(QWidget* parent = nullptr);

    platform::ImageView* mainImageView() const { return m_mainImageView; }
    QWidget* originalImageView() const { return m_originalImageView; }
    PZOneScrollViewDelegate* mydelegate() const { return m_mydelegate; }
    void setMydelegate(PZOneScrollViewDelegate* d) { m_mydelegate = d; }
    qint64 myindex() const { return m_myindex; }
    void setMyindex(qint64 i) { m_myindex = i; }
    const PZPhoto& photo() const { return m_photo; }
    void setPhoto(const PZPhoto& p) { m_photo = p; }
    bool hasDoubleTap() const { return m_twoTapAdded; }

    void setLocalImage(QWidget* view);
    void setNetWorkImage(QWidget* view, const QString& urlStr);
    void setFrameAndZoom(QWidget* view);
    void reloadFrame();
    // The single tap: closes after 0.2 s unless a double tap came meanwhile.
    void goBack();
    void beginZoom(const QPointF& pointInMainImageView);
    // The long press (when it begins): the sheet with "保存图片" and, when the picture holds a QR
    // code, "识别图中二维码".
    void longPressGesture();
    void actionSheetClickedButtonAtIndex(int index, const QString& title);

    struct Fit {
        QRectF frame;
        std::optional<double> minimumZoomScale, maximumZoomScale;
    };
    // Fitting a picture of `picture` points to a screen of `screen` points.
    static Fit fitPicture(const QSizeF& picture, const QSizeF& screen);
    // The picture a view shows, and whether the view is a button or a photo tile.
    static QPixmap pictureOfView(const QWidget* view, bool* buttonOrTile = nullptr);

private:
    void runOpening(QWidget* view, bool network);
    void addDoubleTap();
    void centreImage();
    QSizeF screenSize() const;
    QRectF windowRectOf(QWidget* view) const;

    QPointer<platform::ImageView> m_mainImageView;
    QPointer<QWidget> m_originalImageView;
    PZOneScrollViewDelegate* m_mydelegate = nullptr;
    qint64 m_myindex = 0;
    PZPhoto m_photo;
    bool m_doubleTapped = false;
    bool m_twoTapAdded = false;
    QString m_urlStr;
};

// The horizontal pager of pages, 20 points of black between neighbours.
class PZMainScrollView : public platform::ScrollView, public platform::ScrollViewDelegate, public PZOneScrollViewDelegate {
    Q_OBJECT
public:
    explicit PZMainScrollView(QWidget* parent = nullptr);
    PZPhotoDelegate* mainDelegate() const { return m_mainDelegate; }
    void setMainDelegate(PZPhotoDelegate* d) { m_mainDelegate = d; }
    const QList<PZOneScrollView*>& oneScrolArr() const { return m_pages; }
    // 0 local, 1 network.
    void setPhotoData(const QList<PZPhoto>& photos, int type);
    qint64 currentIndex() const { return m_current; }
    void willGoBack(qint64 index) override;
    void goBack() override;
    void scrollViewDidScroll(platform::ScrollView&) override;

private:
    PZPhotoDelegate* m_mainDelegate = nullptr;
    QList<PZOneScrollView*> m_pages;
    qint64 m_current = 0;
    qint64 willBeginDraggingIndex = 0;
};

class PZPhotoManeger {
public:
    static std::shared_ptr<PZPhotoManeger> maneger();
    void setDelegate(PZPhotoDelegate* d) { m_delegate = d; }
    PZPhotoDelegate* delegate() const { return m_delegate; }
    // Opens the browser and returns its pager (it closes and frees itself).
    PZMainScrollView* showLocalPhotoViewer(const QList<QWidget*>& views, QWidget* selecView);
    PZMainScrollView* showNetworkPhotoViewer(const QList<QWidget*>& views, const QStringList& urlStrArr, QWidget* selecView);
    PZMainScrollView* setUpPhotoData(const QList<QWidget*>& views, QWidget* selecView, const QStringList* urlStrArr, int type);
    void show(PZMainScrollView* pager);

private:
    PZPhotoDelegate* m_delegate = nullptr;
};
