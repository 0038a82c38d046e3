#pragma once
// An endless horizontal pager over picture addresses that holds only three image views
// (previous, current, next) and re-centres itself after every swipe. The centre picture zooms
// between 1 and 3.
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "ui/photo/ZoomingScrollView.h"
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>

class KQImgShowView : public platform::ScrollView, public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    // A plain scroll view without pages.
    explicit KQImgShowView(QWidget* parent = nullptr);
    // Builds the pages, sets the source and then the current index (which loads three pictures).
    KQImgShowView(const QRectF& frame, const QStringList& sourceData, qint64 index, QWidget* parent = nullptr);

    void initScrollView();
    void initImgViewDic();
    platform::ImageView* creatImageView();
    ZoomingScrollView* scrollViewWithPosition(int position, platform::ImageView* imgView);

    void setImgSource(const QStringList& source);
    QStringList imgSource() const { return m_imgSource; }
    void setConSize();
    void setCurIndex(qint64 index);
    qint64 curIndex() const { return m_curIndex; }
    qint64 imgLocation() const { return 0; }
    // The window of three addresses around `index`, wrapping around (empty when there are none).
    QStringList imgListFromIndex(qint64 index) const;
    QList<QUrl> imgListURLFromIndex(qint64 index) const;
    void setAllImgVContentFromImage(const QStringList& window);

    // Makes `recognizer` wait until the pager's single tap has failed.
    void requireDoubleGestureRecognizer(platform::GestureRecognizer* recognizer);
    platform::TapGesture* singleTap() const { return m_singleTap; }

    const QHash<QString, platform::ImageView*>& imgViewDic() const { return m_imgViewDic; }
    ZoomingScrollView* scrCenter() const { return m_scrCenter; }
    void setPageIndexChangeBlock(std::function<void(qint64)> b) { m_pageIndexChangeBlock = std::move(b); }
    void setSingleTapBlock(std::function<void()> b) { m_singleTapBlock = std::move(b); }

    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    void doubleTapClick();
    void singleTapAction();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class CentreDelegate;
    void layoutPages();
    QHash<QString, platform::ImageView*> m_imgViewDic;
    QList<ZoomingScrollView*> m_pages;
    ZoomingScrollView* m_scrCenter = nullptr;
    CentreDelegate* m_centreDelegate = nullptr;
    bool m_doubleTapped = false;
    qint64 m_curIndex = 0;
    QStringList m_imgSource;
    bool m_hasSource = false;
    std::function<void(qint64)> m_pageIndexChangeBlock;
    std::function<void()> m_singleTapBlock;
    QPointer<platform::TapGesture> m_singleTap;
};
