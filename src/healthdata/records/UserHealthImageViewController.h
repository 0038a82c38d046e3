#pragma once
// The health-image history of one kind: the photographs of one upload (one creation time) form a
// record; records are grouped by year and day, and each record row shows its thumbnails.
#include "healthdata/records/RecordHistoryViewController.h"

namespace platform { class ImageView; class Label; }

class NmrHistoryCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit NmrHistoryCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                            const QString& reuseIdentifier = QStringLiteral("level2cell"), QWidget* parent = nullptr);
    std::shared_ptr<ViewNode> node() const { return m_node; }
    // Lays the record's thumbnails out.
    void setNode(std::shared_ptr<ViewNode> node);
    platform::Label* timeLabel() const { return m_time; }
    QWidget* timeImageView() const { return m_dot; }
    QWidget* backgroundImageView() const { return m_background; }
    QList<platform::ImageView*> thumbnails() const { return m_thumbs; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ViewNode> m_node;
    platform::Label* m_time = nullptr;
    QWidget* m_dot = nullptr;
    QWidget* m_background = nullptr;
    QList<platform::ImageView*> m_thumbs;
};

class UserHealthImageViewController : public RecordHistoryViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 type READ type WRITE setType)
public:
    explicit UserHealthImageViewController(QObject* parent = nullptr) : RecordHistoryViewController(parent) {}
    qint64 type() const { return m_type; }
    void setType(qint64 t) { m_type = t; }
    qint64 queryScence() const override { return healthrecords::imageQueryCode(m_type); }
    static QString titleForType(qint64 type);
    // The entry screen's kind of a history kind (0 becomes 5).
    static qint64 entryType(qint64 type) { return type == 0 ? 5 : type; }
    // The height of a record row with k photographs on a screen `width` wide.
    static double recordRowHeight(qsizetype photos, double width);

protected:
    QString screenTitle() const override { return titleForType(m_type); }
    HistoryChangedNotification refreshNotification() const override { return HistoryChangedNotification::of<HealthImageHistoryChanged>(); }
    platform::TableViewCell* recordCell(platform::TableView& table, const std::shared_ptr<ViewNode>& node) override;
    double recordHeight(const ViewNode* node) const override;
    platform::ViewController* entryScreen(const UserHealthModel* record) const override;
    QList<UserHealthModel> recordsOf(const std::optional<QList<UserHealthModel>>& records) override;
    QList<UserHealthModel> treeRecords() const override;

private:
    qint64 m_type = 0;
};
