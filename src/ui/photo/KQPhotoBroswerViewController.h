#pragma once
// The full-screen picture screen of web pages: a black screen with the pager, a page counter
// "n/m", a single tap to leave and a long press that saves the current picture to the album.
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Label.h"
#include "ui/photo/KQImgShowView.h"
#include <QPointer>
#include <QStringList>

class KQPhotoBroswerViewController : public platform::ViewController {
    Q_OBJECT
public:
    KQPhotoBroswerViewController(const QStringList& sourceData, qint64 index, QObject* parent = nullptr);

    void viewDidLoad() override;
    void creatImgShow();
    void longAction();
    void actionSheetClickedButtonAtIndex(int index);
    void tapAction();

    qint64 index() const { return m_index; }
    QStringList data() const { return m_data; }
    KQImgShowView* imgShowView() const { return m_imgShowView; }
    platform::Label* pageLabel() const { return m_pageLabel; }
    platform::LongPressGesture* longPress() const { return m_longPress; }
    // "n/m" for the picture at `index` of `count`.
    static QString pageText(qint64 index, qint64 count);

protected:
    void viewDidLayoutSubviews() override;

private:
    qint64 m_index = 0;
    QStringList m_data;
    QPointer<KQImgShowView> m_imgShowView;
    QPointer<platform::Label> m_pageLabel;
    QPointer<platform::LongPressGesture> m_longPress;
};
