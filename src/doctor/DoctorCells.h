#pragma once
// Rows and small views of the doctor pages: one evaluation, the introduction block, the discount
// packages, the notice row, the inquiry bar and the evaluation summary.
#include "core/model/Doctor.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class BlockButton;
namespace platform { class Button; class ImageView; class Label; }

// One user's evaluation: round photo, name, the trimmed text on any number of lines, the time.
// setDoctorEvaluate sizes the row to its text; cellHeightForDoctorEvaluate answers the same height.
class EvaluateCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit EvaluateCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setDoctorEvaluate(const DoctorEvalute& evaluation);
    const DoctorEvalute& doctorEvaluate() const { return m_evaluation; }
    static double cellHeightForDoctorEvaluate(const DoctorEvalute& evaluation);
    void layoutSubviews() override;

    platform::ImageView* headImageView() const { return m_head; }
    platform::Label* evaName() const { return m_name; }
    platform::Label* evaContent() const { return m_content; }
    platform::Label* evaDate() const { return m_date; }

private:
    DoctorEvalute m_evaluation;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_content = nullptr;
    platform::Label* m_date = nullptr;
};

// "医生简介": the doctor's speciality tags, the first lines of the introduction and the video entry.
// Selecting it opens the full introduction.
class DoctorIntroduceCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit DoctorIntroduceCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    // Fills the row and sets its own height (the hosts' row height). The doctor's drLabel is kept
    // trimmed.
    void setDoctor(Doctor& doctor);
    const Doctor& doctor() const { return m_doctor; }
    void setSelected(bool selected, bool animated = false) override;
    void playVideo();

    QList<platform::Label*> tagLabels() const { return m_tags; }
    platform::Label* titleLabel() const { return m_title; }
    platform::Label* introduceLabel() const { return m_introduce; }
    QWidget* vcrView() const { return m_vcr; }

private:
    Doctor m_doctor;
    QWidget* m_back = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_introduce = nullptr;
    QWidget* m_vcr = nullptr;
    QList<platform::Label*> m_tags;
};

// "优惠包": the fixed package combinations, each a row of service boxes joined by "+" and "=" with
// the package price, and one radio button per package (one selected at a time).
class DoctorDiscountPackageTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit DoctorDiscountPackageTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setDoctor(const Doctor& doctor);
    void selectButtonAction(platform::Button* sender);

    QWidget* packView() const { return m_pack; }
    platform::Button* selectButton() const { return m_selected; }
    QList<platform::Button*> radioButtons() const;
    // The packages: {"title", "sum", "list": [{"name", "price"}]}.
    static QJsonArray packages();

private:
    Doctor m_doctor;
    QWidget* m_back = nullptr;
    platform::Label* m_title = nullptr;
    QWidget* m_pack = nullptr;
    QPointer<platform::Button> m_selected;
};

// A row with a title and a detail line for a doctor's notice.
class DoctorNoticeCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit DoctorNoticeCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    static double cellHeight() { return 70; }
    platform::Label* titleLabel() const { return m_titleLabel; }
    platform::Label* detailLabel() const { return m_detailLabel; }
    platform::Label* doctorNotice() const { return m_notice; }
    void layoutSubviews() override;

private:
    platform::Label* m_titleLabel = nullptr;
    platform::Label* m_detailLabel = nullptr;
    platform::Label* m_notice = nullptr;
};

// The bottom bar with one button that opens an inquiry and shows its price.
class DoctorDetailBottomView : public QWidget {
    Q_OBJECT
public:
    explicit DoctorDetailBottomView(QWidget* parent = nullptr);
    void setDoctor(const Doctor& doctor);
    void inquiryButton(platform::Button* sender);
    static double viewHeight() { return 60; }
    platform::Button* createInquiryButton() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    Doctor m_doctor;
    platform::Button* m_button = nullptr;
};

// A summary for a doctor page: the count, the good-evaluation rate, the newest evaluation with its
// level tag and "更多评价" (the full list).
class SimpleEvaluateView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SimpleEvaluateView(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setDoctor(const Doctor& doctor);
    void allEvaluateButton();
    static double viewHeight() { return 170; }
    // The rate shown: praiseRate; 100 when no evaluation exists yet.
    static double shownPraiseRate(const Doctor& doctor);

    platform::Label* evaluateNumber() const { return m_number; }
    platform::Label* goodEvaluateRate() const { return m_rate; }
    platform::Label* levelLabel() const { return m_level; }
    platform::Label* nameOrMobileLabel() const { return m_name; }
    platform::Label* contentLabel() const { return m_content; }
    platform::Button* moreButton() const { return m_more; }

private:
    Doctor m_doctor;
    platform::Label* m_number = nullptr;
    platform::Label* m_rate = nullptr;
    platform::Label* m_level = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_content = nullptr;
    platform::Button* m_more = nullptr;
};

namespace doctorpage {
// Pushes a screen on the stack that shows `view` (nothing without one).
void pushFromView(QWidget* view, platform::ViewController* screen);
// Opens the full evaluation list of the doctor from `view`'s stack.
void openEvaluationList(QWidget* view, const QString& doctorId);
}

// An 80-point summary header: photo, name, titles, workplace and the first badge as a tag.
class DoctorDetailInfoView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit DoctorDetailInfoView(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setDoctor(const Doctor& doctor);
    static double viewHeight() { return 80; }

    platform::Label* docName() const { return m_name; }
    platform::Label* docTitle() const { return m_title; }
    platform::Label* docWorkPlace() const { return m_workPlace; }
    platform::ImageView* headerImage() const { return m_head; }
    platform::Label* titleLabel() const { return m_tag; }

private:
    Doctor m_doctor;
    platform::ImageView* m_head = nullptr;
    platform::Label* m_name = nullptr;
    platform::Label* m_title = nullptr;
    platform::Label* m_workPlace = nullptr;
    platform::Label* m_tag = nullptr;
};
