#pragma once
// The children's first-visit questionnaire: one children's form page per chosen symptom, alone
// or as tabs. With one symptom it sends the first-visit form itself ("发送", the purpose from the
// page's remark cell); with several it hands the answers to the purpose page ("下一步").
#include "platform/ui/screens/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>

class ChildFirstInquiryViewController;
class KQSegmentView;

class ChildrenMutipleViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QStringList selectArray READ selectArray WRITE setSelectArray)
    Q_PROPERTY(QString inquiryStreamFormId READ inquiryStreamFormId WRITE setInquiryStreamFormId)
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
public:
    // A symptom title of the children's set, its form in the form file and its request key.
    struct Symptom {
        QString title;
        QString formKey;
        QString requestKey;
    };
    static const QList<Symptom>& symptoms();

    explicit ChildrenMutipleViewController(QObject* parent = nullptr);

    // The chosen symptom titles, in the order they were chosen; titles outside the children's
    // set get no page and are not sent.
    QStringList selectArray() const { return m_selectArray; }
    void setSelectArray(const QStringList& titles) { m_selectArray = titles; }
    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& id) { m_inquiryStreamFormId = id; }
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& id) { m_doctorId = id; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& name) { m_doctorName = name; }

    // The page of a chosen title (null for titles without one).
    ChildFirstInquiryViewController* pageForTitle(const QString& title) const;
    KQSegmentView* segmentedControl() const { return m_segmentedControl; }

    // The form: each chosen symptom's answers under its request key, "symptomName", "inquiryType"
    // (the number 1), "inquiryStreamFormId" and, with one symptom, its "purpose" when it has one.
    QJsonObject generateParams() const;

    // "发送" (one symptom): the purpose check, the confirmation and the request.
    void nextAction();
    // "下一步" (several symptoms): the purpose page with these answers, nothing checked first.
    void nextRemarkAction();
    // The purpose photos and voice go out with the form (true) or came back with its failure (false).
    void markPurposeSent(bool sent);

    void viewDidLoad() override;

private:
    void setUpMainViews();
    ChildFirstInquiryViewController* makePage(const Symptom& symptom, bool hasMore);

    QStringList m_selectArray;
    QString m_inquiryStreamFormId;
    QString m_doctorId;
    QString m_doctorName;
    QList<QPair<QString, QPointer<ChildFirstInquiryViewController>>> m_pages;
    KQSegmentView* m_segmentedControl = nullptr;
    bool m_sending = false;
};
