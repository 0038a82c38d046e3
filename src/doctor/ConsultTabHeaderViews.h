/*
 * Declares two widgets that are fed by one call, setConsultDoctorModel, and otherwise run on their
 * own. Both keep the model by shared pointer and count down inside it, so other holders of the
 * model see the remaining time change. Child widgets are raw pointers owned through the Qt parent
 * chain, while the timer is held in a QPointer that is null when no countdown runs. The accessors
 * hand out these same objects without giving up ownership.
 */
#pragma once
// Two building blocks for the head of the ask-doctor tab, driven by the ask-doctor data: the top
// view (free-clinic tile counting down to today's opening, self-test, course and plan tiles, the
// disease buttons) and the service cell (find a doctor, the free-inquiry entry with its countdown).
#include "core/model/DoctorProfileModel.h"
#include "core/model/DoctorTeamModel.h"
#include "core/model/KnowledgeModels.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include "doctor/ConsultDoctorModel.h"

class BlockButton;
namespace platform { class Button; class ImageView; class Label; class ScreenRegistry; class ViewController; }

// Registers "ConsultDoctorTopView" and "ConsultDoctorServiceView": plain screens that each show one
// of these views below the navigation bar.
void registerConsultTabViewHosts(platform::ScreenRegistry& screens);

namespace consulttab {
// One countdown second: lowers the model's count (never below 0) and answers the hour, minute and
// second texts ("0%ld" under 10, "%ld" otherwise; hours in full).
QStringList tick(ConsultDoctorModel& model);
// Pads values below ten with one zero and leaves longer ones at full length.
QString twoDigits(qint64 v);
} // namespace consulttab

// Has no tappable disease buttons before the first model is set, because they are built in that
// call and rebuilt on each later one.
class ConsultDoctorTopView : public QWidget {
    Q_OBJECT
public:
    explicit ConsultDoctorTopView(QWidget* parent = nullptr);
    ~ConsultDoctorTopView() override;

    // A null pointer is replaced by a default model, so consultDoctorModel returns an object after
    // this call. Before it, the result is null.
    void setConsultDoctorModel(std::shared_ptr<ConsultDoctorModel> model);
    std::shared_ptr<ConsultDoctorModel> consultDoctorModel() const { return m_model; }
    // Null unless the countdown is active; the view owns the timer.
    platform::Timer* timer() const { return m_timer; }

    // Outlets.
    QWidget* freeInquiryView() const { return m_freeInquiryView; }
    platform::Button* freeClinic() const { return m_freeClinic; }
    // Visible during the countdown, in the place of freeInquiryButton.
    QWidget* freeInquiryNumberView() const { return m_freeInquiryNumberView; }
    platform::Label* freeInquiryHourLabel() const { return m_hour; }
    platform::Label* freeInquiryMinuteLabel() const { return m_minute; }
    platform::Label* freeInquirySecondLabel() const { return m_second; }
    BlockButton* freeInquiryButton() const { return m_freeInquiryButton; }
    BlockButton* selfTestButton() const { return m_selfTestButton; }
    platform::Button* moreButton() const { return m_moreButton; }
    QWidget* diseaseNameView() const { return m_diseaseNameView; }
    // Returned in child order, which is the order in which the buttons were created.
    QList<platform::Button*> diseaseButtons() const;

    void freeInquiryButtonAction();
    void selfTestAction();
    void courseButtonAction() {}
    void healthButtonAction() {}
    void moreDiseaseButtonAction();
    // Uses the sender's title as the search key, so the title must equal a disease name in the
    // model. A null sender is ignored.
    void buttonAction(platform::Button* sender);
    // Takes one second off the model on every call, so calling it by hand shortens the countdown.
    void schedulTimer();

private:
    void buildDiseaseButtons();
    void stopTimer();
    void push(platform::ViewController* next);

    std::shared_ptr<ConsultDoctorModel> m_model;
    // Clears itself if the timer is deleted elsewhere, so the null tests in the code stay
    // reliable.
    QPointer<platform::Timer> m_timer;
    QWidget* m_freeInquiryView = nullptr;
    QWidget* m_freeInquiryLeftView = nullptr;
    QWidget* m_selfTestRightView = nullptr;
    // Second tap area of the free-clinic tile, over its title. It must be enabled and disabled
    // together with m_freeInquiryButton.
    platform::Button* m_freeClinic = nullptr;
    platform::Button* m_testButton = nullptr;
    QWidget* m_freeInquiryNumberView = nullptr;
    platform::Label *m_hour = nullptr, *m_minute = nullptr, *m_second = nullptr;
    BlockButton* m_freeInquiryButton = nullptr;
    BlockButton* m_selfTestButton = nullptr;
    QWidget* m_courseView = nullptr;
    BlockButton* m_courseButton = nullptr;
    QWidget* m_healthPlanView = nullptr;
    BlockButton* m_healthPlanButton = nullptr;
    QWidget* m_diseaseHeaderView = nullptr;
    QWidget* m_headerLeftView = nullptr;
    platform::Label* m_diseaseLabel = nullptr;
    platform::Button* m_moreButton = nullptr;
    // Holds nothing but the disease buttons: a rebuild deletes every widget placed directly in it.
    QWidget* m_diseaseNameView = nullptr;
};

// Differs from the top view at the end of a countdown: it stops its timer at zero and reports
// through a block.
class ConsultDoctorServiceView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ConsultDoctorServiceView(QWidget* parent = nullptr);
    ~ConsultDoctorServiceView() override;

    // Starts, continues or ends the countdown according to freeClinicNum.
    void setConsultDoctorModel(std::shared_ptr<ConsultDoctorModel> model);
    std::shared_ptr<ConsultDoctorModel> consultDoctorModel() const { return m_model; }
    // Set this before the model: a count of 1 or less can finish during setConsultDoctorModel
    // itself, and without a block that end goes unreported.
    void setCountDownCompleteBlock(std::function<void()> block) { m_countDownCompleteBlock = std::move(block); }
    // Already called by the constructor; further calls return without effect.
    void setupCountDownView();
    platform::Timer* timer() const { return m_timer; }

    QWidget* findDoctorView() const { return m_findDoctorView; }
    platform::Button* findDoctorButton() const { return m_findDoctorButton; }
    platform::Button* freeInquiryButton() const { return m_freeInquiryButton; }
    platform::Label* freeInquiryLabel() const { return m_freeInquiryLabel; }
    QWidget* countDownView() const { return m_countDownView; }
    platform::Label* hourLabel() const { return m_hourLabel; }
    platform::Label* minuteLabel() const { return m_minuteLabel; }
    platform::Label* secondLabel() const { return m_secondLabel; }

    void findDoctorAction();
    void freeInquiryAction();
    // Lowers the shared count by one second and may drop the timer, so m_timer has to be tested
    // again after a call.
    void schedulTimer();

private:
    void stopTimer();
    void push(platform::ViewController* next);

    std::shared_ptr<ConsultDoctorModel> m_model;
    QPointer<platform::Timer> m_timer;
    // May be empty, and is tested before use.
    std::function<void()> m_countDownCompleteBlock;
    QWidget* m_findDoctorView = nullptr;
    platform::Button* m_findDoctorButton = nullptr;
    QWidget* m_freeInquiryView = nullptr;
    platform::ImageView* m_freeInquiryImageView = nullptr;
    platform::Label* m_freeInquiryLabel = nullptr;
    platform::Button* m_freeInquiryButton = nullptr;
    QWidget* m_countDownView = nullptr;
    platform::Label *m_hourLabel = nullptr, *m_minuteLabel = nullptr, *m_secondLabel = nullptr;
};
