#pragma once
// A paged picture carousel: items (maps with "image", "title", "detailUrl", "tag"), a page shown at
// a time, turned by a timer while automatic scrolling is on; a tap reports the shown item. When the
// item list wraps (a copy of the last item first and of the first item last) the carousel turns
// endlessly over the real items. Pictures load through a loader the owner gives.
#include <QList>
#include <QPixmap>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class QTimer;

namespace platform {

class BannerCarousel : public QWidget {
    Q_OBJECT
public:
    using TapBlock = std::function<void(const QVariantMap& item)>;
    using ImageLoader = std::function<void(const QString& url, QWidget* receiver, std::function<void(const QPixmap&)>)>;
    explicit BannerCarousel(QWidget* parent = nullptr);

    void setItems(const QList<QVariantMap>& items);
    const QList<QVariantMap>& items() const { return m_items; }
    void setAutoScroll(bool on);
    bool autoScroll() const { return m_auto; }
    void setInterval(int ms);
    void setTapBlock(TapBlock b) { m_tap = std::move(b); }
    void setImageLoader(ImageLoader l) { m_loader = std::move(l); }
    int currentIndex() const { return m_index; }   // index into items()
    void showNext();
    void tapCurrent();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool wraps() const { return m_items.size() >= 3 && m_items.first().value(QStringLiteral("tag")).toInt() == -1; }
    void loadImage(int index);
    QList<QVariantMap> m_items;
    QList<QPixmap> m_images;
    int m_index = 0;
    bool m_auto = false;
    QTimer* m_timer = nullptr;
    TapBlock m_tap;
    ImageLoader m_loader;
};

} // namespace platform
