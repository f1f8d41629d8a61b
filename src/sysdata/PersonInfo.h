#pragma once
// The party editor "单位详细资料": one row of the address book, loaded by ID, cleared, saved. Created
// once and hidden on close, so the kind, the continue tick and the lists keep their state.
#include "core/DAOPerson.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class LimitWord;

class Tfrm_PersonInfo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_PersonInfo(QWidget* parent = nullptr);
    ~Tfrm_PersonInfo() override;

    // The one editor, created when missing; instance() only looks.
    static Tfrm_PersonInfo* create();
    static Tfrm_PersonInfo* instance();

    // Loads the row whose ID is in edtID; a missing row empties the boxes. Throws DbError.
    void btLoadByIDClick();
    void btClearClick();
    // True when the party was stored.
    bool btSaveClick();
    void btSaveCloseClick();
    void btCloseClick();
    void btMutiAcountClick();
    void lbInputCodeClick();

    // Window size, the correspondent-bank tip line and the focus on the first box; the openers call it before
    // showing the form.
    void FormShow();
    // Where the user starts: on opening, after 重填 and after a save.
    QLineEdit* firstBox() const;
    // The boxes as a record, as a save takes them.
    TPerson recordFromBoxes() const;
    void setAddressText(const QString& text);

    // Set by the list's add and edit commands: a save refreshes the list.
    bool OpenedFromList = false;

    QLabel* lbTitle = nullptr;
    QLabel* edtID = nullptr;
    QComboBox* cbAcountType = nullptr;
    QLineEdit* edtIdentity = nullptr;
    QLineEdit* edtName = nullptr;
    QLabel* lbInputCode = nullptr;
    QLineEdit* edtInputCode = nullptr;
    QLineEdit* edtBank = nullptr;
    QLineEdit* edtBankAcct = nullptr;
    QLineEdit* edtBankAddr = nullptr;
    QLineEdit* edtBankNo = nullptr;
    QComboBox* edtCountry = nullptr;
    QComboBox* edtProvince = nullptr;
    QComboBox* edtCity = nullptr;
    QComboBox* edtTown = nullptr;
    QPlainTextEdit* edtAddress = nullptr;
    QLineEdit* edtZipcode = nullptr;
    QLineEdit* edtContactor = nullptr;
    QLineEdit* edtPhone = nullptr;
    QLineEdit* edtHandset = nullptr;
    QComboBox* edtGroup = nullptr;
    QLineEdit* edtRemark = nullptr;
    QLineEdit* edtDef1 = nullptr;
    QLineEdit* edtDef2 = nullptr;
    QLineEdit* edtDef3 = nullptr;
    QLabel* lbTips = nullptr;
    QLabel* lbStatus = nullptr;
    QCheckBox* ckContinueAdd = nullptr;
    QPushButton* btClear = nullptr;
    QPushButton* btMutiAcount = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btSaveClose = nullptr;
    QPushButton* btClose = nullptr;
    QPushButton* btLoadByID = nullptr;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void showRecord(const TPerson& p);
    void edtCountryEnter();
    void edtProvinceEnter();
    void edtCityEnter();
    void edtGroupEnter();
    void edtTownExit();
    void refillCities();
    // The box the Enter key moves to from a box, or nothing.
    QWidget* nextOnEnter(QObject* from) const;

    LimitWord* m_limitWord = nullptr;
};
