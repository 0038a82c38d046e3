/*
 * Declares one history screen that is configured by a Kind value, together with the two row
 * classes it can show. The Kind supplies the query code, title, change notification and entry
 * screen, and the virtual overrides hand these to the base class. The query code also decides the
 * row class: blood pressure gets the two-box cell, other codes the single-box one.
 */
#pragma once
// The vital-sign history that the blood pressure, heart rate and breathing histories configure, and
// their record rows.
#include "healthdata/records/RecordHistoryViewController.h"

#include <functional>

class VitalSignAddViewController;

namespace platform { class Label; }

// The timeline row of a blood-pressure reading: the diastolic and the systolic box side by side.
class BloodPressCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // The default identifier is the one recordCell asks the table for; if the two differ, finished
    // cells are not found again for reuse.
    explicit BloodPressCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                            const QString& reuseIdentifier = QStringLiteral("level2cell"), QWidget* parent = nullptr);
    std::shared_ptr<ViewNode> node() const { return m_node; }
    // Only stores the node. The labels do not follow it, so recordCell sets their texts
    // separately.
    void setNode(std::shared_ptr<ViewNode> node) { m_node = std::move(node); }
    QWidget* backgroundImageView() const { return m_background; }
    QWidget* lowImageView() const { return m_lowBox; }
    QWidget* highImageView() const { return m_highBox; }
    platform::Label* lowLabel() const { return m_low; }
    platform::Label* highLabel() const { return m_high; }
    platform::Label* timeLabel() const { return m_time; }
    QWidget* timeImageView() const { return m_dot; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ViewNode> m_node;
    // These widgets belong to their Qt parents, which delete them; the cell keeps plain pointers
    // and must not delete them itself.
    QWidget* m_background = nullptr;
    QWidget* m_lowBox = nullptr;
    QWidget* m_highBox = nullptr;
    platform::Label* m_lowTitle = nullptr;
    platform::Label* m_highTitle = nullptr;
    QWidget* m_lowLine = nullptr;
    QWidget* m_highLine = nullptr;
    platform::Label* m_low = nullptr;
    platform::Label* m_high = nullptr;
    platform::Label* m_time = nullptr;
    QWidget* m_dot = nullptr;
};

// The timeline row of a heart or breathing rate: the value over "次/分钟".
class BreathingHistoryCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit BreathingHistoryCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                  const QString& reuseIdentifier = QStringLiteral("level2cell"), QWidget* parent = nullptr);
    std::shared_ptr<ViewNode> node() const { return m_node; }
    // As in BloodPressCell, this stores the node without touching the labels.
    void setNode(std::shared_ptr<ViewNode> node) { m_node = std::move(node); }
    QWidget* backgroundImageView() const { return m_background; }
    QWidget* breathingImageView() const { return m_box; }
    platform::Label* breathingLabel() const { return m_value; }
    platform::Label* timeLabel() const { return m_time; }
    QWidget* timeImageView() const { return m_dot; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ViewNode> m_node;
    QWidget* m_background = nullptr;
    QWidget* m_box = nullptr;
    QWidget* m_line = nullptr;
    platform::Label* m_caption = nullptr;
    platform::Label* m_value = nullptr;
    platform::Label* m_time = nullptr;
    QWidget* m_dot = nullptr;
};

namespace healthrecords {
// The stretched record bubble ("bloodPressBackground") and the grey time dot of the timeline rows.
QWidget* makeBubble(QWidget* parent);
// The helpers fix the frames of dot and time label when creating them, so the cells'
// layoutSubviews place only the bubble and its contents.
QWidget* makeTimeDot(QWidget* parent);
platform::Label* makeTimeLabel(QWidget* parent, const QFont& font);
} // namespace healthrecords

class VitalSignHistoryViewController : public RecordHistoryViewController {
    Q_OBJECT
public:
    // What tells the three histories apart.
    struct Kind {
        // Serves as the query code and picks the cell: 8 gives the two boxes, 9 shows the heart
        // rate, and another value shows the breathing rate.
        qint64 scence = 0;
        QString title;
        HistoryChangedNotification notification;
        // Called each time an entry screen is opened. It must not be empty, because calling an
        // empty std::function throws.
        std::function<VitalSignAddViewController*()> makeEntry;
    };
    VitalSignHistoryViewController(Kind kind, QObject* parent);
    qint64 queryScence() const override { return m_kind.scence; }

protected:
    QString screenTitle() const override { return m_kind.title; }
    HistoryChangedNotification refreshNotification() const override { return m_kind.notification; }
    platform::TableViewCell* recordCell(platform::TableView& table, const std::shared_ptr<ViewNode>& node) override;
    // The height 80 is the bubble's top offset of 10 plus its height of 70 in both cells, so it
    // has to change along with their layout.
    double recordHeight(const ViewNode*) const override { return 80; }
    platform::ViewController* entryScreen(const UserHealthModel* record) const override;

private:
    // Taken over in the constructor and only read by the methods here, so the query code and the
    // cell class stay the same for the life of the screen.
    Kind m_kind;
};
