/*
 * Declares the notice screen, which callers set up through three Qt properties: the text, whether
 * it can be edited, and the title. The setters just store their values and viewDidLoad reads them,
 * so they need to be set before the view loads. After that the screen updates itself from the
 * server reply and from typing.
 */
#pragma once
// "公告": a doctor's notice on a pale note card. Read-only it shows the text it is given; with
// editing on, the signed-in doctor writes and publishes an own notice of at most 200 characters.
#include "core/model/DoctorRecords.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TextField.h"

#include <QJsonObject>
#include <QPointer>
#include <functional>

#include "ui/buttons/KQBarButtons.h"
namespace platform { class Label; }

class AnnouncementViewController : public platform::ViewController, public platform::TextViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString announcementText READ announcementText WRITE setAnnouncementText)
    Q_PROPERTY(bool canEdit READ canEdit WRITE setCanEdit)
    Q_PROPERTY(QString navigationItemTitle READ navigationItemTitle WRITE setNavigationItemTitle)
public:
    // The limit is compared with QString::size(), and the counter text is derived from it too.
    static constexpr int kLimit = 200;
    explicit AnnouncementViewController(QObject* parent = nullptr);

    QString announcementText() const { return m_text; }
    void setAnnouncementText(const QString& t) { m_text = t; }
    bool canEdit() const { return m_canEdit; }
    void setCanEdit(bool on) { m_canEdit = on; }
    QString navigationItemTitle() const { return m_title; }
    void setNavigationItemTitle(const QString& t) { m_title = t; }
    void setSelectStringValueBlock(std::function<void(const QString&)> b) { m_selectBlock = std::move(b); }

    void refreshNoticeView();
    void setupNoticeView(const DoctorNotice& notice);
    // Has an effect only in editing mode and once the view is loaded, because it shows the stored
    // notice through setupNoticeView.
    void loadCachedData();
    void resizeNoticeView();
    static QString getNoticeKey();
    void rightButtonAction();

    platform::TextView* noticeTextView() const { return m_textView; }
    platform::Label* releaseDateLabel() const { return m_dateLabel; }
    platform::Label* lastLabel() const { return m_lastLabel; }
    QWidget* contentView() const { return m_card; }
    KQTitleBarButtonItem* rightBarButtonItem() const { return m_right; }

    void viewDidLoad() override;
    bool shouldChangeTextInRange(platform::TextView&, int location, int length, const QString& replacement) override;
    void textViewDidChange(platform::TextView&) override;

private:
    void openEditor();
    void updateCounter();
    void publish();

    QString m_text;
    bool m_canEdit = false;
    QString m_title;
    std::function<void(const QString&)> m_selectBlock;
    // These four stay null until viewDidLoad creates them as children of the view or the card,
    // whose Qt parents own them; the accessors above return null before that.
    QWidget* m_card = nullptr;
    platform::TextView* m_textView = nullptr;
    platform::Label* m_dateLabel = nullptr;
    platform::Label* m_lastLabel = nullptr;
    // Null when editing is off, since the button is created only for the editor.
    QPointer<KQTitleBarButtonItem> m_right;
};
