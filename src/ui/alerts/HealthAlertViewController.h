#pragma once
#include <QStringList>
#include <functional>

#include "platform/ui/screens/ViewController.h"

namespace platform { class Button; class Label; }
namespace kqtheme { class PictureView; }

// The full-screen advice page an entry screen pushes after the server rated a saved record: on a
// black page a picture, a title, an explanatory text and a column of green buttons at the bottom
// (button 0 lowest). What a button does is the block's; the page never closes itself.
class HealthAlertViewController : public platform::ViewController {
    Q_OBJECT
public:
    using ButtonActionBlock = std::function<void(platform::Button* button, qint64 index, HealthAlertViewController* page)>;
    explicit HealthAlertViewController(QObject* parent = nullptr);

    // Set these before the page's view loads; later changes are not shown.
    QString titleString() const { return titleString_; }
    void setTitleString(const QString& s) { titleString_ = s; }
    QString detailString() const { return detailString_; }
    void setDetailString(const QString& s) { detailString_ = s; }
    QStringList buttonTitleList() const { return buttonTitleList_; }
    void setButtonTitleList(const QStringList& l) { buttonTitleList_ = l; }
    ButtonActionBlock buttonActionBlock() const { return buttonActionBlock_; }
    void setButtonActionBlock(ButtonActionBlock b) { buttonActionBlock_ = std::move(b); }

    // Context for the caller's block; the page does not read them.
    bool fromAddMedicine() const { return fromAddMedicine_; }
    void setFromAddMedicine(bool v) { fromAddMedicine_ = v; }
    QString recoveryPlanStreamFormId() const { return recoveryPlanStreamFormId_; }
    void setRecoveryPlanStreamFormId(const QString& s) { recoveryPlanStreamFormId_ = s; }
    QString asthmaPlanDailyDataId() const { return asthmaPlanDailyDataId_; }
    void setAsthmaPlanDailyDataId(const QString& s) { asthmaPlanDailyDataId_ = s; }
    QString extraMedicineId() const { return extraMedicineId_; }
    void setExtraMedicineId(const QString& s) { extraMedicineId_ = s; }

    QWidget* imageView() const { return imageView_; }
    platform::Label* titleLabel() const { return titleLabel_; }
    platform::Label* detailLabel() const { return detailLabel_; }
    QList<platform::Button*> buttons() const { return buttons_; }
    // Whether the picture, title and text stand anchored above the buttons (a long text).
    bool isAnchoredToButtons() const { return anchored_; }

    void buttonAction(platform::Button* button);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString titleString_, detailString_;
    QStringList buttonTitleList_;
    ButtonActionBlock buttonActionBlock_;
    bool fromAddMedicine_ = false;
    QString recoveryPlanStreamFormId_, asthmaPlanDailyDataId_, extraMedicineId_;
    QWidget* imageView_ = nullptr;
    platform::Label* titleLabel_ = nullptr;
    platform::Label* detailLabel_ = nullptr;
    QList<platform::Button*> buttons_;
    double textHeight_ = 0;
    bool anchored_ = false;
};
