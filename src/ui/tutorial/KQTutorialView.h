#pragma once
// The one-time welcome over the home screen after a recovery plan was bought: a congratulation,
// the plan's doctor (for plans that have one) and the assistant in two speech-bubble rows, a hint
// about the daily tasks and one button that closes it.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {
class ImageView;
class Label;
class RoundedView;
}
class BlockButton;

// What the overlay reads of the current health plan: its kind ("planDefineType"; 2 and 4 carry a
// doctor) and the doctor of its intelligence centre. The home screen fills it from its plan model.
struct KQTutorialPlan {
    int planDefineType = 0;
    QString doctorName;
    QString doctorHeadUrl;
};

// One speech-bubble row: the speaker's round head picture with the name under it, and the bubble.
class TutorialDialogueView : public QWidget {
    Q_OBJECT
public:
    explicit TutorialDialogueView(QWidget* parent = nullptr);

    platform::ImageView* headerView() const { return m_headerView; }
    platform::Label* nameLabel() const { return m_nameLabel; }
    platform::RoundedView* contentView() const { return m_contentView; }
    platform::Label* contentLabel() const { return m_contentLabel; }
    QString content() const { return m_content; }
    // Sets the bubble's text (line breaks as given, no further wrapping) and sizes the row to it:
    // the full screen width, the text's height + 40.
    void setContent(const QString& content);
    // The row's height for the layout: the bubble's (text height + 40).
    double rowHeight() const { return m_rowHeight; }

private:
    platform::ImageView* m_headerView;
    platform::Label* m_nameLabel;
    platform::RoundedView* m_contentView;
    platform::Label* m_contentLabel;
    QString m_content;
    double m_gap;
    double m_rowHeight = 60;   // X: the space left of the head picture and between it and the bubble
};

class KQTutorialView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTutorialViewKey = "kTutorialViewKey";
    static constexpr const char* kPuchaseHealthPlanSuccessKey = "kPuchaseHealthPlanSuccessKey";
    static constexpr const char* kPuchaseHealthPlanSuccessValue = "PuchaseHealthPlanSuccess";

    // Owed and never shown on this device, and somebody is logged in.
    static bool canShowTutorialView();

    // Builds the overlay with the main screen's bounds; building it records on the device that the
    // tutorial has been shown (and clears the purchase flag) before anything is on screen.
    explicit KQTutorialView(const KQTutorialPlan& plan, QWidget* parent = nullptr);

    KQTutorialPlan healthPlanModel() const { return m_plan; }
    void setHealthPlanModel(const KQTutorialPlan& plan) { m_plan = plan; }

    // Lays the overlay over the key window.
    void show();
    // Takes it off the screen (and frees it).
    void dismiss();

    TutorialDialogueView* doctorRow() const { return m_doctorRow; }
    TutorialDialogueView* assistantRow() const { return m_assistantRow; }
    platform::Label* hintLabel() const { return m_hintLabel; }
    BlockButton* tutorialButton() const { return m_button; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    KQTutorialPlan m_plan;
    QPointer<TutorialDialogueView> m_doctorRow;
    TutorialDialogueView* m_assistantRow = nullptr;
    platform::Label* m_hintLabel = nullptr;
    BlockButton* m_button = nullptr;
};
