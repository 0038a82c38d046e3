/*
 * Declares the screen that offers symptoms as tiles and collects the picked titles. Each tile
 * reports back through the two SymptomSelectionViewDelegate overrides, passing its title and
 * itself, while the titles on offer and the titles picked sit in two separate string lists. The
 * form and doctor ids are Qt properties, so a caller can set them by name as well as through the
 * setters.
 */
#pragma once
// The first-visit symptom choice: the symptoms of the patient's age group as check-box tiles;
// the picked ones (in picking order) go on to the adult or the children's questionnaire.
#include "inquiry/SymptomSelectionView.h"
#include "platform/ui/screens/ViewController.h"

#include <QList>
#include <QStringList>

class HealthBottomButtonView;
class KQNavigationBar;
namespace platform { class Label; }

class FirstVisitViewController : public platform::ViewController, public SymptomSelectionViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString inquiryStreamFormId READ inquiryStreamFormId WRITE setInquiryStreamFormId)
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
public:
    explicit FirstVisitViewController(QObject* parent = nullptr);

    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& v) { m_inquiryStreamFormId = v; }
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }

    // A child is 1 to 14 years old; any other age (0 included: unknown) is an adult.
    static bool isChildAge(qint64 age);
    // Static, like the age rule above, so both can be asked without building a screen.
    static QStringList symptomTitles(bool children);

    bool children() const { return m_children; }
    // This list and the next two are returned by value: changing a returned list leaves the
    // screen's own list as it was.
    QStringList tableArray() const { return m_tableArray; }
    QStringList selectArray() const { return m_selectArray; }
    QList<SymptomSelectionView*> tiles() const { return m_tiles; }
    HealthBottomButtonView* bottomButtonView() const { return m_bottomButtonView; }
    platform::Label* hintLabel() const { return m_hint; }

    void nextAction();
    void setNextButtonAppearence();

    void SymptomSelected(const QString& title, SymptomSelectionView* selectView) override;
    void SymptomDisSelected(const QString& title, SymptomSelectionView* selectView) override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setUpMainView();

    QString m_inquiryStreamFormId, m_doctorId, m_doctorName;
    // False until set otherwise, so a screen asked early answers as for an adult.
    bool m_children = false;
    QStringList m_tableArray, m_selectArray;
    // The view pointers start null, so hintLabel() and bottomButtonView() return null until the
    // views have been created.
    KQNavigationBar* m_navigationView = nullptr;
    platform::Label* m_hint = nullptr;
    QList<SymptomSelectionView*> m_tiles;
    HealthBottomButtonView* m_bottomButtonView = nullptr;
};
