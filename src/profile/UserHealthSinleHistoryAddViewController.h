#pragma once
#include "core/request/KQEntry.h"
// A single-choice entry of the health file (marital status, career, smoking, drinking).

#include "core/model/ProfileRecords.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class KQTitleBarButtonItem;
namespace platform { class Label; class PickerView; }

class UserHealthSinleHistoryAddViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 scence READ scence WRITE setScence)
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
public:
    explicit UserHealthSinleHistoryAddViewController(QObject* parent = nullptr);
    qint64 scence() const { return m_scence; }
    void setScence(qint64 s) { m_scence = s; }
    QString memberId() const { return m_memberId; }
    void setMemberId(const QString& id) { m_memberId = id; }

    QStringList strings() const { return m_strings; }
    QString selectString() const { return m_select; }
    QString shownString() const { return m_shown; }
    QString modifyId() const { return m_modifyId; }
    bool loaded() const { return m_loaded; }
    platform::PickerView* picker() const { return m_picker; }
    KQTitleBarButtonItem* rightBarButton() const { return m_right; }
    // What turning the picker to a row does.
    void pickerDidSelectRow(int row);
    void save();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void applyQueryReply(const UserHealthRecord& r);
    qint64 m_scence = 0;
    QString m_memberId, m_select, m_shown, m_modifyId;
    QStringList m_strings;
    bool m_loaded = false;
    platform::Label* m_row = nullptr;
    platform::Label* m_caption = nullptr;
    platform::PickerView* m_picker = nullptr;
    KQTitleBarButtonItem* m_right = nullptr;

    // What the user is entering here: every send of it names one act, until the server answers.
    kqrequest::Entry m_entry;
};
