#pragma once
// A small view with one photo button: a tap asks "选择图片源" (album or camera), opens the
// picture picker, shows a thumbnail on the button, keeps the full picture in the image cache and
// hands the cache key to its owner.
#include "platform/ui/views/Button.h"
#include <QPointer>
#include <QWidget>
#include <functional>

class SelectPhotoView : public QWidget {
    Q_OBJECT
public:
    explicit SelectPhotoView(QWidget* parent = nullptr);

    platform::Button* photoButton() const { return m_photoButton; }
    using SelectBlock = std::function<void(const QString& cacheKey)>;
    SelectBlock selectBlock() const { return m_selectBlock; }
    void setSelectBlock(SelectBlock b) { m_selectBlock = std::move(b); }

    // The button's action: the source sheet.
    void photoButtonAction();
    // The sheet's answer: 0 album, 1 camera, anything else cancel.
    void actionSheetDidDismissWithButtonIndex(int index);
    void didFinishPickingImage(const QImage& image);
    // The thumbnail shown on the button: at most 160 points on its longer side, as JPEG.
    static QByteArray scaleThumbnailImage(const QImage& image);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QPointer<platform::Button> m_photoButton;
    SelectBlock m_selectBlock;
};
