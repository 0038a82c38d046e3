#pragma once
// The medication records of a member's health file: one record, the record row of the timeline
// tree (also drawn by the other health-data record lists), and how a reply becomes the tree.
#include "core/model/Model.h"
#include "platform/ui/views/TableView.h"
#include "ui/lists/ViewNode.h"

#include <QMetaType>
#include <QString>
#include <memory>
#include <vector>

namespace platform { class ImageView; class Label; }

// One medication record as the list holds it.
struct DrugHistoryRecord {
    QString medicineName;
    QString frequency;               // the "用药次数" text
    QString dose;                    // the "用药量" text
    QString medPicOriginalAddress;   // photo address; empty when none
    QString medPicThumbnailAddress;
    QString modifyId;                // the record's id on the server ("id")
    QString medStartTime;            // "yyyy.M.d" when the reply held a positive millisecond count, else as sent
    QString medEndTime;
    QString createTime;              // "yyyy-MM-dd HH:mm"
    QString year;                    // "yyyy"
    QString date;                    // "M月d日"
    QString time;                    // "HH:mm"
    static const model::ModelTable<DrugHistoryRecord>& table();

    QVariantMap toVariantMap() const;
    static DrugHistoryRecord fromVariantMap(const QVariantMap& m);
};
Q_DECLARE_METATYPE(DrugHistoryRecord)

namespace drughistory {

// A start or end text of the reply: a positive millisecond count becomes "yyyy.M.d" (local time,
// whole seconds); anything else stays as sent.
QString useDateText(const QString& sent);
bool beginsWithPositiveNumber(const QString& text);
// The records of a reply in reply order; rows without a readable "createTime" are dropped.
QList<DrugHistoryRecord> recordsFromReply(const QJsonValue& data);
// The expanded year > day > record tree (no sorting: the reply's order decides).
std::vector<std::shared_ptr<ViewNode>> buildTree(const QList<DrugHistoryRecord>& records);
// The record of a record node (payload {"userHealthModel": record}); empty for other nodes.
DrugHistoryRecord recordOfNode(const ViewNode* node);
// The row texts and height of a record.
QString perAndNumText(const DrugHistoryRecord& r);
QString drugTimeText(const DrugHistoryRecord& r);
double recordHeight(const DrugHistoryRecord& r);
// The height of the second line when the row lets it wrap (a free note): as many lines as the
// text takes in the card, a long word broken where it meets the edge; at least one line (20).
double wrappedLineHeight(const QString& text);

} // namespace drughistory

// The record row: a grey dot and the time on the left, a bubble with the drug name, an optional
// photo, and the dose and period lines (each hidden while empty). Other lists set `node` to a
// ViewNode whose nodeData is {"userHealthModel": record map}; the photo comes from the record's
// "medPicOriginalAddress" (or setPictureAddress).
class DrugHistoryCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit DrugHistoryCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                             const QString& reuseIdentifier = QStringLiteral("level2cell"), QWidget* parent = nullptr);

    std::shared_ptr<ViewNode> node() const { return m_node; }
    void setNode(std::shared_ptr<ViewNode> node);
    void setPictureAddress(const QString& address) { m_picture = address; layoutSubviews(); }
    QString pictureAddress() const { return m_picture; }

    QWidget* backgroundImageView() const { return m_background; }
    platform::Label* drugNameLabel() const { return m_name; }
    platform::ImageView* drugImageView() const { return m_image; }
    platform::Label* perAndNumLabel() const { return m_perAndNum; }
    platform::Label* drugTimeLabel() const { return m_drugTime; }
    platform::Label* timeLabel() const { return m_time; }
    QWidget* timeImageView() const { return m_dot; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ViewNode> m_node;
    QString m_picture;
    QString m_loaded;
    QWidget* m_background = nullptr;
    platform::Label* m_name = nullptr;
    platform::ImageView* m_image = nullptr;
    platform::Label* m_perAndNum = nullptr;
    platform::Label* m_drugTime = nullptr;
    platform::Label* m_time = nullptr;
    QWidget* m_dot = nullptr;
};
