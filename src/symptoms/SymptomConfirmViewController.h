#pragma once
// The symptom choice: several symptoms picked from the server's options; "完成" hands the names
// back in the order chosen.
#include "platform/ui/screens/ViewController.h"

#include <QStringList>
#include <functional>

class HealthBottomButtonView;
class SelectImageLabelView;
namespace platform { class ScrollView; }

class SymptomConfirmViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit SymptomConfirmViewController(QObject* parent = nullptr);
    ~SymptomConfirmViewController() override;

    QStringList symptomArray() const { return m_symptoms; }
    // Builds the option band; the selection must be given first.
    void setSymptomArray(const QStringList& names);
    QStringList selectedArray() const { return m_selected; }
    void setSelectedArray(const QStringList& names) { m_selected = names; }
    void setCompletionBlock(std::function<void(const QStringList&)> b) { m_completion = std::move(b); }
    SelectImageLabelView* selectImageLabelView() const { return m_band; }

    void symptomConfirmAction();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void buildBand();

    QStringList m_symptoms, m_selected;
    std::function<void(const QStringList&)> m_completion;
    QWidget* m_page = nullptr;
    SelectImageLabelView* m_band = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
};
