#pragma once
// The choice of visit kind once an inquiry is open: first visit, follow-up visit or simple inquiry.
// Every path carries the inquiry stream-form id and the doctor on to the form it ends in.
#include "platform/ui/screens/ViewController.h"

#include <QString>

class KQNavigationBar;
namespace platform {
class Button;
class Label;
}

class SelectVisitTypeViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString inquiryStreamFormId READ inquiryStreamFormId WRITE setInquiryStreamFormId)
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
public:
    explicit SelectVisitTypeViewController(QObject* parent = nullptr);
    ~SelectVisitTypeViewController() override;

    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& v) { m_inquiryStreamFormId = v; }
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }

    platform::Button* firstVisitViewButton() const { return m_cards[0]; }
    platform::Button* subsequentVisitViewButton() const { return m_cards[1]; }
    platform::Button* simpleVisitViewButton() const { return m_cards[2]; }
    platform::Button* firstVisitButton() const { return m_taps[0]; }
    platform::Button* subsequentVisitButton() const { return m_taps[1]; }
    platform::Button* simpleVisitButton() const { return m_taps[2]; }

    void firstVisitAction();
    void subsequentVisitAction();
    void simpleVisitAction();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // Pushes the named screen with this inquiry's id and doctor; nothing when it is not built.
    void openNext(platform::ViewController* next, bool animated);

    QString m_inquiryStreamFormId, m_doctorId, m_doctorName;
    KQNavigationBar* m_navigationView = nullptr;
    platform::Label* m_hint = nullptr;
    platform::Button* m_cards[3] = {nullptr, nullptr, nullptr};
    platform::Button* m_taps[3] = {nullptr, nullptr, nullptr};
    platform::Label* m_titles[3] = {nullptr, nullptr, nullptr};
    platform::Label* m_subtitles[3] = {nullptr, nullptr, nullptr};
};
