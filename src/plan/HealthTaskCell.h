#pragma once
// One plan task as a row: a swipe reveals one button per button group, each performing its group's
// current action; a pale bar behind the text shows the share of done actions; the mark at the right
// is an arrow (actions can be performed) or the done mark.
#include "plan/PlanTaskModels.h"
#include "platform/ui/views/TableView.h"

#include <QColor>
#include <functional>
#include <optional>
#include <vector>

namespace platform { class Button; class ImageView; class Label; }

class HealthTaskCell : public platform::TableViewCell {
    Q_OBJECT
public:
    // Called when an action of this cell is done (queued, or reported by the screen it opened).
    using ActionCompletionBlock = std::function<void(const HealthActionModel& action, HealthTaskCell* cell)>;
    // Called when the server has accepted an action this cell reported.
    using ActionAcceptedBlock = std::function<void(const HealthActionModel& action, HealthTaskCell* cell)>;

    struct SwipeButton {
        QString title;
        QColor color;
        std::function<void()> handler;
    };

    explicit HealthTaskCell(const QString& reuseIdentifier = QStringLiteral("HealthTaskCell"), QWidget* parent = nullptr);
    ~HealthTaskCell() override;

    static double cellHeight() { return 55; }

    void setTaskModel(const HealthTaskModel& task);
    HealthTaskModel& taskModel() { return m_task; }
    const HealthTaskModel& taskModel() const { return m_task; }
    // The 19:00 rule for night tasks, with the day's server time in milliseconds.
    void canProcessWithServerTime(double serverTimeMs);
    bool canExecute() const { return m_canExecute; }
    bool taskDone() const { return m_taskDone; }
    void setActionCompletionBlock(ActionCompletionBlock b) { m_completion = std::move(b); }
    void setActionAcceptedBlock(ActionAcceptedBlock b) { m_accepted = std::move(b); }
    void setPlanType(qint64 t) { m_planType = t; }
    qint64 planType() const { return m_planType; }

    // Reports the group's current action (interval rule first). r receives whether it was queued.
    void uploadActionWithHealthButtonModel(int groupIndex, std::function<void(bool)> r = nullptr);
    void refreshProgress();
    double getCurrentProgress() const;
    void showArrow(bool show);
    void showTaskDone(bool show);
    void cellButtonAction();
    // The button of group i was tapped.
    void performGroup(int groupIndex);

    const std::vector<SwipeButton>& swipeButtons() const { return m_buttons; }

    // Colours of the swipe buttons: the base colour, 15 steps lighter per channel for each later
    // button (capped at 255); white for a text of the wrong length; nothing for an empty one.
    static std::optional<QColor> colorWithHexString(const QString& hex, int index);
    static QString hexStringTransformFromThreeCharacters(const QString& hex);
    static quint32 hexValueToUnsigned(const QString& hex);
    // A colour of three, four, six or eight hex digits (RGB or RGBA), with or without "#".
    static std::optional<QColor> colorFromHexText(const QString& hex);

    platform::Label* contentLabel() const { return m_content; }
    platform::ImageView* arrowImageView() const { return m_arrow; }
    QWidget* progressView() const { return m_progress; }
    QString arrowImageName() const { return m_arrowName; }
    // "待上传" while an action of the task is queued but not yet confirmed by the server.
    platform::Label* pendingLabel() const { return m_pendingLabel; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void setupNormalSwepButtons();
    void setupStepCountingSwipeButton();
    void setupSwipeButtonWithButtonList(std::vector<SwipeButton> buttons);
    void removeSwipeButtons();
    void actionDidExecute(const HealthActionModel& action);
    void pushScreen(platform::ViewController* screen);
    void layoutViews();
    void setExerciseMinutes(const HealthButtonModel& group);
    void actionAccepted(const QString& actionId);
    // After an action of the group was done: its button offers the group's next open action.
    void moveToNextAction(int groupIndex);
    // A screen the action opened has reported it (or, for the doctor, made contact).
    void markDoneByScreen(int groupIndex, const QString& actionId);
    void updatePendingMark();

    HealthTaskModel m_task;
    ActionCompletionBlock m_completion;
    ActionAcceptedBlock m_accepted;
    qint64 m_planType = 0;
    bool m_canExecute = false;
    bool m_taskDone = false;
    double m_progressValue = 0;
    QWidget* m_back = nullptr;
    QWidget* m_progress = nullptr;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_content = nullptr;
    platform::Label* m_pendingLabel = nullptr;
    platform::ImageView* m_arrow = nullptr;
    platform::Button* m_tapButton = nullptr;
    QString m_arrowName;
    std::vector<SwipeButton> m_buttons;
};
