#pragma once
// "完善资料": the basic data the health functions depend on (nickname, sex, birthday, height, weight
// and, for an account without a mobile number, a number confirmed by an SMS code), sent as the
// user's base information. Sex and birthday are final once the session holds them.
//
// Leaving: a pushed form has its back button; a form presented on its own has a close button, so
// nothing keeps the user on it (a closed form runs no block).
#include "account/AccountRules.h"
#include "core/session/KQUtilsUser.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/TextField.h"

#include <QJsonObject>
#include <QVariantMap>

class HealthBottomButtonView;

class CompleteNimbInfoCell : public platform::TableViewCell {
    Q_OBJECT
public:
    CompleteNimbInfoCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
    platform::ImageView* infoImageView() const { return m_image; }
    platform::TextField* infoTextField() const { return m_field; }
    QWidget* lineView() const { return m_line; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    // The icon's name (plain or "_selected"), kept as the image view's accessible name.
    QString iconName() const;
    void setIconName(const QString& name);
    // Swaps the icon between its plain and selected names.
    void changeInfoImageView();
    // The right end of the underline, for the code button of the mobile row.
    double lineRight() const;
    double iconCentreY() const;

private:
    platform::ImageView* m_image = nullptr;
    platform::TextField* m_field = nullptr;
    QWidget* m_line = nullptr;
    bool m_isSelected = false;
};

class CompleteInfoViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public platform::TextFieldDelegate {
    Q_OBJECT
    Q_PROPERTY(bool showMobileCell READ showMobileCell WRITE setShowMobileCell)
    Q_PROPERTY(bool isRegiestered READ isRegiestered WRITE setIsRegiestered)
    Q_PROPERTY(QVariantMap loginParams READ loginParams WRITE setLoginParams)
    Q_PROPERTY(KQVoidBlock block READ block WRITE setBlock)
public:
    enum Row { NameRow = 0, BirthdayRow, HeightRow, WeightRow, MobileRow, CodeRow };

    explicit CompleteInfoViewController(QObject* parent = nullptr);
    ~CompleteInfoViewController() override;

    bool showMobileCell() const { return m_showMobileCell; }
    void setShowMobileCell(bool on) { m_showMobileCell = on; }
    bool isRegiestered() const { return m_isRegiestered; }
    void setIsRegiestered(bool on) { m_isRegiestered = on; }
    QVariantMap loginParams() const { return m_loginParams; }
    void setLoginParams(const QVariantMap& p) { m_loginParams = p; }
    KQVoidBlock block() const { return m_block; }
    void setBlock(KQVoidBlock b) { m_block = std::move(b); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The base-information request (PUT .../user/baseinfo); the success block gets the reply's data,
    // the failure block the whole reply or nothing.
    // Puts the saved birth date (and the age from it), sex, height and weight into the session.
    static void storeSavedInfo(const QJsonObject& params);
    static void completeNimbInfoWithParams(QJsonObject params, std::function<void()> success,
                                           std::function<void(const QJsonValue&)> failure);
    void completeNimbInfoWithButton(platform::Button* button, const QJsonObject& codeInfo, const QJsonObject& nimbInfo);

    // Actions.
    void comButtonAction();
    void genderButtonAction(bool male);
    void ageButton();
    void heightButton();
    void weightButton();
    void getCodeAction();
    void closeAction();
    void checkIsValidateMobile();
    void resetGetCodeButton();
    void refreshUserInfo();

    // What the form shows.
    platform::TableView* tableView() const { return m_table; }
    const QList<CompleteNimbInfoCell*>& cellArray() const { return m_cells; }
    CompleteNimbInfoCell* cellForRow(Row row) const { return row < m_cells.size() ? m_cells[row] : nullptr; }
    platform::TextField* fieldForRow(Row row) const;
    CompleteNimbInfoCell* mobileCell() const { return m_showMobileCell ? cellForRow(MobileRow) : nullptr; }
    platform::Button* maleButton() const { return m_male; }
    platform::Button* femaleButton() const { return m_female; }
    platform::Button* getCodeButton() const { return m_getCode; }
    platform::Button* doneButton() const;
    bool isMale() const { return m_isMale; }
    QString birthdate() const { return m_birthdate; }
    account::CodeCountdown& countdown() { return m_countdown; }

    // Picker rows and their starting rows for a field text ("" when empty).
    static QStringList heightRows();   // "50cm" ... "249cm"
    static QStringList weightRows();   // "5kg" ... "499kg"
    static int heightStartRow(const QString& fieldText);
    static int weightStartRow(const QString& fieldText);

    // Table.
    int numberOfRowsInSection(platform::TableView&, int) override { return int(m_cells.size()); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 56; }
    void didSelectRow(platform::TableView& table, platform::IndexPath ip) override;
    // Fields.
    void textFieldDidBeginEditing(platform::TextField& f) override;
    void textFieldDidEndEditing(platform::TextField& f) override;
    bool shouldChangeCharactersInRange(platform::TextField& f, int location, int length, const QString& replacement) override;
    bool textFieldShouldReturn(platform::TextField& f) override;

private:
    void setupInterface();
    void setupCells();
    void queryData();
    void showSex(bool male);
    void showCountdown();
    void finishSave(platform::Button* button);
    CompleteNimbInfoCell* cellOfField(const platform::TextField& f) const;
    void startChain(const QJsonObject& codeInfo, const QJsonObject& nimbInfo);

    bool m_showMobileCell = false;
    bool m_isRegiestered = false;
    QVariantMap m_loginParams;
    KQVoidBlock m_block;
    bool m_isMale = true;
    QString m_birthdate;
    platform::TableView* m_table = nullptr;
    QList<CompleteNimbInfoCell*> m_cells;
    platform::Button* m_male = nullptr;
    platform::Button* m_female = nullptr;
    platform::Button* m_getCode = nullptr;
    HealthBottomButtonView* m_bottom = nullptr;
    account::CodeCountdown m_countdown;
};
