#pragma once
// The media panel under the chat input bar: the photo album and the camera. A picked photo is
// scaled, put into the image cache and handed to the chat screen as a new picture message.
#include "core/model/KQMessage.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace platform {
class ScrollView;
}

struct MediaItem {
    QString itemName;
    QString itemImage;
    qint64 itemType = 0;
};

class MediaItemView : public QWidget {
    Q_OBJECT
public:
    explicit MediaItemView(const MediaItem& item, QWidget* parent = nullptr);
    const MediaItem& mediaItem() const { return m_item; }
    std::function<void(qint64)> touchBlock;
    void itemButton();

private:
    MediaItem m_item;
};

class KQMessageMediaView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 215;

    explicit KQMessageMediaView(const QList<qint64>& mediaItems, QWidget* parent = nullptr);

    std::function<void(const KQMessage&)> getImageBlock;
    const QList<qint64>& mediaItems() const { return m_mediaItems; }
    platform::ScrollView* scrollView() const { return m_scrollView; }
    // The item view of each entry (nullptr for a type without one).
    const QList<MediaItemView*>& itemViews() const { return m_itemViews; }

    static MediaItemView* generateMediaItemViewWithType(qint64 type, QWidget* parent = nullptr);
    void mediaItemTouched(qint64 type);
    // A picked picture (fromCamera: just taken, also saved to the album).
    void didFinishPickingImage(const QImage& image, bool fromCamera);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutItems();

    QList<qint64> m_mediaItems;
    platform::ScrollView* m_scrollView = nullptr;
    QList<MediaItemView*> m_itemViews;
};
