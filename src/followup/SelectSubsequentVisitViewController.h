#pragma once
// The disease choice of a follow-up visit: one tile per disease of the user's age group and a tile
// back to the first-visit choice. A disease tile opens that disease's follow-up form.
#include "platform/ui/screens/ViewController.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class KQNavigationBar;
class SetSubsequentVisitFormModel;
namespace platform {
class Button;
class Label;
class ScrollView;
}

class SelectSubsequentVisitViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString inquiryStreamFormId READ inquiryStreamFormId WRITE setInquiryStreamFormId)
    Q_PROPERTY(QString doctorId READ doctorId WRITE setDoctorId)
    Q_PROPERTY(QString doctorName READ doctorName WRITE setDoctorName)
public:
    explicit SelectSubsequentVisitViewController(QObject* parent = nullptr);

    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& v) { m_inquiryStreamFormId = v; }
    QString doctorId() const { return m_doctorId; }
    void setDoctorId(const QString& v) { m_doctorId = v; }
    QString doctorName() const { return m_doctorName; }
    void setDoctorName(const QString& v) { m_doctorName = v; }

    QStringList diseaseList() const { return m_diseaseList; }
    QString selectDisease() const { return m_selectDisease; }
    // The tiles in order: the diseases, then "返回初诊".
    QList<platform::Button*> tiles() const { return m_tiles; }

    // A tap on a tile: a second tap on the chosen tile forgets it; "返回初诊" leaves for the
    // first-visit choice; a disease opens its form.
    void tileTapped(platform::Button* tile);
    // Builds the disease's form for this inquiry and pushes the form screen; nothing when the form
    // cannot be read or the form screen is not built.
    void selectDiseaseNamed(const QString& disease);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void loadDiseaseData();

    QString m_inquiryStreamFormId, m_doctorId, m_doctorName, m_selectDisease;
    QStringList m_diseaseList;
    KQNavigationBar* m_navigationView = nullptr;
    platform::ScrollView* m_scrollView = nullptr;
    platform::Label* m_hint = nullptr;
    QList<platform::Button*> m_tiles;
    platform::Button* m_selectView = nullptr;
};
