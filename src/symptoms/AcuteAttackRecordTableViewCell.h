#pragma once
// The history card of a symptom record (time on the timeline, symptoms, the acute-attack items,
// the cause) with an edit button that opens the symptom entry; it also lays out an acute-attack
// record of the attack history (time, reading, items, treatment).
#include "core/model/SymptomModels.h"
#include "platform/ui/views/IndexPath.h"
#include "platform/ui/views/TableView.h"

#include <functional>

namespace platform { class Button; class Label; }

class AcuteAttackRecordTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kSymptomIdentifier = QStringLiteral("SymptomHistoryCell");
    static inline const QString kAcuteIdentifier = QStringLiteral("AcuteCell");

    explicit AcuteAttackRecordTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                            const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    // Stores the record and lays the cell out for it.
    void setSymptomRecordModel(const SymptomRecordModel& record);
    const SymptomRecordModel& symptomRecordModel() const { return m_symptom; }
    void setHealthAcuteAttackModel(const HealthAcuteAttackModel& record);
    const HealthAcuteAttackModel& healthAcuteAttackModel() const { return m_attack; }
    void setIndexPath(platform::IndexPath ip) { m_indexPath = ip; }
    platform::IndexPath indexPath() const { return m_indexPath; }
    void setRecoveryPlanStreamFormId(const QString& id) { m_formId = id; }
    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setEditCompleteBlock(std::function<void()> b) { m_editComplete = std::move(b); }

    platform::Label* timeLabel() const { return m_time; }
    platform::Label* symptomLabel() const { return m_symptomLabel; }
    platform::Label* acuteAttackLabel() const { return m_attackLabel; }
    platform::Label* levelLabel() const { return m_level; }
    platform::Label* activityLimitSymOptionLabel() const { return m_activity; }
    platform::Label* emotionSymOptionLabel() const { return m_emotion; }
    platform::Label* breathRateSymOptionLabel() const { return m_breath; }
    platform::Label* disposeOptionLabel() const { return m_dispose; }
    platform::Label* reasonLabel() const { return m_reason; }
    platform::Button* editButton() const { return m_edit; }

    // Opens the symptom entry for the card's record (symptom cards only).
    void editAction();

private:
    double s() const;
    // Stacks the labels from the symptom label down and sets the cell's height.
    void stack(double top);
    void placeTimeline();

    SymptomRecordModel m_symptom;
    HealthAcuteAttackModel m_attack;
    bool m_isSymptom = false;
    platform::IndexPath m_indexPath{0, 0};
    QString m_formId;
    std::function<void()> m_editComplete;
    platform::Label* m_time = nullptr;
    QWidget* m_dot = nullptr;
    QWidget* m_line = nullptr;
    platform::Label* m_symptomLabel = nullptr;
    platform::Label* m_attackLabel = nullptr;
    platform::Label* m_level = nullptr;
    platform::Label* m_activity = nullptr;
    platform::Label* m_emotion = nullptr;
    platform::Label* m_breath = nullptr;
    platform::Label* m_dispose = nullptr;
    platform::Label* m_reason = nullptr;
    platform::Button* m_edit = nullptr;
};
