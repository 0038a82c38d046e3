#pragma once
#include "platform/ui/screens/ImageNamed.h"
// An image view: a pixmap drawn with a content mode, optional rounded corners, named resource
// images through a replaceable resolver, and images by address through the app's image loader.
#include "platform/ui/views/View.h"
#include <QPixmap>
#include <QUrl>

namespace platform {

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Bottom, Left, Right };

// Loads images by address; the core installs the real one. The callback runs on the main thread,
// with a null pixmap on failure.
class ImageLoading {
public:
    virtual ~ImageLoading() = default;
    virtual void load(const QUrl& url, std::function<void(QPixmap)> done) = 0;
    // The installed loader (none by default: views keep their placeholder). Not owned.
    static void setShared(ImageLoading* loader);
    static ImageLoading* shared();
};


class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const QPixmap& image, QWidget* parent = nullptr);

    void setImage(const QPixmap& image);
    QPixmap image() const { return m_image; }
    void setHighlightedImage(const QPixmap& image) { m_highlightedImage = image; update(); }
    void setHighlighted(bool on) { m_highlighted = on; update(); }
    bool isHighlighted() const { return m_highlighted; }
    void setImageNamed(const QString& name) { setImage(namedImage(name)); }
    // A named resource image through the installed resolver (platform::imageNamed by default).
    static QPixmap namedImage(const QString& name);
    // Shows the placeholder, then the loaded image if this view still asks for that address.
    void setImageWithURL(const QUrl& url, const QPixmap& placeholder = QPixmap());
    QUrl imageURL() const { return m_url; }

    void setContentMode(ContentMode m) { m_mode = m; update(); }
    ContentMode contentMode() const { return m_mode; }
    void setClipsToBounds(bool on) { m_clips = on; update(); }
    bool clipsToBounds() const { return m_clips; }
    void setCornerRadius(double r) { m_radius = r; update(); }
    double cornerRadius() const { return m_radius; }
    void setBorderWidth(double w) { m_borderWidth = w; update(); }
    void setBorderColor(const QColor& c) { m_borderColor = c; update(); }
    void setBackgroundColor(const QColor& c) { m_background = c; update(); }
    QColor backgroundColor() const { return m_background; }
    void setFrame(const QRectF& r) { View::setFrame(this, r); }
    void sizeToFit();
    QSize sizeHint() const override;

    // Resolves image names to pixmaps (tests and themes replace it; an empty function restores
    // the default that reads the resource folder).
    static void setNamedImageResolver(std::function<QPixmap(const QString&)> resolver);

signals:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_image, m_highlightedImage;
    bool m_highlighted = false;
    QUrl m_url;
    quint64 m_request = 0;
    ContentMode m_mode = ContentMode::ScaleToFill;
    bool m_clips = false;
    double m_radius = 0, m_borderWidth = 0;
    QColor m_borderColor = Color::blackColor();
    QColor m_background = Color::clear();
};

} // namespace platform
