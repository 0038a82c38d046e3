#pragma once
// One page of the children's first-visit questionnaire: the form of one symptom read from the
// children's form file, shown as sections of question rows answered in place (a sheet, a date or
// temperature picker, or a tap on a coloured circle). The container collects the answers with
// getParams().
#include "inquiry/ChildrenColorRowCell.h"
#include "inquiry/ChildrenInquiryForm.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"

#include <QJsonObject>
#include <QPointer>

#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "inquiry/FirstVisitPurposeRow.h"

class ChildFirstInquiryViewController : public platform::ViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate,
                                        public FirstInquirySelectImageDelegate {
    Q_OBJECT
    Q_PROPERTY(bool hasMore READ hasMore WRITE setHasMore)
    Q_PROPERTY(QString inquiryStreamFormId READ inquiryStreamFormId WRITE setInquiryStreamFormId)
    Q_PROPERTY(QString formKey READ formKey WRITE setFormKey)
public:
    explicit ChildFirstInquiryViewController(QObject* parent = nullptr);
    ~ChildFirstInquiryViewController() override;

    // One of several tabs: the form's last section is not shown and the table leaves room for the tabs.
    bool hasMore() const { return m_hasMore; }
    void setHasMore(bool v) { m_hasMore = v; }
    QString inquiryStreamFormId() const { return m_inquiryStreamFormId; }
    void setInquiryStreamFormId(const QString& v) { m_inquiryStreamFormId = v; }
    // Which symptom's form the page loads ("vomit_child", "cough_child", "nose_child",
    // "fever_child", "dyspnea_child"); the flags below set it.
    QString formKey() const { return m_formKey; }
    void setFormKey(const QString& key) { m_formKey = key; }
    void setIsVomit(bool on) { if (on) m_formKey = QStringLiteral("vomit_child"); }
    void setIsCough(bool on) { if (on) m_formKey = QStringLiteral("cough_child"); }
    void setIsNose(bool on) { if (on) m_formKey = QStringLiteral("nose_child"); }
    void setIsFever(bool on) { if (on) m_formKey = QStringLiteral("fever_child"); }
    void setIsDyspnea(bool on) { if (on) m_formKey = QStringLiteral("dyspnea_child"); }
    // A different form file (tests); the shipped one when empty.
    void setFormPath(const QString& path) { m_formPath = path; }

    // The form's section headers, in order (the hidden last one included).
    QStringList sectionHeaders() const;
    // The row models of a section by its header.
    QList<ChildrenInquiryModel> sectionModels(const QString& header) const;
    // The display cell of a row (section index, row); the remark row's is the row holding textView().
    platform::TableViewCell* cellAt(platform::IndexPath ip) const;
    SetSubsequentVisitRemarkCell* textView() const { return m_textView; }
    platform::TableView* tableView() const { return m_tableView; }

    // The answers, row key to answer text: answered rows only, the remark row never.
    QJsonObject getParams() const;

    void loadData();
    // Stores an answer from a sheet or picker into the row and its cell and reloads the table.
    void storeAnswer(platform::IndexPath ip, const QString& value);

    void viewDidLoad() override;

    int numberOfSections(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;
    double heightForHeader(platform::TableView&, int section) override;
    double heightForFooter(platform::TableView&, int) override { return 0; }
    QWidget* viewForHeader(platform::TableView&, int section) override;
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

    void selectImageString(const QString& name, platform::IndexPath indexPath) override;

private:
    ChildrenInquiryModel* modelAt(platform::IndexPath ip);
    void refreshIndicator(platform::IndexPath ip);

    bool m_hasMore = false;
    QString m_inquiryStreamFormId;
    QString m_formKey;
    QString m_formPath;
    QList<ChildrenInquirySection> m_sections;
    QList<QList<QPointer<platform::TableViewCell>>> m_cells;
    QPointer<SetSubsequentVisitRemarkCell> m_textView;
    QPointer<FirstVisitPurposeRow> m_remarkHolder;
    platform::TableView* m_tableView = nullptr;
};
