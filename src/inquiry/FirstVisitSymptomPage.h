#pragma once
// A page of the first-visit questionnaire, one per symptom.
//
// How a page plugs in:
//  1. Derive from FirstVisitModelPage<YourModel[, FirstVisitQuestionPage]> through a type alias
//     (moc wants a plain base name) or from FirstVisitSymptomPage directly, declare
//     Q_OBJECT and register the class in registerInquiryFeature() (inquiry/InquiryFeature.cpp).
//  2. The questionnaire creates the page through the screen registry by class name, casts it to
//     FirstVisitSymptomPage, sets hasMore and inquiryStreamFormId, and only then asks for its view;
//     it places the view itself (the page is not a child screen).
//  3. The page writes each answer into its model as it is made (unset: left open; "" a confirmed
//     empty choice); answerParameters() is the symptom's object of the form, answered fields only.
//  4. With hasMore false the page ends with its purpose section: remarkCell() is that cell (null
//     before the view loads, and always null with hasMore true; build it with the view so that its
//     checks run before any send). The questionnaire copies its text into the model's remark before
//     building the form and asks canSendPurpose() before sending.
#include "inquiry/FirstVisitAnswer.h"
#include "platform/ui/screens/ViewController.h"

#include <QJsonObject>
#include <QString>

class SetSubsequentVisitRemarkCell;

class FirstVisitSymptomPage : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(bool hasMore READ hasMore WRITE setHasMore)
    Q_PROPERTY(QString inquiryStreamFormId READ inquiryStreamFormId WRITE setInquiryStreamFormId)
public:
    explicit FirstVisitSymptomPage(QObject* parent = nullptr) : platform::ViewController(parent) {}

    // True when the page is one tab among several: no purpose section, 44 points left for the tabs.
    bool hasMore() const { return m_hasMore; }
    void setHasMore(bool v) { m_hasMore = v; }
    // The inquiry record the purpose photos belong to.
    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& v) { m_inquiryStreamFormId = v; }

    // The symptom's object of the form: the answered questions only (empty when none).
    virtual QJsonObject answerParameters() const = 0;
    // The copy of the purpose text kept with the answers.
    virtual FirstVisitAnswer remark() const = 0;
    virtual void setRemark(const FirstVisitAnswer& text) = 0;
    // The purpose cell, once made; null as a tab.
    virtual SetSubsequentVisitRemarkCell* remarkCell() const = 0;

    // The purpose cell's current text; unset when there is no purpose cell.
    FirstVisitAnswer purposeText() const;
    // The purpose cell's remark parameters ("backup", "images"); empty without a cell.
    QJsonObject purposeParameters() const;
    // True without a purpose cell; else the cell's own check (it shows its refusal itself).
    bool canSendPurpose() const;

private:
    bool m_hasMore = false;
    QString m_inquiryStreamFormId;
};

// A page whose answers are one answer model (CoughModel, FeverModel, ...): anything with
// formObject() and a remark. Base: FirstVisitSymptomPage or a class derived from it (such as
// FirstVisitQuestionPage, the shared list-of-questions page).
template <class Model, class Base = FirstVisitSymptomPage>
class FirstVisitModelPage : public Base {
public:
    using Base::Base;
    Model& answerModel() { return m_model; }
    const Model& answerModel() const { return m_model; }

    QJsonObject answerParameters() const override { return m_model.formObject(); }
    FirstVisitAnswer remark() const override { return m_model.remark; }
    void setRemark(const FirstVisitAnswer& text) override { m_model.remark = text; }

private:
    Model m_model;
};
