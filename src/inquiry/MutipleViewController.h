#pragma once
// The adult first-visit questionnaire: one page per chosen symptom (alone, or as tabs when there
// are several), the first-visit form built from their answers, and either sending it here (one
// symptom, the purpose on the page) or handing it to the purpose page (several symptoms).
#include "platform/ui/screens/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>

class FirstVisitSymptomPage;
class KQSegmentView;
class KQTitleBarButtonItem;

class MutipleViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QStringList selectArray READ selectArray WRITE setSelectArray)
    Q_PROPERTY(QString inquiryStreamFormId READ inquiryStreamFormId WRITE setInquiryStreamFormId)
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
public:
    // One adult symptom: its display name, the form's key and its page.
    struct Symptom {
        const char* displayName;
        const char* requestKey;
        FirstVisitSymptomPage* (*makePage)();
    };
    // In matching order: hemoptysis, chest pain, fever, dyspnea, cough.
    static const QList<Symptom>& symptoms();

    explicit MutipleViewController(QObject* parent = nullptr);

    QStringList selectArray() const { return m_selectArray; }
    void setSelectArray(const QStringList& v) { m_selectArray = v; }
    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& v) { m_inquiryStreamFormId = v; }
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }

    // The page of a symptom (by display name); null when it was not chosen or is not built.
    FirstVisitSymptomPage* pageForSymptom(const QString& displayName) const;
    KQSegmentView* segmentedControl() const { return m_segmentedControl; }
    KQTitleBarButtonItem* rightButton() const { return m_rightButton; }

    // The first-visit form body from the current answers (built afresh on each call).
    QJsonObject generateParams();
    // "发送" (one symptom): the purpose check, the confirmation and the request.
    void nextAction();
    // "下一步" (several symptoms): the purpose page with these answers.
    void nextRemarkAction();
    // The purpose photos and voice go out with the form (true) or came back with its failure (false).
    void markPurposeSent(bool sent);

    void viewDidLoad() override;

private:
    void setUpMainViews();

    QStringList m_selectArray;
    QString m_inquiryStreamFormId, m_doctorId, m_doctorName;
    // Pages by the position of their symptom in symptoms().
    QList<QPointer<FirstVisitSymptomPage>> m_pages;
    KQSegmentView* m_segmentedControl = nullptr;
    KQTitleBarButtonItem* m_rightButton = nullptr;
    bool m_sending = false;
};
