#pragma once
#include "core/request/KQEntry.h"
// The photographs of one health document: in entry mode the user picks photos, sets the time and
// finishes ("完成"): every photo is uploaded, a failed upload shows a retry badge, and once all are
// uploaded they are registered as one image record. In view mode the record's photos are shown and
// the whole record can be deleted.
#include "healthdata/records/UserHealthModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QImage>
#include <QPointer>
#include <functional>

class KQTitleBarButtonItem;
class ActionSheetDatePicker;
namespace platform { class ActivityIndicator; class Button; class ImageView; }

// One photo of the grid.
struct HealthImageTileModel {
    QString pictureId;       // the server's id of a stored photo
    QString inquiryId;
    QString originalUrl;     // an http(s) address, or the image-cache key of a local photo
    QString thumbnailUrl;
    QString createTime;
    qint64 imageType = 0;    // 1: the add tile
    qint64 scence = 9;
    qint64 formPhotoType = 0;
    QString image;           // the uploaded object's address
    void setOriginalUrl(const QString& url);
};

// A photo tile: the add tile, a stored photo (loaded from its address) or a local photo with a
// delete badge that can be uploaded; a failed upload shows a retry badge.
class HealthImageTileView : public QWidget {
    Q_OBJECT
public:
    enum class UploadState { None, Uploading, Uploaded, Failed };
    explicit HealthImageTileView(const HealthImageTileModel& model, QWidget* parent = nullptr);

    HealthImageTileModel& model() { return m_model; }
    const HealthImageTileModel& model() const { return m_model; }
    UploadState uploadState() const { return m_state; }
    platform::ImageView* imageView() const { return m_image; }
    platform::Button* deleteBadge() const { return m_delete; }
    platform::Button* retryBadge() const { return m_retry; }

    std::function<void(HealthImageTileView*)> buttonActionBlock;   // a tap on the tile
    std::function<void(HealthImageTileView*)> deleteBlock;         // the delete badge
    std::function<void(HealthImageTileView*)> uploadFinished;      // after each upload, good or failed

    // Uploads the cached photo (JPEG, quality 100) as an image; does nothing while uploading or uploaded.
    void uploadImage();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void finishUpload(bool ok, const QString& address);
    HealthImageTileModel m_model;
    UploadState m_state = UploadState::None;
    platform::ImageView* m_image = nullptr;
    platform::Button* m_tapArea = nullptr;
    platform::Button* m_delete = nullptr;
    platform::Button* m_retry = nullptr;
    platform::ActivityIndicator* m_spinner = nullptr;
};

class UserHealthImageAddViewController : public platform::ViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(qint64 type READ type WRITE setType)
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
public:
    explicit UserHealthImageAddViewController(QObject* parent = nullptr);

    qint64 type() const { return m_type; }
    void setType(qint64 t) { m_type = t; }
    QString memberId() const { return m_memberId; }
    void setMemberId(const QString& v) { m_memberId = v; }
    void setUserHealthModel(const UserHealthModel& r) { m_record = r; m_given = true; }
    const UserHealthModel& userHealthModel() const { return m_record; }
    static QString titleForType(qint64 type);

    bool canDelete() const { return m_canDelete; }
    QDateTime selectDate() const { return m_selectDate; }
    bool isSending() const { return m_sending; }
    const QList<QPointer<HealthImageTileView>>& photoViewList() const { return m_tiles; }
    QWidget* photoView() const { return m_grid; }
    platform::TableView* tableView() const { return m_table; }
    KQTitleBarButtonItem* rightBarButton() const { return m_right; }

    void chooseDate(const QDateTime& d);
    // Turns a picked picture into a new tile (stored in the image cache under a new key).
    void generateImageViewWithImage(const QImage& image);
    void addAssayImageView(const HealthImageTileModel& model);
    void refreshAssayImageView();
    void setAssayImageModelList();
    void selectPhotoWithImageView(HealthImageTileView* tile);
    void finishAction();   // "完成"
    void deleteAction();   // "删除"
    void backAction();

    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 44; }
    double heightForHeader(platform::TableView&, int) override { return m_canDelete ? 0 : 15; }
    QWidget* viewForHeader(platform::TableView&, int) override;
    double heightForFooter(platform::TableView&, int) override { return 35; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void choosePhotoSource();
    void tileUploadFinished();
    void registerUploads();
    void setSending(bool sending);
    QList<HealthImageTileView*> photoTiles() const;

    qint64 m_type = 0;
    QString m_memberId;
    UserHealthModel m_record;
    bool m_given = false;
    bool m_canDelete = false;
    bool m_sending = false;
    QDateTime m_selectDate;
    QString m_recordTime;   // the time the uploads are registered with
    platform::TableView* m_table = nullptr;
    KQTitleBarButtonItem* m_right = nullptr;
    QWidget* m_grid = nullptr;
    QList<QPointer<HealthImageTileView>> m_tiles;
    QPointer<ActionSheetDatePicker> m_datePicker;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
