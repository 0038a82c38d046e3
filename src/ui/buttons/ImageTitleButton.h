#pragma once
#include <QAbstractAnimation>
#include <QPointer>
#include <functional>

#include "platform/ui/views/Button.h"

// A button made of an image part and a title part, laid out by type:
// 0 image above title, 2 image left of title, 3 title left of image (any other: left as they are).
class ImageTitleButton : public platform::Button {
    Q_OBJECT
public:
    enum Type : qint64 { ImageAboveTitle = 0, ImageLeftOfTitle = 2, TitleLeftOfImage = 3 };
    using ActionBlock = std::function<void(QWidget* sender)>;

    ImageTitleButton(qint64 type, const QFont& titleFont, const QString& title, const QPixmap& image,
                     const QRectF& frame, QWidget* parent = nullptr);

    void setImage(const QPixmap& image, platform::ControlState state = platform::ControlState::Normal);
    void setTitle(const QString& title, platform::ControlState state = platform::ControlState::Normal);
    void setTitleColor(const QColor& color, platform::ControlState state = platform::ControlState::Normal);
    void reloadFrames();
    void sizeToFitImageTitleButton();
    // Turns the image part to `angle` radians (absolute) in 0.3 s.
    void transformMakeRotation(double angle);
    double rotation() const { return rotation_; }

    qint64 type() const { return type_; }
    platform::Button* imageButton() const { return imageButton_; }
    platform::Button* titleButton() const { return titleButton_; }
    ActionBlock actionBlock() const { return actionBlock_; }
    void setActionBlock(ActionBlock block) { actionBlock_ = std::move(block); }
    void buttonAction(QWidget* sender);

private:
    void applyRotation(double angle);

    qint64 type_;
    platform::Button* imageButton_;
    platform::Button* titleButton_;
    QPixmap image_;
    double rotation_ = 0;
    ActionBlock actionBlock_;
    QPointer<QAbstractAnimation> rotationAnimation_;
};
