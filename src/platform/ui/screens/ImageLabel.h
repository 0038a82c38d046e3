#pragma once
// A label showing one of the app's images by name, stretched over the label as a label with
// scaled contents shows its pixmap. A drawing (SVG) is rendered straight onto the label each time
// it paints and keeps no pixels: a card's background costs its few hundred bytes of drawing, not
// a screen-wide picture held for as long as the card lives. A raster image is the label's pixmap.
// The label's own frame, background and text are painted first, the image over them.
#include <QLabel>
#include <memory>

class QSvgRenderer;

namespace platform {

class ImageLabel : public QLabel {
public:
    explicit ImageLabel(const QString& name, QWidget* parent = nullptr);
    ~ImageLabel() override;
    // True when the image is drawn from its drawing, not held as pixels.
    bool drawsVector() const { return m_drawing != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<QSvgRenderer> m_drawing;
};

} // namespace platform
