/*
 * Declares a page that holds one rating while it is entered, together with the inquiry it belongs
 * to. A caller sets the inquiry id, its type and the completion block, then shows the page. The
 * widgets are created in viewDidLoad, so their getters return null until then.
 */
#pragma once
#include "core/request/KQEntry.h"
// "评价医生": the user rates a finished consultation (good, medium, bad) with a free text.
#include "platform/ui/screens/ViewController.h"

#include <QPointer>
#include <functional>

namespace platform { class Button; class ImageView; class Label; class TextView; }

class EvaluateViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString inquiryId READ inquiryId WRITE setInquiryId)
    Q_PROPERTY(qint64 inquiryType READ inquiryType WRITE setInquiryType)
public:
    explicit EvaluateViewController(QObject* parent = nullptr);

    QString inquiryId() const { return m_inquiryId; }
    void setInquiryId(const QString& v) { m_inquiryId = v; }
    qint64 inquiryType() const { return m_inquiryType; }
    void setInquiryType(qint64 v) { m_inquiryType = v; }
    // Runs only after the server has accepted the rating, not on a failure or when the user goes
    // back.
    void setCompletionBlock(std::function<void()> b) { m_completion = std::move(b); }

    int selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int index);   // 1 good, 2 medium, 3 bad
    void buttonAction(platform::Button* sender);
    // A null sender is allowed and stands for the submit button.
    void evaAction(platform::Button* sender);

    platform::TextView* textView() const { return m_textView; }
    platform::Button* evaButton() const { return m_evaButton; }
    platform::ImageView* markOf(int index) const;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_inquiryId;
    qint64 m_inquiryType = 0;
    std::function<void()> m_completion;
    // Counted from 1; evaAction subtracts 1 when sending.
    int m_selectIndex = 1;
    QWidget* m_remarkView = nullptr;
    platform::TextView* m_textView = nullptr;
    // Slot 0 belongs to level 1. The widgets here are owned by their Qt parents, so nothing
    // deletes them through these pointers.
    platform::ImageView* m_marks[3] = {nullptr, nullptr, nullptr};
    platform::Button* m_choices[3] = {nullptr, nullptr, nullptr};
    platform::Label* m_desLabel = nullptr;
    platform::Button* m_evaButton = nullptr;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
