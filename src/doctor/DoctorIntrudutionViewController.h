#pragma once
// The full introduction of a doctor ("医生简介": introduction, expertise, the badges as tags under
// "个人成就") or of a team ("团队简介"). It shows only what it is given.
#include "core/model/Doctor.h"
#include "core/model/DoctorTeamModel.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <optional>

namespace platform { class Button; class Label; }

class DoctorIntrudutionViewController : public platform::ViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit DoctorIntrudutionViewController(QObject* parent = nullptr);
    ~DoctorIntrudutionViewController() override;

    void setDoctor(const Doctor& doctor) { m_doctor = doctor; }
    void setDoctorTeamModel(const DoctorTeamModel& team) { m_team = team; }
    QString combinString() const { return m_text; }
    // The badges shown as tags: the parts of keyWord between "&&", trimmed, empty ones left out.
    static QStringList badgeTags(const QString& keyWord);
    // The introduction text of a doctor or team ("无简介" when there is nothing).
    static QString introductionText(const std::optional<Doctor>& doctor, const std::optional<DoctorTeamModel>& team);
    // A capsule button with the title at the frame's origin.
    static platform::Button* addButton(const QString& title, const QRectF& frame);

    platform::TableView* tableView() const { return m_table; }
    QStringList shownTags() const { return m_shownTags; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForHeader(platform::TableView&, int section) override;
    QWidget* viewForHeader(platform::TableView&, int section) override;

private:
    std::optional<Doctor> m_doctor;
    std::optional<DoctorTeamModel> m_team;
    QString m_text;
    QSizeF m_textSize;
    QStringList m_shownTags;
    QPointer<platform::TableView> m_table;
};
