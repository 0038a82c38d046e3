/*
 * Declares three password screens: a table that leads on by row title, a form with three password
 * fields, and a form with two. The table draws everything from one list of titles, and a row tap
 * ends in selectTitle. In the three-field form each field has its own numeric keyboard, and key
 * presses come back through the keyboard delegate, which has to find the field that belongs to the
 * sender. The two-field form takes its mode and mobile number from whoever opens it.
 */
#pragma once
// Password management: the list of the two passwords, changing either, and resetting a forgotten
// login password after the SMS check.
#include "account/AccountScreenKit.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/TableView.h"
#include "ui/pickers/NumericKeyboard.h"

// Acts as its own table's data source and delegate, so the table asks this object for its counts,
// heights and cells, and reports taps to it.
class ManagePasswordViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit ManagePasswordViewController(QObject* parent = nullptr);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    QStringList cellNameArray() const { return m_names; }
    platform::TableView* tableView() const { return m_table; }
    void selectTitle(const QString& title);   // the row tap, by its title

    // Each title gets a section of its own with a single row. The row index is therefore 0
    // throughout and the section number picks the title: with two titles the rows are (0, 0) and
    // (1, 0). An empty list gives an empty table.
    int numberOfSections(platform::TableView&) override { return int(m_names.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override;   // the row cell's height
    // As every section holds one row, this header height is the gap above each row.
    double heightForHeader(platform::TableView&, int) override { return 15; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

private:
    platform::TableView* m_table = nullptr;
    QStringList m_names;
};

class ModifyPasswordViewController : public platform::ViewController, public NumericKeyboardDelegate {
    Q_OBJECT
    Q_PROPERTY(qint64 modifyPasswordType READ modifyPasswordType WRITE setModifyPasswordType)
public:
    explicit ModifyPasswordViewController(QObject* parent = nullptr);
    ~ModifyPasswordViewController() override;
    qint64 modifyPasswordType() const { return m_type; }
    // Only stores the mode and redraws nothing, so set it before the code that reads it runs.
    void setModifyPasswordType(qint64 t) { m_type = t; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void sureButton();
    // The sending keyboard is passed along because three of them report to this one delegate; it
    // is what tells the fields apart.
    void numberKeyboardInput(int number, NumericKeyboard* keyborad) override;
    void numberKeyboardBackspace(NumericKeyboard* keyboard) override;

    platform::TextField* oldPasswordTextField() const { return m_old; }
    platform::TextField* freshPassword() const { return m_fresh; }
    platform::TextField* rePassword() const { return m_re; }
    NumericKeyboard* keyboardFor(platform::TextField* field) const;

private:
    // The reverse of keyboardFor: it leads from a keyboard back to the field it types into. A new
    // field needs its pair in both lookups.
    platform::TextField* fieldFor(NumericKeyboard* keyboard) const;
    qint64 m_type = 0;
    // Held by value, so it lives exactly as long as the screen.
    account::AccountFieldDelegate m_delegate;
    platform::TextField *m_old = nullptr, *m_fresh = nullptr, *m_re = nullptr;
    NumericKeyboard *m_oldKeyboard = nullptr, *m_freshKeyboard = nullptr, *m_reKeyboard = nullptr;
};

class ResetPasswordViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 verificationCodeType READ verificationCodeType WRITE setVerificationCodeType)
    Q_PROPERTY(QString mobile READ mobile WRITE setMobile)
public:
    explicit ResetPasswordViewController(QObject* parent = nullptr);
    qint64 verificationCodeType() const { return m_type; }
    void setVerificationCodeType(qint64 t) { m_type = t; }
    QString mobile() const { return m_mobile; }
    void setMobile(const QString& m) { m_mobile = m; }

    void viewDidLoad() override;
    void submit();
    platform::TextField* passwordTextField() const { return m_password; }
    platform::TextField* verifyPasswordTextField() const { return m_verify; }

private:
    qint64 m_type = 0;
    QString m_mobile;
    account::AccountFieldDelegate m_delegate;
    platform::TextField *m_password = nullptr, *m_verify = nullptr;
};
