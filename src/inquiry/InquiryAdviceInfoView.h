#pragma once
// The status panel on top of a running inquiry's conversation: remaining time (counted down once a
// minute), when and for what the inquiry was made, a tap on the lower half for the inquiry's form,
// and the end-inquiry button. Ending an inquiry is a class operation so that other screens can end
// one by its id.
#include "inquiry/InquiryAdviceModel.h"
#include "platform/foundation/Timer.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace platform {
class Button;
class Label;
class NavigationController;
class Timer;
}

class InquiryAdviceInfoView : public QWidget {
    Q_OBJECT
public:
    explicit InquiryAdviceInfoView(double width = 375, QWidget* parent = nullptr);
    ~InquiryAdviceInfoView() override;

    static double viewHeight() { return 95; }

    const std::optional<InquiryAdviceModel>& inquiryModel() const { return m_inquiryModel; }
    void setInquiryModel(const InquiryAdviceModel& model);
    qint64 serviceType() const { return m_serviceType; }
    void setServiceType(qint64 type) { m_serviceType = type; }
    void setFormButtonBlock(std::function<void()> block) { m_formButtonBlock = std::move(block); }

    platform::Label* counterLabel() const { return m_counterLabel; }
    platform::Label* inquiryPurpuse() const { return m_inquiryPurpuse; }
    platform::Label* inquiryDate() const { return m_inquiryDate; }
    platform::Button* evalutateButton() const { return m_evalutateButton; }
    platform::Button* formButton() const { return m_formButton; }
    platform::Timer* timer() const { return m_timer; }
    qint64 surplusTime() const { return m_surplusTime; }

    void showPurposeView();
    void evaluateButton();
    void schedulTimer();
    void refreshCounter(qint64 minutes);

    // Asks "确认要结束问诊?", then ends the inquiry on the server and opens the evaluation of the
    // doctor, leaving the screen below it out of the way back. Nothing without an id or a stack.
    // The evaluation that follows is opened with type 0, whatever kind of inquiry was ended.
    static void finishInquiryWithInquiryId(const QString& inquiryId, platform::NavigationController* nav);
    // Pushes (animated) the evaluation screen for the consultation record of the given type; nothing
    // without a stack or when the screen is not built.
    static void showEvaluateView(platform::NavigationController* nav, const QString& recordId, qint64 inquiryType);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layout();
    void stopTimer();

    std::optional<InquiryAdviceModel> m_inquiryModel;
    qint64 m_serviceType = 0;
    std::function<void()> m_formButtonBlock;
    platform::Label* m_inquiryPurpuse = nullptr;
    platform::Label* m_inquiryDate = nullptr;
    platform::Label* m_counterLabel = nullptr;
    platform::Button* m_evalutateButton = nullptr;
    platform::Button* m_formButton = nullptr;
    QWidget* m_line = nullptr;
    QWidget* m_arrow = nullptr;
    QPointer<platform::Timer> m_timer;
    qint64 m_surplusTime = 0;
};
