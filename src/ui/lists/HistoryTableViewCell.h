#pragma once
// The vertical timeline the record histories share: a day header (date, an optional figure and a
// large dot) and a record row (time, value text, a small dot and an edit button). A row shows a PEF
// reading of the history (kind 1), a PEF reading of a plan day (kind 2) or a medicine record (kind 3);
// its edit button opens that record's editor and runs editCompleteBlock after a successful edit.
#include "core/model/PEFModels.h"
#include "core/model/MedicineDetailModel.h"
#include "platform/ui/views/TableView.h"

#include <QDateTime>
#include <functional>

namespace platform { class Button; class Label; }

class HistoryTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;
    static inline const QString kReuseIdentifier = QStringLiteral("HistoryTableViewCellId");
    static inline const QString kLastReuseIdentifier = QStringLiteral("LastHistoryTableViewCellId");

    explicit HistoryTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
                                  const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);

    void setPefModel(const HealthPEFModel& model);
    void setMedicineModel(const MedicineDetailModel& model);
    const HealthPEFModel& pefModel() const { return m_pef; }
    const MedicineDetailModel& medicineModel() const { return m_medicine; }

    bool isLast() const { return m_isLast; }
    void setIsLast(bool last);
    qint64 cellColorType() const { return m_colorType; }
    void setCellColorType(qint64 type);
    qint64 historyType() const { return m_historyType; }
    void setHistoryType(qint64 type) { m_historyType = type; }
    QString recoveryPlanStreamFormId() const { return m_formId; }
    void setRecoveryPlanStreamFormId(const QString& id) { m_formId = id; }
    QString asthmaPlanDailyDataId() const { return m_dailyId; }
    void setAsthmaPlanDailyDataId(const QString& id) { m_dailyId = id; }
    QDateTime selectDate() const { return m_selectDate; }
    void setSelectDate(const QDateTime& d) { m_selectDate = d; }
    std::function<void()> editCompleteBlock() const { return m_editComplete; }
    void setEditCompleteBlock(std::function<void()> b) { m_editComplete = std::move(b); }

    platform::Label* timeLabel() const { return m_time; }
    platform::Label* detailLabel() const { return m_detail; }
    platform::Label* detailLabel2() const { return m_detail2; }
    platform::Button* editButton() const { return m_edit; }
    QWidget* lineView() const { return m_line; }

    static QColor historyCellColor(qint64 colorType);
    static qint64 getCellColorTypeFromString(const QString& level);
    static QString medicineType(qint64 type);

    // Opens the record's editor on the stack found for this cell; unknown kinds do nothing.
    void editAction();

private:
    double s() const;
    platform::Label* m_time = nullptr;
    platform::Label* m_detail = nullptr;
    platform::Label* m_detail2 = nullptr;
    platform::Button* m_edit = nullptr;
    QWidget* m_line = nullptr;
    bool m_isLast = false;
    qint64 m_colorType = 0;
    qint64 m_historyType = 0;
    QString m_formId, m_dailyId;
    QDateTime m_selectDate;
    HealthPEFModel m_pef;
    MedicineDetailModel m_medicine;
    std::function<void()> m_editComplete;
};

class HistoryTableViewHeaderView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 40;
    explicit HistoryTableViewHeaderView(QWidget* parent = nullptr);

    bool isFirst() const { return m_isFirst; }
    void setIsFirst(bool first);
    platform::Label* timeLabel() const { return m_time; }
    platform::Label* detailLabel() const { return m_detail; }
    QWidget* imageView() const { return m_image; }
    QWidget* lineView() const { return m_line; }
    QWidget* dotView() const { return m_dot; }

private:
    bool m_isFirst = false;
    platform::Label* m_time = nullptr;
    platform::Label* m_detail = nullptr;
    QWidget* m_image = nullptr;
    QWidget* m_line = nullptr;
    QWidget* m_dot = nullptr;
};
