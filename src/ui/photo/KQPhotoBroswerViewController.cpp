/*
 * Shows the picture pager full screen on black with a position label such as 2/5 above it. A
 * single tap leaves the screen, and a long press opens a sheet that can save the current picture.
 * The pager owns the current index: the label follows it through a block, and saving asks for it
 * when the sheet entry is chosen. Saving reads the picture from the disk cache and does not
 * download it.
 */
#include "ui/photo/KQPhotoBroswerViewController.h"

#include "core/request/QRNNetworkPrivate.h"
#include "core/storage/KQImageCache.h"
#include "platform/services/PhotoPicker.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Gestures.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/ThemeFont.h"

KQPhotoBroswerViewController::KQPhotoBroswerViewController(const QStringList& sourceData, qint64 index, QObject* parent)
    : platform::ViewController(parent), m_index(index), m_data(sourceData) {}

QString KQPhotoBroswerViewController::pageText(qint64 index, qint64 count) {
    return QStringLiteral("%1/%2").arg(index + 1).arg(count);
}

void KQPhotoBroswerViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setPrefersNavigationBarHidden(true);
    setBackGestureEnabled(false);
    // Must exist before creatImgShow(), which makes it wait for the pager's single tap to fail.
    // Acting only on Began opens one sheet per press, as the later states of the same press are
    // ignored.
    m_longPress = platform::addLongPressGesture(view(), [this](platform::LongPressGesture& g) {
        if (g.state() == platform::GestureState::Began) longAction();
    });
    m_longPress->setCancelsTouchesInView(false);
    QPointer<KQPhotoBroswerViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    platform::View::setBackgroundColor(view(), platform::Color::blackColor());
    creatImgShow();
}

void KQPhotoBroswerViewController::creatImgShow() {
    QWidget* root = view();
    m_imgShowView = new KQImgShowView(QRectF(0, 0, root->width(), root->height()), m_data, m_index);
    platform::View::addSubview(root, m_imgShowView);
    m_imgShowView->requireDoubleGestureRecognizer(m_longPress);

    m_pageLabel = new platform::Label(root);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setFont(ThemeFont::ThemeFont15());
    m_pageLabel->setTextColor(platform::Color::whiteColor());
    m_pageLabel->setTextAlignment(Qt::AlignCenter);
    // With three pictures and a start index of 7 this reads 8/3. The pager keeps index 0 in that
    // case, so the last line of this method changes it to 1/3.
    m_pageLabel->setText(pageText(m_index, m_data.size()));
    m_pageLabel->setHidden(m_data.size() == 1);
    platform::View::setFrame(m_pageLabel, QRectF(0, 30, root->width(), 20));
    m_pageLabel->raise();

    QPointer<platform::Label> label(m_pageLabel);
    const qint64 count = m_data.size();
    // The pager's constructor has already set its first index, so this block hears only of later
    // changes. The count is copied when the block is made.
    m_imgShowView->setPageIndexChangeBlock([label, count](qint64 i) {
        if (label) label->setText(pageText(i, count));
    });
    QPointer<KQPhotoBroswerViewController> self(this);
    m_imgShowView->setSingleTapBlock([self] {
        if (self) self->tapAction();
    });
    // The start index may have been out of the list: show where the pager is.
    m_pageLabel->setText(pageText(m_imgShowView->curIndex(), count));
}

void KQPhotoBroswerViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    QWidget* root = view();
    // A changed size reaches the pager's resizeEvent(), which lays out its three pages again and
    // returns to the middle one.
    if (m_imgShowView) platform::View::setFrame(m_imgShowView, QRectF(0, 0, root->width(), root->height()));
    if (m_pageLabel) platform::View::setFrame(m_pageLabel, QRectF(0, 30, root->width(), 20));
}

void KQPhotoBroswerViewController::tapAction() {
    if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

void KQPhotoBroswerViewController::longAction() {
    QPointer<KQPhotoBroswerViewController> self(this);
    // The save entry is the only one in the list, and actionSheetClickedButtonAtIndex() expects it
    // at index 0.
    platform::AlertController::showActionSheet(QString(), QStringLiteral("取消"), QString(), {QStringLiteral("保存图片")},
                                               [self](int index) {
                                                   if (self) self->actionSheetClickedButtonAtIndex(index);
                                               });
}

void KQPhotoBroswerViewController::actionSheetClickedButtonAtIndex(int index) {
    if (index != 0 || !m_imgShowView) return;
    const qint64 cur = m_imgShowView->curIndex();
    // An empty list ends here, since the pager's index is then 0 or -1 and neither is a valid
    // position.
    if (cur < 0 || cur >= m_data.size()) return;
    // Pictures of web pages are cached under the MD5 of their address.
    const QString key = QRNNetworkPrivate::md5StringFromString(m_data.at(cur));
    if (key.isEmpty()) return;
    const QImage image = KQImageCache::sharedImageCache().imageFromDiskCache(key);
    // A picture that is not in the disk cache ends the save without a message.
    if (image.isNull()) return;
    // The callback captures nothing from this screen, so it can still report the result after the
    // screen has closed.
    platform::PhotoAlbum::saveImage(image, [](bool ok, const QString&) {
        if (ok) platform::ProgressHUD::showSuccess(QStringLiteral("成功保存到相册"));
        else platform::ProgressHUD::showError(QStringLiteral("保存失败"));
    });
}
