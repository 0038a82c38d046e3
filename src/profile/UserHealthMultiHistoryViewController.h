/*
 * Declares a screen that lists the entries of one health field as tags and opens an editor for
 * them. The caller sets the scene and member before the view loads, since the title is chosen once
 * at that point.
 */
#pragma once
// A list field of the health file (allergies, diseases, surgeries).

#include "core/model/ProfileRecords.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform { class Button; class ScrollView; }

class UserHealthMultiHistoryViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 scence READ scence WRITE setScence)
    Q_PROPERTY(QString memberId READ memberId WRITE setMemberId)
public:
    explicit UserHealthMultiHistoryViewController(QObject* parent = nullptr);
    qint64 scence() const { return m_scence; }
    void setScence(qint64 s) { m_scence = s; }
    QString memberId() const { return m_memberId; }
    void setMemberId(const QString& id) { m_memberId = id; }
    QString modifyId() const { return m_modifyId; }
    // Returns a copy, so callers cannot change the shared list through it.
    QStringList tableArray() const { return *m_entries; }
    bool loaded() const { return m_loaded; }
    void refreshHeader();
    void addDiseaseButtonAction();
    QList<platform::Button*> tagButtons() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void reloadScrollView();
    qint64 m_scence = 0;
    QString m_memberId, m_modifyId;
    // Made at construction, so it can be dereferenced before the first reply.
    std::shared_ptr<QStringList> m_entries = std::make_shared<QStringList>();
    // Turns true with the first reply, even one that holds no entries.
    bool m_loaded = false;
    platform::ScrollView* m_scroll = nullptr;
    // Guarded pointers, since the scroll view's content owns the buttons.
    QList<QPointer<platform::Button>> m_tags;
    QPointer<platform::Button> m_selectedTag;
};
