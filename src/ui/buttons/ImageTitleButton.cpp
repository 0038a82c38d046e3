/*
 * Composes one button from two child buttons, a picture part and a title part, and places the pair
 * around the middle of its own bounds. A new picture or title is first fitted to its size and then
 * laid out by reloadFrames, which reads the parts' current sizes, so this order matters. Rotation
 * repaints the picture from the unrotated image_ and leaves the frames alone. A tap on the outer
 * button or on either part runs the same block.
 */
#include "ui/buttons/ImageTitleButton.h"

#include <QPainter>
#include <QTransform>
#include <QtMath>

#include "platform/ui/screens/Animation.h"

using platform::Button;
using platform::ControlEvent;

ImageTitleButton::ImageTitleButton(qint64 type, const QFont& titleFont, const QString& title, const QPixmap& image,
                                   const QRectF& frame, QWidget* parent)
    : Button(Button::ButtonType::Custom, parent), type_(type) {
    imageButton_ = new Button(Button::ButtonType::Custom, this);
    titleButton_ = new Button(Button::ButtonType::Custom, this);
    imageButton_->setObjectName(QStringLiteral("imageButton"));
    titleButton_->setObjectName(QStringLiteral("titleButton"));

    image_ = image;
    imageButton_->setImage(image);
    imageButton_->sizeToFit();
    titleButton_->setTitleFont(titleFont);
    titleButton_->setTitle(title);
    titleButton_->setTitleColor(Qt::white);
    titleButton_->sizeToFit();
    setFrame(frame);
    // Layout needs the outer bounds and both fitted part sizes, so it comes after setFrame and the
    // sizeToFit calls.
    reloadFrames();

    // The block's sender is whichever of the three buttons was tapped, so it can be a part and not
    // this object.
    for (Button* b : {static_cast<Button*>(this), imageButton_, titleButton_})
        b->addTarget(ControlEvent::TouchUpInside, [this](Button* sender) { buttonAction(sender); });
}

void ImageTitleButton::setImage(const QPixmap& image, platform::ControlState state) {
    if (state == platform::ControlState::Normal)
        image_ = image;
    imageButton_->setImage(image, state);
    imageButton_->sizeToFit();
    // A new normal picture goes in upright above; the current angle has to be painted into it
    // again.
    if (rotation_ != 0)
        applyRotation(rotation_);
    reloadFrames();
}

void ImageTitleButton::setTitle(const QString& title, platform::ControlState state) {
    titleButton_->setTitle(title, state);
    titleButton_->sizeToFit();
    reloadFrames();
}

void ImageTitleButton::setTitleColor(const QColor& color, platform::ControlState state) {
    titleButton_->setTitleColor(color, state);
}

void ImageTitleButton::reloadFrames() {
    const double W = platform::View::bounds(this).width(), H = platform::View::bounds(this).height();
    const QRectF ir = platform::View::frame(imageButton_), tr = platform::View::frame(titleButton_);
    const double iw = ir.width(), ih = ir.height(), tw = tr.width(), th = tr.height();
    switch (type_) {
    case ImageAboveTitle: {
        const QRectF image(W / 2 - iw / 2, H / 2 - (ih + th) / 2, iw, ih);
        imageButton_->setFrame(image);
        titleButton_->setFrame(QRectF(W / 2 - tw / 2, image.bottom(), tw, th));
        break;
    }
    case ImageLeftOfTitle: {
        // With W 100, iw 20 and tw 40 the image starts at 50 - 30 - 5 = 15 and ends at 35; the
        // title runs from 40 to 80.
        const QRectF image(W / 2 - (iw + tw) / 2 - 5, H / 2 - ih / 2, iw, ih);
        imageButton_->setFrame(image);
        titleButton_->setFrame(QRectF(image.right() + 5, H / 2 - th / 2, tw, th));
        break;
    }
    case TitleLeftOfImage: {
        const QRectF title(W / 2 - (iw + tw) / 2 - 5, H / 2 - th / 2, tw, th);
        titleButton_->setFrame(title);
        imageButton_->setFrame(QRectF(title.right() + 5, H / 2 - ih / 2, iw, ih));
        break;
    }
    default:
        break;
    }
}

void ImageTitleButton::sizeToFitImageTitleButton() {
    const QRectF f = platform::View::frame(this);
    const double w = platform::View::frame(titleButton_).width() + platform::View::frame(imageButton_).width() + 2;
    setFrame(QRectF(f.x(), f.y(), w, f.height()));
    reloadFrames();
}

void ImageTitleButton::transformMakeRotation(double angle) {
    // A turn still running is ended before rotation_ is read, so two animations do not drive the
    // angle at once.
    if (rotationAnimation_)
        platform::Animation::finishNow(rotationAnimation_);
    const double from = rotation_;
    rotationAnimation_ = platform::Animation::run(
        0.3, [this, from, angle](double p) { applyRotation(from + (angle - from) * p); }, {}, this,
        QEasingCurve::InOutQuad);
}

void ImageTitleButton::applyRotation(double angle) {
    // Stored even when there is no picture, so that a picture set later is shown at this angle.
    rotation_ = angle;
    if (image_.isNull())
        return;
    // The part keeps its frame; its picture turns about its centre.
    const qreal dpr = image_.devicePixelRatio();
    QPixmap turned(image_.size());
    turned.setDevicePixelRatio(dpr);
    turned.fill(Qt::transparent);
    QPainter p(&turned);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter works in logical units: 40 pixels at ratio 2 give a side of 20 and a centre at
    // 10.
    const QSizeF s = QSizeF(image_.size()) / dpr;
    p.translate(s.width() / 2, s.height() / 2);
    p.rotate(qRadiansToDegrees(angle));
    p.translate(-s.width() / 2, -s.height() / 2);
    p.drawPixmap(0, 0, image_);
    // Painting must end before the pixmap is handed on.
    p.end();
    imageButton_->setImage(turned);
}

void ImageTitleButton::buttonAction(QWidget* sender) {
    if (actionBlock_) {
        auto block = actionBlock_;
        block(sender);
    }
}
