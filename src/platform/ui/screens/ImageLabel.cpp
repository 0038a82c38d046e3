/*
 * Shows a named image either as a parsed SVG drawn again at each paint or as a scaled pixmap; the
 * constructor chooses, and paintEvent draws only when m_drawing is set.
 */
#include "platform/ui/screens/ImageLabel.h"

#include "platform/ui/screens/ImageNamed.h"

#include <QPainter>
#include <QSvgRenderer>

namespace platform {

ImageLabel::ImageLabel(const QString& name, QWidget* parent) : QLabel(parent) {
    const QString path = imageFileNamed(name);
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        auto renderer = std::make_unique<QSvgRenderer>();
        // A drawing that fails to load or has no size is dropped, and the label falls back to the
        // pixmap below.
        if (renderer->load(path) && renderer->isValid() && !renderer->defaultSize().isEmpty()) {
            m_drawing = std::move(renderer);
            return;
        }
    }
    setScaledContents(true);
    setPixmap(imageNamed(name));
}

ImageLabel::~ImageLabel() = default;

void ImageLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!m_drawing)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_drawing->render(&painter, QRectF(contentsRect()));
}

} // namespace platform
