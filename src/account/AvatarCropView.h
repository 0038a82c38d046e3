#pragma once
// The square crop of a picked photo, as the platform picker's editing step offers it: the picture
// lies under a square as wide as the window, filling it at first and centred; the user drags it
// (and zooms it with the wheel, never smaller than the square) and takes the part inside the square
// with "选取", or gives up with "取消".
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

class AvatarCropView : public QWidget {
    Q_OBJECT
public:
    // The chosen square of the picture, or nothing when the user cancelled.
    using Completion = std::function<void(std::optional<QImage>)>;

    // Shows the crop over the whole of `host` (a window's widget); it deletes itself when done.
    static AvatarCropView* present(const QImage& picture, QWidget* host, Completion done);

    // The square of `picture` under the crop square (`side` points) when the picture is drawn at
    // `scale` with its top left corner at `origin` relative to the square's top left corner.
    static QImage cropped(const QImage& picture, double scale, QPointF origin, double side);

    QRectF cropSquare() const;
    double scale() const { return m_scale; }
    QPointF origin() const { return m_origin; }
    // Moves the picture by `by` points, held so that it always covers the square.
    void dragBy(QPointF by);
    void zoomBy(double factor);
    void choose();
    void cancel();
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    AvatarCropView(const QImage& picture, QWidget* host, Completion done);
    void fit();
    void clamp();
    void finish(std::optional<QImage> result);

    QImage m_picture;
    Completion m_done;
    double m_scale = 1;
    double m_minScale = 1;
    QPointF m_origin;       // the picture's top left corner, relative to the square's
    QPointF m_lastPress;
    QPushButton* m_choose = nullptr;
    QPushButton* m_cancel = nullptr;
};
